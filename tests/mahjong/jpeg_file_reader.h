// A JPEG file read back through the image kit (rows top first, blue, green, red); an empty
// image (width 0) when it does not decode.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagekit/image_kit.h"

inline imagekit::KitImage ReadJpegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  imagekit::KitImage image;
  if (!imagekit::DecodeImage(file.data(), file.size(), imagekit::kFormatJpg, image)) return imagekit::KitImage();
  return image;
}
