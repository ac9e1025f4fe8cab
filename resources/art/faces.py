"""The chat's face set, laid out in the lobby's face folder: 20 x 20 faces on white (the
picker keys white away), drawn without smoothing so that no pixel blends with the white."""
from PIL import ImageDraw

from art_common import canvas

SKIN, LINE, RED, BLUE = (250, 204, 40), (90, 50, 10), (200, 30, 30), (40, 110, 220)


def _eyes(draw, kind):
    for x in (6, 12):
        if kind == 'dot':
            draw.rectangle((x, 6, x + 1, 8), fill=LINE)
        elif kind == 'wink' and x == 12:
            draw.line((x - 1, 8, x + 2, 8), fill=LINE)
        elif kind == 'wink':
            draw.rectangle((x, 6, x + 1, 8), fill=LINE)
        elif kind == 'shut':
            draw.line((x - 1, 7, x + 2, 8), fill=LINE)
        elif kind == 'round':
            draw.ellipse((x - 1, 5, x + 2, 8), fill=(240, 240, 240), outline=LINE)
        elif kind == 'shades':
            draw.rectangle((x - 2, 6, x + 3, 8), fill=(20, 20, 20))
        elif kind == 'cross':
            draw.line((x - 1, 6, x + 2, 9), fill=LINE)
            draw.line((x - 1, 9, x + 2, 6), fill=LINE)
    if kind == 'shades':
        draw.line((9, 7, 10, 7), fill=(20, 20, 20))


def _mouth(draw, kind):
    if kind == 'smile':
        draw.arc((5, 7, 14, 15), 20, 160, fill=LINE)
    elif kind == 'grin':
        draw.chord((5, 8, 14, 16), 0, 180, fill=RED, outline=LINE)
    elif kind == 'sad':
        draw.arc((5, 12, 14, 19), 200, 340, fill=LINE)
    elif kind == 'open':
        draw.ellipse((8, 11, 11, 15), fill=RED, outline=LINE)
    elif kind == 'flat':
        draw.line((6, 13, 13, 13), fill=LINE)
    elif kind == 'tongue':
        draw.line((6, 12, 13, 12), fill=LINE)
        draw.rectangle((9, 13, 11, 15), fill=RED)
    elif kind == 'zigzag':
        draw.line([(5, 13), (7, 12), (9, 14), (11, 12), (13, 14)], fill=LINE)


# (remark, eyes, mouth, extra): the remark is the face's tooltip (face.ini [Remark]).
FACES = {
    'smile': ('微笑', 'dot', 'smile', None), 'laugh': ('大笑', 'shut', 'grin', None),
    'wink': ('眨眼', 'wink', 'smile', None), 'surprise': ('惊讶', 'round', 'open', None),
    'sad': ('难过', 'dot', 'sad', None), 'angry': ('生气', 'dot', 'sad', 'brows'),
    'cool': ('酷', 'shades', 'smile', None), 'shy': ('害羞', 'shut', 'smile', 'blush'),
    'sleep': ('睡觉', 'shut', 'flat', 'zz'), 'cry': ('大哭', 'shut', 'sad', 'tears'),
    'tongue': ('调皮', 'wink', 'tongue', None), 'dizzy': ('晕', 'cross', 'zigzag', None),
}


def face(name, key):
    remark, eyes, mouth, extra = FACES[name]
    image, draw = canvas(20, 20, key)
    draw.ellipse((1, 1, 18, 18), fill=SKIN, outline=LINE)
    if extra == 'blush':
        draw.rectangle((3, 10, 4, 11), fill=(240, 120, 120))
        draw.rectangle((15, 10, 16, 11), fill=(240, 120, 120))
    _eyes(draw, eyes)
    _mouth(draw, mouth)
    if extra == 'brows':
        draw.line((4, 4, 8, 6), fill=LINE)
        draw.line((15, 4, 11, 6), fill=LINE)
    elif extra == 'tears':
        draw.line((6, 10, 6, 14), fill=BLUE)
        draw.line((13, 10, 13, 14), fill=BLUE)
    elif extra == 'zz':
        draw.line([(13, 1), (16, 1), (13, 4), (16, 4)], fill=BLUE)
    return image


def remark(name):
    return FACES[name][0]
