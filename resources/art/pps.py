"""Writer of the engine's "pps" pictures: 32-bit frames (blue, green, red) with an alpha
plane, both zlib streams (encoding 5); the key colour's pixels get alpha 0.
Usage for the tests: pps.py sample <file> <width> <height> <frames> writes the pattern
that sample_frames() draws."""
import struct
import sys
import zlib

from PIL import Image

ENCODING_ZLIB = 5
IMG_KEYED, IMG_ALPHA = 1, 8
FRAME_ALPHA = 4


def encode(frames, key_colour, key_rgb):
    """Bytes of a pps file of equal-sized RGB frames; key_colour is the header's key
    (a Windows colour value), key_rgb the same colour as a pixel."""
    width, height = frames[0].size
    frame_size = width * height * 4
    out = bytearray(b'pps')
    out += struct.pack('<BIHHHHIIIHH', ENCODING_ZLIB, IMG_KEYED | IMG_ALPHA, len(frames), width, height, 0,
                       key_colour, frame_size * len(frames), 0, 0, 0)
    for frame in frames:
        if frame.size != (width, height):
            raise ValueError('frames differ in size')
        colour = zlib.compress(frame.tobytes('raw', 'BGR'), 9)
        alpha = zlib.compress(bytes(0 if p == key_rgb else 255 for p in frame.getdata()), 9)
        out += struct.pack('<HHIIII', FRAME_ALPHA, 0, 0, len(colour), len(alpha), frame_size)
        out += colour + alpha
    return bytes(out)


def sample_frames(width, height, count):
    """A pattern the tests recompute: every fifth pixel on a diagonal is the key."""
    frames = []
    for f in range(count):
        image = Image.new('RGB', (width, height))
        image.putdata([(255, 0, 255) if (x + y + f) % 5 == 0 else ((x * 7 + f * 50) & 255, (y * 13 + f) & 255,
                                                                  (x + y * 3) & 255)
                       for y in range(height) for x in range(width)])
        frames.append(image)
    return frames


if __name__ == '__main__':
    if len(sys.argv) != 6 or sys.argv[1] != 'sample':
        sys.exit(__doc__)
    w, h, n = (int(v) for v in sys.argv[3:6])
    with open(sys.argv[2], 'wb') as f:
        f.write(encode(sample_frames(w, h, n), 0xFF00FF, (255, 0, 255)))
