// TIFF through libtiff. A one-page file: palette pictures stay indexed; 8-bit contiguous
// RGB and RGBA are read scan line by scan line (alpha as stored); every other layout goes
// through libtiff's RGBA reader. Several pages become frames of true color with alpha,
// each page read as above and cut or padded (clear) to the first page's size.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

// Hands libtiff up to `length` bytes from the memory buffer and returns how many were copied,
// which comes up short at the end of the data.
tsize_t Read(thandle_t handle, tdata_t target, tsize_t length) {
  return static_cast<tsize_t>(static_cast<MemoryStream*>(handle)->Read(target, static_cast<std::size_t>(length)));
}
// The file is opened with mode "rm", so nothing is written and the count is 0.
tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryStream*>(handle);
  // The base comes from `whence`, with SEEK_SET taken as 0. For example, at pos 40 a SEEK_CUR of
  // 10 targets 50. A target past the size returns -1 and leaves the position as it was.
  const std::uint64_t base = whence == SEEK_CUR ? file->pos : whence == SEEK_END ? file->size : 0;
  const std::uint64_t target = base + offset;
  return file->SeekTo(target) ? target : static_cast<toff_t>(-1);
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryStream*>(handle)->size; }
// Reports that mapping is not possible, so all input goes through Read.
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

// Each 8-bit contiguous RGB or RGBA scan line is turned into blue, green, red order. With 3
// samples, pixel 1 takes blue from line[5], green from line[4] and red from line[3].
bool ReadScanlines(TIFF* tiff, int samples, KitImage& out) {
  std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
  if (line.size() < static_cast<std::size_t>(out.width) * samples) return false;
  KitFrame& frame = out.frames[0];
  for (int y = 0; y < out.height; ++y) {
    if (TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    for (int x = 0; x < out.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * out.width + x;
      for (int c = 0; c < 3; ++c) frame.pixels[at * 3 + c] = line[x * samples + 2 - c];
      // Only a 4-sample layout reaches this line. `plain` then required one extra sample, so
      // Decode has already allocated `alpha`.
      if (samples == 4) frame.alpha[at] = line[x * samples + 3];
    }
  }
  return true;
}

// Palette pictures of 1, 2, 4 or 8 bits stay indexed; the 16-bit color map is rounded.
bool ReadIndexed(TIFF* tiff, int bits, KitImage& out) {
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
  // A color map has 2^bits entries, so 4 bits gives 16 entries and 48 palette bytes.
  const int count = 1 << bits;
  for (int i = 0; i < count; ++i)
    for (const std::uint16_t* map : {red, green, blue})
      out.palette.push_back(static_cast<std::uint8_t>((map[i] * 255u + 32767) / 65535));
  // Decode added its frame before the palette existed. Rebuilding it now that the image counts as
  // indexed gives one byte a pixel and no alpha.
  out.frames.clear();
  AddFrame(out, false);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
  if (line.size() < (static_cast<std::size_t>(out.width) * bits + 7) / 8) return false;
  // With 2 bits, four pixels share a byte. Pixel 5 is in byte 1, shifted right by (4-1-1)*2 = 4
  // and masked with 3.
  const int perByte = 8 / bits;
  for (int y = 0; y < out.height; ++y) {
    if (TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    for (int x = 0; x < out.width; ++x)
      out.frames[0].pixels[static_cast<std::size_t>(y) * out.width + x] =
          (line[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & (count - 1);
  }
  return true;
}

bool ReadRgba(TIFF* tiff, KitImage& out) {
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(out.width) * out.height);
  // libtiff's RGBA reader handles every layout the direct paths refuse. Top-left orientation makes
  // its rows match the frame's row order.
  if (!TIFFReadRGBAImageOriented(tiff, out.width, out.height, raster.data(), ORIENTATION_TOPLEFT, 0)) return false;
  KitFrame& frame = out.frames[0];
  for (std::size_t i = 0; i < raster.size(); ++i) {
    frame.pixels[i * 3] = TIFFGetB(raster[i]);
    frame.pixels[i * 3 + 1] = TIFFGetG(raster[i]);
    frame.pixels[i * 3 + 2] = TIFFGetR(raster[i]);
    // Alpha is written only when the file declares extra samples, because otherwise the frame has
    // no alpha vector.
    if (out.alphaValid) frame.alpha[i] = TIFFGetA(raster[i]);
  }
  return true;
}

bool Decode(TIFF* tiff, KitImage& out) {
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 0, samples = 0, planar = 0, photometric = 0, extraCount = 0;
  std::uint16_t* extra = nullptr;
  // A missing width or height stays 0 and is refused by SizeAllowed.
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  if (!SizeAllowed(width, height)) return false;
  out.width = static_cast<int>(width), out.height = static_cast<int>(height);
  out.alphaValid = extraCount > 0;
  // The frame is added before the path is chosen; ReadIndexed replaces it.
  AddFrame(out, out.alphaValid);
  // Only unassociated alpha is read directly. Any other kind of extra sample goes through
  // ReadRgba.
  const bool plain = bits == 8 && planar == PLANARCONFIG_CONTIG && photometric == PHOTOMETRIC_RGB &&
                     (samples == 3 || (samples == 4 && extraCount == 1 && extra[0] == EXTRASAMPLE_UNASSALPHA));
  const bool indexed =
      photometric == PHOTOMETRIC_PALETTE && samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
  if (indexed) return ReadIndexed(tiff, bits, out);
  return plain ? ReadScanlines(tiff, samples, out) : ReadRgba(tiff, out);
}

constexpr tdir_t kMaxPages = 4096;

// One page decoded as a picture of its own, then laid into a new frame.
bool ReadPage(TIFF* tiff, KitImage& out) {
  KitImage page;
  if (!Decode(tiff, page)) return false;
  AddFrame(out, true);
  KitFrame& frame = out.frames.back();
  // AddFrame fills alpha with 255. Zeroing it leaves the area the page does not cover clear, over
  // pixels that are already 0.
  std::fill(frame.alpha.begin(), frame.alpha.end(), 0);
  // If the first page is 100x80 and this page is 120x60, 60 rows of 100 columns are copied and
  // rows 60 to 79 stay clear.
  const int rows = std::min(page.height, out.height), cols = std::min(page.width, out.width);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      std::uint8_t bgra[4];
      // The source index uses the page's width and the target index uses the first page's width.
      PixelBgra(page, 0, static_cast<std::size_t>(y) * page.width + x, bgra);
      const std::size_t at = static_cast<std::size_t>(y) * out.width + x;
      std::memcpy(&frame.pixels[at * 3], bgra, 3);
      frame.alpha[at] = bgra[3];
    }
  }
  return true;
}

bool DecodePages(TIFF* tiff, tdir_t pages, KitImage& out) {
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  // The pixel limit counts every frame: width times height times pages.
  if (pages > kMaxPages || !SizeAllowed(width, height, pages)) return false;
  out.width = static_cast<int>(width), out.height = static_cast<int>(height);
  out.alphaValid = true;
  out.frameCount = static_cast<int>(pages);
  // The first directory is current after opening; each later one is read in turn (setting
  // a directory by number walks the chain from the start every time).
  for (tdir_t page = 0; page < pages; ++page) {
    // A page that fails, or a directory that cannot be read, fails the whole decode.
    if ((page > 0 && !TIFFReadDirectory(tiff)) || !ReadPage(tiff, out)) return false;
  }
  return true;
}

}  // namespace

bool DecodeTiff(const std::uint8_t* data, std::size_t size, KitImage& out) {
  // Fewer than 8 bytes cannot hold a TIFF header.
  if (size < 8) return false;
  MemoryStream file{data, size};
  // Null handlers silence libtiff's messages for the whole process, not only this call.
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFClientOpen("memory", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap);
  if (tiff == nullptr) return false;
  const tdir_t pages = TIFFNumberOfDirectories(tiff);
  // A count of 0 or 1 takes the single-picture path.
  const bool ok = pages > 1 ? DecodePages(tiff, pages, out) : Decode(tiff, out);
  TIFFClose(tiff);
  // Runs only on success. Frames that are opaque everywhere lose their alpha; a failed decode is
  // cleared by DecodeImage.
  if (ok) DropOpaqueAlpha(out);
  return ok;
}

}  // namespace imagekit
