// Windows metafiles: GDI plays the metafile into a 32-bit DIB section on white. With the
// placeable header (key 0x9AC6CDD7, bounding box in metafile units, units an inch) the
// picture has 96 pixels an inch; a bare metafile is as many pixels as its window extent
// (the last SetWindowExt record) has units, and is refused without one. The result is
// true color without alpha.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/imagekit/image_kit_win.h"
#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

constexpr std::size_t kPlaceableSize = 22;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

struct Placeable {
  int width = 0, height = 0;   // pixels
  int unitsX = 0, unitsY = 0;  // metafile units
  int inch = 0;
};

// The placeable header and the metafile header that follows it must agree with the size.
bool ReadHeaders(const std::uint8_t* data, std::size_t size, Placeable& p) {
  ByteReader in(data, size);
  if (in.U32() != kPlaceableKey) return false;
  in.U16();
  const int left = static_cast<std::int16_t>(in.U16()), top = static_cast<std::int16_t>(in.U16());
  const int right = static_cast<std::int16_t>(in.U16()), bottom = static_cast<std::int16_t>(in.U16());
  p.inch = in.U16();
  in.Seek(kPlaceableSize);
  const std::uint16_t type = in.U16(), headerWords = in.U16();
  in.U16();
  const std::uint32_t words = in.U32();
  if (in.failed || p.inch == 0 || (type != 1 && type != 2) || headerWords != 9) return false;
  if (words < 9 || static_cast<std::uint64_t>(words) * 2 > size - kPlaceableSize) return false;
  p.unitsX = right - left, p.unitsY = bottom - top;
  if (p.unitsX <= 0 || p.unitsY <= 0) return false;
  p.width = static_cast<int>((static_cast<long long>(p.unitsX) * 96 + p.inch / 2) / p.inch);
  p.height = static_cast<int>((static_cast<long long>(p.unitsY) * 96 + p.inch / 2) / p.inch);
  return SizeAllowed(p.width, p.height);
}

constexpr std::uint16_t kSetWindowExt = 0x020C;

// A bare metafile: its header, then records of {u32 size in words, u16 function, params}
// up to the end record; the picture takes the size of the last window extent.
bool ReadBareHeader(const std::uint8_t* data, std::size_t size, Placeable& p) {
  ByteReader in(data, size);
  const std::uint16_t type = in.U16(), headerWords = in.U16();
  in.U16();
  const std::uint32_t words = in.U32();
  if (in.failed || (type != 1 && type != 2) || headerWords != 9) return false;
  if (words < 9 || static_cast<std::uint64_t>(words) * 2 > size) return false;
  int width = 0, height = 0;
  for (std::size_t pos = 18; pos + 6 <= static_cast<std::size_t>(words) * 2;) {
    in.Seek(pos);
    const std::uint32_t recordWords = in.U32();
    const std::uint16_t function = in.U16();
    if (recordWords < 3 || recordWords > (words * 2 - pos) / 2) return false;
    if (function == 0) break;
    if (function == kSetWindowExt && recordWords >= 5) {
      height = std::abs(static_cast<std::int16_t>(in.U16()));
      width = std::abs(static_cast<std::int16_t>(in.U16()));
    }
    pos += static_cast<std::size_t>(recordWords) * 2;
  }
  p.width = p.unitsX = width, p.height = p.unitsY = height, p.inch = 96;
  return !in.failed && SizeAllowed(width, height);
}

bool Play(HENHMETAFILE metafile, const Placeable& p, KitImage& out) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = p.width;
  bmi.bmiHeader.biHeight = -p.height;  // rows top first
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = dc != nullptr && bitmap != nullptr && bits != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::memset(bits, 0xFF, static_cast<std::size_t>(p.width) * p.height * 4);
    RECT area = {0, 0, p.width, p.height};
    ok = PlayEnhMetaFile(dc, metafile, &area) != FALSE;
    GdiFlush();
    out.width = p.width, out.height = p.height;
    AddFrame(out, false);
    const auto* source = static_cast<const std::uint8_t*>(bits);
    std::uint8_t* target = out.frames[0].pixels.data();
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.width) * p.height; ++i)
      std::memcpy(target + i * 3, source + i * 4, 3);
    SelectObject(dc, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return ok;
}

bool DecodeWmf(const std::uint8_t* data, std::size_t size, KitImage& out) {
  Placeable p;
  const bool placeable = size >= 4 && ByteReader(data, size).U32() == kPlaceableKey;
  if (placeable ? !ReadHeaders(data, size, p) : !ReadBareHeader(data, size, p)) return false;
  const std::size_t skip = placeable ? kPlaceableSize : 0;
  // The picture's extent in hundredths of a millimetre, for the anisotropic mapping.
  METAFILEPICT picture = {MM_ANISOTROPIC, MulDiv(p.unitsX, 2540, p.inch), MulDiv(p.unitsY, 2540, p.inch), nullptr};
  HENHMETAFILE metafile = SetWinMetaFileBits(static_cast<UINT>(size - skip), data + skip, nullptr, &picture);
  if (metafile == nullptr) return false;
  const bool ok = Play(metafile, p, out);
  DeleteEnhMetaFile(metafile);
  return ok;
}

}  // namespace

void InstallGdiMetafiles() { SetMetafileDecoder(DecodeWmf); }

}  // namespace imagekit
