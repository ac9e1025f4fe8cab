// MNG animations of the simple kind: a stream of embedded PNG pictures, each placed at
// the position of the last DEFI and laid over what the previous frame showed; every
// picture is one frame. Frame delays come from FRAM (ticks of MHDR's rate; one tick when
// no FRAM names a delay). Loops are played once. JNG pictures and the chunks that build
// pictures out of others (delta PNG, BASI, CLON, PAST, MAGN...) are refused rather than
// shown wrong. Every chunk's CRC is checked; the embedded pictures go through libpng.
// The result is true colour with alpha (dropped when every pixel is opaque).
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

constexpr std::uint8_t kSignature[8] = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxFrames = 4096;

std::uint32_t BigEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

struct Chunk {
  std::string type;
  const std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
  const std::uint8_t* start = nullptr;  // the whole chunk, length word first
  std::size_t size = 0;
};

// Reads the chunk at `pos`; false when it does not fit or its CRC is wrong.
bool ReadChunk(const std::uint8_t* data, std::size_t size, std::size_t& pos, Chunk& chunk) {
  if (size - pos < 12) return false;
  chunk.length = BigEndian(data + pos);
  if (chunk.length > size - pos - 12) return false;
  chunk.start = data + pos;
  chunk.type.assign(reinterpret_cast<const char*>(data + pos + 4), 4);
  chunk.data = data + pos + 8;
  chunk.size = chunk.length + 12u;
  const uLong crc = crc32(crc32(0, nullptr, 0), data + pos + 4, chunk.length + 4);
  if (crc != BigEndian(chunk.data + chunk.length)) return false;
  pos += chunk.size;
  return true;
}

struct MngState {
  int width = 0, height = 0;
  std::uint32_t ticksPerSecond = 0;
  std::uint32_t delayTicks = 1;
  int x = 0, y = 0;
  std::vector<std::uint8_t> canvas;  // blue, green, red, alpha
};

int CentisecondsOf(const MngState& s) {
  if (s.ticksPerSecond == 0) return 0;
  return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(s.delayTicks) * 100 / s.ticksPerSecond,
                                                  0x7FFFFFFF));
}

bool ReadHeader(const Chunk& c, MngState& s) {
  if (c.type != "MHDR" || c.length < 12) return false;
  const std::uint32_t width = BigEndian(c.data), height = BigEndian(c.data + 4);
  if (!SizeAllowed(width, height)) return false;
  s.width = static_cast<int>(width), s.height = static_cast<int>(height);
  s.ticksPerSecond = BigEndian(c.data + 8);
  s.canvas.assign(static_cast<std::size_t>(s.width) * s.height * 4, 0);
  return true;
}

// FRAM: framing mode, an optional name ending in 0, four change flags, then the fields
// the flags announce; only the interframe delay matters here.
void ReadFram(const Chunk& c, MngState& s) {
  const std::uint8_t* end = c.data + c.length;
  const std::uint8_t* p = c.data + 1;
  if (p >= end) return;
  p = std::find(p, end, 0);
  if (end - p < 5) return;
  const bool delayChanges = p[1] != 0;
  p += 5;
  if (delayChanges && end - p >= 4) s.delayTicks = BigEndian(p);
}

void ReadDefi(const Chunk& c, MngState& s) {
  if (c.length < 12) {
    s.x = s.y = 0;
    return;
  }
  s.x = static_cast<std::int32_t>(BigEndian(c.data + 4));
  s.y = static_cast<std::int32_t>(BigEndian(c.data + 8));
}

// Lays the picture over the canvas at (s.x, s.y); parts outside the frame are cut.
void Compose(const KitImage& picture, MngState& s) {
  for (int row = 0; row < picture.height; ++row) {
    const long long y = static_cast<long long>(s.y) + row;
    if (y < 0 || y >= s.height) continue;
    for (int col = 0; col < picture.width; ++col) {
      const long long x = static_cast<long long>(s.x) + col;
      if (x < 0 || x >= s.width) continue;
      std::uint8_t src[4];
      PixelBgra(picture, 0, static_cast<std::size_t>(row) * picture.width + col, src);
      std::uint8_t* dst = &s.canvas[(static_cast<std::size_t>(y) * s.width + x) * 4];
      if (src[3] == 255 || dst[3] == 0) {
        std::memcpy(dst, src, 4);
      } else if (src[3] != 0) {
        // "Over", rounded: weights a * 255 for the picture, (255 - a) * d for the canvas.
        const int a = src[3], d = dst[3];
        const int under = (255 - a) * d, total = a * 255 + under;
        for (int k = 0; k < 3; ++k)
          dst[k] = static_cast<std::uint8_t>((src[k] * a * 255 + dst[k] * under + total / 2) / total);
        dst[3] = static_cast<std::uint8_t>((total + 127) / 255);
      }
    }
  }
}

void EmitFrame(const MngState& s, KitImage& out) {
  AddFrame(out, true);
  KitFrame& frame = out.frames.back();
  for (std::size_t i = 0; i < s.canvas.size() / 4; ++i) {
    std::memcpy(&frame.pixels[i * 3], &s.canvas[i * 4], 3);
    frame.alpha[i] = s.canvas[i * 4 + 3];
  }
  frame.delay = CentisecondsOf(s);
}

// Critical chunks this reader understands without drawing anything.
bool Harmless(const std::string& type) {
  return type == "TERM" || type == "BACK" || type == "LOOP" || type == "ENDL" || type == "SAVE" ||
         type == "SEEK" || type == "PLTE";
}

}  // namespace

bool DecodeMng(const std::uint8_t* data, std::size_t size, KitImage& out) {
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  std::size_t pos = 8;
  Chunk chunk;
  MngState s;
  if (!ReadChunk(data, size, pos, chunk) || !ReadHeader(chunk, s)) return false;
  out.width = s.width, out.height = s.height, out.alphaValid = true;
  std::vector<std::uint8_t> png;
  bool inPicture = false, ended = false;
  while (!ended && ReadChunk(data, size, pos, chunk)) {
    if (inPicture) {
      png.insert(png.end(), chunk.start, chunk.start + chunk.size);
      if (chunk.type != "IEND") continue;
      inPicture = false;
      KitImage picture;
      if (!DecodeImage(png.data(), png.size(), kFormatPng, picture)) return false;
      if (out.frames.size() >= kMaxFrames || !SizeAllowed(s.width, s.height, out.frames.size() + 1)) return false;
      Compose(picture, s);
      EmitFrame(s, out);
    } else if (chunk.type == "IHDR") {
      png.assign(kPngSignature, kPngSignature + 8);
      png.insert(png.end(), chunk.start, chunk.start + chunk.size);
      inPicture = true;
    } else if (chunk.type == "MEND") {
      ended = true;
    } else if (chunk.type == "FRAM") {
      ReadFram(chunk, s);
    } else if (chunk.type == "DEFI") {
      ReadDefi(chunk, s);
    } else if (chunk.type[0] >= 'A' && chunk.type[0] <= 'Z' && !Harmless(chunk.type)) {
      return false;  // a picture-building chunk we do not draw (JHDR, DHDR, BASI, ...)
    }
  }
  if (!ended || out.frames.empty()) return false;
  out.frameCount = static_cast<int>(out.frames.size());
  DropOpaqueAlpha(out);
  return true;
}

}  // namespace imagekit
