#!/bin/sh
# Makes the image-kit fixtures with ImageMagick (the real convert, not a stand-in), and
# beside each file ImageMagick's own decoding of it as 16-bit RGBA (<file>.rgba, samples little-endian).
# Usage: make_fixtures.sh <folder>
set -eu
IM=/usr/bin/convert
out=$1
mkdir -p "$out"
cd "$out"
W=23 H=17

# Sources: a colorful picture, the same with a varying alpha, with a clear corner.
$IM -size ${W}x${H} -seed 7 plasma:red-blue src.png
$IM -size ${W}x${H} gradient:white-black alpha.png
$IM src.png alpha.png -alpha off -compose CopyOpacity -composite PNG32:src-alpha.png
$IM src.png -alpha set -channel A -fx 'i<6&&j<5?0:1' +channel PNG32:src-clear.png

$IM src.png PNG24:png-rgb.png
$IM src-alpha.png PNG32:png-rgba.png
$IM src.png -colors 16 PNG8:png-pal.png
$IM src-clear.png -colors 16 PNG8:png-pal-clear.png
$IM src.png -colorspace gray -define png:color-type=0 -define png:bit-depth=8 png-grey.png
$IM src.png PNG48:png-rgb16.png
$IM src-alpha.png -interlace PNG PNG32:png-interlaced.png
$IM src.png -quality 90 jpg-rgb.jpg
$IM src.png -colorspace gray -quality 90 jpg-grey.jpg
$IM src.png -colorspace CMYK -quality 90 jpg-cmyk.jpg
$IM src.png -compress lzw -alpha off -depth 8 tif-rgb.tif
$IM src-alpha.png -compress zip -depth 8 tif-rgba.tif
$IM src.png -colors 16 -type Palette tif-pal.tif
$IM src.png -colorspace gray -depth 8 tif-grey.tif
$IM src.png \( src.png -flip \) \( src.png -colors 16 -type Palette \) -compress lzw tif-pages.tif
$IM src.png -colors 32 gif-one.gif
$IM src-clear.png -colors 32 gif-clear.gif
$IM -delay 20 src.png -colors 8 \( src.png -flip -colors 8 \) \( src.png -flop -colors 8 \) -loop 0 gif-anim.gif
$IM -delay 7 -dispose none -size ${W}x${H} xc:white \( -size 5x4 xc:red -repage +2+3 \) \
  \( -size 6x6 xc:blue -repage +10+8 \) -dispose background -loop 0 gif-parts.gif
$IM -delay 20 src.png \( src.png -flip \) \( src.png -flop \) -loop 0 -depth 8 mng-anim.mng
$IM -delay 7 src.png \( -size 5x4 xc:red -repage +2+3 \) \( src-clear.png -crop 8x7+0+0 -repage +17+12 \) -depth 8 mng-parts.mng
$IM src.png BMP3:bmp-24.bmp
$IM src.png -colors 200 -type Palette -compress None BMP3:bmp-8.bmp
$IM src.png -colors 16 -type Palette BMP3:bmp-4.bmp
$IM src.png -monochrome BMP3:bmp-1.bmp
$IM src.png -colors 200 -type Palette -compress RLE BMP3:bmp-rle8.bmp
$IM src-alpha.png -define bmp:format=bmp4 BMP:bmp-32.bmp
$IM src.png -define bmp:subtype=RGB565 BMP:bmp-565.bmp
$IM src-alpha.png ico-alpha.ico
$IM src-clear.png -colors 16 -type PaletteAlpha ico-clear.ico
$IM src.png -alpha off tga-24.tga
$IM src.png -alpha off -compress RLE tga-rle.tga
$IM src-alpha.png tga-32.tga
$IM src.png -colors 16 -type Palette tga-pal.tga
$IM src.png -colorspace gray -type Grayscale tga-grey.tga
$IM src.png -alpha off pcx-24.pcx
$IM src.png -colors 16 -type Palette pcx-pal.pcx
$IM src.png -monochrome pcx-mono.pcx
$IM src.png -monochrome wbmp-mono.wbmp
$IM src.png -alpha off -quality 100 jp2-rgb.jp2
$IM src-alpha.png -quality 100 j2k-rgba.j2k
$IM src.png -colorspace gray -quality 100 jp2-grey.jp2

for f in *.png *.jpg *.tif *.gif *.mng *.bmp *.ico *.tga *.pcx *.wbmp *.jp2 *.j2k; do
  case $f in src*|alpha.png) continue ;; esac
  $IM -define jpeg:dct-method=islow "$f[0--1]" -auto-orient -coalesce -depth 16 "RGBA:$f.rgba"
done
rm -f src*.png alpha.png
