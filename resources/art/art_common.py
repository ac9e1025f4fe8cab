"""Shared helpers of the art generator: the font, colour keys, styles and text drawing."""
import os

from PIL import Image, ImageDraw, ImageFont

FONT_FILE = '/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc'


class ArtError(Exception):
    """A file that could not be made; the message names it."""


def key_rgb(colour):
    """RGB of a Windows colour value 0x00BBGGRR."""
    return (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)


_fonts = {}


def font(size):
    if size not in _fonts:
        if not os.path.exists(FONT_FILE):
            raise ArtError('%s: font missing (Debian package fonts-wqy-zenhei)' % FONT_FILE)
        _fonts[size] = ImageFont.truetype(FONT_FILE, size)
    return _fonts[size]


class Style:
    """Colours of one table style."""

    def __init__(self, face, edge, back, back_dark, cloth, cloth_dark, accent):
        self.face, self.edge, self.back, self.back_dark = face, edge, back, back_dark
        self.cloth, self.cloth_dark, self.accent = cloth, cloth_dark, accent


STYLES = {
    'Classic': Style(face=(246, 241, 226), edge=(200, 192, 170), back=(32, 122, 72), back_dark=(18, 82, 46),
                     cloth=(22, 96, 60), cloth_dark=(14, 70, 42), accent=(214, 170, 60)),
    'Ivory': Style(face=(252, 252, 248), edge=(190, 196, 206), back=(176, 88, 34), back_dark=(120, 54, 18),
                   cloth=(44, 70, 120), cloth_dark=(28, 46, 86), accent=(230, 210, 150)),
}
# The style each folder is drawn in.
FOLDER_STYLE = {'Classic': 'Classic', 'Ivory': 'Ivory', 'skin1': 'Classic', 'skin2': 'Ivory', 'Common': 'Classic',
                'face': 'Classic'}


def canvas(width, height, fill):
    image = Image.new('RGB', (width, height), fill)
    return image, ImageDraw.Draw(image)


def text_centre(draw, cx, cy, text, size, fill, smooth=True):
    """Draws text centred on (cx, cy). Without smoothing the glyphs hold only `fill`, for
    text on a key colour, whose blended edges would show as a fringe."""
    f = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    x, y = cx - (left + right) / 2.0, cy - (top + bottom) / 2.0
    if smooth:
        draw.text((x, y), text, font=f, fill=fill)
        return
    mask = Image.new('L', draw.im.size, 0)
    ImageDraw.Draw(mask).text((x, y), text, font=f, fill=255)
    solid = mask.point(lambda v: 255 if v >= 110 else 0)
    draw.bitmap((0, 0), solid.convert('1'), fill=fill)


def rounded(draw, box, radius, fill, outline=None):
    draw.rounded_rectangle(box, radius=radius, fill=fill, outline=outline)


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour)
