// Test helpers: fixture files and the kit's pictures as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagekit/image_kit.h"

namespace kittest {

inline std::string FixturePath(const std::string& name) {
  std::string path = std::string(MJ_KIT_FIXTURES) + "/" + name;
#ifdef _WIN32
  for (char& c : path)
    if (c == '/') c = '\\';
  path = "Z:" + path;
#endif
  return path;
}

inline std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ImageMagick's 16-bit RGBA reduced to 8 bits by rounding (v / 257).
inline std::vector<std::uint8_t> ReadReference(const std::string& name) {
  const std::vector<std::uint8_t> wide = ReadFixture(name);
  std::vector<std::uint8_t> narrow(wide.size() / 2);
  for (std::size_t i = 0; i < narrow.size(); ++i)
    narrow[i] = static_cast<std::uint8_t>(((wide[i * 2] | (wide[i * 2 + 1] << 8)) * 255 + 32767) / 65535);
  return narrow;
}

// Every frame one under the other, red, green, blue, alpha; pixels with the transparent
// index get alpha 0.
inline std::vector<std::uint8_t> ToRgba(const imagekit::KitImage& image) {
  std::vector<std::uint8_t> rgba;
  for (const imagekit::KitFrame& frame : image.frames) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint8_t alpha = frame.alpha.empty() ? 255 : frame.alpha[i];
      if (image.Indexed()) {
        const int index = frame.pixels[i];
        for (int c = 0; c < 3; ++c) rgba.push_back(index < image.PaletteSize() ? image.palette[index * 3 + c] : 0);
        if (index == image.transparentIndex) alpha = 0;
      } else {
        for (int c = 2; c >= 0; --c) rgba.push_back(frame.pixels[i * 3 + c]);
      }
      rgba.push_back(alpha);
    }
  }
  return rgba;
}

}  // namespace kittest
