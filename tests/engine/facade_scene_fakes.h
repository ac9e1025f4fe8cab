// A facade on the real canvas and entity kinds, with a resource manager of its own, a
// driven clock and an input control whose pointer the test places.
#pragma once

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/control_record.h"
#include "engine/kinds/plane.h"
#include "engine/resources/resource_image_source.h"
#include "engine/resources/resource_manager.h"
#include "engine/facade.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"

namespace engine_test {

// Input control whose pointer state the test writes directly. It counts Refresh calls, which are
// the scene's pointer re-checks, and records each cursor name requested.
class PointerInput : public engine::InputControlBase {
 public:
  engine::PointerState pointer;
  int refreshes = 0;
  std::vector<std::string> cursors;
  engine::PointerState GetPointer() const override { return pointer; }
  // Message data is read as a PointerState and always accepted, so any message routed here must
  // carry a PointerState-sized block.
  bool ReadStateCopy(const void* copy, engine::PointerState& out) const override {
    out = *static_cast<const engine::PointerState*>(copy);
    return true;
  }
  void Refresh() override { ++refreshes; }
  void OnCursorRequest(CursorSource, const char* name) override { cursors.push_back(name); }
};

// A shared renderer that counts its drawing calls.
class FakeTextRenderer : public engine::TextRenderer {
 public:
  engine::TextStyleRecord style;
  int draws = 0;
  void GetStyle(engine::TextStyleRecord& out) override { out = style; }
  void SetStyle(const engine::TextStyleRecord& s) override { style = s; }
  // Size, weight and face go into the kept style; the two trailing arguments are ignored.
  void SetFont(int size, int weight, const char* face, int, int) override {
    style.size = size;
    style.weight = weight;
    engine::SetStyleFace(style, face);
  }
  // Returns the color it has just stored.
  std::uint32_t SetColor(std::uint32_t color) override { return style.color = color; }
  void Draw(std::uint8_t*, int, int, int, int, const char*, int) override { ++draws; }
  // Every string measures 0 by 0.
  void MeasureText(int, int, const char*, int* w, int* h) override { *w = *h = 0; }
};

// Resource host that keeps its messages for inspection. Quitting and ending the process do
// nothing, so a failing load cannot end the test run.
class SilentResourceHost : public engine::ResourceHost {
 public:
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void PostQuit() override {}
  void EndProcess(int) override {}
};

// Records each SetCursorPos call in order instead of moving the cursor.
class CursorHost : public TestHostView {
 public:
  std::vector<std::pair<int, int>> cursorMoves;
  void SetCursorPos(int x, int y) override { cursorMoves.emplace_back(x, y); }
};

// Scene with a canvas over a memory back buffer and memory frame buffers. It records commands and
// popups instead of acting on them.
class ServiceScene : public engine::CZovuVozi {
 public:
  ServiceScene(engine::ImageSource* images, engine::EngineClock& clock, engine::GameLog& log)
      : CZovuVozi(MakeCanvas(images, std::make_unique<engine::MemoryBackBuffer>()),
                  std::make_unique<MemoryFrameBuffers>(), clock, log) {}
  // Set when the scene asks for its input control during attachment; null before that.
  PointerInput* input = nullptr;
  std::vector<std::uint32_t> commands;
  std::vector<std::string> popups;
  engine::InputControlBase* CreateInputControl() override { return input = new PointerInput(); }
  // Each command is recorded and reported handled with 1.
  int OnCommand(std::uint32_t code, void*, std::uint32_t) override {
    commands.push_back(code);
    return 1;
  }
  std::uint32_t ShowTextPopup(const char* text) override {
    popups.push_back(text);
    return 1;
  }
};

// The scene attached and its screen set up at width x height.
struct FacadeFixture : ClockAndLog {
  // Declaration order is construction order. resources needs resourceHost and the base's log,
  // images needs resources, and scene needs images, clock and log.
  SilentResourceHost resourceHost;
  engine::ResourceManager resources{resourceHost, log, "/exe/"};
  engine::ResourceImageSource images{resources};
  ServiceScene scene{&images, clock, log};
  CursorHost host;

  // The resource manager is given before attachment, and the table is entered without a device
  // context.
  explicit FacadeFixture(int width = 400, int height = 300) {
    scene.SetResourceManager(&resources);
    host.Attach(scene);
    host.EnterTable(nullptr, width, height);
  }
  // The destructor body runs before any member is destroyed, so the scene shuts down while the
  // resources it holds still exist.
  ~FacadeFixture() { scene.Shutdown(); }

  // A 24-bit BMP of one color (blue, green, red) of width x (frames x frameHeight),
  // loaded as an image of that many frames.
  std::uint32_t AddImage(const char* name, int width, int frameHeight, int frames, std::uint32_t bgr,
                         std::uint32_t colorKey = engine::kNoColor) {
    // Rows are padded to a multiple of 4 bytes: width 16 gives 48, and width 2 gives 6 rounded up
    // to 8. A strip of 3 frames of 8 rows is 24 rows high.
    const int height = frameHeight * frames, stride = (width * 3 + 3) & ~3;
    // 54 bytes of file and info header come first, and the zero fill leaves every header field
    // that is not written at 0.
    std::string bytes(54 + std::size_t(stride) * height, '\0');
    // Writes the low n bytes of v, least significant first.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Every pixel gets the same three bytes, lowest byte of bgr first.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) put(54 + std::size_t(y) * stride + x * 3, bgr, 3);
    const std::string path = ::testing::TempDir() + name + ".bmp";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Frame count and frame height are set on the loaded record, so frames are read as equal bands
    // stacked down the image: frame k of the strip starts at y = 8k.
    const std::uint32_t id = scene.LoadImage(path.c_str(), 1, name, colorKey, 0);
    if (engine::ImageRecord* image = scene.GetImageRecord(id)) {
      image->frameCount = static_cast<std::uint16_t>(frames);
      image->frameHeight = static_cast<std::uint16_t>(frameHeight);
    }
    return id;
  }
  // Advances the clock and runs one render tick (drain, frame, Applies).
  void TickAt(std::uint32_t now) {
    // The driven clock reads this tick, so the render tick sees the given time.
    source.tick = now;
    scene.RenderTick();
  }
  // Every line written to the log appender.
  std::vector<std::string> LogLines() const { return appender.Texts(); }
};

}  // namespace engine_test
