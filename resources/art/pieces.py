"""The table's pictures other than tiles: dice, clock, buttons, icons, badges, panels."""
import math
import random

from PIL import Image, ImageDraw

from art_common import canvas, rounded, shade, text_centre

WHITE, GOLD, RED = (255, 255, 255), (226, 182, 64), (200, 28, 28)
PURE_RED = (255, 0, 0)

# ---- dice: nine frames of 106 x 99 rolling in from the left to the value, upright at rest
PIPS = {1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)], 4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
        5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)], 6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)]}
DIE_LOOKS = [((250, 250, 246), (30, 30, 30)), ((250, 226, 150), (20, 70, 40))]  # body, pips: first, second die


def _die(value, size, look):
    body, pip = DIE_LOOKS[look]
    image = Image.new('RGBA', (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 6, fill=body + (255,),
                           outline=shade(body, 0.6) + (255,), width=2)
    step, r = size * 0.27, size * (0.11 if value != 1 else 0.16)
    for dx, dy in PIPS[value]:
        colour = RED if value in (1, 4) else pip  # one and four are red
        cx, cy = size / 2.0 + dx * step, size / 2.0 + dy * step
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour + (255,))
    return image


def dice(n, key):
    value, look = (n - 1) % 6 + 1, (n - 1) // 6
    rng = random.Random(n)  # the tumbling faces, the same at every run
    strip, _ = canvas(106 * 9, 99, key)
    for frame in range(9):
        rest = frame == 8
        shown = value if rest else rng.randint(1, 6)
        die = _die(shown, 60, look)
        if not rest:  # turned without smoothing, so no pixel blends with the key
            die = die.rotate((8 - frame) * 37 % 90, resample=Image.NEAREST, expand=True)
        x = 53 - (8 - frame) * 3 - die.size[0] // 2
        y = 49 - int(abs(math.sin(frame * 0.9)) * (8 - frame) * 2) - die.size[1] // 2
        cell, _ = canvas(106, 99, key)  # a die near the edge is cut at its own cell
        cell.paste(die, (x, y), die)
        strip.paste(cell, (106 * frame, 0))
    return strip


# ---- clock: the dial, eight hand positions (2v points at view v: left, top, right, bottom)
def dial(style, key):
    image, draw = canvas(65, 65, key)
    draw.ellipse((0, 0, 64, 64), fill=shade(style.accent, 0.7))
    draw.ellipse((3, 3, 61, 61), fill=(250, 246, 232))
    for p in range(8):
        a = math.radians(180 - 45 * p)
        r0, r1 = (24, 29) if p % 2 == 0 else (26, 29)
        draw.line((32 + r0 * math.cos(a), 32 - r0 * math.sin(a), 32 + r1 * math.cos(a), 32 - r1 * math.sin(a)),
                  fill=(90, 70, 40), width=2)
    draw.ellipse((21, 21, 43, 43), fill=(36, 36, 44))  # under the two digits
    return image


def clock_hand(style, key):
    strip, draw = canvas(448, 56, key)
    for p in range(8):
        a = math.radians(180 - 45 * p)
        cx, cy = 56 * p + 28, 28
        tip = (cx + 27 * math.cos(a), cy - 27 * math.sin(a))
        base = (cx + 9 * math.cos(a), cy - 9 * math.sin(a))
        side = (math.sin(a) * 7, math.cos(a) * 7)
        draw.polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])],
                     fill=RED, outline=shade(RED, 0.5))
    return strip


SEGMENTS = {'a': (1, 0, 6, 2), 'b': (5, 1, 7, 8), 'c': (5, 8, 7, 15), 'd': (1, 14, 6, 16), 'e': (0, 8, 2, 15),
            'f': (0, 1, 2, 8), 'g': (1, 7, 6, 9)}
DIGIT_SEGMENTS = ['abcdef', 'bc', 'abged', 'abgcd', 'fgbc', 'afgcd', 'afgedc', 'abc', 'abcdefg', 'abfgcd']


def digits(style, key):
    strip, draw = canvas(80, 17, key)
    for d, segments in enumerate(DIGIT_SEGMENTS):
        for s in segments:
            x0, y0, x1, y1 = SEGMENTS[s]
            draw.rectangle((8 * d + x0, y0, 8 * d + x1 - 1, y1 - 1 if y1 > y0 + 1 else y1), fill=(255, 210, 60))
    return strip


# ---- buttons, labels and badges
def button(text, style, key, width=None, height=None, look='normal'):
    w, h = width, height
    fills = {'normal': (40, 110, 180), 'hover': (70, 150, 225), 'pressed': (26, 76, 130), 'disabled': (140, 140, 140)}
    fill = fills[look]
    image, draw = canvas(w, h, key)
    rounded(draw, (0, 0, w - 1, h - 1), 7, shade(fill, 0.6))
    rounded(draw, (1, 1, w - 2, h - 2), 6, fill)
    draw.rectangle((6, 2, w - 7, h // 2 - 1), fill=shade(fill, 1.18))
    shift = 1 if look == 'pressed' else 0
    text_centre(draw, w / 2.0 + shift, h / 2.0 + shift, text, int(h * 0.62), (230, 230, 230) if look == 'disabled'
                else WHITE)
    return image


def ok_frames(text, style, key, w, h):
    return [button(text, style, key, w, h, look) for look in ('normal', 'hover', 'pressed', 'disabled')]


def label(text, style, key, w, h):
    image, draw = canvas(w, h, key)
    rounded(draw, (0, 0, w - 1, h - 1), 8, (30, 120, 50), GOLD)
    text_centre(draw, w / 2.0, h / 2.0, text, int(h * 0.66), WHITE)
    return image


def winds(style, key):
    strip, draw = canvas(236, 61, key)
    for i, wind in enumerate('东南西北'):
        cx, cy = 59 * i + 29.5, 30
        draw.ellipse((cx - 28, cy - 28, cx + 28, cy + 28), fill=GOLD)
        draw.ellipse((cx - 24, cy - 24, cx + 24, cy + 24), fill=(150, 30, 30) if i == 0 else (40, 50, 90))
        text_centre(draw, cx, cy, wind, 34, WHITE)
    return strip


def _icon_back(draw, x, colour):
    rounded(draw, (x + 1, 1, x + 28, 28), 6, shade(colour, 0.6))
    rounded(draw, (x + 2, 2, x + 27, 27), 5, colour)


def icons(style, key):
    """Banker, score panel, music, skin, sort, auto-play, and the dialect button's plain back."""
    strip, draw = canvas(210, 30, key)
    colours = [(190, 40, 30), (50, 90, 160), (60, 120, 170), (150, 80, 160), (60, 140, 90), (190, 120, 30),
               (70, 100, 150)]
    for i, colour in enumerate(colours):
        _icon_back(draw, 30 * i, colour)
    text_centre(draw, 15, 15, '庄', 20, WHITE)
    text_centre(draw, 45, 15, '分', 20, WHITE)
    draw.ellipse((66, 17, 74, 24), fill=WHITE)  # a note
    draw.rectangle((72, 6, 74, 21), fill=WHITE)
    draw.polygon([(74, 6), (82, 10), (74, 12)], fill=WHITE)
    for j, c in enumerate([(240, 80, 80), (240, 220, 80), (90, 200, 240), (120, 230, 120)]):  # a palette
        draw.ellipse((96 + (j % 2) * 9, 7 + (j // 2) * 9, 103 + (j % 2) * 9, 14 + (j // 2) * 9), fill=c)
    for j in range(3):  # bars in order
        draw.rectangle((127 + 6 * j, 21 - 5 * j, 131 + 6 * j, 23), fill=WHITE)
    draw.rectangle((157, 9, 172, 22), fill=WHITE)  # a robot's head
    draw.rectangle((160, 13, 162, 15), fill=colours[5])
    draw.rectangle((167, 13, 169, 15), fill=colours[5])
    draw.line((164, 5, 164, 9), fill=WHITE, width=2)
    return strip


def arrow(style, key):
    image, draw = canvas(16, 30, key)
    draw.polygon([(2, 2), (14, 15), (2, 28)], fill=GOLD, outline=shade(GOLD, 0.6))
    return image


def note(style, key):
    image, draw = canvas(96, 48, key)
    rounded(draw, (0, 0, 95, 47), 6, (255, 248, 200), (170, 140, 60))
    return image


def hand(style, key):
    image, draw = canvas(48, 48, key)
    skin, line = (240, 200, 160), (150, 100, 70)
    for i, (x, top) in enumerate([(12, 6), (19, 3), (26, 4), (33, 8)]):  # fingers
        rounded(draw, (x, top, x + 6, 28), 3, skin, line)
    rounded(draw, (11, 20, 40, 44), 8, skin, line)  # palm
    draw.polygon([(11, 30), (3, 20), (6, 17), (15, 25)], fill=skin, outline=line)  # thumb
    return image


def autoplay(style, key):
    """Only pure red besides the key: the stamp's colour cycle recolours exactly those."""
    image, draw = canvas(160, 60, key)
    draw.rounded_rectangle((1, 1, 158, 58), radius=10, outline=PURE_RED, width=3)
    text_centre(draw, 80, 30, '托管中', 36, PURE_RED, smooth=False)
    return image


def hu_badge(style, key):
    image, draw = canvas(96, 96, key)
    draw.ellipse((0, 0, 95, 95), fill=GOLD)
    draw.ellipse((5, 5, 90, 90), fill=(196, 24, 24))
    text_centre(draw, 48, 47, '胡', 62, WHITE)
    return image


def particles(style, key):
    strip, draw = canvas(100, 20, key)
    colours = [(255, 220, 60), (255, 90, 60), (90, 180, 255), (120, 240, 120), (255, 255, 230)]
    for i, colour in enumerate(colours):
        cx, cy = 20 * i + 10, 10
        points = []
        for k in range(10):
            r = 9 if k % 2 == 0 else 4
            a = math.pi / 2 + k * math.pi / 5
            points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
        draw.polygon(points, fill=colour)
    return strip


def stamp(text, style, key, w, h):
    image, draw = canvas(w, h, key)
    draw.ellipse((1, 1, w - 2, h - 2), outline=(210, 20, 20), width=4)
    draw.ellipse((8, 8, w - 9, h - 9), outline=(210, 20, 20), width=1)
    text_centre(draw, w / 2.0, h / 2.0, text, int(h * 0.55), (210, 20, 20), smooth=False)
    return image


def horse_box(style, key):
    """Backdrop of the buy-horse box: the tiles go at y 41, 36 high."""
    image, draw = canvas(140, 90, key)
    rounded(draw, (0, 0, 139, 89), 8, (70, 40, 20), GOLD)
    rounded(draw, (4, 36, 135, 84), 4, (96, 60, 32))
    text_centre(draw, 70, 19, '买马', 20, GOLD)
    return image


def claims(style, key):
    strip, draw = canvas(240, 40, key)
    looks = [('碰', (40, 110, 190)), ('杠', (130, 60, 170)), ('吃', (30, 140, 70)), ('胡', (200, 30, 30)),
             ('过', (110, 110, 110)), ('消', (150, 100, 40))]
    for i, (text, colour) in enumerate(looks):
        cx = 40 * i + 20
        draw.ellipse((cx - 19, 1, cx + 19, 39), fill=GOLD)
        draw.ellipse((cx - 16, 4, cx + 16, 36), fill=colour)
        text_centre(draw, cx, 20, text, 22, WHITE)
    return strip


def strip_piece(part, height, style, key, w):
    """A piece of a button strip: rounded ends, a plain middle for each button; the top
    and bottom rows are key, so the strip's edge is the same along all its pieces."""
    image, draw = canvas(w, height, key)
    fill, line, bottom = (58, 40, 26), GOLD, height - 2
    if part == 'main':
        draw.rectangle((0, 1, w - 1, bottom), fill=fill)
        draw.line((0, 2, w - 1, 2), fill=line)
        draw.line((0, bottom - 1, w - 1, bottom - 1), fill=line)
    else:
        x0, x1 = (0, 2 * w) if part == 'left' else (-w, w - 1)
        draw.rounded_rectangle((x0, 1, x1, bottom), radius=w - 1, fill=fill)
        draw.rounded_rectangle((x0 + 1, 2, x1 - 1, bottom - 1), radius=w - 2, outline=line)
    return image


def cloth(style, key):
    """The table cloth: darker toward the edges, with a woven line every six pixels."""
    w, h = 744, 710
    centre = Image.new('RGB', (w, h), style.cloth)
    edge = Image.new('RGB', (w, h), style.cloth_dark)
    mask = Image.radial_gradient('L').resize((w, h))
    image = Image.composite(edge, centre, mask)
    draw = ImageDraw.Draw(image, 'RGBA')
    for x in range(-h, w, 6):
        draw.line((x, 0, x + h, h), fill=(255, 255, 255, 10))
    draw.rounded_rectangle((250, 250, 494, 460), radius=30, outline=shade(style.cloth, 1.25), width=2)
    return image


def settlement(style, key):
    """The settlement panel: its title in the top band, then a band for each of four players
    that holds the player's lines as the panel draws them: the name at 110 x c + 60, the
    tiles at + 85 (36 high) and the amounts and hand names at + 135."""
    image, draw = canvas(566, 540, key)
    rounded(draw, (0, 0, 565, 539), 14, (40, 32, 28), style.accent)
    text_centre(draw, 283, 26, '结算', 28, GOLD)
    for c in range(4):
        y = 110 * c
        band = (62, 52, 44) if c % 2 == 0 else (52, 44, 38)
        draw.rectangle((10, y + 52, 555, y + 157), fill=band)
    rounded(draw, (3, 3, 562, 536), 12, None, shade(style.accent, 0.7))
    return image
