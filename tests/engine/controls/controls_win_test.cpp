// A button drawn by the engine in a real window: a synthesized click on it travels from
// the window procedure through the facade and the input control to the button, whose
// click message reaches the scene on the next render tick. Screenshots before and after.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/controls/advanced_button.h"
#include "engine/controls/cursor_win.h"
#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "engine/facade.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/host_window.h"
#include "tests/support/screenshot.h"

namespace {

constexpr int kW = 320, kH = 200;
// Timer id whose WM_TIMER runs the scene's RenderTick; KillTimers removes this timer from the
// window.
constexpr UINT_PTR kRenderTimer = 1;

// A plane's picture in a 32-bit top-down DIB section, drawn with GDI.
class DibPlane : public engine::PlanePort {
 public:
  // The memory context is made compatible with the screen DC and is w x h, so each plane entity
  // owns a bitmap exactly its own size.
  DibPlane(int w, int h) : dib_(GetDC(nullptr), w, h) {}
  // Kept public so PlaneReader can report it as the content's colour when the canvas asks about
  // this plane.
  void SetBlitColorKey(std::uint32_t c) override { key = c; }
  void Clear() override { dib_.Fill(0); }
  // Fills the whole bitmap with one colour; the brush is deleted right after, so no GDI object
  // survives the call.
  void SetBackColor(std::uint32_t c) override {
    HBRUSH brush = CreateSolidBrush(c);
    RECT all{0, 0, dib_.width, dib_.height};
    FillRect(dib_.dc, &all, brush);
    DeleteObject(brush);
  }
  void DrawImage(const engine::ImageRegion&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, double, double,
                 std::uint32_t) override {}
  void DrawBorder(std::uint32_t c) override {
    HBRUSH brush = CreateSolidBrush(c);
    RECT all{0, 0, dib_.width, dib_.height};
    FrameRect(dib_.dc, &all, brush);
    DeleteObject(brush);
  }
  void SetTextColor(std::uint32_t c) override { textColor_ = c; }
  // A transparent background mode changes only the glyph pixels and leaves the back colour around
  // the text as it was.
  void DrawText(std::int32_t x, std::int32_t y, const char* text) override {
    SetBkMode(dib_.dc, TRANSPARENT);
    ::SetTextColor(dib_.dc, textColor_);
    TextOutA(dib_.dc, x, y, text, lstrlenA(text));
    // GDI may batch drawing, so it is flushed before the DIB bits are touched directly; without
    // the flush the alpha pass could run before the text lands.
    GdiFlush();
    // GDI leaves alpha 0: the plane is opaque.
    auto* p = static_cast<std::uint8_t*>(dib_.bits);
    // Byte 3 of each 4-byte pixel is alpha in a 32-bit DIB, and every pixel is set opaque, not
    // only those under the text, because GDI fills and text leave alpha at 0.
    for (int i = 0; i < dib_.width * dib_.height; ++i) p[i * 4 + 3] = 255;
  }
  void AttachRenderer(bool) override {}
  void FitToText(const char*) override {}
  void ResizeBuffer(std::int32_t, std::int32_t) override {}
  std::int32_t BufferWidth() const override { return dib_.width; }
  std::int32_t BufferHeight() const override { return dib_.height; }
  // Centres the text in the plane: on a 120-wide plane, text 20 pixels wide gets x = (120 - 20) /
  // 2 = 50; the margin arguments are ignored.
  engine::LabelFit FitLabel(const char* text, std::int32_t, std::int32_t, std::int32_t) override {
    SIZE size{};
    GetTextExtentPoint32A(dib_.dc, text, lstrlenA(text), &size);
    return {text, (dib_.width - size.cx) / 2, (dib_.height - size.cy) / 2};
  }
  // Read by PlaneReader so the canvas blends straight from the DIB memory, with no copy.
  const std::uint8_t* Pixels() const { return static_cast<const std::uint8_t*>(dib_.bits); }
  int Width() const { return dib_.width; }
  int Height() const { return dib_.height; }
  std::uint32_t key = engine::kNoColor;

 private:
  engine_test::MemoryContext dib_;
  std::uint32_t textColor_ = 0;
};

class PlaneReader : public engine::ContentReader {
 public:
  // The content pointer must be a DibPlane, which holds because WindowHost::CreatePlane stores one
  // as each plane entity's kind data; the view is reset first so no field from an earlier call
  // lingers, and the call always reports success.
  bool Describe(void* content, std::uint32_t, engine::ContentView& out) override {
    auto* plane = static_cast<DibPlane*>(content);
    out = engine::ContentView{};
    out.kind = engine::KIND_PLANE;
    out.pixels = plane->Pixels();
    out.width = plane->Width();
    out.height = plane->Height();
    out.color = plane->key;
    return true;
  }
};

// The engine scene, wired to the GDI back buffer and frame buffers and to this file's plane
// reader; every command that reaches it is recorded, so the test can see which codes arrived and
// when.
class Scene : public engine::CZovuVozi {
 public:
  Scene(engine::ContentReader* reader, engine::EngineClock& clock, engine::GameLog& log)
      : CZovuVozi(std::make_unique<engine::Canvas>(nullptr, reader, std::make_unique<engine::GdiBackBuffer>()),
                  std::make_unique<engine::GdiFrameBuffers>(), clock, log) {}
  std::vector<std::uint32_t> commands;
  int OnCommand(std::uint32_t code, void*, std::uint32_t) override {
    commands.push_back(code);
    return 1;
  }
};

class WindowHost : public engine::ControlHost, public engine::EngineHost {
 public:
  explicit WindowHost(Scene& s) : scene(s) {}
  Scene& scene;
  HWND hwnd = nullptr;
  // Keyed by entity id; the unique_ptr keeps each DibPlane at a fixed address while the map grows,
  // because the entity holds only a raw pointer to it.
  std::map<std::uint32_t, std::unique_ptr<DibPlane>> planes;

  engine::GameKernel& Kernel() override { return scene.GetKernel(); }
  engine::Entity* CreatePlane(int layer, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t,
                              const char*) override {
    engine::Entity* e = Kernel().CreateEntity(engine::KIND_PLANE, x, y, w, h, 0, 1, 1, 1.0);
    // Assigning through operator[] replaces any plane left under an id that is used again.
    auto& plane = planes[e->GetId()] = std::make_unique<DibPlane>(w, h);
    e->SetKindData(plane.get(), 0);
    e->AddToLayer(&scene.GetCanvas(), layer);
    return e;
  }
  engine::PlanePort* PlaneOf(std::uint32_t id) override {
    auto it = planes.find(id);
    // A plane whose entity has been deleted stays in the map but is no longer handed out, so
    // controls cannot draw on a removed entity.
    return it == planes.end() || !Kernel().FindEntity(id) ? nullptr : it->second.get();
  }
  engine::FramePort* FramesOf(std::uint32_t) override { return nullptr; }
  engine::Entity* CreateImageEntity(int, const engine::ImageRegion&, std::int32_t, std::int32_t,
                                    std::uint32_t) override {
    return nullptr;
  }
  engine::ImageRegion GetImageFrameByName(const char*, std::int32_t) override { return {}; }
  engine::SoundPort* Sound() override { return nullptr; }
  std::int32_t FontSize() override { return 12; }
  std::int32_t ViewWidth() override { return kW; }
  std::int32_t ViewHeight() override { return kH; }
  void KillTimers() override { KillTimer(hwnd, kRenderTimer); }
  bool IsMainWindowVisible() override { return IsWindowVisible(hwnd) != FALSE; }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The host pointer is stored in GWLP_USERDATA only after the window is created, so messages
    // that arrive before that, or before the scene is initialised, go to the default procedure.
    auto* self = reinterpret_cast<WindowHost*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->scene.IsInitialised()) return DefWindowProcA(hwnd, msg, wp, lp);
    Scene& s = self->scene;
    // The casts to short sign-extend the 16-bit halves, so a pointer left of or above the client
    // area gives negative coordinates instead of values near 65535.
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    const auto flags = static_cast<std::uint32_t>(wp);
    switch (msg) {
      case WM_TIMER:
        // The window is repainted only when the tick reports a change; FALSE keeps the background
        // from being erased before WM_PAINT.
        if (wp == kRenderTimer && s.RenderTick()) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // The scene copies its frame to the window DC between BeginPaint and EndPaint, which
        // validates the dirty region.
        s.Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_MOUSEMOVE:
        s.OnMouseMove(flags, x, y);
        return 0;
      case WM_LBUTTONDOWN:
        s.OnLButtonDown(flags, x, y);
        return 0;
      case WM_LBUTTONUP:
        s.OnLButtonUp(flags, x, y);
        return 0;
      default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
  }
};

// Dispatches everything queued without blocking, so a frame ends only when no message is waiting.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The back buffer's pixel as a COLORREF.
COLORREF BackPixel(Scene& scene, int x, int y) {
  // Reads the engine's back buffer instead of the screen, so the result does not depend on the
  // window being uncovered; GetPixel returns 0x00BBGGRR.
  return GetPixel(static_cast<HDC>(scene.Buffers().BackContext()), x, y);
}

// Within the blender's rounding.
bool Near(COLORREF a, COLORREF b) {
  // Absolute difference per channel; a tolerance of 2 on each of red, green and blue allows for
  // blend rounding.
  auto d = [](int u, int v) { return u > v ? u - v : v - u; };
  return d(GetRValue(a), GetRValue(b)) <= 2 && d(GetGValue(a), GetGValue(b)) <= 2 && d(GetBValue(a), GetBValue(b)) <= 2;
}

TEST(ControlsWindow, SynthesizedClickReachesTheButtonsClickMessage) {
  engine_test::FakeClockSource source;
  // The clock reads the fake source, so each frame sees exactly the tick that frame() stores
  // there.
  engine::EngineClock clock(source, 1);
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  // Log output goes to memory with a fixed time, so the test writes no files and has no timing
  // dependence.
  engine::GameLog log(time, appender, "/exe/");
  PlaneReader reader;
  Scene scene(&reader, clock, log);
  WindowHost host(scene);
  engine::SystemCursors cursors;
  host.hwnd = engine_test::CreateClientWindow("ControlsHostView", WindowHost::Proc, "controls", kW, kH);
  ASSERT_NE(host.hwnd, nullptr);
  // From here on Proc can find the host; until then every message falls through to DefWindowProcA.
  SetWindowLongPtrA(host.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
  ShowWindow(host.hwnd, SW_SHOW);

  scene.SetHost(&host);
  scene.SetControlHost(&host);
  scene.SetCursorPort(&cursors);
  // Checked before any Init call, since the facade must accept the host and control host set just
  // above.
  ASSERT_TRUE(scene.CanAttach());
  scene.InitSettings();
  scene.InitZovuVozi();
  // As a COLORREF, 0x00402010 is red 0x10, green 0x20 and blue 0x40, which is what the corner
  // pixel is checked against after the first frame.
  scene.GetCanvas().SetBackgroundColor(0x00402010);
  HDC dc = GetDC(host.hwnd);
  // The window DC is needed only while the screen is set up and is released at once.
  scene.InitScreen(dc, kW, kH);
  ReleaseDC(host.hwnd, dc);
  // The timer may also fire during Pump, but frame() sends WM_TIMER itself, so no frame waits on a
  // real timer.
  SetTimer(host.hwnd, kRenderTimer, 1, nullptr);

  engine::GameKernel& kernel = scene.GetKernel();
  // The button is attached to the kernel before Create; 777 is the command code the test later
  // expects in scene.commands after the click.
  auto* button = new engine::AdvancedButton(host);
  kernel.AttachObject(button);
  button->SetTransparentColor(engine::kNoColor);
  ASSERT_EQ(button->Create(0, 777, nullptr, 160, 100, 120, 40, 1), 1);
  button->SetBackColor(RGB(0x69, 0xC0, 0x3F), 0);
  button->SetBorderColor(0, 0);
  button->SetTextColor(RGB(255, 255, 255), 0);
  button->FitText("OK", 0, 0, 1, 0);

  // One frame: set the clock, run RenderTick synchronously through Proc, force the resulting
  // WM_PAINT with UpdateWindow, then drain whatever else was queued.
  auto frame = [&](std::uint32_t t) {
    source.tick = t;
    SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
    UpdateWindow(host.hwnd);
    Pump();
  };
  const COLORREF green = RGB(0x69, 0xC0, 0x3F);
  frame(1000);
  // Inside the button, left of its label; a new button draws as hovered (its first state).
  EXPECT_TRUE(Near(BackPixel(scene, 110, 100), green));
  EXPECT_EQ(BackPixel(scene, 10, 10), RGB(0x10, 0x20, 0x40));
  SaveWindowScreenshot(host.hwnd, "controls_button_new.png");

  // The move comes first so the input control knows the hovered button before the press;
  // SendMessageA runs Proc synchronously for each message.
  SendMessageA(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(160, 100));
  SendMessageA(host.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 100));
  SendMessageA(host.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(160, 100));
  EXPECT_TRUE(scene.commands.empty());  // queued until the next render tick
  frame(1100);
  EXPECT_EQ(scene.commands, std::vector<std::uint32_t>{777});
  EXPECT_TRUE(Near(BackPixel(scene, 110, 100), green));  // released over it: alpha 1.0
  SaveWindowScreenshot(host.hwnd, "controls_button_clicked.png");

  // (10, 10) is background, outside the button, so this press and release hit nothing.
  SendMessageA(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  SendMessageA(host.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageA(host.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  frame(1200);
  EXPECT_EQ(scene.commands.size(), 1u);              // a click beside the button is no click on it
  const COLORREF left = BackPixel(scene, 110, 100);  // left: alpha 0.8 over the background
  EXPECT_FALSE(Near(left, green));
  // At alpha 0.8 green comes out near 0.8 × 0xC0 + 0.2 × 0x20 = 0xA0: above 0x90, yet 0x20 away
  // from the button's green, so Near fails.
  EXPECT_GT(GetGValue(left), 0x90);
  SaveWindowScreenshot(host.hwnd, "controls_button_left.png");

  // Host callbacks such as KillTimers and IsMainWindowVisible take hwnd, so the window is
  // destroyed only after the scene has shut down.
  scene.Shutdown();
  DestroyWindow(host.hwnd);
}

}  // namespace
