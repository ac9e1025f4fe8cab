// The table's interface objects made at table entry, and the places of the buttons and
// strips for both table sizes and after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/controls/advanced_button.h"
#include "engine/controls/button_frame.h"
#include "engine/game_kernel.h"
#include "engine/kinds/plane.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_click_rects.h"
#include "tests/engine/richtext/fake_glyphs.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tests/mahjong/scene/test_scene.h"
#include "tests/support/test_files.h"

namespace scene_test {
namespace {

constexpr uint32_t kArtKey = 0, kArtRed = 0xFFFF0000;  // keyed pixels load transparent

// The auto-play stamp's picture: a red frame and a white block at its top left on the key.
uint32_t StampArt(int x, int y) {
  if (x < 3 || y < 3 || x >= 117 || y >= 57) return (x + y) % 7 ? kArtRed : kArtKey;
  return x >= 10 && x < 40 && y >= 10 && y < 30 ? 0xFFFFFFFF : kArtKey;
}
// The prompt's note: a pale box with a dark edge, a margin of key around it.
uint32_t NoteArt(int x, int y) {
  if (x < 4 || y < 4 || x >= 156 || y >= 36) return kArtKey;
  return x == 4 || y == 4 || x == 155 || y == 35 ? 0xFF101010 : 0xFFFFF8C0;
}

class ChowOptions : public CMJGameOptions {
 public:
  int chow = 1;
  int IsChowAllowed() override { return chow; }
};

// The test scene with the images the interface objects draw, set up by the scene's own
// table entry.
class SetupScene : public TestScene {
 public:
  SetupScene(TestHost& host, engine_demo::DemoImages& images, std::unique_ptr<engine::MemoryBackBuffer> back,
             engine::EngineClock& clock, engine::GameLog& log)
      : TestScene(host, images, std::move(back), clock, log), images_(images) {}

  // Each image is read from a file of its size, as the scene reads its skin, and drawn from
  // memory under the id the file got.
  template <typename Fn>
  void LoadPicture(int entry, int w, int h, Fn pixel) {
    const std::string path = test_support::Env("TEST_TMPDIR") + "/ui" + std::to_string(entry) + ".png";
    ASSERT_TRUE(WritePngFile(path, w, h, std::vector<unsigned char>(size_t(w) * h * 4, 0x80)));
    const uint32_t id = LoadImage(path.c_str(), 1, nullptr, 0xFF00FF, 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(images_.GetImageById(id), nullptr) << "ids of memory images and loaded files must differ";
    images_.Make(id, w, h, 1, pixel);
    m_aImage[entry] = id;
  }
  void LoadBlock(int entry, int w, int h, uint32_t color) {
    LoadPicture(entry, w, h, [w, h, color](int x, int y) -> uint32_t {
      return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0xFF101010 : color;
    });
  }

  void LoadResources() override {
    TestScene::LoadResources();
    m_aImage[kImageCloth] = kCloth;
    LoadBlock(14, 80, 17, 0xFFFFFFFF);      // clock digits
    LoadBlock(16, 80, 30, 0xFF2980B9);      // watch
    LoadPicture(17, 120, 60, StampArt);     // auto-play stamp
    LoadBlock(18, 80, 30, 0xFFF1C40F);      // start
    LoadBlock(20, 16, 16, 0xFFFFFFFF);      // strip arrow
    LoadPicture(21, 160, 40, NoteArt);      // prompt note
    LoadBlock(22, 40, 40, 0xFFFFFFFF);      // sort hand
    LoadBlock(40, 65, 65, 0xFFF4F0E0);      // clock dial
    LoadBlock(41, 56 * 8, 56, 0xFFC02020);  // clock hand
    LoadBlock(44, 10, 44, 0xFF5D4037);      // claim strip: left, middle, right
    LoadBlock(45, 45, 44, 0xFF8D6E63);
    LoadBlock(46, 10, 44, 0xFF5D4037);
    LoadBlock(47, 8, 38, 0xFF34495E);  // system strip: left, middle, right
    LoadBlock(48, 34, 38, 0xFF4A6785);
    LoadBlock(49, 20, 38, 0xFF34495E);
    // Claim cells pung, kong, chow, win, pass, cancel: a colour each.
    static const uint32_t kCells[6] = {0xFF2E86DE, 0xFFE67E22, 0xFF27AE60, 0xFFC0392B, 0xFF7F8C8D, 0xFF8E44AD};
    LoadPicture(43, 240, 40, [](int x, int y) -> uint32_t {
      const int cx = x % 40;
      return cx < 2 || cx > 37 || y < 2 || y > 37 ? 0xFF202020 : kCells[x / 40];
    });
    CreateFrameLists();
    FillFrameLists();
  }
  void InitGameData() override { CMJGameScene::InitGameData(); }
  engine::Entity* Stamp() { return FindEntity(m_nAutoPlayStamp); }
  engine::Plane* StampPlane() { return engine::Plane::Of(Stamp()); }
  engine::Plane* PromptPlane() { return engine::Plane::Of(FindEntity(m_nPromptPlane)); }

 private:
  engine_demo::DemoImages& images_;
};

struct SetupFixture : SceneParts {
  engine::MemoryBackBuffer* back = nullptr;
  ChowOptions options;
  std::unique_ptr<SetupScene> scene;
  engine_test::TestHostView view;

  SetupFixture(bool small, int chow, int lookOn = 0) {
    host.small = small;
    host.lookOn = lookOn;
    options.chow = chow;
    host.options = &options;
    auto buffer = std::make_unique<engine::MemoryBackBuffer>();
    back = buffer.get();
    scene = std::make_unique<SetupScene>(host, images, std::move(buffer), clock, log);
    view.Attach(*scene);
    view.EnterTable(nullptr, small ? 569 : 753, small ? 520 : 700);
  }
  ~SetupFixture() {
    scene->PumpMessages();  // the pointer's enter and leave copies are freed on delivery
    scene->Shutdown();
  }
  SetupScene& S() { return *scene; }
  engine::BUTTONFRAME* Strip(int entry) {
    engine::ControlRecord* c = S().UiControl(entry);
    return c ? dynamic_cast<engine::BUTTONFRAME*>(c->logic) : nullptr;
  }
  engine::Point At(int entry) {
    engine::Entity* e = S().UiEntity(entry);
    return e ? engine::Point{e->GetX(), e->GetY()} : engine::Point{-1, -1};
  }
  uint32_t StripButton(int entry, int place) {
    engine::ControlRecord* c = Strip(entry)->GetButton(place);
    return c ? c->controlId : 0;
  }
};

TEST(SceneUiSetup, EveryObjectTheHandlersUseExists) {
  SetupFixture f(false, 1);
  SetupScene& s = f.S();
  for (int entry = kUiFirstControl; entry <= kUiLastControl; ++entry) EXPECT_NE(s.UiControl(entry), nullptr) << entry;
  for (int entry = kUiPungButton; entry <= 47; ++entry) {
    EXPECT_NE(s.UiControl(entry), nullptr) << entry;
    EXPECT_NE(s.UiEntity(entry), nullptr) << entry;
  }
  for (int entry : {int{kUiStripMarker}, int{kUiSortEntity}, 56, 57, 58, 59})
    EXPECT_NE(s.UiEntity(entry), nullptr) << entry;
  EXPECT_NE(s.UiObject(kUiSortEvent), 0u);
  EXPECT_EQ(s.UiEntity(kUiSortEntity)->GetChildCount(), 5u);  // the sort's emitters
  EXPECT_NE(s.MovingTileEntity(), 0u);
  EXPECT_NE(s.FindEntity(s.ScorePlane()), nullptr);
  for (int part = 0; part < CMJGameScene::kClockParts; ++part) EXPECT_NE(s.ClockEntity(part), 0u);
  for (int die = 0; die < 4; ++die) EXPECT_NE(s.m_aDiceEntity[die], 0u);
  EXPECT_EQ(s.IsAutoPlayStampShown(), 0);

  // Each button posts its own command.
  const std::pair<int, uint32_t> claims[] = {{kUiPungButton, CMD_PUNG},  {kUiWinButton, CMD_WIN},
                                             {kUiKongButton, CMD_KONG},  {kUiPassButton, CMD_PASS},
                                             {kUiChowButton, CMD_CHOW},  {kUiWatchButton, CMD_WATCH_CARDS},
                                             {kUiStartButton, CMD_START}};
  for (auto [entry, command] : claims) EXPECT_EQ(s.UiControl(entry)->GetEvent(25)->code, command) << entry;
  const uint32_t icons[5] = {CMD_MUSIC, CMD_SKIN_STYLE, CMD_SORT, CMD_AUTOPLAY, CMD_SCREENSHOT};
  const char* const tips[5] = {"音乐", "换肤", "排序", "托管", "截屏"};
  for (int i = 0; i < 5; ++i) {
    auto* button = dynamic_cast<engine::AdvancedButton*>(s.UiControl(43 + i)->logic);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Fields().click.code, icons[i]);
    EXPECT_EQ(button->GetTipText(), tips[i]);
  }

  // Strip places: pass, win, kong, pung, chow; music, skin, sort, auto-play, screenshot and
  // an empty sixth.
  const int claimPlaces[5] = {kUiPassButton, kUiWinButton, kUiKongButton, kUiPungButton, kUiChowButton};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.StripButton(kUiClaimStrip, i), s.UiObject(claimPlaces[i])) << i;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.StripButton(kUiSystemStrip, i), s.UiObject(43 + i)) << i;
  EXPECT_EQ(f.StripButton(kUiSystemStrip, 5), 0u);
}

TEST(SceneUiSetup, AnIconRestingPointerShowsItsTipAsThePrompt) {
  SetupFixture f(false, 1);
  engine::GameKernel& kernel = f.S().GetKernel();
  f.S().PumpMessages();
  engine::ControlRecord* sort = f.S().UiControl(45);
  ASSERT_NE(sort->GetEvent(12), nullptr);
  EXPECT_EQ(sort->GetEvent(12)->target, sort->controlId);
  sort->SendToLogic(12, nullptr);
  sort->SendToLogic(13, nullptr);
  ASSERT_EQ(kernel.GetMessageCount(), 2u);
  const engine::EngineMessage show = kernel.PopMessage();
  EXPECT_EQ(show.code, CMD_SHOW_PROMPT);
  EXPECT_STREQ(static_cast<const char*>(show.data), "排序");
  EXPECT_EQ(kernel.PopMessage().code, CMD_HIDE_PROMPT);
}

// The places of the start and watch buttons and both strips, from the view's size and the
// seat panels, for both table sizes and after a resize.
void ExpectLayout(SetupFixture& f, int w, int h) {
  SetupScene& s = f.S();
  EXPECT_EQ(s.GetViewWidth(), w);
  EXPECT_EQ(s.GetViewHeight(), h);
  const engine::Point start = f.At(kUiStartButton), watch = f.At(kUiWatchButton);
  EXPECT_EQ(start.x, w / 2);
  EXPECT_EQ(start.y, 6 * h / 7);
  EXPECT_EQ(watch.x, 40);
  EXPECT_EQ(watch.y, h - 16);
  SceneRect own{}, across{};
  ASSERT_TRUE(s.Geometry().GetSeatPanelRect(3, &own));
  ASSERT_TRUE(s.Geometry().GetSeatPanelRect(2, &across));
  engine::BUTTONFRAME* claims = f.Strip(kUiClaimStrip);
  const engine::Point claim = f.At(kUiClaimStrip);
  EXPECT_EQ(claim.x, w - claims->GetWidth() / 2 - (across.right - across.left) - 20);
  EXPECT_EQ(claim.y, h - (s.GetWorldHeight() - own.top) - 30);
  // The buttons ride in the strip.
  for (int i = 0; i < claims->SlotCount(); ++i) {
    const engine::Entity* b = claims->GetButton(i)->BoundEntity();
    EXPECT_LT(std::abs(b->GetX() - claim.x), claims->GetWidth() / 2) << i;
    EXPECT_EQ(b->GetY(), claim.y) << i;
  }
  engine::BUTTONFRAME* system = f.Strip(kUiSystemStrip);
  const engine::Point sys = f.At(kUiSystemStrip);
  if (f.host.small) {
    // Only the right piece (20 wide) shows at the left edge.
    EXPECT_EQ(sys.x, 20 - system->GetWidth() / 2);
    EXPECT_EQ(sys.y, h - system->GetHeight() / 2 - (s.GetWorldHeight() - own.top));
    EXPECT_EQ(f.S().UiControl(kUiSystemStrip)->GetEvent(2)->code, CMD_STRIP_ENTER);
  } else {
    EXPECT_EQ(sys.x, system->GetWidth() / 2 + 50);
    EXPECT_EQ(sys.y, h - 19);
    // The seat panels keep clear of the strip along the edges.
    EXPECT_EQ(own.bottom, s.GetWorldHeight() - system->GetHeight() - 4);
  }
  EXPECT_EQ(s.UiEntity(kUiWatchButton)->GetWidth(), 80);
  const engine::Entity* music = f.S().UiEntity(43);
  EXPECT_LT(std::abs(music->GetX() - sys.x), system->GetWidth() / 2);
  EXPECT_EQ(music->GetY(), sys.y);
}

TEST(SceneUiSetup, ButtonsAndStripsAreInPlaceForBothTableSizesAndAfterAResize) {
  struct Case {
    bool small;
    int w, h, w2, h2;
  };
  for (const Case c : {Case{false, 753, 700, 900, 760}, Case{true, 569, 520, 640, 560}}) {
    SCOPED_TRACE(c.small ? "800 x 600" : "1024 x 768");
    SetupFixture f(c.small, 1);
    ExpectLayout(f, c.w, c.h);
    const engine::Point before = f.At(kUiStartButton);
    f.S().OnSize(nullptr, c.w2, c.h2);
    f.S().OnLayout();
    EXPECT_NE(f.At(kUiStartButton).x, before.x);
    ExpectLayout(f, c.w2, c.h2);
  }
}

TEST(SceneUiSetup, WithoutChowTheClaimStripHasFourPlaces) {
  SetupFixture f(false, 1);
  EXPECT_EQ(f.Strip(kUiClaimStrip)->SlotCount(), 5);
  f.options.chow = 0;
  f.S().LayoutScene();
  engine::BUTTONFRAME* claims = f.Strip(kUiClaimStrip);
  ASSERT_EQ(claims->SlotCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NE(claims->GetButton(i)->controlId, f.S().UiObject(kUiChowButton));
  EXPECT_FALSE(f.S().UiEntity(kUiChowButton)->IsVisible());
  f.options.chow = 1;  // allowed again: the chow button returns to its place
  f.S().LayoutScene();
  EXPECT_EQ(f.StripButton(kUiClaimStrip, 4), f.S().UiObject(kUiChowButton));
}

TEST(SceneUiSetup, WhileWatchingTheSystemStripStaysWhereItIs) {
  SetupFixture f(false, 1, 1);
  const engine::Point at = f.At(kUiSystemStrip);
  f.S().OnSize(nullptr, 900, 760);
  f.S().OnLayout();
  EXPECT_EQ(f.At(kUiSystemStrip).x, at.x);
  EXPECT_EQ(f.At(kUiSystemStrip).y, at.y);
  EXPECT_EQ(f.At(kUiStartButton).x, 450);  // the rest is laid out
}

TEST(SceneUiSetup, WaitingForTheStartNoStripShows) {
  for (bool small : {false, true}) {
    SetupFixture f(small, 1);
    EXPECT_FALSE(f.S().UiEntity(kUiSystemStrip)->IsVisible()) << small;
    EXPECT_FALSE(f.S().UiEntity(kUiClaimStrip)->IsVisible()) << small;
    EXPECT_TRUE(f.S().UiEntity(kUiStartButton)->IsVisible()) << small;
    EXPECT_FALSE(f.S().UiEntity(kUiWatchButton)->IsVisible()) << small;  // a watcher's
    f.S().OnNewGameReady();                                              // the same after a hand
    EXPECT_FALSE(f.S().UiEntity(kUiClaimStrip)->IsVisible()) << small;
  }
  SetupFixture watcher(false, 1, 1);
  EXPECT_TRUE(watcher.S().UiEntity(kUiWatchButton)->IsVisible());
  EXPECT_FALSE(watcher.S().UiEntity(kUiStartButton)->IsVisible());
  EXPECT_FALSE(watcher.S().UiEntity(kUiClaimStrip)->IsVisible());
  EXPECT_FALSE(watcher.S().UiEntity(kUiSystemStrip)->IsVisible());
}

TEST(SceneUiSetup, TheTableAfterSetUp) {
  SetupFixture f(false, 1);
  SetupScene& s = f.S();
  s.ShowToolbars(1);
  s.ShowStartButton(1);
  s.HideActionButtons(1);
  s.ToggleAutoPlay();  // the stamp shows
  f.source.tick += 100;
  ASSERT_TRUE(PresentAndSave(s, *f.back, "scene_ui_setup_table"));
  // Pixels of a colour (give or take one step of the blend) inside an object's rectangle
  // (its position is its centre).
  const auto within = [&](int entry, uint32_t rgb) {
    const engine::Entity* e = s.UiEntity(entry);
    if (!e) return -1;
    const int left = e->GetX() - e->GetWidth() / 2, top = e->GetY() - e->GetHeight() / 2;
    return CountFramePixels(*f.back, left, top, left + e->GetWidth(), top + e->GetHeight(), rgb, 1);
  };
  // The claim strip laid out in its place: both framed 10 x 44 end pieces whole, its middle
  // piece between the five buttons.
  EXPECT_EQ(within(kUiClaimStrip, 0x5D4037), 2 * 8 * 42);
  EXPECT_GT(within(kUiClaimStrip, 0x8D6E63), 5 * 45);
  // The system strip: its framed 8 x 38 and 20 x 38 end pieces whole, and its middle.
  EXPECT_EQ(within(kUiSystemStrip, 0x34495E), 6 * 36 + 18 * 36);
  EXPECT_GT(within(kUiSystemStrip, 0x4A6785), 36);
  // The start button in its place: its inside one colour, mostly its face's over the table.
  const engine::Entity* start = s.UiEntity(kUiStartButton);
  ASSERT_NE(start, nullptr);
  const uint32_t inside = FramePixel(*f.back, start->GetX(), start->GetY());
  EXPECT_EQ(within(kUiStartButton, inside), 78 * 28);
  EXPECT_GT(inside & 0xFF0000, 0x800000u);
  // The auto-play stamp: every red pixel of its picture on the table, and no other red.
  int artRed = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) artRed += StampArt(x, y) == kArtRed;
  EXPECT_EQ(CountFramePixels(*f.back, 0, 0, 753, 700, 0xFF0000, 1), artRed);
}

std::vector<uint32_t> PixelsOf(const engine::Plane& plane) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < plane.Data().height; ++y)
    for (int x = 0; x < plane.Data().width; ++x) pixels.push_back(plane.GetPixel(x, y));
  return pixels;
}

// The stamp shows its whole picture, pixel for pixel (the key left clear); its colour cycle
// then recolours exactly the picture's red pixels, all alike.
TEST(SceneUiSetup, TheAutoPlayStampIsItsPicture) {
  SetupFixture f(false, 1);
  SetupScene& s = f.S();
  engine::Plane* stamp = s.StampPlane();
  ASSERT_NE(stamp, nullptr);
  ASSERT_EQ(stamp->Data().width, 120);
  ASSERT_EQ(stamp->Data().height, 60);
  int wrong = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t art = StampArt(x, y);
      wrong += stamp->GetPixel(x, y) != (art == kArtKey ? 0u : art);
    }
  EXPECT_EQ(wrong, 0) << "pixels of the stamp that are not its picture's";

  s.ToggleAutoPlay();
  for (int i = 0; i < 5; ++i) {
    f.source.tick += 100;
    s.RenderTick();
  }
  ASSERT_TRUE(PresentAndSave(s, *f.back, "scene_ui_setup_autoplay_stamp"));
  const uint32_t cycled = stamp->GetPixel(0, 3);
  EXPECT_NE(cycled, kArtRed) << "the colour cycle did not run";
  wrong = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t art = StampArt(x, y);
      wrong += stamp->GetPixel(x, y) != (art == kArtKey ? 0u : art == kArtRed ? cycled : art);
    }
  EXPECT_EQ(wrong, 0) << "pixels the colour cycle changed that are not the picture's red";
}

// While it shows, the stamp on the table takes each colour of its cycle as the cycle paints it:
// the frames drawn only where something changed show the new colour too.
TEST(SceneUiSetup, TheShownStampTakesEachColourOfItsCycle) {
  SetupFixture f(false, 1);
  SetupScene& s = f.S();
  s.ToggleAutoPlay();
  const engine::Entity* e = s.Stamp();
  ASSERT_NE(e, nullptr);
  const int left = e->GetX() - e->GetWidth() / 2, top = e->GetY() - e->GetHeight() / 2;
  std::vector<uint32_t> shown;
  for (int i = 0; i < 6; ++i) {
    f.source.tick += 100;
    s.RenderTick();
    const uint32_t cycled = s.StampPlane()->GetPixel(0, 3) & 0xFFFFFF;  // a pixel of the picture's red frame
    EXPECT_EQ(CountFramePixels(*f.back, left, top + 3, left + 1, top + 4, cycled, 1), 1)
        << "frame " << i << " shows " << std::hex << FramePixel(*f.back, left, top + 3) << " for " << cycled;
    shown.push_back(cycled);
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_GT(std::unique(shown.begin(), shown.end()) - shown.begin(), 3) << "the colour cycle did not run";
}

// A toolbar icon's tip: the note shows whole as its box, and the tip's text lies inside it.
TEST(SceneUiSetup, ThePromptsTextLiesInsideItsBox) {
  // Glyphs as solid boxes (the shared renderer draws none natively), in the scene's font;
  // made first, so that it outlives the scene.
  FakeGlyphLog glyphs;
  engine::RichTextRenderer boxes{std::make_unique<FakeGlyphSource>(glyphs)};
  boxes.SetFont(16, 400, "宋体", 0, 0);
  SetupFixture f(false, 1);
  SetupScene& s = f.S();
  engine::TextRenderer* shared = s.GetTextRenderer();
  s.SetTextRenderer(&boxes);
  engine::Plane* prompt = s.PromptPlane();
  ASSERT_NE(prompt, nullptr);
  ASSERT_EQ(prompt->Data().width, 160);
  s.ShowPrompt("");  // the box alone
  const std::vector<uint32_t> box = PixelsOf(*prompt);
  int wrong = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 160; ++x) {
      const uint32_t art = NoteArt(x, y);
      wrong += box[size_t(y) * 160 + x] != art;
    }
  EXPECT_EQ(wrong, 0) << "pixels of the prompt's box that are not the note's";
  for (const char* tip : {"音乐", "托管", "换肤"}) {
    s.ShowPrompt(tip);
    const std::vector<uint32_t> shown = PixelsOf(*prompt);
    int text = 0, outside = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != box[i]) ++text, outside += box[i] != 0xFFFFF8C0;  // on the edge or off the box
    EXPECT_GT(text, 0) << tip;
    EXPECT_EQ(outside, 0) << tip << ": text pixels on or outside the box's edge";
  }
  s.OnMouseMove(0, 300, 300);  // the prompt stands at the pointer
  s.PumpMessages();
  s.ShowPrompt("托管");
  for (int i = 0; i < 10; ++i) {
    f.source.tick += 100;
    s.RenderTick();
  }
  EXPECT_TRUE(PresentAndSave(s, *f.back, "scene_ui_setup_prompt"));
  s.SetTextRenderer(shared);
}

// At a hand's start the toolbars show; on a small screen the system strip slides away to
// the left edge, where its right piece and the arrow mark it; the pointer brings it back.
TEST(SceneUiSetup, OnASmallScreenTheStripWaitsAtTheLeftEdgeWithItsArrow) {
  SetupFixture f(true, 1);
  SetupScene& s = f.S();
  const engine::Entity* strip = s.UiEntity(kUiSystemStrip);
  const engine::Entity* arrow = s.UiEntity(kUiStripMarker);
  s.RefreshTurn();  // lays out and shows the toolbars
  auto run = [&] {
    for (int t = 0; t < 2000; t += 10) {
      s.RenderTick();
      f.source.tick += 10;
    }
  };
  run();
  s.PumpMessages();
  // The slide's end reaches the scene's own command dispatch.
  ASSERT_NE(std::find(s.commands.begin(), s.commands.end(), CMD_SIDE_PANEL_DONE), s.commands.end());
  s.CMJGameScene::OnCommand(CMD_SIDE_PANEL_DONE, nullptr, 0);
  ASSERT_TRUE(strip->IsVisible());
  EXPECT_TRUE(s.UiEntity(kUiClaimStrip)->IsVisible());
  EXPECT_EQ(strip->GetX() + strip->GetWidth() / 2, 20);  // the right piece at the edge
  ASSERT_TRUE(arrow->IsVisible());
  EXPECT_EQ(arrow->GetX(), 10);  // on the right piece
  EXPECT_EQ(arrow->GetY(), strip->GetY());
  ASSERT_TRUE(PresentAndSave(s, *f.back, "scene_ui_setup_small_strip"));

  s.ExtendSidePanel();
  run();
  EXPECT_EQ(strip->GetX(), strip->GetWidth() / 2);
  EXPECT_FALSE(arrow->IsVisible());
  s.ShowToolbars(0);
  EXPECT_FALSE(strip->IsVisible());
  EXPECT_FALSE(s.UiEntity(kUiClaimStrip)->IsVisible());
}

// The rectangles a test program clicks: a click on the centre of each reaches its object
// through the scene's own input path, and what is hidden or covered is not listed.
const ClickRect* Named(const std::vector<ClickRect>& rects, const std::string& name) {
  for (const ClickRect& r : rects)
    if (r.name == name) return &r;
  return nullptr;
}

uint32_t ClickAt(SetupFixture& f, const ClickRect& r) {
  SetupScene& s = f.S();
  s.PumpMessages();
  s.commands.clear();
  s.OnMouseMove(0, r.CentreX(), r.CentreY());
  s.OnLButtonDown(1, r.CentreX(), r.CentreY());
  s.OnLButtonUp(0, r.CentreX(), r.CentreY());
  s.PumpMessages();
  for (uint32_t code : s.commands)
    if (code != CMD_TILE_ENTER && code != CMD_TILE_LEAVE && code != CMD_BUTTON_HOVER && code != CMD_SHOW_PROMPT &&
        code != CMD_HIDE_PROMPT && code != CMD_STRIP_ENTER && code != CMD_STRIP_LEAVE && code != CMD_ARROW_CURSOR)
      return code;
  return 0;
}

TEST(SceneClickRects, EachListedCentreReachesItsObjectAndHiddenOnesAreLeftOut) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small" : "large");
    SetupFixture f(small, 1);
    SetupScene& s = f.S();
    LayOutRows(s);
    StandTiles(s, 3, 0, 13, 2, 1);
    s.Tables().m_aHand[3][7].bLocked = 1;
    s.Turn().nPointTo = CMJSceneBase::kClockAtOwnSeat;  // the own turn: a click plays the tile
    s.BuildHandEntities(3);
    s.ShowToolbars(1);
    s.HideActionButtons(0);
    s.ShowActionButton(CMJSceneBase::kButtonPung, 1);
    s.ShowActionButton(CMJSceneBase::kButtonPass, 1);

    const std::vector<ClickRect> rects = ListClickRects(s);
    for (int place = 0; place < 13; ++place)
      if (place != 7)
        EXPECT_NE(Named(rects, "tile" + std::to_string(place) + "/" + std::to_string(2 + 4 * place)), nullptr) << place;
    EXPECT_EQ(Named(rects, "tile7/30"), nullptr);  // locked
    EXPECT_EQ(Named(rects, "tile13/0"), nullptr);
    EXPECT_EQ(Named(rects, "kong"), nullptr);  // claim buttons not offered
    EXPECT_EQ(Named(rects, "chow"), nullptr);
    EXPECT_EQ(Named(rects, "watch"), nullptr);

    const ClickRect* tile = Named(rects, "tile4/18");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(ClickAt(f, *tile), CMD_TILE_PLAY);
    const std::pair<const char*, uint32_t> buttons[] = {{"pung", CMD_PUNG}, {"pass", CMD_PASS}};
    for (auto [name, command] : buttons) {
      const ClickRect* r = Named(rects, name);
      ASSERT_NE(r, nullptr) << name;
      EXPECT_EQ(ClickAt(f, *r), command) << name;
    }
    // The system strip's icons show on the large table; the small one slides the strip away.
    if (!small) {
      const std::pair<const char*, uint32_t> icons[] = {
          {"music", CMD_MUSIC}, {"style", CMD_SKIN_STYLE}, {"sort", CMD_SORT}, {"autoplay", CMD_AUTOPLAY}};
      for (auto [name, command] : icons) {
        const ClickRect* r = Named(rects, name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(ClickAt(f, *r), command) << name;
      }
    }
  }
}

TEST(SceneClickRects, TheStartAndWatchButtonsTakeClicks) {
  SetupFixture f(false, 1);
  SetupScene& s = f.S();
  LayOutRows(s);
  s.ShowStartButton(1);
  std::vector<ClickRect> rects = ListClickRects(s);
  const ClickRect* start = Named(rects, "start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(ClickAt(f, *start), CMD_START);
  // Over a hand that runs across its place, too.
  StandTiles(s, 3, 0, 13, 2, 1);
  s.BuildHandEntities(3);
  rects = ListClickRects(s);
  start = Named(rects, "start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(ClickAt(f, *start), CMD_START);
  s.ShowControl(s.UiControl(kUiWatchButton), 1);
  const std::vector<ClickRect> watching = ListClickRects(s);
  const ClickRect* watch = Named(watching, "watch");
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(ClickAt(f, *watch), CMD_WATCH_CARDS);
}

TEST(SceneClickRects, TheLogLineReadsBackAndMalformedEntriesAreDropped) {
  const std::vector<ClickRect> rects = {{"tile0/5", 10, 20, 40, 70}, {"pung", -3, 0, 37, 40}};
  const std::vector<ClickRect> back = ParseClickRects(FormatClickRects(rects));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "tile0/5");
  EXPECT_EQ(back[0].CentreX(), 25);
  EXPECT_EQ(back[1].left, -3);
  EXPECT_EQ(back[1].bottom, 40);
  EXPECT_EQ(ParseClickRects("rects sort=1,2,3 win=1,2,3,4x =1,2,3,4 pass=5,6,7,8").size(), 1u);
  EXPECT_TRUE(ParseClickRects("other pung=1,2,3,4").empty());
}

}  // namespace
}  // namespace scene_test
