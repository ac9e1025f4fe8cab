// A window of the test's own that keeps the table view's side of the host contract:
// attachment, screen set-up and table entry, render and hover timers, paint, input and
// destruction.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/facade_platform_win.h"
#include "engine/facade.h"
#include "tests/engine/facade_fakes.h"
#include "tests/engine/host_window.h"

namespace engine_test {

// Timer ids the window procedure routes on: the render id runs RenderTick, the hover id goes to
// OnHoverTick, and any other id reaches OnTimer.
constexpr UINT_PTR kRenderTimer = 1, kHoverTimer = 2;

// The host view: the window procedure keeps the contract.
class HostView : public TestHostView {
 public:
  // Null until Create succeeds; Attach, EnterTable and the timer methods all use it, so Create
  // must come first.
  HWND hwnd = nullptr;

  // The HostView is found through GWLP_USERDATA. Until Create stores it, and while no scene is
  // attached, every message goes to DefWindowProcA.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<HostView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->scene) return DefWindowProcA(hwnd, msg, wp, lp);
    engine::CZovuVozi& s = *self->scene;
    // The casts through short keep the sign of coordinates left of or above the client area, so a
    // low word of 0xFFFB becomes -5 rather than 65531.
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    const auto flags = static_cast<std::uint32_t>(wp);
    switch (msg) {
      case WM_TIMER:
        if (wp == kRenderTimer) {
          // Only a frame that RenderTick reports drawn invalidates the window. FALSE skips erasing
          // the background, and the WM_PAINT that follows calls Paint.
          if (s.RenderTick()) InvalidateRect(hwnd, nullptr, FALSE);
        } else if (wp == kHoverTimer) {
          s.OnHoverTick(static_cast<std::uint32_t>(wp));
        } else {
          s.OnTimer(static_cast<std::uint32_t>(wp));
        }
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint bracket Paint so the update region is validated; without them
        // Windows keeps sending WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        s.Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_MOUSEMOVE:
        // Input is dropped until the scene is initialised, so messages arriving between Attach and
        // table entry never reach it.
        if (s.IsInitialised()) s.OnMouseMove(flags, x, y);
        return 0;
      case WM_LBUTTONDOWN:
        if (s.IsInitialised()) s.OnLButtonDown(flags, x, y);
        return 0;
      case WM_LBUTTONUP:
        if (s.IsInitialised()) s.OnLButtonUp(flags, x, y);
        return 0;
      case WM_KEYDOWN:
        if (s.IsInitialised()) s.OnKeyDown(static_cast<std::uint32_t>(wp), LOWORD(lp), HIWORD(lp));
        return 0;
      case WM_DESTROY:
        s.Shutdown();
        return 0;
      default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
  }

  bool Create(int width, int height, const char* className = "EngineHostView") {
    // The view pointer is stored only after the window exists, so messages sent during creation
    // take the DefWindowProcA path. On failure nothing is stored and false is returned.
    hwnd = CreateClientWindow(className, Proc, "engine host", width, height);
    if (!hwnd) return false;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(hwnd, SW_SHOW);
    return true;
  }
  // The platform set-up on this window, then the attachment.
  bool Attach(engine::CZovuVozi& s) {
    // The scene is bound to this window's platform before the base attachment runs.
    engine::UseWindowsPlatform(s, hwnd);
    return TestHostView::Attach(s);
  }
  void EnterTable() {
    // The device context is borrowed only for table entry. The client rect's right and bottom are
    // its width and height because its origin is 0,0.
    HDC dc = GetDC(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    TestHostView::EnterTable(dc, client.right, client.bottom);
    ReleaseDC(hwnd, dc);
    // The client origin in screen coordinates is handed to the scene, which uses it when placing
    // the cursor on screen.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    scene->SetWindowOrigin(origin.x, origin.y);
  }
  void StartTimers() override {
    // The 1 ms render timer fires as often as Windows allows, and RenderTick decides whether a
    // frame is due. The hover timer fires every 100 ms.
    SetTimer(hwnd, kRenderTimer, 1, nullptr);
    SetTimer(hwnd, kHoverTimer, 100, nullptr);
  }
  void KillTimers() override {
    TestHostView::KillTimers();
    KillTimer(hwnd, kRenderTimer);
    KillTimer(hwnd, kHoverTimer);
  }
  bool IsMainWindowVisible() override { return IsWindowVisible(hwnd) != FALSE; }
};

}  // namespace engine_test
