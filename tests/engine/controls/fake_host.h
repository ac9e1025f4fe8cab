// A control host whose planes, frame animations and sounds record what is done to them.
// Entities are real kernel entities; animation services are the kernel defaults, with
// each fade also written down.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/controls/control_host.h"
#include "tests/engine/controls/controls_fixture.h"

namespace controls_test {

// Each drawing call becomes one text entry in ops, and width and height follow FitToText and
// ResizeBuffer, so control code that reads the buffer size sees its own resizes.
class FakePlane : public engine::PlanePort {
 public:
  std::vector<std::string> ops;
  std::int32_t width = 0, height = 0;
  void SetBlitColorKey(std::uint32_t c) override { ops.push_back("key " + std::to_string(c)); }
  void Clear() override { ops.push_back("clear"); }
  void SetBackColor(std::uint32_t c) override { ops.push_back("back " + std::to_string(c)); }
  void DrawImage(const engine::ImageRegion& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, double,
                 double alpha, std::uint32_t) override {
    // Alpha is cut to its first three characters: 0.8 prints as "0.800000" and becomes "a0.8", and
    // 0.85 is cut to "a0.8" as well.
    ops.push_back("image " + std::to_string(r.imageId) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(w) + "x" + std::to_string(h) + " a" + std::to_string(alpha).substr(0, 3));
  }
  void DrawBorder(std::uint32_t c) override { ops.push_back("border " + std::to_string(c)); }
  void SetTextColor(std::uint32_t c) override { ops.push_back("textcolour " + std::to_string(c)); }
  void DrawText(std::int32_t x, std::int32_t y, const char* t) override {
    ops.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + t);
  }
  void AttachRenderer(bool takeStyle) override { ops.push_back(takeStyle ? "renderer style" : "renderer"); }
  // Eight pixels a byte, one 16-pixel row.
  void FitToText(const char* t) override {
    // For example, "OK" gives a 16 x 16 buffer.
    width = 8 * static_cast<std::int32_t>(std::string(t).size());
    height = 16;
  }
  void ResizeBuffer(std::int32_t w, std::int32_t h) override { width = w, height = h; }
  std::int32_t BufferWidth() const override { return width; }
  std::int32_t BufferHeight() const override { return height; }
  engine::LabelFit FitLabel(const char* t, std::int32_t mx, std::int32_t my, std::int32_t) override {
    // The label is placed at the margins plus (2, 3): margins (4, 5) give (6, 8).
    return {t, mx + 2, my + 3};
  }
  std::string Ops() const {
    std::string out;
    // Entries joined with "; " so a whole drawing sequence can be compared as one string.
    for (const auto& o : ops) out += (out.empty() ? "" : "; ") + o;
    return out;
  }
};

// Keeps only the last frame index and back colour set; images are ignored.
class FakeFrames : public engine::FramePort {
 public:
  std::int32_t frame = 0;
  std::uint32_t back = 0;
  void SetFrame(std::int32_t f) override { frame = f; }
  void SetBackColor(std::uint32_t c) override { back = c; }
  void SetImage(const engine::ImageRegion&, std::uint32_t) override {}
};

class FakeSound : public engine::SoundPort {
 public:
  std::vector<std::string> played;
  void CloseMusic() override {}
  void DisableBass() override {}
  void PollMusic() override {}
  // Recorded as "type:id"; folder sounds are recorded as "file:name".
  void PlayResourceSound(int id, const char* type) override {
    played.push_back(std::string(type) + ":" + std::to_string(id));
  }
  void PlayFolderSound(const char* file) override { played.push_back(std::string("file:") + file); }
};

// One row per FadeEntity call, with entity 0 when the call had no entity.
struct Fade {
  std::uint32_t entity;
  double step, target;
  std::uint32_t awaited, code;
  bool deleteAfter;
};

class FakeHost : public engine::ControlHost {
 public:
  FakeHost(engine::GameKernel& kernel, engine::CanvasPort* canvas) : kernel_(kernel), canvas_(canvas) {}
  explicit FakeHost(engine_test::KernelFixture& f) : FakeHost(f.kernel, f.canvas) {}
  // std::map nodes never move on insert, so the FakePlane and FakeFrames pointers given to
  // SetKindData stay valid as more entities are created.
  std::map<std::uint32_t, FakePlane> planes;
  std::map<std::uint32_t, FakeFrames> frames;
  std::map<std::uint32_t, std::string> names;
  FakeSound sound;
  std::vector<Fade> fades;
  std::vector<std::uint32_t> paused;

  engine::GameKernel& Kernel() override { return kernel_; }
  engine::Entity* CreatePlane(int layer, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              std::uint32_t back, const char* name) override {
    engine::Entity* e = kernel_.CreateEntity(engine::KIND_PLANE, x, y, w, h, 0, 1, 1, 1.0);
    e->SetKindData(&planes[e->GetId()], 0);  // a kind's entity is placed only with its data
    e->AddToLayer(canvas_, layer);
    // The plane starts at the entity's size, and its ops start with the colour it was created
    // with.
    planes[e->GetId()].width = w;
    planes[e->GetId()].height = h;
    planes[e->GetId()].ops.push_back("back " + std::to_string(back));
    // A null name is stored as an empty string.
    names[e->GetId()] = name ? name : "";
    return e;
  }
  engine::PlanePort* PlaneOf(std::uint32_t id) override {
    auto it = planes.find(id);
    // Returns null once the kernel no longer has the entity, even though its record stays in the
    // map.
    return it == planes.end() || !kernel_.FindEntity(id) ? nullptr : &it->second;
  }
  engine::FramePort* FramesOf(std::uint32_t id) override {
    auto it = frames.find(id);
    return it == frames.end() || !kernel_.FindEntity(id) ? nullptr : &it->second;
  }
  engine::Entity* CreateImageEntity(int layer, const engine::ImageRegion& r, std::int32_t x, std::int32_t y,
                                    std::uint32_t) override {
    // The entity is sized from the region and gets a FakeFrames as its kind data, reachable later
    // through FramesOf.
    engine::Entity* e = kernel_.CreateEntity(engine::BIT_SINGLE, x, y, r.width, r.height, 0, 1, 1, 1.0);
    e->SetKindData(&frames[e->GetId()], 0);
    e->AddToLayer(canvas_, layer);
    return e;
  }
  // Any name gives the same region; only the third value changes with k, by 20 per step.
  engine::ImageRegion GetImageFrameByName(const char*, std::int32_t k) override { return {7, 0, 20 * k, 40, 20}; }
  engine::SoundPort* Sound() override { return &sound; }
  std::int32_t FontSize() override { return 12; }
  std::int32_t ViewWidth() override { return 800; }
  std::int32_t ViewHeight() override { return 600; }
  std::uint32_t FadeEntity(engine::Entity* e, double step, double target, std::uint32_t awaited, std::uint32_t code,
                           void* data, bool del, std::uint32_t to) override {
    // The fade is recorded and then run by the default ControlHost service, so fades still take
    // effect.
    fades.push_back({e ? e->GetId() : 0, step, target, awaited, code, del});
    return ControlHost::FadeEntity(e, step, target, awaited, code, data, del, to);
  }
  std::uint32_t PauseApply(std::uint32_t id, std::uint32_t key) override {
    // Pauses are recorded by id and then applied by the default service.
    paused.push_back(id);
    return ControlHost::PauseApply(id, key);
  }

 private:
  engine::GameKernel& kernel_;
  engine::CanvasPort* canvas_;
};

// Registers a control object the way the facade does: kernel, new control both ways,
// attached.
template <typename T>
T* Register(engine::GameKernel& kernel, T* object) {
  // Returns the same pointer, so creating and registering can be written as one expression.
  kernel.AttachObject(object);
  return object;
}

}  // namespace controls_test
