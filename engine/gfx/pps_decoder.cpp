/*
 * Turns a whole "pps" file held in memory into an ImageRecord. DecodePps reads the fixed header,
 * sizes the pixel buffer with FramesSize, takes the global palette name or the inline palette,
 * then walks the frames in order, handing each one's bytes to DecodePpsFrame, which copies them
 * raw, decodes the color part alone, or decodes color and alpha planes and interleaves them. Each
 * frame fills the next frameSize bytes of the strip. New arrays stay in unique_ptrs until the end,
 * so any failure returns 0 and leaves `record` untouched.
 */
#include "engine/gfx/pps_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/gfx/pps_codes.h"

namespace engine {

namespace {

// Multi-byte fields of the file are little-endian.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Fields sit at fixed offsets, the encoding in the byte after the three magic bytes; DecodePps has
// already checked that kPpsHeaderSize bytes are present.
PpsHeader ReadHeader(const std::uint8_t* p) {
  PpsHeader h;
  h.encoding = p[3];
  h.flags = U32(p + 4);
  h.frameCount = U16(p + 8);
  h.width = U16(p + 10);
  h.frameHeight = U16(p + 12);
  h.colorKey = U32(p + 16);
  h.decodedSize = U32(p + 20);
  h.paletteColors = U16(p + 28);
  return h;
}

PpsFrameHeader ReadFrameHeader(const std::uint8_t* p) {
  PpsFrameHeader f;
  f.flags = U16(p);
  f.duration = U32(p + 4);
  f.size1 = U32(p + 8);
  f.size2 = U32(p + 12);
  f.decodedSize = U32(p + 16);
  return f;
}

// Bytes a decoded pixel of this frame takes, by its own flags; DecodePps requires this to match
// the image's, so a frame never writes past its slot.
int FrameBytesPerPixel(std::uint16_t frameFlags) {
  if (!(frameFlags & PPS_FRAME_INDEXED)) return 4;
  return (frameFlags & PPS_FRAME_ALPHA) ? 2 : 1;
}

std::uint64_t FramePixels(const PpsHeader& h) { return static_cast<std::uint64_t>(h.width) * h.frameHeight; }

// Bytes of all frames, which the pixel buffer holds; 0 when there are none or more than
// the limit or the header's decoded size. A larger decoded size is accepted, but nothing
// past the frames is ever drawn, so the buffer holds the frames only.
std::uint32_t FramesSize(const PpsHeader& h) {
  // The product is taken in 64 bits: 100 x 50 pixels, 4 bytes each and 3 frames need 60,000 bytes,
  // accepted only when the header's decoded size and the limit are at least that.
  std::uint64_t needed = FramePixels(h) * ImageBytesPerPixel(h.flags) * h.frameCount;
  return needed <= h.decodedSize && needed <= kMaxPpsDecodedSize ? static_cast<std::uint32_t>(needed) : 0;
}

// Color part of an indexed frame (byte units) or a 32-bit frame (3-byte units).
bool DecodeColor(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen, std::uint16_t frameFlags, int encoding) {
  // Encodings 3 and 4 pick the unit size by the indexed flag, 5 always inflates, and 6 defers to
  // RleDecode, where the frame's deflate flag decides too.
  switch (encoding) {
    case 3:
    case 4:
      return (frameFlags & PPS_FRAME_INDEXED) ? RleDecodeBytes(part, dst, dstLen) : RleDecodeRgb(part, dst, dstLen);
    case 5:
      return InflatePart(part, dst, dstLen);
    default:
      return RleDecode(part, dst, dstLen, frameFlags);
  }
}

bool DecodeAlpha(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen, int encoding) {
  // Alpha planes are run-length coded only under encoding 3; encodings 4 to 6 inflate them.
  if (encoding == 3) return RleDecodeBytes(part, dst, dstLen);
  return InflatePart(part, dst, dstLen);
}

// Frame with separate planes: color bytes a pixel `colorBytes`, interleaved by `mode`.
bool DecodePlanes(const std::uint8_t* data, std::size_t readable, std::uint8_t* output, const PpsHeader& header,
                  const PpsFrameHeader& frame, int encoding, std::size_t colorBytes, int mode) {
  std::size_t pixels = static_cast<std::size_t>(FramePixels(header));
  // Both planes start zeroed and alpha starts at 255, so a 32-bit frame without an alpha plane
  // comes out opaque and a part that ends early leaves zeros.
  std::vector<std::uint8_t> color(pixels * colorBytes), alpha(pixels, 255);
  if (!DecodeColor({data, frame.size1, readable}, color.data(), color.size(), frame.flags, encoding)) return false;
  if ((frame.flags & PPS_FRAME_ALPHA) &&
      !DecodeAlpha({data + frame.size1, frame.size2, readable - frame.size1}, alpha.data(), alpha.size(), encoding)) {
    return false;
  }
  // The interleaved frame has 2 or 4 bytes a pixel, the same as ImageBytesPerPixel for the image.
  InterleaveAlpha(color.data(), alpha.data(), output, pixels, mode);
  return true;
}

}  // namespace

bool DecodePpsFrame(const std::uint8_t* frameData, std::size_t readable, std::uint8_t* output, const PpsHeader& header,
                    const PpsFrameHeader& frame, int encoding) {
  std::size_t size = frame.decodedSize;
  if (encoding == 1) {  // the decoded size straight from the frame data, on past size1
    // Encoding 1 fails only when fewer than decodedSize bytes remain in the file.
    if (readable < size) return false;
    std::memcpy(output, frameData, size);
    return true;
  }
  if (encoding < 3 || encoding > 6) return true;  // stored some other way: left as allocated
  // Indexed frames without alpha decode straight into the output; the other two layouts go through
  // temporary planes.
  bool indexed = frame.flags & PPS_FRAME_INDEXED;
  bool alphaPlane = frame.flags & PPS_FRAME_ALPHA;
  if (indexed && !alphaPlane)
    return DecodeColor({frameData, frame.size1, readable}, output, size, frame.flags, encoding);
  if (indexed) return DecodePlanes(frameData, readable, output, header, frame, encoding, 1, 8);
  return DecodePlanes(frameData, readable, output, header, frame, encoding, 3, 32);
}

std::uint32_t DecodePps(const std::uint8_t* data, std::size_t length, ImageRecord& record) {
  if (!data || length < kPpsHeaderSize || std::memcmp(data, "pps", 3) != 0) return 0;
  PpsHeader h = ReadHeader(data);
  const std::uint32_t framesSize = FramesSize(h);
  // A zero here also refuses a file with no frames, zero width or zero height.
  if (framesSize == 0) return 0;

  ImageRecord r;
  r.width = h.width;
  r.frameHeight = h.frameHeight;
  r.dataSize = framesSize;
  r.colorKey = h.colorKey;
  r.frameCount = h.frameCount;
  r.flags = h.flags;
  r.paletteCount = h.paletteColors;
  std::unique_ptr<std::uint32_t[]> durations;
  std::unique_ptr<std::uint8_t[]> palette;
  std::size_t pos = kPpsHeaderSize;

  if (h.flags & IMG_GLOBAL_PALETTE) {
    // The name field has a fixed size and is cut to stay zero-terminated; the loader resolves it
    // later.
    if (length - pos < kPpsPaletteNameSize) return 0;
    std::memcpy(r.paletteName, data + pos, kPpsPaletteNameSize);
    r.paletteName[kPpsPaletteNameSize - 1] = 0;
    pos += kPpsPaletteNameSize;
    if (!(h.flags & IMG_KEYED)) r.colorKey = 256;  // an index no pixel has
  } else if (h.flags & IMG_INLINE_PALETTE) {
    // Up to 65,535 colors are accepted, taking up to 196,605 bytes.
    std::size_t bytes = static_cast<std::size_t>(h.paletteColors) * 3;
    if (length - pos < bytes) return 0;
    // Always room for 256 entries: pixels may hold any index.
    palette.reset(new std::uint8_t[std::max<std::size_t>(bytes, 256 * 3)]());
    std::memcpy(palette.get(), data + pos, bytes);
    pos += bytes;
  }
  // Every frame has its header: a file too short for them is refused before allocating.
  if ((length - pos) / kPpsFrameHeaderSize < h.frameCount) return 0;
  // Durations start at 0 and are filled frame by frame.
  if (h.flags & IMG_DURATIONS) durations.reset(new std::uint32_t[h.frameCount]());
  // Zeroed, so frames under encodings this decoder does not handle stay black and transparent.
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[framesSize]());

  // The bytes of one frame; a 100 x 50 paletted image with alpha gives 10,000.
  const std::uint32_t frameSize = static_cast<std::uint32_t>(FramePixels(h)) * ImageBytesPerPixel(h.flags);
  std::uint8_t* out = pixels.get();
  // Each frame is its header, then size1 bytes of color part, then size2 bytes of alpha part.
  for (std::uint16_t i = 0; i < h.frameCount; ++i) {
    if (length - pos < kPpsFrameHeaderSize) return 0;
    PpsFrameHeader f = ReadFrameHeader(data + pos);
    pos += kPpsFrameHeaderSize;
    // Both checks tie the frame to its frameSize slot, so no decoder writes past it.
    if (f.decodedSize != frameSize || FrameBytesPerPixel(f.flags) != ImageBytesPerPixel(h.flags)) return 0;
    // Checked in two steps so that size1 + size2 cannot overflow.
    if (length - pos < f.size1 || length - pos - f.size1 < f.size2) return 0;
    // The rest of the file is passed as readable, so a run-length code may read past its own part.
    if (!DecodePpsFrame(data + pos, length - pos, out, h, f, h.encoding)) return 0;
    // The cursor moves by both parts even when encoding 1 copied a different number of bytes.
    pos += static_cast<std::size_t>(f.size1) + f.size2;
    out += frameSize;
    if (durations) durations[i] = f.duration;
  }
  if (h.flags & IMG_TRAILER) {
    // The trailer word is split in two halves: 0x00020001 gives high 2 and low 1.
    if (length - pos < 4) return 0;
    std::uint32_t trailer = U32(data + pos);
    r.trailerHigh = static_cast<std::uint16_t>(trailer >> 16);
    r.trailerLow = static_cast<std::uint16_t>(trailer & 0xFFFF);
  }
  r.pixels = pixels.release();
  r.durations = durations.release();
  r.ownedPalette = palette.release();
  r.palette = r.ownedPalette;
  // Only the resource id is kept from the caller's record; every other field comes from the file.
  r.resourceId = record.resourceId;
  record = r;
  // The header's decoded size is returned, which may exceed the bytes held in dataSize.
  return h.decodedSize;
}

}  // namespace engine
