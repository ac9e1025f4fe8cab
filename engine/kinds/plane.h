// Kind 4096: a drawable canvas entity. Its content is a private 32-bit buffer (bytes
// blue, green, red, alpha) that the owner fills with a background color, marked-up text,
// images, single pixels and a border; the canvas draws it like a 32-bit image with alpha.
// Colors equal to the fill key (0xFF00FF) are written as transparent pixels. Sides are
// bounded by kMaxPlaneSide so that no request can ask for an unbounded buffer.
//
// Every text and image draw ends keyed: no opaque pixel of the fill key's color is left.
// A draw keys only the box it wrote, together with the box where other operations may have
// left such pixels since (unkeyed_); everywhere else the key would change nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/entity.h"
#include "engine/image_region.h"
#include "engine/kind_content.h"
#include "engine/text_port.h"

namespace engine {

struct PlaneData {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width x height x 4
  std::int32_t byteCount = 0;
  std::uint32_t background = kNoColor;
  std::uint32_t fillKey = kNoColor;
  std::uint32_t blitColor = kNoColor;  // the canvas's fade color for the plane
  TextRenderer* renderer = nullptr;
  TextStyleRecord style;
};

class Plane : public KindContent {
 public:
  static constexpr std::int32_t kMaxPlaneSide = 4096;

  Plane(Entity& owner, ImageSource* images) : KindContent(KIND_PLANE), owner_(owner), images_(images) {}

  static Plane* Of(Entity* entity);
  // 0xFF000000 | color's red, green, blue; alpha 0 (and no alpha bit) when it is the key.
  static std::uint32_t ToArgb(std::uint32_t color, std::uint32_t key);

  // New content (again on every call); 0 and nothing changed for a side of 0, a negative
  // one or one above kMaxPlaneSide. Becomes the entity's kind data.
  int Create(std::int32_t width, std::int32_t height, std::int32_t reserved, std::uint32_t background);
  bool HasContent() const { return data_.byteCount != 0; }
  const PlaneData& Data() const { return data_; }
  // Direct access may write any pixel: the next draw keys the whole plane.
  PlaneData& MutableData() {
    MarkAllUnkeyed();
    return data_;
  }

  void Clear();
  void SetBackColor(std::uint32_t color);
  std::uint32_t ReplaceColor(std::uint32_t from, std::uint32_t to);
  void SetBlitColorKey(std::uint32_t color) { data_.blitColor = color; }
  std::uint32_t SetPixel(int x, int y, std::uint32_t color);
  std::uint32_t GetPixel(int x, int y) const;
  void DrawBorder(std::uint32_t color);
  // Keys the whole plane.
  int ApplyColorKey();
  void ResizeBuffer(int width, int height);
  std::uint8_t* GetPixels() {
    MarkAllUnkeyed();
    return data_.pixels.empty() ? nullptr : data_.pixels.data();
  }

  void AttachRenderer(TextRenderer* renderer, int takeStyle);
  void SetTextColor(std::uint32_t color) { data_.style.color = color; }
  void SetFont(int size, int weight, const char* face);
  void DrawText(int x, int y, const char* text);
  void FitToText(const char* text);
  // Draws the region at (x, y) (top-left) over width x height (0: the plane's), rotated
  // by angle degrees about its centre. False when nothing could be drawn: no image, or the
  // covered box misses the plane.
  bool DrawImage(int x, int y, const ImageRegion& region, int width, int height, double angle, double alpha,
                 std::uint32_t fade);

  bool Describe(std::uint32_t frameTime, ContentView& out) override;

 private:
  template <typename Fn>
  void WithRenderer(Fn fn);
  // Whether the key would leave this pixel value as it is.
  bool KeyKeeps(std::uint32_t pixel) const;
  void MarkUnkeyed(const ClipRect& box);
  void MarkAllUnkeyed() { MarkUnkeyed({0, 0, data_.width, data_.height}); }
  // Keys `drawn` and every pixel marked since the last keying, then commits the entity.
  int KeyDrawn(const ClipRect& drawn);

  Entity& owner_;
  ImageSource* images_;
  PlaneData data_;
  ClipRect unkeyed_;  // outside it the key changes no pixel
};

}  // namespace engine
