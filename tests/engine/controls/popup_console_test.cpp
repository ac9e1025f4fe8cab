// Popups (buttons, fades, deletion, text limit, centring) and the console commands, alone
// and through the facade.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/controls/advanced_button.h"
#include "engine/controls/popup.h"
#include "engine/facade.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/controls/fake_host.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"

namespace {

using controls_test::FakeHost;

// Records the request text it receives, then hands the request to the engine's default popup
// construction. Tests can check what text reached the builder while still getting real planes and
// buttons.
struct DefaultBuilder : engine::PopupBuilder {
  explicit DefaultBuilder(engine::ControlHost& h) : host(h) {}
  engine::ControlHost& host;
  std::string lastText;
  int BuildPopup(engine::PopupRequest& request) override {
    lastText = request.text;
    return engine::BuildDefaultPopup(host, request);
  }
};

// Puts a FakeHost over the fixture and adds the recording builder. It also adopts a Recorder
// control, under a new control id, that receives the popup's button codes; its trace reads like
// "R501".
struct PopupFixture : controls_test::ControlsFixture {
  FakeHost host{*this};
  DefaultBuilder builder{host};
  controls_test::Recorder* receiver = Adopt(new controls_test::Recorder("R", &trace), kernel.NewControl());

  // Every popup is centred with the same numbers. 501 and 502 are the codes that the first and
  // second button post to the receiver, as the click tests check.
  std::uint32_t Show(std::int32_t mode, std::int32_t duration = 1000, const char* text = "hello") {
    return engine::ShowPopup(host, builder, text, mode, duration, engine::kPopupCentred, 200, 100, 80, 501, 502,
                             receiver->GetControlId());
  }
  // The popup's buttons in creation order: (centre x, label).
  std::vector<std::pair<int, std::string>> Buttons(std::uint32_t popup) {
    std::vector<std::pair<int, std::string>> out;
    // Follows the popup entity's child links in creation order. The label is the text after the
    // last space of the child plane's last recorded op, or empty if that plane recorded nothing.
    for (const engine::ChildLink& link : kernel.FindEntity(popup)->Links()) {
      const auto& ops = host.planes[link.childId].ops;
      out.emplace_back(link.child->GetX(), ops.empty() ? "" : ops.back().substr(ops.back().rfind(' ') + 1));
      hits.order.push_back(link.childId);
    }
    return out;
  }
  // The press and release carry zero coordinates, so the click lands wherever the move left the
  // pointer.
  void ClickAt(int x, int y) {
    input->OnMouseMove(x, y, 0);
    input->OnLButtonDown(0, 0, 0);
    input->OnLButtonUp(0, 0, 0);
  }
};

TEST(Popup, OneButtonPostsItsCodeAndClosesThePopup) {
  PopupFixture f;
  const std::uint32_t popup = f.Show(engine::POPUP_BUTTONS);
  engine::Entity* plane = f.kernel.FindEntity(popup);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetX(), 400);     // x = -1000: the middle of the 800-pixel view
  EXPECT_EQ(plane->GetWidth(), 40);  // the text's width
  EXPECT_EQ(plane->GetHeight(), 16 + 2 * 12 + 12);
  EXPECT_GE(plane->GetZ(), 10000);
  EXPECT_LT(plane->GetZ(), 20000);
  // Alpha starts at the fade-in step, 0.1, not at full opacity, while the plane already counts as
  // visible.
  EXPECT_DOUBLE_EQ(plane->GetAlpha(), 0.1);
  EXPECT_EQ(plane->IsVisible(), 1);
  const auto buttons = f.Buttons(popup);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0], std::make_pair(400, std::string("确定")));
  engine::Entity* button = plane->GetChild(0);
  // The button sits 12 pixels above the popup's bottom edge and one z step above the plane.
  EXPECT_EQ(button->GetY(), plane->GetBottom() - 12);
  EXPECT_EQ(button->GetZ(), plane->GetZ() + 1);
  // Fade in, and a fade out that waits paused.
  ASSERT_EQ(f.host.fades.size(), 2u);
  EXPECT_DOUBLE_EQ(f.host.fades[0].step, 0.1);
  EXPECT_DOUBLE_EQ(f.host.fades[1].step, -0.1);
  EXPECT_EQ(f.host.paused.size(), 1u);
  // The plane's control is kept so its removal can be checked after the click. Its event 10 must
  // carry code 45 with target 0.
  const std::uint32_t drag = plane->GetControlId();
  ASSERT_NE(f.kernel.FindControl(drag), nullptr);
  EXPECT_EQ(f.kernel.FindControl(drag)->GetEvent(10)->code, 45u);
  EXPECT_EQ(f.kernel.FindControl(drag)->GetEvent(10)->target, 0u);
  // Clicking at the button's own position posts 501 to the receiver and removes both the popup
  // entity and its control.
  f.ClickAt(button->GetX(), button->GetY());
  EXPECT_EQ(f.Trace(), "R501");
  EXPECT_EQ(f.kernel.FindEntity(popup), nullptr);
  EXPECT_EQ(f.kernel.FindControl(drag), nullptr);
  EXPECT_EQ(f.kernel.GetControlCount(), 3u);  // the input control and the two recorders
}

TEST(Popup, ModeNineOffersOkAndCancelWithTheirCodes) {
  // Each pass builds a new fixture, so the trace and the kernel start empty for both buttons.
  for (int which : {0, 1}) {
    PopupFixture f;
    const std::uint32_t popup = f.Show(engine::POPUP_BUTTONS | engine::POPUP_TWO_BUTTONS);
    engine::Entity* plane = f.kernel.FindEntity(popup);
    const auto buttons = f.Buttons(popup);
    ASSERT_EQ(buttons.size(), 2u);
    // The popup is 40 pixels wide, and the centres sit at its thirds in integer division: left +
    // 13 and left + 26.
    EXPECT_EQ(buttons[0], std::make_pair(plane->GetLeft() + 40 / 3, std::string("确定")));
    EXPECT_EQ(buttons[1], std::make_pair(plane->GetLeft() + 2 * 40 / 3, std::string("取消")));
    engine::Entity* button = plane->GetChild(static_cast<std::size_t>(which));
    // The buttons overlap in this narrow popup: click where only the chosen one lies.
    f.ClickAt(button->GetX() + (which ? 10 : -10), button->GetY());
    // The first button posts 501 and the second posts 502, the codes passed by Show.
    EXPECT_EQ(f.Trace(), which ? "R502" : "R501");
    EXPECT_EQ(f.kernel.FindEntity(popup), nullptr);
  }
}

TEST(Popup, ModeZeroFadesInThenOutAndDeletesItself) {
  PopupFixture f;
  // Mode 0 builds no buttons, so the popup fades in, fades out over the 5000 ms duration and
  // deletes itself.
  const std::uint32_t popup = f.Show(0, 5000);
  EXPECT_TRUE(f.Buttons(popup).empty());
  ASSERT_EQ(f.host.fades.size(), 2u);
  EXPECT_DOUBLE_EQ(f.host.fades[1].step, -0.02);
  // Both fades carry the same nonzero awaited value. Only the second, the fade out, deletes the
  // popup when it ends.
  EXPECT_NE(f.host.fades[0].awaited, 0u);
  EXPECT_EQ(f.host.fades[0].awaited, f.host.fades[1].awaited);
  EXPECT_FALSE(f.host.fades[0].deleteAfter);
  EXPECT_TRUE(f.host.fades[1].deleteAfter);
  double peak = 0;
  // Steps the kernel every 40 ms, for at most 99 steps, and stops once the popup is gone. The
  // highest alpha seen must reach exactly 1.0, so the fade in completes before the fade out takes
  // it away.
  for (std::uint32_t t = 40; t < 40 * 100 && f.kernel.FindEntity(popup); t += 40) {
    f.StepAt(t);
    if (engine::Entity* e = f.kernel.FindEntity(popup)) peak = std::max(peak, e->GetAlpha());
  }
  EXPECT_DOUBLE_EQ(peak, 1.0);
  EXPECT_EQ(f.kernel.FindEntity(popup), nullptr);
  // The drag control's id is taken as one past the receiver's, since it was the next control
  // created.
  EXPECT_EQ(f.kernel.FindControl(1 + f.receiver->GetControlId()), nullptr);  // the drag control went with it
}

TEST(Popup, FadeOutStepByDuration) {
  // These cases fix the step as -0.1 for durations up to 1000 and -0.01 from 10000 on. In between
  // it is -100 / duration; for example 2000 gives -0.05 and 5000 gives -0.02.
  const std::pair<int, double> cases[] = {{0, -0.1},     {999, -0.1},    {1000, -0.1},   {2000, -0.05},
                                          {5000, -0.02}, {10000, -0.01}, {10001, -0.01}, {60000, -0.01}};
  for (const auto& [duration, step] : cases) EXPECT_DOUBLE_EQ(engine::PopupFadeOutStep(duration), step) << duration;
}

TEST(Popup, TextIsCutToTheFieldAndBuildsStayInside) {
  PopupFixture f;
  const std::string text(2000, 'x');
  f.Show(engine::POPUP_BUTTONS, 1000, text.c_str());
  // A 2000-byte text reaches the builder cut to exactly kPopupTextBytes bytes.
  EXPECT_EQ(f.builder.lastText.size(), engine::kPopupTextBytes);
}

// Turns each ConsoleTarget call into a short token, joined by single spaces. One string then shows
// which handlers ran and in what order, and a target nothing touched stays empty.
struct RecordingTarget : engine::ConsoleTarget {
  std::string calls;
  void Add(const std::string& c) { calls += (calls.empty() ? "" : " ") + c; }
  void ShowSystemInfo() override { Add("system"); }
  void SetLogSwitch(bool on) override { Add(on ? "log+" : "log-"); }
  void SetFpsOverlay(bool on) override { Add(on ? "fps+" : "fps-"); }
  void SetFullScreenRedraw(bool on) override { Add(on ? "full+" : "full-"); }
  void SetDirtyRectOverlay(bool on) override { Add(on ? "rects+" : "rects-"); }
  void EndGame() override { Add("end"); }
  void ShowScreenInfo() override { Add("screen"); }
  void OnHiddenCommand() override { Add("hidden"); }
};

TEST(ConsoleCommands, WholeCaseSensitiveTextsOnly) {
  // A command must match the whole text, case included. A leading or trailing space, upper case, a
  // missing argument or ordinary chat each leaves the target untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"/showsystem", "system"},
      {"/logon", "log+"},
      {"/logoff", "log-"},
      {"/showfps", "fps+"},
      {"/hidefps", "fps-"},
      {"/invalidate need", "full-"},
      {"/invalidate fullscreen", "full+"},
      {"/show invalidatearea", "rects+"},
      {"/hide invalidatearea", "rects-"},
      {"/endgame", "end"},
      {"/showgameset", "screen"},
      {"/velnora", "hidden"},
      {"/logon ", ""},
      {"/LOGON", ""},
      {" /logon", ""},
      {"/invalidate", ""},
      {"", ""},
      {"hello everyone", ""},
  };
  for (const auto& [text, calls] : cases) {
    RecordingTarget target;
    // The result is 1 exactly when some handler ran, otherwise 0.
    EXPECT_EQ(engine::RunConsoleCommand(target, text), *calls ? 1 : 0) << text;
    EXPECT_EQ(target.calls, calls) << text;
  }
  RecordingTarget target;
  // A null text also returns 0.
  EXPECT_EQ(engine::RunConsoleCommand(target, nullptr), 0);
}

TEST(ConsoleCommands, StatisticsAndScreenTexts) {
  // The eleven SystemStats fields fill the eleven counters of the info text in order.
  engine::SystemStats s{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  char expected[1024];
  // Each value is wrapped as <color=255>value<color=16777215>, so the text colour returns to
  // 0xFFFFFF after it.
  const int r = 255, w = 0xFFFFFF;
  std::snprintf(expected, sizeof expected,
                "<rightmargin=20;leftmargin=20> 实体：<color=%d>%d<color=%d;break> 控件：<color=%d>%d<color=%d;break> "
                "动画申请：<color=%d>%d<color=%d;break> 资源：<color=%d>%d<color=%d;break> "
                "调色板：<color=%d>%d<color=%d;break> 核心类：<color=%d>%d<color=%d;break> "
                "系统内存：<color=%d>%d<color=%d;break> 消息：<color=%d>%d<color=%d;break> "
                "音效：<color=%d>%d<color=%d;break> 加载脚本：<color=%d>%d<color=%d;break> "
                "运行脚本：<color=%d>%d<color=%d;break>",
                r, 1, w, r, 2, w, r, 3, w, r, 4, w, r, 5, w, r, 6, w, r, 7, w, r, 8, w, r, 9, w, r, 10, w, r, 11, w);
  EXPECT_EQ(engine::FormatSystemInfo(s), expected);
  // The screen text uses /c(...) and /n markup instead and has a tab before the third item. Its
  // five arguments appear in the order given.
  std::snprintf(expected, sizeof expected,
                "屏幕逻辑宽度:/c(%d)%d/c(%d)/n 屏幕逻辑高度:/c(%d)%d/c(%d)/n\t屏幕设备宽度:/c(%d)%d/c(%d)/n "
                "屏幕设备高度:/c(%d)%d/c(%d)/n 鼠标移动速度:/c(%d)%d/c(%d)/n",
                r, 800, w, r, 600, w, r, 1024, w, r, 768, w, r, 5, w);
  EXPECT_EQ(engine::FormatScreenInfo(800, 600, 1024, 768, 5), expected);
}

// A facade scene on a real Canvas, with a memory back buffer and memory frame buffers. It
// overrides only the hidden-command hook, which it counts.
class ConsoleScene : public engine::CZovuVozi {
 public:
  ConsoleScene(engine::ImageSource* images, engine::ContentReader* reader, engine::EngineClock& clock,
               engine::GameLog& log)
      : CZovuVozi(std::make_unique<engine::Canvas>(images, reader, std::make_unique<engine::MemoryBackBuffer>()),
                  std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log) {}
  int hidden = 0;
  void OnHiddenCommand() override { ++hidden; }
};

// Counts EndGame calls so the test can see that /endgame on the facade reaches the attached view.
struct EndGameHost : engine_test::TestHostView {
  int ended = 0;
  void EndGame() override { ++ended; }
};

TEST(ConsoleCommands, ActOnTheFacade) {
  engine_test::ClockAndLog base;
  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  ConsoleScene scene(&images, &reader, base.clock, base.log);
  EndGameHost view;
  ASSERT_TRUE(view.Attach(scene));
  view.EnterTable(nullptr, 320, 200);
  // A FakeHost over the scene's own kernel and canvas gives the console somewhere to build popups.
  FakeHost host(scene.GetKernel(), &scene.GetCanvas());
  scene.SetControlHost(nullptr);
  // With no control host, /showsystem is still recognised and returns 1, but no entity is created.
  EXPECT_EQ(scene.HandleConsoleCommand("/showsystem"), 1);  // refused without a host: no popup
  EXPECT_EQ(scene.GetKernel().GetEntityCount(), 0u);
  scene.SetControlHost(&host);
  EXPECT_EQ(scene.HandleConsoleCommand("/logon"), 1);
  EXPECT_TRUE(scene.IsLogOn());
  EXPECT_EQ(scene.HandleConsoleCommand("/showfps"), 1);
  EXPECT_TRUE(scene.IsFpsOverlayOn());
  EXPECT_EQ(scene.HandleConsoleCommand("/show invalidatearea"), 1);
  EXPECT_TRUE(scene.IsDirtyRectOverlayOn());
  // This command reaches the scene's OnHiddenCommand override, and /endgame reaches the view's
  // EndGame.
  EXPECT_EQ(scene.HandleConsoleCommand("/velnora"), 1);
  EXPECT_EQ(scene.HandleConsoleCommand("/endgame"), 1);
  EXPECT_EQ(scene.hidden, 1);
  EXPECT_EQ(view.ended, 1);
  EXPECT_EQ(scene.HandleConsoleCommand("/showsystem"), 1);
  ASSERT_EQ(host.planes.size(), 2u);  // the popup and its button
  const auto& ops = host.planes.begin()->second.ops;
  const auto text =
      std::find_if(ops.begin(), ops.end(), [](const std::string& o) { return o.rfind("text 0,0", 0) == 0; });
  ASSERT_NE(text, ops.end());
  EXPECT_NE(text->find("动画申请：<color=255>0<"), std::string::npos);  // nothing animating right after start
  EXPECT_NE(text->find("核心类：<color=255>2<"), std::string::npos);    // the input control and the script host
  // The width is 8 pixels per byte of the text, after the 9-byte "text 0,0 " prefix. For example,
  // a 109-byte op holds 100 bytes of text, which gives 800 pixels.
  EXPECT_EQ(host.planes.begin()->second.width, static_cast<int>(8 * (text->size() - 9)));
  EXPECT_EQ(scene.HandleConsoleCommand("/showgameset"), 1);
  // /showgameset adds a second popup with its button, bringing the planes to four.
  EXPECT_EQ(host.planes.size(), 4u);
  // An extra word after /endgame is refused, as whole-text matching requires.
  EXPECT_EQ(scene.HandleConsoleCommand("/endgame now"), 0);
  // The scene is shut down explicitly before the stack objects it uses go out of scope.
  scene.Shutdown();
}

}  // namespace
