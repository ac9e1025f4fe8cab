/*
 * Backs the canvas entity with a width x height buffer of 32-bit pixels: Create allocates it,
 * fills it with the background and installs the plane as the owner's kind data. Pixel, color,
 * clear and resize operations write the buffer directly and widen unkeyed_ over any value that
 * could still be an opaque key-colored pixel. Text and image draws finish in KeyDrawn, which
 * clears the alpha of such pixels and commits the owner.
 */
#include "engine/kinds/plane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/blitter.h"

namespace engine {

namespace {

// Reads through memcpy, so no alignment is assumed; with the header's blue, green, red, alpha
// bytes a little-endian host reads 0xAARRGGBB.
std::uint32_t Load(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Text size is half the plane's height, so a 40-pixel-high plane starts at size 20.
TextStyleRecord DefaultStyle(std::int32_t height) {
  TextStyleRecord style;
  SetStyleFace(style, "宋体");
  style.size = height / 2;
  style.doubleByteAdvance = style.size;
  return style;
}

}  // namespace

Plane* Plane::Of(Entity* entity) {
  if (!entity || entity->GetKind() != KIND_PLANE) return nullptr;
  return dynamic_cast<Plane*>(KindContent::FromData(entity->GetKindData()));
}

// Swaps the low and third bytes: color 0x123456 gives 0xFF563412, or 0x00563412 when color equals
// key.
std::uint32_t Plane::ToArgb(std::uint32_t color, std::uint32_t key) {
  const std::uint32_t rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  return color == key ? rgb : 0xFF000000u | rgb;
}

// The third parameter is ignored; data_ and unkeyed_ are reset first so nothing of an earlier
// Create survives.
int Plane::Create(std::int32_t width, std::int32_t height, std::int32_t, std::uint32_t background) {
  if (width <= 0 || height <= 0 || width > kMaxPlaneSide || height > kMaxPlaneSide) return 0;
  data_ = PlaneData{};
  unkeyed_ = ClipRect{};
  data_.width = width;
  data_.height = height;
  data_.pixels.assign(std::size_t(width) * height * 4, 0);
  data_.byteCount = width * height * 4;
  data_.background = background;
  data_.style = DefaultStyle(height);
  owner_.SetSize(width, height);
  Clear();
  owner_.SetKindData(this, 1);
  return 1;
}

void Plane::Clear() {
  // A background equal to the key becomes 0, a fully transparent pixel; any other one gets alpha
  // 0xFF.
  const std::uint32_t v = data_.background == data_.fillKey ? 0 : ToArgb(data_.background, data_.fillKey);
  for (std::size_t i = 0; i < data_.pixels.size(); i += 4) Store(&data_.pixels[i], v);
  unkeyed_ = ClipRect{};
  // After a fill only the background could need keying, so the whole plane is marked only when
  // that value is opaque and key-colored.
  if (!KeyKeeps(v)) MarkAllUnkeyed();
}

void Plane::SetBackColor(std::uint32_t color) {
  data_.background = color;
  Clear();
}

std::uint32_t Plane::ReplaceColor(std::uint32_t from, std::uint32_t to) {
  // Matches whole converted values, so a pixel whose alpha keying cleared no longer equals an
  // opaque from.
  const std::uint32_t a = ToArgb(from, data_.fillKey), b = ToArgb(to, data_.fillKey);
  for (std::size_t i = 0; i < data_.pixels.size(); i += 4)
    if (Load(&data_.pixels[i]) == a) Store(&data_.pixels[i], b);
  if (!KeyKeeps(b)) MarkAllUnkeyed();
  return b;
}

std::uint32_t Plane::SetPixel(int x, int y, std::uint32_t color) {
  const std::uint32_t v = ToArgb(color, data_.fillKey);
  // Out-of-range coordinates write nothing but still return the converted color; a key-colored
  // write marks only its 1x1 box.
  if (x >= 0 && y >= 0 && x < data_.width && y < data_.height) {
    Store(&data_.pixels[(std::size_t(y) * data_.width + x) * 4], v);
    if (!KeyKeeps(v)) MarkUnkeyed({x, y, x + 1, y + 1});
  }
  return v;
}

std::uint32_t Plane::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= data_.width || y >= data_.height) return 0;
  return Load(&data_.pixels[(std::size_t(y) * data_.width + x) * 4]);
}

void Plane::DrawBorder(std::uint32_t color) {
  const int w = data_.width, h = data_.height;
  // Each edge goes through SetPixel, so corners are written twice and a key-colored border marks
  // the whole plane.
  for (int x = 0; x < w; ++x) SetPixel(x, 0, color);
  for (int y = 0; y < h; ++y) SetPixel(0, y, color);
  for (int y = 0; y < h; ++y) SetPixel(w - 1, y, color);
  for (int x = 0; x < w; ++x) SetPixel(x, h - 1, color);
}

int Plane::ApplyColorKey() {
  if (!HasContent()) return 0;
  MarkAllUnkeyed();
  return KeyDrawn({});
}

bool Plane::KeyKeeps(std::uint32_t pixel) const {
  // ToArgb with key ~0u puts the fill key in stored channel order; a pixel with alpha 0 is kept,
  // since keying only clears alpha.
  return (pixel >> 24) == 0 || (pixel & 0xFFFFFF) != (ToArgb(data_.fillKey, ~0u) & 0xFFFFFF);
}

void Plane::MarkUnkeyed(const ClipRect& box) {
  const ClipRect cut{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, data_.width),
                     std::min(box.bottom, data_.height)};
  unkeyed_ = BoxAround(unkeyed_, cut);
}

int Plane::KeyDrawn(const ClipRect& drawn) {
  MarkUnkeyed(drawn);
  const ClipRect box = unkeyed_;
  // The box is taken and reset before the loop, so each marked area is keyed once.
  unkeyed_ = ClipRect{};
  if (!box.Empty()) {
    const std::uint32_t key = ToArgb(data_.fillKey, ~0u) & 0xFFFFFF;
    for (int y = box.top; y < box.bottom; ++y) {
      std::uint8_t* p = &data_.pixels[(std::size_t(y) * data_.width + box.left) * 4];
      // Only the alpha byte is cleared; the color bytes stay as written.
      for (int x = box.left; x < box.right; ++x, p += 4)
        if ((Load(p) & 0xFFFFFF) == key) p[3] = 0;
    }
  }
  return owner_.Commit();
}

void Plane::ResizeBuffer(int width, int height) {
  // Non-positive sides, an unchanged size, sides above kMaxPlaneSide or an empty buffer leave the
  // plane as it is.
  if (width < 1 || height < 1 || (width == data_.width && height == data_.height)) return;
  if (width > kMaxPlaneSide || height > kMaxPlaneSide || data_.pixels.empty()) return;
  std::vector<std::uint8_t> resized =
      Resample32(data_.pixels.data(), data_.width, 0, 0, data_.width, data_.height, width, height);
  if (resized.empty()) return;
  // Read before the reset because the old box's coordinates mean nothing in the resampled buffer.
  const bool wasUnkeyed = !unkeyed_.Empty();
  data_.pixels = std::move(resized);
  data_.width = width;
  data_.height = height;
  data_.byteCount = width * height * 4;
  // Every pixel is a copy of an old one: unkeyed ones may now be anywhere.
  unkeyed_ = ClipRect{};
  if (wasUnkeyed) MarkAllUnkeyed();
}

void Plane::AttachRenderer(TextRenderer* renderer, int takeStyle) {
  data_.renderer = renderer;
  if (renderer && takeStyle) renderer->GetStyle(data_.style);
}

void Plane::SetFont(int size, int weight, const char* face) {
  data_.style.size = size;
  data_.style.weight = weight;
  SetStyleFace(data_.style, face);
}

template <typename Fn>
void Plane::WithRenderer(Fn fn) {
  // A shared renderer gets the plane's style only for the call and its own back afterwards; if no
  // temporary renderer can be made, fn never runs.
  if (TextRenderer* shared = data_.renderer) {
    TextStyleRecord saved;
    shared->GetStyle(saved);
    shared->SetStyle(data_.style);
    fn(*shared);
    shared->SetStyle(saved);
  } else if (std::unique_ptr<TextRenderer> temporary = NewTextRenderer()) {
    temporary->SetStyle(data_.style);
    fn(*temporary);
  }
}

void Plane::DrawText(int x, int y, const char* text) {
  if (!HasContent() || !text) return;
  // The whole plane is keyed unless the renderer reports its box; with no renderer at all it is
  // still keyed and committed.
  ClipRect drawn{0, 0, data_.width, data_.height};
  WithRenderer([&](TextRenderer& r) {
    r.Draw(data_.pixels.data(), data_.width, data_.height, x, y, text, static_cast<int>(owner_.GetId()));
    ClipRect told;
    if (r.LastDrawBox(told)) drawn = told;
  });
  KeyDrawn(drawn);
}

// Measures with the plane's style and resizes the buffer to the text without drawing it, then keys
// and commits.
void Plane::FitToText(const char* text) {
  if (!HasContent() || !text) return;
  int width = 0, height = 0;
  WithRenderer([&](TextRenderer& r) { r.MeasureText(0, 0, text, &width, &height); });
  ResizeBuffer(width, height);
  KeyDrawn({});
}

bool Plane::DrawImage(int x, int y, const ImageRegion& region, int width, int height, double angle, double alpha,
                      std::uint32_t fade) {
  if (!region.imageId || !HasContent()) return false;
  const ImageRecord* image = images_ ? images_->GetImageById(region.imageId) : nullptr;
  if (!image) return false;
  if (width == 0) width = data_.width;
  if (height == 0) height = data_.height;
  EntityGeometry g;
  // The centre rounds up in 64-bit arithmetic: x 10 with width 5 gives 10 + 3 = 13, with no
  // overflow before the cast.
  g.x = g.screenX = static_cast<std::int32_t>(std::int64_t{x} + (std::int64_t{width} + 1) / 2);
  g.y = g.screenY = static_cast<std::int32_t>(std::int64_t{y} + (std::int64_t{height} + 1) / 2);
  g.width = width;
  g.height = height;
  g.angle = angle;
  g.radius = (width > 0 && height > 0) ? BoundingRadius(width, height) : 0;
  std::int64_t left = x, top = y, right = std::int64_t{x} + width, bottom = std::int64_t{y} + height;
  // A rotated picture is tested against the square of its bounding radius around the centre.
  if (angle != 0) {
    left = std::int64_t{g.x} - g.radius, right = std::int64_t{g.x} + g.radius;
    top = std::int64_t{g.y} - g.radius, bottom = std::int64_t{g.y} + g.radius;
  }
  if (right < 0 || left >= data_.width || top >= data_.height || bottom < 0) return false;
  Surface target{data_.pixels.data(), data_.width, data_.height, 4, data_.fillKey};
  BlitImage(target, g, *image, region.x, region.y, region.width, region.height, alpha, fade);
  // Rotated pictures may reach past the radius square (a 32-bit one turns at its own size).
  KeyDrawn(angle == 0 ? DestRectOf(g) : ClipRect{0, 0, data_.width, data_.height});
  return true;
}

bool Plane::Describe(std::uint32_t, ContentView& out) {
  if (!HasContent()) return false;
  out.kind = KIND_PLANE;
  out.pixels = data_.pixels.data();
  out.width = data_.width;
  out.height = data_.height;
  out.color = data_.blitColor;
  return true;
}

}  // namespace engine
