#!/usr/bin/env python3
"""Writes the two skins' bitmaps: the wait bar's background (CommDlgBK, 64 x 16), the
operate pane's background (OperateBK, 32 x 32), the splitter bars (SplitterHorBK 32 x 6,
SplitterVerBK 8 x 32) and the banker marks (MJ_ZHUANG, four 24 x 24 squares), 24-bit BMP
files. skin1 is green and olive, skin2 blue throughout, so that a skin change shows in
every skinned part.
Run from this folder to regenerate them."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'panes_lists'))
from make_bitmaps import write_bmp  # noqa: E402

# Per skin: the wait bar's top colour and its change per row, the operate pane's colour
# (striped diagonally in eight steps), the splitters' darkest colour and its change per
# pixel across the bar, the banker mark's colour.
SKINS = {
    'skin1': {'wait': ((200, 220, 180), (-4, -3, 0)), 'operate': (230, 225, 200),
              'splitter': ((150, 160, 120), (10, 8, 0)), 'banker': (200, 30, 30)},
    'skin2': {'wait': ((190, 212, 245), (-5, -4, -2)), 'operate': (205, 218, 245),
              'splitter': ((40, 70, 150), (12, 12, 12)), 'banker': (30, 60, 200)},
}


# The banker mark: one square per seat direction, each as wide as a name plate is high,
# keyed magenta around a white-rimmed square of the skin's colour.
PLATE = 24
MAGENTA = (255, 0, 255)


def banker_mark(colour, x, y):
    if not (3 <= x <= PLATE - 4 and 3 <= y <= PLATE - 4):
        return MAGENTA
    return colour if 5 <= x <= PLATE - 6 and 5 <= y <= PLATE - 6 else (255, 255, 255)


def step(colour, delta, n):
    return tuple(c + d * n for c, d in zip(colour, delta))


def write_skin(folder, s):
    top, per_row = s['wait']
    write_bmp(os.path.join(folder, 'CommDlgBK.bmp'), 64, 16, lambda x, y: step(top, per_row, y))
    r, g, b = s['operate']
    write_bmp(os.path.join(folder, 'OperateBK.bmp'), 32, 32, lambda x, y: (r, g - (x + y) % 8, b))
    dark, per_pixel = s['splitter']
    write_bmp(os.path.join(folder, 'SplitterHorBK.bmp'), 32, 6, lambda x, y: step(dark, per_pixel, y))
    write_bmp(os.path.join(folder, 'SplitterVerBK.bmp'), 8, 32, lambda x, y: step(dark, per_pixel, x))
    write_bmp(os.path.join(folder, 'MJ_ZHUANG.bmp'), 4 * PLATE, PLATE, lambda x, y: banker_mark(s['banker'], x % PLATE, y))


if __name__ == '__main__':
    for name, settings in SKINS.items():
        write_skin(name, settings)
