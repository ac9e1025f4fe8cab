/*
 * Adapts the facade to the ControlHost interface that controls use: creation, image lookup, sound,
 * sizes and the animation calls go straight to the facade or its kernel, while PlaneOf and
 * FramesOf hand out per-entity ports. A port is made the first time its entity id is asked for,
 * cached in a map by id, and kept until Prune finds its entity gone. Prune runs before each
 * CreatePlane and CreateImageEntity. Ports hold only the id and look the entity up on every call,
 * so a call on a port whose entity was deleted does nothing or returns zeros. A returned port
 * pointer stays valid only until a prune erases its map entry.
 */
#include "engine/facade_control_host.h"

#include <cstring>
#include <vector>

#include "engine/kinds/frame_animation.h"
#include "engine/kinds/plane.h"
#include "engine/richtext/fit_label.h"
#include "engine/facade.h"

namespace engine {

// The drawing operations of one Plane entity.
class FacadeControlHost::PlaneAdapter : public PlanePort {
 public:
  // Holds the facade by reference and only the entity id, never a Plane pointer.
  PlaneAdapter(CZovuVozi& facade, std::uint32_t id) : facade_(facade), id_(id) {}
  // PortOf calls this to decide whether a port may be made, so no plane port exists for an id
  // without a plane.
  static Plane* Find(CZovuVozi& facade, std::uint32_t id) { return Plane::Of(facade.FindEntity(id)); }

  void SetBlitColorKey(std::uint32_t color) override {
    if (Plane* p = Get()) p->SetBlitColorKey(color);
  }
  void Clear() override {
    if (Plane* p = Get()) p->Clear();
  }
  void SetBackColor(std::uint32_t color) override {
    if (Plane* p = Get()) p->SetBackColor(color);
  }
  void DrawImage(const ImageRegion& region, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 double angle, double alpha, std::uint32_t colorKey) override {
    // The interface's region-then-position order is rearranged into Plane::DrawImage's
    // position-then-region order.
    if (Plane* p = Get()) p->DrawImage(x, y, region, width, height, angle, alpha, colorKey);
  }
  void DrawBorder(std::uint32_t color) override {
    if (Plane* p = Get()) p->DrawBorder(color);
  }
  void SetTextColor(std::uint32_t color) override {
    if (Plane* p = Get()) p->SetTextColor(color);
  }
  void DrawText(std::int32_t x, std::int32_t y, const char* text) override {
    if (Plane* p = Get()) p->DrawText(x, y, text);
  }
  void AttachRenderer(bool takeStyle) override {
    // Attaches the facade's shared text renderer, with the bool passed as 1 or 0.
    if (Plane* p = Get()) p->AttachRenderer(facade_.GetTextRenderer(), takeStyle ? 1 : 0);
  }
  void FitToText(const char* text) override {
    if (Plane* p = Get()) p->FitToText(text);
  }
  void ResizeBuffer(std::int32_t width, std::int32_t height) override {
    if (Plane* p = Get()) p->ResizeBuffer(width, height);
  }
  // Reports 0 when the plane is gone. Get is called twice, so each call does two lookups.
  std::int32_t BufferWidth() const override { return Get() ? Get()->Data().width : 0; }
  std::int32_t BufferHeight() const override { return Get() ? Get()->Data().height : 0; }
  LabelFit FitLabel(const char* text, std::int32_t marginX, std::int32_t marginY, std::int32_t fixedSize) override;

 private:
  Plane* Get() const { return Find(facade_, id_); }

  CZovuVozi& facade_;
  std::uint32_t id_;
};

// The label is fitted on a copy; the chosen size, spacing and margin go into the
// plane's own text style.
LabelFit FacadeControlHost::PlaneAdapter::FitLabel(const char* text, std::int32_t marginX, std::int32_t marginY,
                                                   std::int32_t fixedSize) {
  LabelFit fit;
  Plane* p = Get();
  // A missing plane or null text returns a default LabelFit.
  if (!p || !text) return fit;
  PlaneData& data = p->MutableData();
  // The text is copied with its terminating zero, and FitLabel works on that copy.
  std::vector<char> label(text, text + std::strlen(text) + 1);
  // Fitting runs on a converted copy of the plane's style. Only size, pitch, rowspace and
  // leftMargin are written back, so any other style field the fitter changes is dropped.
  TextStyle style = ToTextStyle(data.style);
  const auto at = engine::FitLabel(static_cast<unsigned>(data.width), static_cast<unsigned>(data.height), label.data(),
                                   &style, marginX, marginY, fixedSize);
  data.style.size = style.size;
  data.style.pitch = style.pitch;
  data.style.rowspace = style.rowspace;
  data.style.leftMargin = style.leftMargin;
  fit.text = label.data();
  // The pair returned by FitLabel becomes the fit's x and y.
  fit.x = at.first;
  fit.y = at.second;
  return fit;
}

// The frame and color operations of one frame-animation entity.
class FacadeControlHost::FrameAdapter : public FramePort {
 public:
  // Like PlaneAdapter, it keeps only the id and finds the FrameAnimation again on each call.
  FrameAdapter(CZovuVozi& facade, std::uint32_t id) : facade_(facade), id_(id) {}
  static FrameAnimation* Find(CZovuVozi& facade, std::uint32_t id) { return FrameAnimation::Of(facade.FindEntity(id)); }

  void SetFrame(std::int32_t frame) override {
    if (FrameAnimation* a = Find(facade_, id_)) a->SetFrameAt(frame);
  }
  void SetBackColor(std::uint32_t color) override {
    if (FrameAnimation* a = Find(facade_, id_)) a->SetBackColor(color);
  }
  void SetImage(const ImageRegion& region, std::uint32_t colorKey) override {
    // The region is unpacked into image id and source rectangle; its pixel pointer is not passed
    // on.
    if (FrameAnimation* a = Find(facade_, id_))
      a->SetImage(region.imageId, region.x, region.y, region.width, region.height, colorKey);
  }

 private:
  CZovuVozi& facade_;
  std::uint32_t id_;
};

template <typename Port, typename Map>
Port* FacadeControlHost::PortOf(Map& ports, std::uint32_t entityId) {
  // For an id whose entity is missing or of another kind, it returns null and inserts nothing into
  // the map.
  if (!Port::Find(facade_, entityId)) return nullptr;
  // operator[] inserts an empty slot for a new id, filled on the next line, so asking again for
  // the same id returns the same port.
  std::unique_ptr<Port>& port = ports[entityId];
  if (!port) port = std::make_unique<Port>(facade_, entityId);
  return port.get();
}

void FacadeControlHost::Prune() {
  // erase returns the following iterator, which keeps the walk valid while removing entries. Only
  // existence is checked, not the entity's kind.
  auto prune = [this](auto& ports) {
    for (auto it = ports.begin(); it != ports.end();)
      it = facade_.FindEntity(it->first) ? std::next(it) : ports.erase(it);
  };
  prune(planes_);
  prune(frames_);
}

FacadeControlHost::FacadeControlHost(CZovuVozi& facade) : facade_(facade) {}

FacadeControlHost::~FacadeControlHost() = default;

GameKernel& FacadeControlHost::Kernel() { return facade_.GetKernel(); }

Entity* FacadeControlHost::CreatePlane(int layer, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::uint32_t backColor, const char* name) {
  // Ports of deleted entities are dropped before a new entity is made.
  Prune();
  return facade_.CreatePlane(layer, x, y, width, height, backColor, name);
}

PlanePort* FacadeControlHost::PlaneOf(std::uint32_t entityId) { return PortOf<PlaneAdapter>(planes_, entityId); }

FramePort* FacadeControlHost::FramesOf(std::uint32_t entityId) { return PortOf<FrameAdapter>(frames_, entityId); }

Entity* FacadeControlHost::CreateImageEntity(int layer, const ImageRegion& region, std::int32_t x, std::int32_t y,
                                             std::uint32_t colorKey) {
  Prune();
  // Image entities made through the host get an empty name.
  return facade_.CreateImageEntityEx(layer, x, y, region, "", colorKey);
}

ImageRegion FacadeControlHost::GetImageFrameByName(const char* name, std::int32_t frame) {
  return facade_.GetImageFrameByName(name, frame);
}

SoundPort* FacadeControlHost::Sound() { return facade_.GetKernel().GetSound(); }

std::int32_t FacadeControlHost::FontSize() { return facade_.GetTextSize(); }

std::int32_t FacadeControlHost::ViewWidth() { return facade_.GetViewWidth(); }

std::int32_t FacadeControlHost::ViewHeight() { return facade_.GetViewHeight(); }

std::uint32_t FacadeControlHost::FadeEntity(Entity* entity, double step, double target, std::uint32_t awaitedEvent,
                                            std::uint32_t code, void* data, bool deleteAfter,
                                            std::uint32_t messageTarget) {
  // Interval 0 makes the fade use the kernel frame interval, and deleteAfter becomes the int flag
  // FadeEntity takes.
  return facade_.FadeEntity(entity, step, target, awaitedEvent, 0, code, data, deleteAfter ? 1 : 0, messageTarget);
}

std::uint32_t FacadeControlHost::PauseApply(std::uint32_t applyId, std::uint32_t key) {
  // The facade's int result, kDone once queued, is cast to the unsigned return type.
  return static_cast<std::uint32_t>(facade_.PauseApply(applyId, key));
}

void FacadeControlHost::StopEntityApplies(std::uint32_t entityId, std::int32_t level, int mode) {
  facade_.StopEntityApplies(entityId, level, mode);
}

std::uint32_t FacadeControlHost::NewEventId() { return facade_.NewEventId(); }

void FacadeControlHost::ShowEntity(Entity* entity, bool show) { facade_.ShowEntity(entity, show ? 1 : 0); }

}  // namespace engine
