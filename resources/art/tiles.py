"""Tile images. A strip holds 47 cells of one size side by side, cell i at x = i x cell
width: characters, bamboo and dots 1-9 (cells 0-26), east, south, west, north, red, green,
white (27-33), twelve flowers (34-45), the back (46). Faces stay readable at 16 pixels:
suit by colour and mark, rank as a numeral, honours as one character, flowers numbered."""
from PIL import Image, ImageDraw, ImageOps

from art_common import canvas, rounded, shade, text_centre

CELLS = 47
BACK = 46
SUIT_COLOURS = [(196, 28, 28), (18, 128, 48), (28, 64, 188)]  # characters, bamboo, dots
HONOURS = '东南西北中发白'
HONOUR_COLOURS = [(30, 36, 60)] * 4 + [(200, 24, 24), (18, 128, 48), (70, 96, 150)]
FLOWERS = '春夏秋冬梅兰竹菊琴棋书画'
FLOWER_COLOURS = [(150, 50, 150), (200, 100, 16)]  # flowers 1-8, 9-12

# Rotation of an upright face for the lying strips of each view: the owner of the row
# reads it, so view 0 (left) turns it clockwise, view 1 (top) upside down, view 2 (right)
# anticlockwise.
LYING_TURN = {0: Image.Transpose.ROTATE_270, 1: Image.Transpose.ROTATE_180, 2: Image.Transpose.ROTATE_90, 3: None}
# Lying cells per view: width, face height (nAcross or nAlong), thickness below.
LYING = {0: (33, 21, 11), 1: (26, 25, 11), 2: (33, 21, 11), 3: (26, 25, 11)}


def _suit_mark(draw, suit, box, colour):
    """The suit's mark in box: characters a square, bamboo a jointed stick, dots a ring."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    r = max(1.5, min(x1 - x0, y1 - y0) / 2.0)
    if suit == 0:
        draw.rectangle((cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8), fill=colour)
    elif suit == 1:
        w = max(1.0, r * 0.5)
        draw.rectangle((cx - w, y0, cx + w, y1), fill=colour)
        draw.line((cx - w - 1, cy, cx + w + 1, cy), fill=shade(colour, 0.55))
    else:
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
        if r >= 3:
            inner = r * 0.45
            draw.ellipse((cx - inner, cy - inner, cx + inner, cy + inner), fill=(255, 255, 255))


def _suit_face(draw, w, h, suit, rank):
    colour = SUIT_COLOURS[suit]
    if h >= 40:  # numeral above, the suit's sign below
        text_centre(draw, w / 2.0, h * 0.34, str(rank), int(min(h * 0.52, w * 1.05)), colour)
        if suit == 0:
            text_centre(draw, w / 2.0, h * 0.77, '万', int(min(w * 0.7, h * 0.36)), colour)
        elif suit == 1:
            for dx in (-0.16, 0.16):
                _suit_mark(draw, 1, (w * (0.5 + dx) - 3, h * 0.6, w * (0.5 + dx) + 3, h * 0.94), colour)
        else:
            _suit_mark(draw, 2, (w * 0.3, h * 0.6, w * 0.7, h * 0.6 + w * 0.4), colour)
    elif h >= 22 or h > w * 1.2:  # numeral above, a small mark below
        text_centre(draw, w / 2.0, h * 0.37, str(rank), int(h * 0.68), colour)
        _suit_mark(draw, suit, (w / 2.0 - h * 0.16, h * 0.72, w / 2.0 + h * 0.16, h * 0.96), colour)
    else:  # wall faces: the numeral on the left, the mark in a column on the right
        text_centre(draw, w * 0.36, h / 2.0, str(rank), int(h * 0.95), colour)
        _suit_mark(draw, suit, (w * 0.70, h * 0.2, w * 0.96, h * 0.8), colour)


def _flower_face(draw, w, h, n):
    colour = FLOWER_COLOURS[0 if n <= 8 else 1]
    if h >= 22 and w >= 14:
        text_centre(draw, w / 2.0, h * 0.36, FLOWERS[n - 1], int(min(w * 0.8, h * 0.55)), colour)
        text_centre(draw, w / 2.0, h * 0.8, str(n), int(h * 0.34), colour)
    else:  # the number with a petal mark above it
        text_centre(draw, w / 2.0, h * 0.62, str(n), int(h * 0.72), colour)
        r = h * 0.12
        for dx in (-r, r):
            draw.ellipse((w / 2.0 + dx - r, h * 0.14 - r * 0.8, w / 2.0 + dx + r, h * 0.14 + r * 0.8), fill=colour)


def face(w, h, cell, style):
    """The upright face of a cell, w x h, on the style's face colour."""
    image, draw = canvas(w, h, style.face)
    if cell == BACK:
        image.paste(style.back, (0, 0, w, h))
    elif cell < 27:
        _suit_face(draw, w, h, cell // 9, cell % 9 + 1)
    elif cell < 34:
        i = cell - 27
        if HONOURS[i] == '白':  # the white dragon: a frame round its character
            draw.rectangle((1, 1, w - 2, h - 2), outline=HONOUR_COLOURS[i])
        text_centre(draw, w / 2.0, h / 2.0, HONOURS[i], int(min(w * 0.9, h * 0.8)), HONOUR_COLOURS[i])
    else:
        _flower_face(draw, w, h, cell - 33)
    return image


def _strip(cell_w, height, key, draw_cell, width=None):
    image, _ = canvas(width or cell_w * CELLS, height, key)
    for i in range(CELLS):
        image.paste(draw_cell(i), (i * cell_w, 0))
    return image


def _standing(w, h, cell, style, key):
    """An own standing tile: the back's colour shows as a band along its top."""
    image, draw = canvas(w, h, key)
    rounded(draw, (0, 0, w - 1, h - 1), 4, style.face, style.edge)
    band = max(4, h // 12)
    rounded(draw, (0, 0, w - 1, band + 3), 4, style.back)
    draw.rectangle((1, band, w - 2, band + 3), fill=style.face)
    draw.line((1, band, w - 2, band), fill=style.edge)
    if cell == BACK:
        rounded(draw, (0, 0, w - 1, h - 1), 4, style.back, style.back_dark)
        rounded(draw, (4, 5, w - 5, h - 6), 3, None, shade(style.back, 1.35))
    else:
        image.paste(face(w - 4, h - band - 4, cell, style), (2, band + 2))
    return image


def _badge(image, text, colour, where):
    draw = ImageDraw.Draw(image)
    w, h = image.size
    r = max(6, w // 5)
    cx, cy = (w - r - 2, r + 6) if where == 'top' else (w / 2.0, h - r - 3)
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour, outline=(255, 255, 255))
    text_centre(draw, cx, cy, text, int(r * 1.5), (255, 255, 255))


def large(w, h, style, key, variant=None):
    def cell(i):
        tile = _standing(w, h, i, style, key)
        if variant == 'grey' and i != BACK:  # not choosable: washed out and darker
            tile = _washed(tile, key)
        elif variant == 'joker' and i != BACK:
            _badge(tile, '财', (212, 150, 20), 'top')
        elif variant == 'hu' and i != BACK:
            _badge(tile, '胡', (200, 20, 20), 'bottom')
        return tile
    return _strip(w, h, key, cell)


def _washed(tile, key):
    grey = Image.blend(tile, ImageOps.grayscale(tile).convert('RGB'), 0.75).point(lambda v: int(v * 0.72))
    mask = Image.new('L', tile.size)
    mask.putdata([255 if p == key else 0 for p in tile.getdata()])
    return Image.composite(tile, grey, mask)


def joker(style, key):
    tile = _standing(54, 77, BACK, style, key)
    draw = ImageDraw.Draw(tile)
    rounded(draw, (0, 0, 53, 76), 4, (246, 214, 110), (170, 120, 20))
    rounded(draw, (3, 3, 50, 73), 3, None, (200, 40, 30))
    text_centre(draw, 27, 30, '财', 34, (200, 30, 20))
    text_centre(draw, 27, 60, '神', 18, (150, 90, 10))
    return tile


def _lying_tile(view, cell, style, key):
    w, fh, thick = LYING[view]
    image, draw = canvas(w, fh + thick, key)
    rounded(draw, (0, 0, w - 1, fh + thick - 1), 3, style.back, style.back_dark)
    rounded(draw, (0, 0, w - 1, fh + 2), 3, style.face, style.edge)
    draw.line((1, fh + 3, w - 2, fh + 3), fill=style.face)  # the face layer's edge on the side
    if cell == BACK:
        draw.rectangle((1, 1, w - 2, fh + 1), fill=style.back)
    else:
        upright = (fh - 1, w - 2) if view in (0, 2) else (w - 2, fh - 1)
        f = face(upright[0], upright[1], cell, style)
        if LYING_TURN[view] is not None:
            f = f.transpose(LYING_TURN[view])
        image.paste(f, (1, 1))
    return image


def lying(view, style, key):
    return _strip(LYING[view][0], sum(LYING[view][1:]), key, lambda i: _lying_tile(view, i, style, key))


def lying_back(view, style, key):
    return _lying_tile(view, BACK, style, key)


# Wall tiles: the common part of both readings of a cell (23 x 22 at a 22-pixel step and
# 22 x 23 for views 0 and 2; 16 x 27 and 17 x 26 for views 1 and 3), with the key around
# it, so a cell read one pixel wider than its step shows nothing of its neighbour.
WALL = {0: (22, 1, 21, 22, 5), 1: (17, 0, 16, 26, 6)}  # step, left, width, height, thickness


def _wall_tile(kind, cell, style, key, width, height):
    step, left, w, h, thick = WALL[kind]
    image, draw = canvas(width, height, key)
    rounded(draw, (left, 0, left + w - 1, h - 1), 2, style.back, style.back_dark)
    rounded(draw, (left, 0, left + w - 1, h - thick), 2, style.face if cell != BACK else style.back, style.edge)
    if cell != BACK:
        image.paste(face(w - 2, h - thick - 1, cell, style), (left + 1, 1))
    return image


def wall(kind, style, key):
    step, _, _, _, _ = WALL[kind]
    height = 23 if kind == 0 else 27
    return _strip(step, height, key, lambda i: _wall_tile(kind, i, style, key, step, height),
                  width=step * CELLS + (1 if kind == 0 else 0))


def wall_back(kind, style, key):
    return _wall_tile(kind, BACK, style, key, 23 if kind == 0 else 17, 23 if kind == 0 else 27)


def side(view, style, key):
    """A standing hidden tile: views 0 and 2 seen edge-on (the face layer toward its
    owner), view 1 from behind with the face layer along its top; 26 x 36 drawn, so the
    37th row, which only one reading takes, is key."""
    if view == 1:
        image, draw = canvas(26, 37, key)
        rounded(draw, (0, 0, 25, 35), 3, style.back, style.back_dark)
        draw.rectangle((1, 1, 24, 8), fill=style.face)
        draw.line((1, 9, 24, 9), fill=style.edge)
        rounded(draw, (4, 13, 21, 31), 2, None, shade(style.back, 1.35))
        return image
    image, draw = canvas(19, 49, key)
    rounded(draw, (0, 0, 18, 48), 3, style.back, style.back_dark)
    x0, x1 = (1, 6) if view == 0 else (12, 17)
    draw.rectangle((x0, 1, x1, 47), fill=style.face)
    draw.line((x1 + 1 if view == 0 else x0 - 1, 1, x1 + 1 if view == 0 else x0 - 1, 47), fill=style.edge)
    return image
