// Test doubles for the engine's seams: a clock the test drives, a log that keeps its
// lines, and a canvas that records entries and answers look-ups like a scene layer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas_port.h"
#include "engine/engine_clock.h"
#include "engine/entity.h"
#include "engine/game_kernel.h"
#include "engine/game_log.h"

namespace engine_test {

class FakeClockSource : public Clock {
 public:
  std::uint32_t tick = 0;
  std::int64_t counter = 0;
  std::int64_t frequency = 1000;
  std::uint32_t NowMs() override { return tick; }
  std::int64_t PerfCounter() override { return counter; }
  std::int64_t PerfFrequency() override { return frequency; }
};

class FixedTime : public Clock {
 public:
  LocalTime now{2026, 3, 5, 7, 4, 9};
  LocalTime LocalNow() override { return now; }
};

class MemoryAppender : public LogFileAppender {
 public:
  std::map<std::string, std::string> files;
  bool fail = false;
  bool Append(const std::string& path, const std::string& bytes) override {
    if (fail) return false;
    files[path] += bytes;
    return true;
  }
  // The texts of all lines, without their time stamps.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& [path, content] : files) {
      std::size_t pos = 0;
      for (std::size_t end; (end = content.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        texts.push_back(content.substr(pos + 29, end - pos - 29));  // the stamp is 29 bytes
    }
    return texts;
  }
};

struct CanvasEntry {
  int layer = 0;
  std::uint32_t entityId = 0;
  engine::EntityGeometry geometry;
  int shown = 0;
  double alpha = 0;
  bool hitTest = false;
  int geometryUpdates = 0;
  int plainUpdates = 0;
};

class FakeCanvas : public engine::CanvasPort {
 public:
  std::map<std::uint32_t, CanvasEntry> entries;  // by node
  std::vector<std::uint32_t> captureStack;
  std::uint32_t nextNode = 1;
  int renders = 0;
  int freed = 0;
  int renderResult = 0;

  std::uint32_t AddEntry(int layer, std::uint32_t entityId, engine::EntityGeometry* geometry, double alpha, int shown,
                         void*) override {
    std::uint32_t node = nextNode++;
    entries[node] = {layer, entityId, *geometry, shown, alpha};
    return node;
  }
  void UpdateEntry(int, std::uint32_t node, int shown, double alpha) override {
    auto& e = entries.at(node);
    e.shown = shown;
    e.alpha = alpha;
    ++e.plainUpdates;
  }
  void UpdateEntryGeometry(int, std::uint32_t node, int shown, double alpha,
                           engine::EntityGeometry* geometry) override {
    auto& e = entries.at(node);
    e.shown = shown;
    e.alpha = alpha;
    e.geometry = *geometry;
    ++e.geometryUpdates;
  }
  void RemoveEntry(int, std::uint32_t node) override {
    entries.erase(node);
    ReleaseCapture(node);
  }
  int SetEntryHitTest(int, std::uint32_t node, std::uint32_t entityId) override {
    auto it = entries.find(node);
    if (it == entries.end()) return entityId ? 0 : 1;
    it->second.hitTest = entityId != 0;
    return 1;
  }
  std::uint32_t FindEntity(int layer, std::uint32_t node) override {
    auto it = entries.find(node);
    return it != entries.end() && it->second.layer == layer ? it->second.entityId : 0;
  }
  engine::Point ScreenToWorld(int, int x, int y) override { return {x + 1000, y + 2000}; }
  void SetCapture(std::uint32_t node) override {
    ReleaseCapture(node);
    captureStack.push_back(node);
  }
  void ReleaseCapture(std::uint32_t node) override {
    for (auto it = captureStack.begin(); it != captureStack.end(); ++it)
      if (*it == node) {
        captureStack.erase(it);
        break;
      }
  }
  std::uint32_t GetCaptureEntity() override {
    if (captureStack.empty()) return 0;
    auto it = entries.find(captureStack.back());
    return it == entries.end() ? 0 : it->second.entityId;
  }
  int Render(std::uint32_t, void*) override {
    ++renders;
    return renderResult;
  }
  void FreeBuffers() override { ++freed; }
};

// What the kernel and the scenes are built on: a driven clock and a log kept in memory.
struct ClockAndLog {
  FakeClockSource source;
  engine::EngineClock clock{source, 1};
  FixedTime time;
  MemoryAppender appender;
  engine::GameLog log{time, appender, "/exe/"};
};

// A kernel on a fake canvas, a driven clock and a memory log.
struct KernelFixture : ClockAndLog {
  FakeCanvas* canvas = new FakeCanvas;
  engine::GameKernel kernel{std::unique_ptr<engine::CanvasPort>(canvas), clock, log};

  // A plain entity placed in a layer.
  engine::Entity* Placed(int x = 0, int y = 0, int w = 10, int h = 10, int layer = 1) {
    engine::Entity* e = kernel.CreateEntity(0, x, y, w, h, 0, 1, 1, 1.0);
    e->AddToLayer(canvas, layer);
    return e;
  }
  // Advances the clock and runs one step pass.
  int StepAt(std::uint32_t now) {
    source.tick = now;
    return kernel.StepApplies();
  }
};

}  // namespace engine_test
