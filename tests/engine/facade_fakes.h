// Doubles for facade tests: frame buffers in memory, an input control that records what
// reaches it, a scene that counts its slots, and the host contract of the table view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/facade.h"
#include "tests/engine/canvas_fakes.h"

namespace engine_test {

// Counts each call; CreateBackBuffers replaces back with a 32-bit w x h memory target, and
// BackContext hands out its address. Stretch records its sizes, for example "400x300->800x600".
class MemoryFrameBuffers : public engine::FrameBuffers {
 public:
  engine::MemoryTarget back;
  int backCreated = 0, stretched = 0, overlays = 0, destroyed = 0;
  std::vector<Which> painted;
  std::string lastStretch;
  void CreateBackBuffers(void*, int w, int h) override {
    back = engine::MemoryTarget(w, h, 32);
    ++backCreated;
  }
  void* BackContext() override { return &back; }
  void CreateStretchBuffer(void*, int, int) override {}
  void DrawOverlay(bool, int, bool, const std::vector<engine::ClipRect>&) override { ++overlays; }
  void Stretch(Which, int lw, int lh, int dw, int dh) override {
    ++stretched;
    lastStretch = std::to_string(lw) + "x" + std::to_string(lh) + "->" + std::to_string(dw) + "x" + std::to_string(dh);
  }
  void Paint(void*, Which which, int, int) override { painted.push_back(which); }
  void Destroy() override { ++destroyed; }
};

// Writes "name a,b" into the vector it was given, which must outlive it; a wheel event adds its
// delta to x, so x 10 with delta 120 logs "wheel 130,y".
class RecordingInput : public engine::InputControlBase {
 public:
  std::vector<std::string>* events;
  explicit RecordingInput(std::vector<std::string>* log) : events(log) {}
  void Add(const char* name, long a, long b) {
    events->push_back(std::string(name) + " " + std::to_string(a) + "," + std::to_string(b));
  }
  void OnMouseMove(int x, int y, std::uint32_t) override { Add("move", x, y); }
  void OnMouseWheel(int x, int y, int delta, std::uint32_t) override { Add("wheel", x + delta, y); }
  void OnLButtonDown(int x, int y, std::uint32_t) override { Add("ldown", x, y); }
  void OnRButtonUp(int x, int y, std::uint32_t) override { Add("rup", x, y); }
  void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t) override { Add("keydown", key, repeat); }
  void OnTick(std::uint32_t id) override { Add("tick", id, 0); }
  void ReleasePointer() override { Add("release", 0, 0); }
};

// Take runs inside the base initialiser, storing the raw fake in *buffers before ownership moves
// to CZovuVozi, so the test can inspect it while the scene lives.
class TestScene : public engine::CZovuVozi {
 public:
  TestScene(engine::ImageSource* images, engine::ContentReader* reader, engine::EngineClock& clock,
            engine::GameLog& log, MemoryFrameBuffers** buffers)
      : CZovuVozi(std::make_unique<engine::Canvas>(images, reader, std::make_unique<engine::MemoryBackBuffer>()),
                  Take(buffers), clock, log) {}
  // Returned by CanAttach; setting it to 0 makes TestHostView::Attach fail before anything is set
  // up.
  int attach = 1;
  int frames = 0, layouts = 0;
  std::vector<std::string> inputEvents;
  int CanAttach() override { return attach; }
  void OnFrame() override { ++frames; }
  void OnLayout() override { ++layouts; }
  engine::InputControlBase* CreateInputControl() override { return new RecordingInput(&inputEvents); }

 private:
  static std::unique_ptr<engine::FrameBuffers> Take(MemoryFrameBuffers** out) {
    auto b = std::make_unique<MemoryFrameBuffers>();
    *out = b.get();
    return b;
  }
};

// The table view's side of the contract, without a window.
class TestHostView : public engine::EngineHost {
 public:
  engine::CZovuVozi* scene = nullptr;
  bool visible = true;
  int timersKilled = 0;
  bool entered = false;
  // Follows the host order: check CanAttach, set the host, then settings, OnAttachView and
  // InitZovuVozi; EnterTable continues with screen, resources, timers, then game data.
  bool Attach(engine::CZovuVozi& s) {
    if (!s.CanAttach()) return false;
    scene = &s;
    s.SetHost(this);
    s.InitSettings();
    s.OnAttachView();
    s.InitZovuVozi();
    return true;
  }
  void EnterTable(void* dc, int w, int h) {
    scene->InitScreen(dc, w, h);
    scene->OnScreenReady();
    scene->LoadResources();
    StartTimers();
    scene->InitGameData();
    scene->OnGameStart();
    entered = true;
  }
  // A no-op, called between LoadResources and InitGameData; a subclass can override it.
  virtual void StartTimers() {}
  void KillTimers() override { ++timersKilled; }
  bool IsMainWindowVisible() override { return visible; }
};

}  // namespace engine_test
