// A table scene drawing into memory: 136 codes, 8 flower slots, the rule word the test
// gives, tile strips made in memory (each cell the color of its suit with its cell number
// written on it), a table cloth, and a fake application behind the scene's host seam.
#pragma once
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/back_buffer.h"
#include "framework/panes/seat_layout.h"
#include "mahjong/protocol/mj_request_senders.h"
#include "mahjong/scene/scene_faces.h"
#include "mahjong/scene/scene_game.h"
#include "tests/engine/demo_scene.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"
#include "tests/support/png_file.h"

// The test programs name their artefact folder; a benchmark writes beside itself.
#ifndef MJ_ARTEFACTS
#define MJ_ARTEFACTS "."
#endif

namespace scene_test {

// Seats without players: empty plates, no voice folders.
class EmptySeatsHost : public SeatPlatesHost {
 public:
  const UserRecord* SeatRecord(int) override { return nullptr; }
  std::string ExeDir() override { return "C:\\mj\\"; }
  std::vector<std::string> ListVoiceFolders() override { return {}; }
  int Random(int) override { return 0; }
  int BankerChair() override { return -1; }
  PlateRect DirectionArea(int) override { return {}; }
  void RedrawPlate(CSeatPlates&, int) override {}
};

class TestHost : public MJSceneHost {
 public:
  EmptySeatsHost seats;
  int chair = 0, lookOn = 0, small = 0;
  uint32_t clockTimer = 0;  // the view's clock timer, 0 while none runs
  CMJGameOptions* options = nullptr;
  CSeatPlates plates{&seats};
  std::vector<std::string> lines;
  std::vector<std::pair<int, int>> sounds;
  int GetChair() override { return chair; }
  int IsLookOn() override { return lookOn; }
  int IsSmallScreen() override { return small; }
  uint32_t GetClockTimer() override { return clockTimer; }
  CMJGameOptions* GetOptions() override { return options; }
  CSeatPlates* GetSeatPlates() override { return &plates; }
  void Log(const std::string& line) override { lines.push_back(line); }
  void PlaySoundRes(int resource, int flags) override { sounds.emplace_back(resource, flags); }
  std::vector<int> presence;
  void SendPlayerPresence(int present) override { presence.push_back(present); }
  // The INI file's written keys as "SECTION/Key".
  std::map<std::string, std::string> written;
  void WriteIniString(const char* section, const char* key, const std::string& value) override {
    written[std::string(section) + "/" + key] = value;
  }

  // Own requests: the senders a test gives (none: every request fails), the identity of
  // user 5000 + chair at lobby 7, table 12, and the waits recorded instead of slept.
  CMJRequestSenders* senders = nullptr;
  std::vector<int> sleeps, waitCursor;
  CMJRequestSenders* GetSenders() override { return senders; }
  void WriteOwnIdentity(IdentityBlock* block) override { *block = IdentityBlock{5000 + chair, 7, 12, chair}; }
  std::string GetMachineId() override { return "MACHINE-0001"; }
  int GetSeatUserId(int seat) override { return 5000 + seat; }
  void SetWaitCursor(int on) override { waitCursor.push_back(on); }
  void SleepMs(int ms) override { sleeps.push_back(ms); }
};

// Pixels 0xAARRGGBB. A 3 x 5 digit font writes cell numbers.
inline bool DigitPixel(int digit, int x, int y) {
  static const char* const kGlyphs[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                          "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                          "111101111101111", "111101111001111"};
  return x >= 0 && x < 3 && y >= 0 && y < 5 && kGlyphs[digit][y * 3 + x] == '1';
}

// The color of a strip cell: characters red, bamboo green, dots blue, honours gold,
// flowers violet, the back dark green.
inline uint32_t CellColor(int cell) {
  if (cell == CMJGameScene::kHiddenFaceIndex) return 0xFF1E5A32;
  static const uint32_t kSuits[5] = {0xFFE8B0B0, 0xFFB0E0B0, 0xFFB0C0F0, 0xFFF0DC90, 0xFFD8B0F0};
  return kSuits[cell < 27 ? cell / 9 : cell < 34 ? 3 : 4];
}

// 47 cells of w x h side by side; the cell number at the top left, twice the font size,
// and a dark border.
inline void MakeStrip(engine_demo::DemoImages& images, uint32_t id, int w, int h) {
  images.Make(id, w * 47, h, 1, [w, h](int x, int y) -> uint32_t {
    const int cell = x / w, cx = x % w;
    if (cx == 0 || cx == w - 1 || y == 0 || y == h - 1) return 0xFF303030;
    const int scale = w >= 30 ? 2 : 1, tens = cell / 10, ones = cell % 10;
    const int gx = (cx - 2) / scale, gy = (y - 2) / scale;
    if ((tens && DigitPixel(tens, gx, gy)) || DigitPixel(ones, gx - (tens ? 4 : 0), gy)) return 0xFF000000;
    return CellColor(cell);
  });
}

inline void MakeBlock(engine_demo::DemoImages& images, uint32_t id, int w, int h, uint32_t color) {
  images.Make(id, w, h, 1, [w, h, color](int x, int y) -> uint32_t {
    return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0xFF101010 : color;
  });
}

constexpr uint32_t kTestCloth = 100;

// The scene's images in memory: image ids are the scene's table entries plus one, the
// table cloth kTestCloth.
inline void MakeSceneImages(engine_demo::DemoImages& images, uint32_t* table, const SceneMetrics& m) {
  const uint32_t base = 1;
  auto id = [&](int entry) { return table[entry] = base + entry; };
  MakeStrip(images, id(kImageLarge), m.m_nHandTileW, m.m_nHandTileH);
  MakeStrip(images, id(kImageWallFace0), 22, 22);
  MakeStrip(images, id(kImageWallFace0 + 1), 17, 27);
  MakeBlock(images, id(kImageWallBack0), 23, 22, 0xFF1E5A32);
  MakeBlock(images, id(kImageWallBack0 + 1), 16, 27, 0xFF1E5A32);
  MakeBlock(images, id(kImageBack0), 33, 32, 0xFF1E5A32);
  MakeBlock(images, id(kImageBack0 + 1), 26, 36, 0xFF1E5A32);
  for (int v = 0; v < 4; ++v) MakeStrip(images, id(kImageMiddle0 + v), v % 2 ? 26 : 33, v % 2 ? 36 : 32);
  MakeBlock(images, id(kImageSide0), 19, 49, 0xFF2E7A48);
  MakeBlock(images, id(kImageSide0 + 1), 26, 37, 0xFF2E7A48);
  MakeBlock(images, id(kImageSide0 + 2), 19, 49, 0xFF2E7A48);
  MakeBlock(images, id(kImageWinMark), 90, 60, 0xFFE02020);
  MakeBlock(images, id(kImageParticles), 100, 20, 0xFFFFE040);
  images.Make(id(kImageSeatPointers), 236, 61, 1,
              [](int x, int) -> uint32_t { return 0xFF000000u | (0x40u * (x / 59 + 1)) << 16 | 0x8080u; });
  MakeBlock(images, id(kImageIcons), 180, 30, 0xFFF0A000);
  images.Make(kTestCloth, 64, 64, 1, [](int, int) -> uint32_t { return 0xFF0F5F2F; });
}

class TestScene : public CMJGameScene {
 public:
  static constexpr uint32_t kCloth = kTestCloth;
  int ruleWord = 0;
  std::vector<uint32_t> commands;

  TestScene(TestHost& host, engine_demo::DemoImages& images, std::unique_ptr<engine::MemoryBackBuffer> back,
            engine::EngineClock& clock, engine::GameLog& log)
      : CMJGameScene(host, MakeCanvas(&images, std::move(back)), std::make_unique<engine_test::MemoryFrameBuffers>(),
                     clock, log),
        images_(images) {}

  int GetFlowerSlots() override { return 8; }
  int GetRuleFlags() override { return ruleWord; }
  int OnCommand(uint32_t code, void* data, uint32_t) override {
    commands.push_back(code);
    OnDealCommand(code, data);
    return 1;
  }

  void LoadResources() override {
    WriteTileMetrics();
    MakeSceneImages(images_, m_aImage, Metrics());
  }
  void InitGameData() override {
    GetCanvas().SetBackgroundImage(kCloth, 0, 0, GetWorldWidth(), GetWorldHeight(), 1);
    CreateEntityPool();
    CreateTileControls();
    CreateSeatPointers();
    CreateSeatLabels();
    SetTextFont(16, 400, "宋体");
  }

  // The five claim buttons (UI objects 36-40: pung, win, kong, pass, chow) as controls over
  // frames of a claim strip in memory: pung, kong, chow, win, pass and the cancel face, 40
  // pixels each; and the joker image.
  static constexpr uint32_t kClaimStrip = 101, kJokerImage = 102;
  void CreateClaimButtons() {
    static const uint32_t kFaces[6] = {0xFF3060C0, 0xFFC03030, 0xFF30A040, 0xFFE0A020, 0xFF808080, 0xFF202020};
    images_.Make(kClaimStrip, 240, 40, 1, [](int x, int y) -> uint32_t {
      return x % 40 == 0 || y == 0 || y == 39 ? 0xFF000000 : kFaces[x / 40];
    });
    const int faceX[5] = {0, 120, 40, 160, 80};  // by UI object 36-40
    for (int i = 0; i < 5; ++i) {
      engine::Entity* e = CreateImageEntity(3, 560 + 45 * (i % 4), 540 + 45 * (i / 4), kClaimStrip, faceX[i], 0, 40, 40,
                                            nullptr, engine::kNoColor);
      engine::ControlRecord* control = e ? CreateControl(e->GetId(), 0) : nullptr;
      m_aUi[36 + i] = control ? control->controlId : 0;
    }
    images_.Make(kJokerImage, 60, 80, 1, [](int, int) -> uint32_t { return 0xFFFFD700; });
    m_aImage[42] = kJokerImage;
  }

 private:
  engine_demo::DemoImages& images_;
};

// A pixel of the last presented frame as 0xRRGGBB; white outside it.
inline uint32_t FramePixel(const engine::MemoryBackBuffer& back, int x, int y) {
  const engine::MemoryTarget& t = back.Back();
  if (t.bitsPerPixel != 32 || x < 0 || y < 0 || x >= t.width || y >= t.height) return 0xFFFFFF;
  const uint8_t* p = &t.bits[size_t(y) * t.Stride() + size_t(x) * 4];
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// How many pixels of the last presented frame in [left, right) x [top, bottom) have the
// colour, each channel within the tolerance.
inline int CountFramePixels(const engine::MemoryBackBuffer& back, int left, int top, int right, int bottom,
                            uint32_t rgb, int tolerance = 0) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t p = FramePixel(back, x, y);
      bool matches = true;
      for (int shift : {16, 8, 0})
        matches = matches && std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= tolerance;
      n += matches;
    }
  return n;
}

// Draws the whole picture (not only what changed since the last frame) and saves the back
// buffer into the artefact folder.
inline bool PresentAndSave(engine::CZovuVozi& scene, engine::MemoryBackBuffer& back, const std::string& name) {
  scene.InvalidateScreen();
  scene.Present();
  const engine::MemoryTarget& t = back.Back();
  if (t.bitsPerPixel != 32) return false;
  const char* dir = std::getenv("MJ_ARTEFACTS");
  return WritePngFile(std::string(dir ? dir : MJ_ARTEFACTS) + "/" + name + ".png", t.width, t.height, t.bits);
}

// The scene attached and entered at the table pane's size (753 x 700, or 569 x 520 for a
// small screen).
// What a scene is built on: a driven clock, a log in memory, images in memory, the host.
struct SceneParts : engine_test::ClockAndLog {
  engine_demo::DemoImages images;
  TestHost host;
  std::unique_ptr<engine::Canvas> NewCanvas() {
    return engine::CZovuVozi::MakeCanvas(&images, std::make_unique<engine::MemoryBackBuffer>());
  }
};

struct SceneFixture : SceneParts {
  engine::MemoryBackBuffer* back = nullptr;
  std::unique_ptr<TestScene> scene;
  engine_test::TestHostView view;

  explicit SceneFixture(bool small = false, int chair = 0, int lookOn = 0) {
    host.small = small ? 1 : 0;
    host.chair = chair;
    host.lookOn = lookOn;
    auto buffer = std::make_unique<engine::MemoryBackBuffer>();
    back = buffer.get();
    scene = std::make_unique<TestScene>(host, images, std::move(buffer), clock, log);
    scene->SetLogOn(true);
    view.Attach(*scene);
    view.EnterTable(nullptr, small ? 569 : 753, small ? 520 : 700);
  }
  ~SceneFixture() { scene->Shutdown(); }

  TestScene& S() { return *scene; }
  SceneTables& T() { return scene->Tables(); }
  std::vector<std::string> LogLines() const { return appender.Texts(); }
  int CountLog(const std::string& text) const {
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(text) != std::string::npos;
    return n;
  }
  int BoundSlots() {
    int n = 0;
    for (int i = 1; i < kEntitySlots; ++i) n += scene->GetEntitySlot(i)->nKind != 0;
    return n;
  }

  // Draws a frame and saves the back buffer into the artefact folder.
  bool Screenshot(const std::string& name) {
    source.tick += 100;
    return PresentAndSave(*scene, *back, name);
  }
};

}  // namespace scene_test
