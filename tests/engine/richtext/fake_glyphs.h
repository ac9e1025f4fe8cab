// A glyph source that paints each character as a solid box whose coverage is the
// character's last byte, so a test finds where a character landed by its alpha value.
// Box: (size + 1) / 2 wide for one byte, size wide for two, size high.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/richtext/glyph_source.h"
#include "engine/richtext/rich_text_renderer.h"

struct FontCall {
  int size, weight;
  std::string face;
  int italic, underline;
};

struct FakeGlyphLog {
  bool failCreate = false;
  int creates = 0, releases = 0;
  std::vector<FontCall> fonts;                          // every SelectFont
  std::vector<std::pair<std::string, FontCall>> drawn;  // each glyph with the font in force
};

class FakeGlyphSource : public engine::GlyphSource {
 public:
  explicit FakeGlyphSource(FakeGlyphLog& log) : log_(log), pixels_(kSurfaceSize * kSurfaceSize, 0) {}
  bool Create() override {
    ++log_.creates;
    return !log_.failCreate;
  }
  void ReportCreateError() override { log_.fonts.push_back({-1, -1, "error box", 0, 0}); }
  void Release() override { ++log_.releases; }
  void SelectFont(int size, int weight, const char* face, int italic, int underline) override {
    font_ = {size, weight, face, italic, underline};
    log_.fonts.push_back(font_);
  }
  void RenderGlyph(const char* bytes, int count) override {
    log_.drawn.emplace_back(std::string(bytes, count), font_);
    const std::uint32_t coverage = static_cast<std::uint8_t>(bytes[count - 1]);
    const int width = count == 1 ? (font_.size + 1) / 2 : font_.size;
    for (int r = 0; r < font_.size; ++r)
      for (int c = 0; c < width; ++c) pixels_[r * kSurfaceSize + c] = coverage << 16;
  }
  const std::uint32_t* Pixels() const override { return pixels_.data(); }
  void ClearGlyph(int, int) override { std::fill(pixels_.begin(), pixels_.end(), 0u); }

 private:
  FakeGlyphLog& log_;
  FontCall font_{0, 0, "", 0, 0};
  std::vector<std::uint32_t> pixels_;
};

// A BGRA target of exactly width x height pixels (ASan sees any write outside it).
struct Target {
  int width, height;
  std::vector<std::uint8_t> bytes;
  Target(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4, 0) {}
  const std::uint8_t* At(int x, int y) const { return &bytes[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

struct Box {
  int x = -1, y = -1, w = 0, h = 0;
  bool operator==(const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The bounding box of the pixels whose alpha is `code`; x = -1 when there are none.
inline Box FindGlyph(const Target& t, std::uint8_t code) {
  int x0 = t.width, y0 = t.height, x1 = -1, y1 = -1;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (t.At(x, y)[3] == code) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < 0) return Box{};
  return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

inline engine::TextStyle MakeStyle(int size) {
  engine::TextStyle style;
  std::strcpy(style.face, "宋体");
  style.size = size;
  style.weight = 400;
  style.wrap = 1;
  return style;
}
