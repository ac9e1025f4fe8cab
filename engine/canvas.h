// The engine's renderer: a 32-bit surface of the view's size in which each frame is
// composed, a back buffer of the display's depth, the background, the viewport over a
// larger world, five scene layers and the frame's dirty rectangles. Layers 0-2 follow
// the viewport, 3 and 4 are fixed to the screen; layer 0 only collects dirty areas and is
// never drawn; hit tests look at layers 4 to 1; capture works on layer 4. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/back_buffer.h"
#include "engine/canvas_port.h"
#include "engine/gfx/image_record.h"
#include "engine/image_region.h"
#include "engine/layer_content.h"
#include "engine/scene_layer.h"

namespace engine {

enum BackgroundMode : int {
  BG_READ_TARGET = 1,     // keep the target's picture
  BG_STRETCH = 2,         // region 0 stretched to the view
  BG_COLOUR = 4,          // the background color
  BG_STRETCH_CENTRE = 5,  // region 0 stretched, region 1 centred over it
  BG_TILES = 0,           // any other mode: regions tiled over the world
};
constexpr std::uint32_t BG_KEEP_CACHE = 1;  // background flag: render once into the cache
constexpr int kBackgroundRegionCount = 100;

class Canvas : public CanvasPort {
 public:
  static constexpr int kDone = 999999;

  Canvas(ImageSource* images, ContentReader* reader, std::unique_ptr<BackBufferPort> backBuffer);
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Set-up and view.
  void InitScreen(void* context, int width, int height);
  int EnsureBackBuffer(void* context, int width, int height);
  void CreateBackBuffer(void* context, int width, int height);
  void Resize(int width, int height);
  void SetWorldSize(int width, int height);
  void SetViewCenter(int x, int y, int refresh);
  void MoveView(int dx, int dy);
  ViewportRecord GetViewport() const { return viewport_; }
  void SetFullScreenRedraw(int on) { fullScreen_ = on != 0; }
  int SetBackgroundMode(int mode);
  int GetBackgroundMode() const { return backgroundMode_; }
  void SetBackgroundColor(std::uint32_t color) { backgroundColor_ = color; }
  int SetBackgroundImage(std::uint32_t imageId, int x, int y, int width, int height, std::uint32_t flags);
  // Regions for the centred and tiled modes (at most kBackgroundRegionCount).
  void SetBackgroundRegions(const std::vector<ImageRegion>& regions, int tileWidth, int tileHeight, int tilesPerRow,
                            int tileRows, std::uint32_t flags);
  void RenderBackground(Surface& surface);
  void RenderBackgroundCache() { RenderBackground(cache_); }
  void RefreshBackground();

  // Entries of layer `index` (0-4).
  std::uint32_t AddEntry(int index, std::uint32_t entityId, EntityGeometry* geometry, double alpha, int shown,
                         void* content) override;
  void UpdateEntry(int index, std::uint32_t node, int shown, double alpha) override;
  void UpdateEntryGeometry(int index, std::uint32_t node, int shown, double alpha, EntityGeometry* geometry) override;
  void RemoveEntry(int index, std::uint32_t node) override;
  int SetEntryHitTest(int index, std::uint32_t node, std::uint32_t entityIdOrZero) override;
  std::uint32_t FindEntity(int index, std::uint32_t node) override;
  Point ScreenToWorld(int index, int x, int y) override;
  Point WorldToScreen(int index, int x, int y);
  int ClipToView(int index, ClipRect& rect);
  void MarkForRedraw(int index, std::uint32_t node);
  void SetCapture(std::uint32_t node) override { layers_[4].PushCapture(node); }
  void ReleaseCapture(std::uint32_t node) override { layers_[4].RemoveCapture(node); }
  std::uint32_t GetCaptureEntity() override { return layers_[4].FindEntity(layers_[4].CaptureId()); }
  std::uint32_t HitTest(int x, int y);

  // Frames.
  void AddDirtyRect(int left, int top, int right, int bottom);
  void InvalidateAll() { AddDirtyRect(0, 0, surface_.width, surface_.height); }
  bool HasDirtyAreas() const;
  int Render(std::uint32_t frameTime, void* target) override;
  int TakeFrameDrawn() {
    const int was = frameDrawn_;
    frameDrawn_ = 0;
    return was;
  }
  const std::vector<ClipRect>& DirtyRects() const { return dirtyRects_; }
  std::uint32_t FrameTime() const { return frameTime_; }
  std::uint32_t CurrentFrameTime() const override { return frameTime_; }
  void RefreshArea(int layer, std::uint32_t node, int left, int top, int right, int bottom) override;
  ImageSource* Images() const { return images_; }
  void FreeBuffers() override;

  const Surface& GetSurface() const { return surface_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  SceneLayer& Layer(int index) { return layers_[index]; }
  void SetDrawLog(DrawLog* log) { log_ = log; }

 private:
  static constexpr int kLayers = 5;
  bool ValidIndex(int index) const { return index >= 0 && index < kLayers; }
  void ClampCentre();
  void MoveLayerViews();
  void SetLayerViews();
  void AllocateSurfaces(int width, int height);
  void PrepareBackground();
  void FillColor(Surface& s, const ClipRect& rect) const;
  void ClearSurface(Surface& s) const;
  void StretchRegion(Surface& s, const ImageRegion& region, int width, int height);
  void DrawTiles(Surface& s);
  void DrawLayer(SceneLayer& layer);
  void DrawContent(void* content, EntityGeometry& geometry, double alpha, int depth);
  void DrawPlane(const ContentView& v, EntityGeometry& geometry, double alpha);
  void DrawPointSet(const ContentView& v, const EntityGeometry& geometry, double alpha);
  void DrawParticles(const ContentView& v, double alpha);

  ImageSource* images_;
  ContentReader* reader_;
  std::unique_ptr<BackBufferPort> back_;
  DrawLog* log_ = nullptr;
  int bitsPerPixel_ = 32, bytesPerPixel_ = 4;
  int frameDrawn_ = 0;
  bool fullScreen_ = false;
  int readBack_ = 2;
  std::vector<std::uint8_t> surfacePixels_, cachePixels_;
  Surface surface_, cache_;
  int backgroundMode_ = BG_COLOUR;
  std::array<ImageRegion, kBackgroundRegionCount> regions_{};
  int regionCount_ = 0, tileWidth_ = 0, tileHeight_ = 0, tilesPerRow_ = 0, tileRows_ = 0;
  std::uint32_t backgroundFlags_ = 0;
  std::uint32_t backgroundColor_ = 0;
  ViewportRecord viewport_;
  std::array<SceneLayer, kLayers> layers_;
  std::vector<ClipRect> dirtyRects_;
  std::uint32_t frameTime_ = 0;
};

}  // namespace engine
