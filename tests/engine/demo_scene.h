// The demonstration scene: a background, an animated frame strip, an entity that moves
// while it fades, a particle emitter, a plane, a button, a plane of marked-up Chinese
// text and a popup, on pictures made in memory. Portable:
// the Windows test hosts it in a real window, the benchmark in memory. To extend it, add
// a function that builds one more piece and call it from OnGameStart.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/controls/advanced_button.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/kinds/plane.h"
#include "engine/facade.h"

namespace engine_demo {

using namespace engine;

constexpr int kW = 480, kH = 320;
enum DemoImage : std::uint32_t { kBackdrop = 1, kStrip, kBall, kSpark };
constexpr int kStripFrames = 4, kStripSide = 48;
constexpr std::uint32_t kStripColors[kStripFrames] = {0xFFE04040, 0xFF40C040, 0xFF4060E0, 0xFFE0C040};  // ARGB
// The button (centre, size, Windows color 0x00BBGGRR) and the code of its click message.
constexpr int kButtonX = 400, kButtonY = 180, kButtonW = 100, kButtonH = 32;
constexpr std::uint32_t kButtonColor = 0x00D06030, kButtonClicked = 6001;
// The text plane (centre and size), its background and its marked-up text.
constexpr int kLabelX = 130, kLabelY = 290, kLabelW = 220, kLabelH = 40;
constexpr std::uint32_t kLabelBack = 0x00202020;
constexpr char kLabelText[] = "<rgb=255,255,0;>欢迎来到麻将桌";
constexpr char kPopupText[] = "对局开始";

// Pictures made in memory: 32-bit, blue, green, red, alpha.
class DemoImages : public ImageSource {
 public:
  const ImageRecord* GetImageById(std::uint32_t id) override {
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : &it->second.record;
  }
  // width x (frames x height); pixel(x, y) gives 0xAARRGGBB.
  template <typename Fn>
  void Make(std::uint32_t id, int width, int height, int frames, Fn pixel) {
    Stored& s = images_[id];
    s.pixels.resize(std::size_t(width) * height * frames * 4);
    for (int y = 0; y < height * frames; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t v = pixel(x, y);
        std::memcpy(&s.pixels[(std::size_t(y) * width + x) * 4], &v, 4);
      }
    s.durations.assign(frames, 150);
    s.record.resourceId = id;
    s.record.width = static_cast<std::uint16_t>(width);
    s.record.frameHeight = static_cast<std::uint16_t>(height);
    s.record.frameCount = static_cast<std::uint16_t>(frames);
    s.record.pixels = s.pixels.data();
    s.record.dataSize = static_cast<std::uint32_t>(s.pixels.size());
    s.record.flags = IMG_ALPHA | IMG_DURATIONS;
    s.record.durations = s.durations.data();
  }
  ~DemoImages() override {
    for (auto& [id, s] : images_) s.record.durations = nullptr;
  }

 private:
  struct Stored {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> durations;
    ImageRecord record;
  };
  std::map<std::uint32_t, Stored> images_;
};

class DemoScene : public CZovuVozi {
 public:
  // Without `animate` the pieces stand still: no animation request is made.
  DemoScene(DemoImages& images, std::unique_ptr<BackBufferPort> back, std::unique_ptr<FrameBuffers> buffers,
            EngineClock& clock, GameLog& log, bool animate = true)
      : CZovuVozi(MakeCanvas(&images, std::move(back)), std::move(buffers), clock, log),
        images_(images),
        animate_(animate) {}

  Entity* strip = nullptr;
  Entity* mover = nullptr;
  Entity* emitter = nullptr;
  Entity* board = nullptr;
  AdvancedButton* button = nullptr;
  Entity* label = nullptr;
  std::uint32_t popup = 0;
  std::vector<std::uint32_t> commands;  // codes of the scene's messages, in arrival order

  int OnCommand(std::uint32_t code, void*, std::uint32_t) override {
    commands.push_back(code);
    return 1;
  }

  void LoadResources() override {
    images_.Make(kBackdrop, 64, 64, 1, [](int x, int y) { return 0xFF000000u | (y * 3) << 16 | (x * 2) << 8 | 0x60; });
    images_.Make(kStrip, kStripSide, kStripSide, kStripFrames, [](int, int y) { return kStripColors[y / kStripSide]; });
    images_.Make(kBall, 32, 32, 1, [](int x, int y) {
      const int dx = x - 16, dy = y - 16;
      return dx * dx + dy * dy < 15 * 15 ? 0xFFF0F0F0u : 0u;
    });
    images_.Make(kSpark, 6, 6, 1, [](int, int) { return 0xFFFFD020u; });
  }
  void OnGameStart() override {
    Background();
    FrameStrip();
    MovingFader();
    Sparks();
    Board();
    Button();
    Label();
    popup = ShowTextPopup(kPopupText);
  }

 private:
  void Background() {
    GetCanvas().SetBackgroundImage(kBackdrop, 0, 0, 64, 64, 0);
    InvalidateScreen();
  }
  void FrameStrip() {
    strip = CreateImageEntity(2, 80, 80, kStrip, 0, 0, 0, 0, "strip", kNoColor);
    if (animate_) PlayFrameAnimation(strip, 0, -1, 0, 0, 0, nullptr, 0);
  }
  void MovingFader() {
    mover = CreateImageEntity(2, 60, 240, kBall, 0, 0, 0, 0, "ball", kNoColor);
    if (!animate_) return;
    MoveEntityAnimated(mover, 0, 420, 240, 8, 0, 0, 0, 0, 0, nullptr, 0, 0);
    FadeEntity(mover, -0.01, 0.3, 0, 0, 0, nullptr, 0, 0);
  }
  void Sparks() {
    emitter = CreateParticleEmitter(3, 240, 120, kSpark, 0, 0, 6, 6, 0, nullptr, nullptr, "sparks");
    ParticleEmitter::Of(emitter)->Configure(400, 20, nullptr);
    if (animate_) RunParticleEmitter(emitter, 0, 0, nullptr, 0);
  }
  void Board() {
    board = CreatePlane(3, 380, 70, 160, 80, 0x00402010, "board");
    Plane* plane = Plane::Of(board);
    plane->DrawBorder(0x0000FFFF);
    for (int i = 0; i < 4; ++i)
      DrawImageOnPlaneAt(board->GetId(), 12 + i * 36, 24, 32, 32, kStrip, 0, i * kStripSide, kStripSide, kStripSide, 0,
                         1.0, kNoColor);
  }

  void Button() {
    ControlHost* host = GetControlHost();
    if (!host) return;
    button = new AdvancedButton(*host);
    GameKernel& kernel = GetKernel();
    kernel.AttachObject(button);
    button->SetTransparentColor(kNoColor);
    button->Create(0, kButtonClicked, nullptr, kButtonX, kButtonY, kButtonW, kButtonH, 1);
    // Created planes have z 0, which the hit test never reports: the scene lifts it.
    if (Entity* plane = FindEntity(button->PlaneId())) plane->SetZ(1), plane->Commit();
    button->SetBackColor(kButtonColor, 0);
    button->SetBorderColor(0, 0);
    button->SetTextColor(0x00FFFFFF, 0);
    button->FitText("确定", 0, 0, 1, 0);
  }
  void Label() {
    label = CreatePlane(3, kLabelX, kLabelY, kLabelW, kLabelH, kLabelBack, "label");
    if (label) DrawTextOnPlane(label->GetId(), 6, 8, kLabelText, nullptr);
  }

  DemoImages& images_;
  bool animate_;
};

}  // namespace engine_demo
