// Content and picture doubles for layer and canvas tests: a content is a ContentView held
// by the test; images are kept by id.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/entity.h"
#include "engine/gfx/image_record.h"
#include "engine/layer_content.h"

namespace engine_test {

// Holds the view that FakeContentReader hands back unchanged, so a test sets an entry's content by
// filling this view.
struct FakeContent {
  engine::ContentView view;
};

// Counts Describe calls and keeps the last frame time passed in. Describe casts the opaque content
// pointer to FakeContent, so every content given to a canvas that uses this reader must be one.
class FakeContentReader : public engine::ContentReader {
 public:
  int describeCalls = 0;
  std::uint32_t lastFrameTime = 0;
  bool Describe(void* content, std::uint32_t frameTime, engine::ContentView& out) override {
    ++describeCalls;
    lastFrameTime = frameTime;
    out = static_cast<FakeContent*>(content)->view;
    return true;
  }
};

// A 32-bit picture of one color (blue, green, red, alpha), owned by the test.
struct OwnedImage {
  // record.pixels points into this vector, so the record can only be used while this object and
  // its storage live.
  std::vector<std::uint8_t> pixels;
  engine::ImageRecord record;
  // Frames are stacked vertically in one buffer of width × height × frames × 4 bytes. Every pixel
  // is filled low byte first, so 0xFFFF0000 stores blue 0, green 0, red 0xFF and alpha 0xFF.
  OwnedImage(int width, int height, std::uint32_t bgra, int frames = 1)
      : pixels(std::size_t(width) * height * frames * 4) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      for (int k = 0; k < 4; ++k) pixels[i + k] = static_cast<std::uint8_t>(bgra >> (8 * k));
    }
    record.width = static_cast<std::uint16_t>(width);
    record.frameHeight = static_cast<std::uint16_t>(height);
    record.frameCount = static_cast<std::uint16_t>(frames);
    record.pixels = pixels.data();
    record.dataSize = static_cast<std::uint32_t>(pixels.size());
    // Marked as having alpha by default; a test that wants plain 32-bit copying clears the flags.
    record.flags = engine::IMG_ALPHA;
  }
  // Writes into the first frame only, at byte (y × width + x) × 4, in the same byte order as the
  // constructor.
  void SetPixel(int x, int y, std::uint32_t bgra) {
    for (int k = 0; k < 4; ++k)
      pixels[(std::size_t(y) * record.width + x) * 4 + k] = static_cast<std::uint8_t>(bgra >> (8 * k));
  }
};

class FakeImages : public engine::ImageSource {
 public:
  // Maps ids to records the test owns; the map only holds pointers to them.
  std::map<std::uint32_t, const engine::ImageRecord*> images;
  const engine::ImageRecord* GetImageById(std::uint32_t id) override {
    auto it = images.find(id);
    // An unknown id yields nullptr.
    return it == images.end() ? nullptr : it->second;
  }
};

// sourceY selects a frame from the vertical strip: frame 2 of a 10-pixel-high image starts at row
// 20.
inline FakeContent ImageContent(std::uint32_t imageId, int width, int height, int frame = 0) {
  FakeContent c;
  c.view.kind = engine::BIT_SINGLE;
  c.view.imageId = imageId;
  c.view.frame = frame;
  c.view.sourceY = frame * height;
  c.view.sourceWidth = width;
  c.view.sourceHeight = height;
  return c;
}

inline engine::EntityGeometry Geo(int x, int y, int w, int h, int z = 1, double angle = 0) {
  engine::EntityGeometry g;
  g.x = x;
  g.y = y;
  g.width = w;
  g.height = h;
  g.z = z;
  g.angle = angle;
  // The radius comes from the size, so every caller that changes width or height must recompute
  // it.
  g.radius = engine::BoundingRadius(w, h);
  return g;
}

}  // namespace engine_test
