// Canvas set-up, view, entries and the frame render.
#include "engine/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/gfx/geometry.h"
#include "engine/shared_helpers.h"

namespace engine {

Canvas::Canvas(ImageSource* images, ContentReader* reader, std::unique_ptr<BackBufferPort> backBuffer)
    : images_(images), reader_(reader), back_(std::move(backBuffer)) {}

Canvas::~Canvas() { FreeBuffers(); }

// The surfaces point into the pixel vectors freed just before, so they are reset to empty values
// rather than left pointing there.
void Canvas::FreeBuffers() {
  if (back_) back_->Destroy();
  FreeRecordVector(surfacePixels_);
  FreeRecordVector(cachePixels_);
  surface_ = Surface{};
  cache_ = Surface{};
  FreeRecordVector(dirtyRects_);
}

// The world size is set before the back buffer so that Resize clamps the centre against it. With
// 640 x 480 the centre asked for is (321, 241), and ClampCentre pulls it back to (320, 240)
// because 640 < 320 + 321.
void Canvas::InitScreen(void* context, int width, int height) {
  bitsPerPixel_ = back_->BitsPerPixel(context);
  bytesPerPixel_ = bitsPerPixel_ / 8;
  regions_.fill(ImageRegion{});
  regionCount_ = tileWidth_ = tileHeight_ = tilesPerRow_ = tileRows_ = 0;
  backgroundFlags_ = 0;
  SetWorldSize(width, height);
  CreateBackBuffer(context, width, height);
  SetViewCenter(width / 2 + 1, height / 2 + 1, 1);
}

// Answers 1 when the back bitmap was rebuilt, which makes Render redraw the whole view, and 0 when
// one of the same size already exists.
int Canvas::EnsureBackBuffer(void* context, int width, int height) {
  if (back_->Exists() && width == viewport_.width && height == viewport_.height) return 0;
  CreateBackBuffer(context, width, height);
  return 1;
}

void Canvas::CreateBackBuffer(void* context, int width, int height) {
  back_->Destroy();
  back_->Create(context, width, height);
  Resize(width, height);
  // A new back bitmap and surface hold nothing yet: the whole view must be drawn.
  InvalidateAll();
}

// Negative sizes become 0 and the halves round down. The cache is redrawn because AllocateSurfaces
// hands back zero-filled pixels.
void Canvas::Resize(int width, int height) {
  viewport_.width = std::max(width, 0);
  viewport_.height = std::max(height, 0);
  viewport_.halfWidth = viewport_.width / 2;
  viewport_.halfHeight = viewport_.height / 2;
  ClampCentre();
  SetLayerViews();
  AllocateSurfaces(viewport_.width, viewport_.height);
  if (backgroundFlags_ & BG_KEEP_CACHE) RenderBackground(cache_);
}

void Canvas::AllocateSurfaces(int width, int height) {
  // Four bytes per pixel whatever the display depth, since each frame is composed in 32 bits; both
  // buffers start zeroed.
  const std::size_t bytes = std::size_t(width) * height * 4;
  surfacePixels_.assign(bytes, 0);
  cachePixels_.assign(bytes, 0);
  surface_ = Surface{surfacePixels_.data(), width, height, bytesPerPixel_, kNoColor};
  cache_ = Surface{cachePixels_.data(), width, height, bytesPerPixel_, kNoColor};
}

// The sums are taken in 64 bits so a centre near the int32 limits cannot overflow. The second test
// runs last, so a view wider than the world keeps its left or top edge at 0: world 100, half 160
// and centre 50 first give -60, then 160.
void Canvas::ClampCentre() {
  auto clamp = [](std::int32_t& centre, std::int32_t world, std::int32_t half) {
    if (std::int64_t{world} < std::int64_t{half} + centre) centre = world - half;
    if (std::int64_t{centre} - half < 0) centre = half;
  };
  clamp(viewport_.centreX, viewport_.worldWidth, viewport_.halfWidth);
  clamp(viewport_.centreY, viewport_.worldHeight, viewport_.halfHeight);
}

// Layers 0-2 see the world through the viewport; layers 3 and up get a view whose world is the
// screen itself, centred on the half sizes, so their world and screen coordinates coincide.
void Canvas::SetLayerViews() {
  for (int i = 0; i < 3; ++i) layers_[i].SetView(viewport_);
  ViewportRecord fixed = viewport_;
  fixed.centreX = viewport_.halfWidth;
  fixed.centreY = viewport_.halfHeight;
  fixed.worldWidth = viewport_.width;
  fixed.worldHeight = viewport_.height;
  for (int i = 3; i < kLayers; ++i) {
    layers_[i].SetView(fixed);
    layers_[i].SetRect({0, 0, viewport_.width, viewport_.height});
  }
}

// Only the centre of layers 0-2 changes; the fixed layers keep their view.
void Canvas::MoveLayerViews() {
  for (int i = 0; i < 3; ++i) layers_[i].SetViewCenter(viewport_);
  // What the old view showed is stale everywhere once the view moved.
  InvalidateAll();
}

void Canvas::SetWorldSize(int width, int height) {
  viewport_.worldWidth = width;
  viewport_.worldHeight = height;
  ClampCentre();
  for (int i = 0; i < 3; ++i) layers_[i].SetRect({0, 0, width, height});
}

void Canvas::SetViewCenter(int x, int y, int refresh) {
  viewport_.centreX = x;
  viewport_.centreY = y;
  ClampCentre();
  // A refresh of 0 leaves the cached background as it was.
  if ((backgroundFlags_ & BG_KEEP_CACHE) && refresh) RenderBackground(cache_);
  MoveLayerViews();
}

void Canvas::MoveView(int dx, int dy) {
  // The sum saturates at the int32 range before ClampCentre, so a huge delta pins the view to the
  // world's edge instead of wrapping.
  auto add = [](std::int32_t a, int b) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
  };
  viewport_.centreX = add(viewport_.centreX, dx);
  viewport_.centreY = add(viewport_.centreY, dy);
  ClampCentre();
  if (backgroundFlags_ & BG_KEEP_CACHE) RenderBackground(cache_);
  MoveLayerViews();
}

int Canvas::SetBackgroundMode(int mode) {
  backgroundMode_ = mode;
  readBack_ = 2;
  return kDone;
}

void Canvas::RefreshBackground() {
  if (backgroundFlags_ & BG_KEEP_CACHE) RenderBackground(cache_);
}

int Canvas::SetBackgroundImage(std::uint32_t imageId, int x, int y, int width, int height, std::uint32_t flags) {
  const ImageRecord* image = images_ ? images_->GetImageById(imageId) : nullptr;
  // An unknown image or a negative origin is refused with 0. Width and height are cut to what lies
  // right of and below the origin: image width 200, x 50 and width 300 give 150.
  if (!image || x < 0 || y < 0) return 0;
  height = std::min(height, image->frameHeight - y);
  width = std::min(width, image->width - x);
  if (width < 0 || height < 0) return 0;
  // The world shrinks to the view so the stretched picture never scrolls.
  viewport_.centreX = viewport_.halfWidth;
  viewport_.centreY = viewport_.halfHeight;
  viewport_.worldWidth = viewport_.width;
  viewport_.worldHeight = viewport_.height;
  regions_[0] = ImageRegion{imageId, x, y, width, height, image->pixels};
  backgroundFlags_ = flags;
  backgroundMode_ = BG_STRETCH;
  regionCount_ = 1;
  tilesPerRow_ = tileRows_ = 1;
  // The tile size runs from the origin to the image's edge, not the requested size.
  tileWidth_ = image->width - x;
  tileHeight_ = image->frameHeight - y;
  MoveLayerViews();
  if (flags & BG_KEEP_CACHE) RenderBackground(cache_);
  AddDirtyRect(0, 0, viewport_.width, viewport_.height);
  return kDone;
}

void Canvas::SetBackgroundRegions(const std::vector<ImageRegion>& regions, int tileWidth, int tileHeight,
                                  int tilesPerRow, int tileRows, std::uint32_t flags) {
  // Regions past kBackgroundRegionCount are dropped; the background mode itself is left unchanged.
  regionCount_ = static_cast<int>(std::min<std::size_t>(regions.size(), kBackgroundRegionCount));
  std::copy_n(regions.begin(), regionCount_, regions_.begin());
  tileWidth_ = tileWidth;
  tileHeight_ = tileHeight;
  tilesPerRow_ = tilesPerRow;
  tileRows_ = tileRows;
  backgroundFlags_ = flags;
  if (flags & BG_KEEP_CACHE) RenderBackground(cache_);
  InvalidateAll();
}

std::uint32_t Canvas::AddEntry(int index, std::uint32_t entityId, EntityGeometry* geometry, double alpha, int shown,
                               void* content) {
  // An index outside 0-4 is ignored here and in the methods below: adds and lookups answer 0, and
  // the conversions hand the point back unchanged.
  return ValidIndex(index) ? layers_[index].Add(entityId, geometry, alpha, shown, content) : 0;
}

void Canvas::UpdateEntry(int index, std::uint32_t node, int shown, double alpha) {
  if (ValidIndex(index)) layers_[index].Update(node, shown, alpha);
}

void Canvas::UpdateEntryGeometry(int index, std::uint32_t node, int shown, double alpha, EntityGeometry* geometry) {
  if (ValidIndex(index)) layers_[index].UpdateGeometry(node, shown, alpha, geometry);
}

void Canvas::RemoveEntry(int index, std::uint32_t node) {
  if (ValidIndex(index)) layers_[index].Remove(node);
}

int Canvas::SetEntryHitTest(int index, std::uint32_t node, std::uint32_t entityIdOrZero) {
  return ValidIndex(index) ? layers_[index].SetHitTest(node, entityIdOrZero) : 0;
}

std::uint32_t Canvas::FindEntity(int index, std::uint32_t node) {
  return ValidIndex(index) ? layers_[index].FindEntity(node) : 0;
}

Point Canvas::ScreenToWorld(int index, int x, int y) {
  return ValidIndex(index) ? layers_[index].ScreenToWorld(x, y) : Point{x, y};
}

Point Canvas::WorldToScreen(int index, int x, int y) {
  return ValidIndex(index) ? layers_[index].WorldToScreen(x, y) : Point{x, y};
}

int Canvas::ClipToView(int index, ClipRect& rect) { return ValidIndex(index) ? layers_[index].ClipToView(rect) : 0; }

void Canvas::MarkForRedraw(int index, std::uint32_t node) {
  if (ValidIndex(index)) layers_[index].MarkForRedraw(node);
}

void Canvas::RefreshArea(int layer, std::uint32_t node, int left, int top, int right, int bottom) {
  ClipRect rect{left, top, right, bottom};
  // ClipToView decides whether the area touches the view; only then is the rectangle it leaves
  // added as dirty and the node marked.
  if (!ClipToView(layer, rect)) return;
  AddDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
  MarkForRedraw(layer, node);
}

std::uint32_t Canvas::HitTest(int x, int y) {
  // Layers are tried from the top down, so the frontmost hit wins; layer 0 holds only dirty areas
  // and is skipped.
  for (int i = kLayers - 1; i >= 1; --i) {
    if (std::uint32_t id = layers_[i].HitTest(x, y, reader_, images_)) return id;
  }
  return 0;
}

void Canvas::AddDirtyRect(int left, int top, int right, int bottom) {
  // Cut to the view: nothing outside it is ever drawn, and the sizes then fit 32 bits.
  left = std::clamp(left, 0, viewport_.width);
  right = std::clamp(right, 0, viewport_.width);
  top = std::clamp(top, 0, viewport_.height);
  bottom = std::clamp(bottom, 0, viewport_.height);
  // A dirty area is kept as an entry geometry of layer 0, centred on the rectangle: one from 10 to
  // 15 has width 5 and centre 10 + 3 = 13.
  EntityGeometry g;
  g.width = right - left;
  g.height = bottom - top;
  // The centre rounds up so that an odd-sized area is covered from `left`, not left - 1.
  g.screenX = left + (g.width + 1) / 2;
  g.screenY = top + (g.height + 1) / 2;
  g.radius = BoundingRadius(g.width, g.height);
  layers_[0].AddDirty(g);
  // Set so that TakeFrameDrawn answers 1 at its next call, even before anything is rendered.
  frameDrawn_ = 1;
}

bool Canvas::HasDirtyAreas() const {
  return std::any_of(layers_.begin(), layers_.end(), [](const SceneLayer& l) { return l.HasDirty(); });
}

int Canvas::Render(std::uint32_t frameTime, void* target) {
  frameTime_ = frameTime;
  int width = 0, height = 0;
  // With no dirty area anywhere or no target size the frame is skipped with -1, but frameTime_ is
  // already updated.
  if (!HasDirtyAreas() || !back_->TargetSize(target, width, height)) return -1;
  dirtyRects_.clear();
  const bool resized = EnsureBackBuffer(target, width, height) != 0;
  std::vector<ClipRect> discarded;
  // Every layer hands over its dirty rectangles; when the whole view is redrawn they go into a
  // discarded list and one rectangle covering the view takes their place.
  for (SceneLayer& layer : layers_) layer.CollectDirtyRects(fullScreen_ || resized ? discarded : dirtyRects_);
  if (fullScreen_ || resized) dirtyRects_.assign(1, ClipRect{0, 0, viewport_.width, viewport_.height});

  // In read-target mode the target's current picture becomes the background; otherwise the cache
  // or the background mode fills the surface.
  if (backgroundMode_ == BG_READ_TARGET) {
    surface_.bytesPerPixel = bytesPerPixel_;
    back_->ReadTarget(target, surface_, bitsPerPixel_, readBack_ == 2);
  } else {
    PrepareBackground();
  }
  // Layers 1-4 are drawn in order, so higher layers cover lower ones.
  for (int i = 1; i < kLayers; ++i) DrawLayer(layers_[i]);
  if (fullScreen_) {
    back_->WriteTarget(target, surface_, bitsPerPixel_);
  } else {
    // Only the dirty rectangles reach the back bitmap and the target.
    for (const ClipRect& r : dirtyRects_) {
      back_->WriteBack(surface_, bitsPerPixel_, r);
      back_->CopyToTarget(target, r);
    }
  }
  frameDrawn_ = 1;
  return 0;
}

void Canvas::DrawLayer(SceneLayer& layer) {
  // In full-screen mode every entry is drawn; otherwise only those the layer selects against the
  // dirty rectangles. The draw list is emptied after each use.
  if (fullScreen_) {
    layer.DrawAll();
  } else {
    layer.BuildDrawList(dirtyRects_);
  }
  for (const LayerEntry& e : layer.DrawList()) DrawContent(e.content, *e.geometry, e.alpha, 0);
  layer.ClearDrawList();
}

}  // namespace engine
