// Shared by the decoders: bounded little-endian reading, a memory stream for the libraries
// and picture-size checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/imagekit/image_kit.h"

namespace imagekit {

// Bounds-checked reader; a read past the end sets `failed` and yields 0.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t U8() { return Fits(1) ? data_[pos_++] : 0; }
  std::uint16_t U16() {
    if (!Fits(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  void Skip(std::size_t n) {
    if (Fits(n)) pos_ += n;
  }
  bool Seek(std::size_t pos) {
    if (pos > size_) return failed = true, false;
    pos_ = pos;
    return true;
  }
  std::size_t Pos() const { return pos_; }
  std::size_t Left() const { return size_ - pos_; }
  const std::uint8_t* Here() const { return data_ + pos_; }
  bool failed = false;

 private:
  bool Fits(std::size_t n) {
    if (n > size_ - pos_) {
      failed = true;
      return false;
    }
    return true;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A read position in a byte block, for the libraries that pull their input through
// callbacks (libpng, giflib, libtiff, OpenJPEG).
struct MemoryStream {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  std::size_t Left() const { return size - pos; }
  // Copies up to n bytes, fewer at the end; the number copied.
  std::size_t Read(void* target, std::size_t n) {
    n = n < Left() ? n : Left();
    if (n) std::memcpy(target, data + pos, n);
    pos += n;
    return n;
  }
  // Moves to an offset from the start; false (and no move) past the end.
  bool SeekTo(std::uint64_t offset) {
    if (offset > size) return false;
    pos = static_cast<std::size_t>(offset);
    return true;
  }
};

// True when a width x height picture of `frames` frames may be allocated.
inline bool SizeAllowed(long long width, long long height, long long frames = 1) {
  return width > 0 && height > 0 && frames > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<std::uint64_t>(width * height * frames) <= kMaxPixels;
}

// Sets up one frame of the image's size; alpha too when asked.
void AddFrame(KitImage& image, bool withAlpha);
// A palette of `count` greys spread from black to white.
void SetGreyPalette(KitImage& image, int count);
// Pixel `i` of frame `frame` as blue, green, red, alpha (palette and transparent index
// applied).
void PixelBgra(const KitImage& image, std::size_t frame, std::size_t i, std::uint8_t bgra[4]);
// Drops the alpha channel when every pixel of every frame is opaque.
void DropOpaqueAlpha(KitImage& image);

bool DecodeBmp(const std::uint8_t* data, std::size_t size, KitImage& out);
// A device-independent bitmap without file header; `icon` halves the height and reads
// the AND mask that follows the color bits.
bool DecodeDib(const std::uint8_t* data, std::size_t size, bool icon, KitImage& out);
bool DecodeIco(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeTga(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodePcx(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeWbmp(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodePng(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeTiff(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeGif(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeJp2(const std::uint8_t* data, std::size_t size, KitImage& out);
bool DecodeMng(const std::uint8_t* data, std::size_t size, KitImage& out);

}  // namespace imagekit
