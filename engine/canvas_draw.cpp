// Canvas drawing: the background modes and one layer entry by its content kind.
#include <algorithm>
#include <cstring>

#include "engine/canvas.h"
#include "engine/entity.h"
#include "engine/gfx/blitter.h"

namespace engine {

// A frame draws only inside its dirty rectangles: the cached background and the plain
// color are laid there alone; the other modes lay the whole background.
void Canvas::PrepareBackground() {
  // The cache is usable only when the flag is set, its pixels exist and it has the surface's size,
  // so a cache of another size is never copied.
  const bool cached =
      (backgroundFlags_ & BG_KEEP_CACHE) && cache_.pixels && cachePixels_.size() == surfacePixels_.size();
  // Without a usable cache, every mode but the plain color redraws the whole background each
  // frame.
  if (!cached && backgroundMode_ != BG_COLOUR) {
    RenderBackground(surface_);
    return;
  }
  for (ClipRect r : dirtyRects_) {
    // Each rectangle is a copy, cut to the surface before use.
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, surface_.width), r.bottom = std::min(r.bottom, surface_.height);
    if (r.Empty()) continue;
    if (!cached) {
      FillColor(surface_, r);
      continue;
    }
    for (int y = r.top; y < r.bottom; ++y) {
      // Byte offset of the row's first pixel at 4 bytes each: row 2, left 10 on a 640-wide surface
      // gives (1280 + 10) * 4 = 5160.
      const std::size_t first = (std::size_t(y) * surface_.width + r.left) * 4;
      std::memcpy(surface_.pixels + first, cache_.pixels + first, std::size_t(r.right - r.left) * 4);
    }
  }
}

void Canvas::RenderBackground(Surface& s) {
  // A surface without pixels is left alone.
  if (!s.pixels) return;
  switch (backgroundMode_) {
    case BG_STRETCH:
      if (regionCount_ == 0) {
        ClearSurface(s);
      } else {
        StretchRegion(s, regions_[0], s.width, s.height);
      }
      break;
    case BG_STRETCH_CENTRE:
      // This mode needs exactly two regions; any other count leaves a cleared surface.
      if (regionCount_ != 2) {
        ClearSurface(s);
      } else {
        StretchRegion(s, regions_[0], s.width, s.height);
        // Region 1 is drawn at the tile size, centred over the stretched region 0.
        StretchRegion(s, regions_[1], tileWidth_, tileHeight_);
      }
      break;
    case BG_COLOUR:
      FillColor(s, ClipRect{0, 0, s.width, s.height});
      break;
    default:
      DrawTiles(s);
      break;
  }
}

void Canvas::ClearSurface(Surface& s) const { std::memset(s.pixels, 0, std::size_t(s.width) * s.height * 4); }

// A rectangle inside the surface in the background color (red in the low byte), opaque.
void Canvas::FillColor(Surface& s, const ClipRect& r) const {
  // The color's bits 16-23 go to the first byte and bits 0-7 to the third: 0x112233 is written as
  // 11 22 33 FF.
  const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(backgroundColor_ >> 16),
                                 static_cast<std::uint8_t>(backgroundColor_ >> 8),
                                 static_cast<std::uint8_t>(backgroundColor_), 255};
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = s.pixels + (std::size_t(y) * s.width + r.left) * 4;
    for (int x = r.left; x < r.right; ++x, p += 4) std::memcpy(p, pixel, 4);
  }
}

// A region drawn at width x height, centred so that a view-sized one covers it exactly.
void Canvas::StretchRegion(Surface& s, const ImageRegion& region, int width, int height) {
  const ImageRecord* image = images_ ? images_->GetImageById(region.imageId) : nullptr;
  if (!image) {
    ClearSurface(s);
    return;
  }
  // A picture with see-through pixels would leave the last frame showing through.
  if (width == s.width && height == s.height && (image->flags & (IMG_ALPHA | IMG_KEYED))) ClearSurface(s);
  BlitGeometry g;
  const bool whole = width == s.width && height == s.height;
  // The centre rounds up for a view-sized picture so its left edge lands on 0: width 641 gives
  // 321, while a smaller region uses 641 / 2 = 320.
  g.screenX = g.x = whole ? (s.width + 1) / 2 : s.width / 2;
  g.screenY = g.y = whole ? (s.height + 1) / 2 : s.height / 2;
  g.width = width;
  g.height = height;
  BlitImage(s, g, *image, region.x, region.y, region.width, region.height, 1.0, kNoColor, log_);
}

void Canvas::DrawTiles(Surface& s) {
  // Without regions, or with a non-positive tile size or row length, the surface is only cleared.
  if (regionCount_ == 0 || tileWidth_ <= 0 || tileHeight_ <= 0 || tilesPerRow_ <= 0) {
    ClearSurface(s);
    return;
  }
  // The view's edges in world coordinates, in 64 bits so the tile arithmetic cannot overflow.
  const std::int64_t left = std::int64_t{viewport_.centreX} - viewport_.halfWidth;
  const std::int64_t top = std::int64_t{viewport_.centreY} - viewport_.halfHeight;
  const std::int64_t right = std::int64_t{viewport_.centreX} + viewport_.halfWidth;
  const std::int64_t bottom = std::int64_t{viewport_.centreY} + viewport_.halfHeight;
  // Columns and rows run from the tile under the view's left or top edge to the one under its
  // right or bottom edge: tile width 64 with a view from 100 to 420 gives columns 1 to 6.
  for (std::int64_t c = std::max<std::int64_t>(left / tileWidth_, 0); c < right / tileWidth_ + 1; ++c) {
    for (std::int64_t r = std::max<std::int64_t>(top / tileHeight_, 0); r < bottom / tileHeight_ + 1; ++r) {
      // Tiles are numbered row by row; a column past the row length or an index past the region
      // count has no region and is skipped.
      const std::int64_t index = r * tilesPerRow_ + c;
      if (c >= tilesPerRow_ || index >= regionCount_) continue;
      const ImageRegion& region = regions_[index];
      if (!region.pixels || region.width <= 0) continue;
      // The tile's pixels in world coordinates, cut to what the region holds and the view.
      const std::int64_t tx = c * tileWidth_, ty = r * tileHeight_;
      const std::int64_t x0 = std::max(tx, left), x1 = std::min({tx + tileWidth_, tx + region.width, right});
      const std::int64_t y0 = std::max(ty, top), y1 = std::min({ty + tileHeight_, ty + region.height, bottom});
      for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t sx = x0 - left, sy = y - top;
        // The run is also cut at the surface's right edge.
        const std::int64_t n = std::min<std::int64_t>(x1, left + s.width) - x0;
        if (sy < 0 || sy >= s.height || n <= 0) continue;
        // Region pixels are read as 4-byte rows of region.width pixels.
        std::memcpy(s.pixels + (sy * s.width + sx) * 4, region.pixels + ((y - ty) * region.width + (x0 - tx)) * 4,
                    std::size_t(n) * 4);
      }
    }
  }
}

void Canvas::DrawContent(void* content, EntityGeometry& g, double alpha, int depth) {
  ContentView v;
  // The reader describes the content as it is at this frame's time; no content, no reader or a
  // failed description draws nothing.
  if (!content || !reader_ || !reader_->Describe(content, frameTime_, v)) return;
  switch (v.kind) {
    case BIT_SINGLE:
    case KIND_KEYFRAME_TRACK: {
      const ImageRecord* image = (v.imageId && images_) ? images_->GetImageById(v.imageId) : nullptr;
      // The color applies only to a single bitmap; a keyframe track is drawn with kNoColor.
      const std::uint32_t color = v.kind == BIT_SINGLE ? v.color : kNoColor;
      if (image)
        BlitImage(surface_, g, *image, v.sourceX, v.sourceY, v.sourceWidth, v.sourceHeight, alpha, color, log_);
      break;
    }
    case KIND_POINT_SET:
      DrawPointSet(v, g, alpha);
      break;
    case KIND_PLANE:
      DrawPlane(v, g, alpha);
      break;
    case KIND_MIRROR: {
      // A mirror shows another entry's content; a mirror of a mirror shows nothing.
      if (depth > 0 || v.mirrorLayer < 0 || v.mirrorLayer >= kLayers) break;
      const LayerEntry* source = layers_[v.mirrorLayer].FindEntry(v.mirrorNode);
      if (source) DrawContent(source->content, g, alpha, depth + 1);
      break;
    }
    case KIND_PARTICLE_EMITTER:
      DrawParticles(v, alpha);
      break;
    default:
      break;
  }
}

namespace {

// A 32-bit picture of the entity's own as an image record for the blitter.
bool AsImage(const ContentView& v, std::uint32_t flags, ImageRecord& image) {
  // Sizes past 0xFFFF are refused because the image record stores them in 16 bits.
  if (!v.pixels || v.width <= 0 || v.height <= 0 || v.width > 0xFFFF || v.height > 0xFFFF) return false;
  image.width = static_cast<std::uint16_t>(v.width);
  image.frameHeight = static_cast<std::uint16_t>(v.height);
  image.frameCount = 1;
  image.pixels = const_cast<std::uint8_t*>(v.pixels);
  image.dataSize = static_cast<std::uint32_t>(std::size_t(v.width) * v.height * 4);
  image.flags = flags;
  return true;
}

}  // namespace

void Canvas::DrawPlane(const ContentView& v, EntityGeometry& g, double alpha) {
  ImageRecord image;
  if (AsImage(v, IMG_ALPHA, image)) BlitImage(surface_, g, image, 0, 0, v.width, v.height, alpha, v.color, log_);
}

void Canvas::DrawPointSet(const ContentView& v, const EntityGeometry& g, double alpha) {
  // left and top are the view's world origin; the drawn area is the view, narrowed by the entry's
  // clip rectangle when GEO_CLIP is set.
  const std::int32_t left = viewport_.centreX - viewport_.halfWidth, top = viewport_.centreY - viewport_.halfHeight;
  ClipRect area{left, top, left + surface_.width, top + surface_.height};
  if (g.flags & GEO_CLIP) {
    area = {std::max(area.left, g.clip.left), std::max(area.top, g.clip.top), std::min(area.right, g.clip.right),
            std::min(area.bottom, g.clip.bottom)};
    if (area.Empty()) return;
  }
  DrawPoints(surface_, left, top, area, v.points.data(), v.points.size(), alpha);
}

// The entry's alpha is not used; each particle is blitted with its own alpha.
void Canvas::DrawParticles(const ContentView& v, double /*entryAlpha*/) {
  ImageRecord image;
  if (!AsImage(v, (v.imageFlags & IMG_ALPHA) ? IMG_ALPHA : IMG_KEYED, image)) return;
  // An emitter layer outside 0-4 falls back to layer 0 for the world-to-screen conversion.
  const int layer = (v.emitterLayer >= 0 && v.emitterLayer < kLayers) ? v.emitterLayer : 0;
  for (const ParticleSprite& p : v.particles) {
    const Point at = layers_[layer].WorldToScreen(p.x, p.y);
    BlitGeometry g;
    g.screenX = at.x;
    g.screenY = at.y;
    g.x = p.x;
    g.y = p.y;
    g.width = v.width;
    g.height = v.height;
    // An angle whose int32 truncation is 0, such as 0.5, is drawn unrotated.
    g.angle = static_cast<std::int32_t>(p.angle) != 0 ? p.angle : 0;
    BlitImage(surface_, g, image, 0, 0, v.width, v.height, p.alpha, kNoColor, log_);
  }
}

}  // namespace engine
