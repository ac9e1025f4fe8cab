#!/usr/bin/env python3
"""Writes the room panes' bitmaps: the default portrait (32 x 32) and the ranking
background (340 x 140), 24-bit BMP files. Black is the ranking's transparent colour, so the
background uses none. Run from this folder to regenerate them."""
import struct


def write_bmp(path, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def portrait(x, y):
    dx, dy = x - 15.5, y - 11
    if dx * dx + dy * dy < 42:  # head
        return (236, 200, 160)
    if y > 19 and abs(dx) < 13 - (31 - y) // 3:  # shoulders
        return (70, 110, 170)
    return (200, 220, 240)


def ranking(x, y):
    if y < 30:  # title band
        return (150, 90, 40) if y < 28 else (110, 60, 20)
    if 34 <= y < 34 + 4 * 24:
        row = (y - 34) // 24
        if (y - 34) % 24 == 23:
            return (200, 170, 120)
        return (250, 238, 210) if row % 2 == 0 else (242, 226, 190)
    if x in (120, 226) and 30 <= y < 130:
        return (200, 170, 120)
    return (236, 220, 180)


if __name__ == '__main__':
    write_bmp('portrait.bmp', 32, 32, portrait)
    write_bmp('ranking.bmp', 340, 140, ranking)
