// A script drives the demonstration scene in a real window through the facade's own
// script host: it makes and moves a plane, waits on the engine's timed request and plays
// the strip's frames. The clock is driven by the test, so every run draws the same frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "script/script_host.h"
#include "tests/engine/demo_window.h"
#include "tests/support/screenshot.h"

namespace {

using namespace engine;
using namespace engine_demo;

using engine_test::BackPixel;
using engine_test::kRenderTimer;
using engine_test::Near;

TEST(ScriptDemoScene, ScriptMovesAPlaneAfterAWaitAndPlaysTheStrip) {
  engine_test::DemoWindow w;
  engine_test::HostView& host = w.host;
  ASSERT_TRUE(host.Create(kW, kH, "ScriptDemoScene"));
  // The scene's own pieces stand still: what moves is the script's doing.
  DemoScene scene(w.images, std::make_unique<GdiBackBuffer>(), std::make_unique<GdiFrameBuffers>(), w.clock, w.log,
                  false);
  ASSERT_TRUE(host.Attach(scene));
  host.EnterTable();
  ScriptHost* scripts = scene.GetScriptHost();
  ASSERT_NE(scripts, nullptr);

  const std::string strip = std::to_string(scene.strip->GetId());
  const std::string body =
      "c = 颜色(255, 0, 0); w = 颜色(255, 255, 255);"
      "p = 创建平面(60, 40, c); 操作实体(p, 坐标, 120, 200, 显示); 操作平面(p, 边界色, w);"
      "操作图片(" +
      strip + ", 播放, 帧数, 2); 等待(300); 操作实体(p, 坐标, 300, 200);";
  ASSERT_EQ(scripts->LoadScripts(ScriptValue::Text("脚本开始 demo();\r\n" + body + "\r\n脚本结束;\r\n")), 1);
  auto tickUntil = [&](std::uint32_t until) {
    for (std::uint32_t t = w.source.tick + 10; t <= until; t += 10) {
      w.source.tick = t;
      SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
    }
  };
  tickUntil(1000);
  EXPECT_EQ(scripts->RunScriptByName(ScriptValue::Text("demo"), ScriptValue()), SR_WAIT);

  tickUntil(1200);  // before the wait ends: the plane stands at its first place
  EXPECT_EQ(scripts->GetRunningCount(), 1);
  EXPECT_TRUE(Near(BackPixel(scene, 120, 200), 0xFF0000u));
  EXPECT_TRUE(Near(BackPixel(scene, 120 - 30, 200), 0xFFFFFFu));  // its left border

  tickUntil(2000);
  EXPECT_EQ(scripts->GetRunningCount(), 0);
  EXPECT_TRUE(Near(BackPixel(scene, 300, 200), 0xFF0000u));
  EXPECT_FALSE(Near(BackPixel(scene, 120, 200), 0xFF0000u));  // the old place shows the backdrop again
  EXPECT_EQ(FrameAnimation::Of(scene.strip)->GetFrame(), 2);
  EXPECT_TRUE(Near(BackPixel(scene, 80, 80), kStripColors[2] & 0xFFFFFF));
  UpdateWindow(host.hwnd);

  EXPECT_TRUE(SaveWindowScreenshot(host.hwnd, "script_demo_scene.png"));
  DestroyWindow(host.hwnd);
}

}  // namespace
