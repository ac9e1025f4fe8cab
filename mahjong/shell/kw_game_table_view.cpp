/*
 * Attaches an engine scene to this window and runs it in two phases: InitScreen builds the
 * engine's screen from the window's DC and client size, and OnTableEntered starts the render and
 * hover timers and the game data. Rendering takes one of two paths, chosen by the kernel clock's
 * mode. In mode 1 a 1 ms window timer reaches OnTimer and RenderTick; otherwise a 5 ms timer
 * procedure finds the view from its handle and runs ProcedureTick. Either way, a finished frame
 * invalidates the scene's device rectangle and OnPaint lets the scene draw it. The flags entered_,
 * screenReady_, destroyed_ and resizing_ gate every entry point, so late messages skip the scene.
 */
#include "mahjong/shell/kw_game_table_view.h"

#include "engine/controls/input_control.h"
#include "engine/facade_platform_win.h"
#include "engine/resources/resource_manager.h"
#include "framework/messages.h"

namespace {

constexpr UINT kFirstKeyMessage = 0x100, kLastKeyMessage = 0x108;  // WM_KEYDOWN to WM_SYSDEADCHAR

}  // namespace

CKWGameTableView::~CKWGameTableView() { Destroy(); }  // while this class's handlers still exist

int CKWGameTableView::AttachScene(engine::CZovuVozi* scene) {
  // A refused or null scene returns 0 and leaves scene_ as it was.
  if (!scene || !scene->CanAttach()) return 0;
  scene_ = scene;
  // Sounds and cursors bind to the program's top window before the engine makes its parts.
  engine::UseWindowsPlatform(*scene, Handle() ? GetAncestor(Handle(), GA_ROOT) : nullptr);
  // The scene gets this view as its host before its settings, attach hook and engine
  // initialisation run.
  scene->SetHost(this);
  scene->InitSettings();
  scene->OnAttachView();
  scene->InitZovuVozi();
  return 1;
}

void CKWGameTableView::SetAttachMode(int mode) {
  // After entry the mode is fixed, because OnInitialUpdate and OnTableEntered have already acted
  // on it.
  if (!entered_) attachMode_ = mode;
}

void CKWGameTableView::InitScreen() {
  // Both OnInitialUpdate and OnTableEntered may call this, and the guards make every call after
  // the first, or one without a scene or window, return without effect.
  if (!scene_ || entered_ || screenReady_ || destroyed_ || !Handle()) return;
  HDC dc = GetWindowDC(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  // The client rectangle starts at 0,0, so right and bottom are the width and height.
  StoreClientSize(client.right, client.bottom);
  scene_->InitScreen(dc, client.right, client.bottom);
  StoreWindowOrigin();
  scene_->OnScreenReady();
  scene_->LoadResources();
  // The window DC is held across screen setup and resource loading and released only afterwards.
  ReleaseDC(Handle(), dc);
  screenReady_ = true;
}

void CKWGameTableView::OnInitialUpdate() {
  // Mode 1 sets up the screen here, while mode 0 waits for OnTableEntered.
  if (attachMode_ == 1) InitScreen();
}

void CKWGameTableView::StoreWindowOrigin() {
  POINT origin{0, 0};
  // Converts the client area's 0,0 to screen coordinates, so a client area starting at screen
  // point 200,150 gives the scene 200,150.
  ClientToScreen(Handle(), &origin);
  scene_->SetWindowOrigin(origin.x, origin.y);
}

LRESULT CKWGameTableView::OnTableEntered() {
  // A second WM_TABLE_ENTERED returns here, so the timers and game start never run twice.
  if (!scene_ || destroyed_ || entered_) return 0;
  if (attachMode_ == 0) InitScreen();
  // SetTimer answers a window timer's id, which is 0 here: it tells nothing.
  if (scene_->GetKernel().Clock().GetMode() == 1)
    SetTimer(Handle(), kRenderTimer, kRenderMs, nullptr);
  else
    SetTimer(Handle(), kRenderTimer, kProcedureRenderMs, RenderProcedure);
  renderRunning_ = true;
  hoverTimer_ = static_cast<UINT_PTR>(scene_->GetResourceManager().NewTimerId());
  // The hover flag is set only if SetTimer succeeded, so KillTimers and GetHoverTimer ignore a
  // timer that never started.
  hoverRunning_ = SetTimer(Handle(), hoverTimer_, kHoverMs, nullptr) != 0;
  scene_->InitGameData();
  scene_->OnGameStart();
  entered_ = 1;
  if (attachMode_ == 1) scene_->OnLayout();
  return 0;
}

void CKWGameTableView::KillTimers() {
  if (!Handle()) return;
  if (renderRunning_) KillTimer(Handle(), kRenderTimer);
  if (hoverRunning_) KillTimer(Handle(), hoverTimer_);
  // Clearing both flags makes a second call, such as scene shutdown followed by OnDestroy, kill
  // nothing twice.
  renderRunning_ = hoverRunning_ = false;
}

bool CKWGameTableView::IsMainWindowVisible() {
  HWND top = Handle() ? GetAncestor(Handle(), GA_ROOT) : nullptr;
  return top && IsWindowVisible(top);
}

void CKWGameTableView::EndGame() {
  // WM_QUIT posted to the top-level window ends the thread's message loop once it is retrieved.
  if (HWND top = Handle() ? GetAncestor(Handle(), GA_ROOT) : nullptr) PostMessageA(top, WM_QUIT, 0, 0);
}

bool CKWGameTableView::TakesInput() const { return scene_ && scene_->IsInitialised() && !destroyed_ && !resizing_; }

bool CKWGameTableView::OnTimer(UINT_PTR id) {
  // Returns true even with no scene or after destruction, so the timer counts as handled without
  // reaching the scene.
  if (!scene_ || destroyed_) return true;
  // Timer 0 is the render tick only while the flag is set. Any other id that is not the hover
  // timer, such as the scene's own view timers, goes to scene->OnTimer.
  if (renderRunning_ && id == kRenderTimer) {
    RenderTick();
  } else if (hoverRunning_ && id == hoverTimer_) {
    HoverTick(id);
  } else {
    scene_->OnTimer(static_cast<std::uint32_t>(id));
  }
  return true;
}

void CKWGameTableView::RenderTick() {
  // Only a tick that reports a drawn frame invalidates the window.
  if (scene_->RenderTick()) FrameDone();
}

// The 5 ms path: the engine's steps advance on every tick, then the drain and, when due,
// a frame without stepping again.
void CKWGameTableView::ProcedureTick() {
  engine::GameKernel& kernel = scene_->GetKernel();
  // Kernel steps run only when work is pending, but messages are pumped on every 5 ms tick, even
  // when no frame is due.
  if (kernel.HasWork()) kernel.StepApplies();
  scene_->PumpMessages();
  if (!scene_->IsFrameDue()) return;
  engine::EngineClock& clock = kernel.Clock();
  const std::uint32_t t0 = clock.GetTime();
  scene_->OnFrame();
  scene_->Present();
  scene_->TakeFrameDrawn();
  // Unsigned subtraction gives the elapsed clock time even across a wrap; for example, 1000 before
  // and 1012 after records 12.
  scene_->RecordFrameTime(clock.GetTime() - t0);
  FrameDone();
}

void CKWGameTableView::FrameDone() {
  const engine::ClipRect device = scene_->GetDeviceRect();
  const RECT rect{device.left, device.top, device.right, device.bottom};
  // FALSE leaves the background unerased before the scene paints over the rectangle.
  InvalidateRect(Handle(), &rect, FALSE);
}

void CALLBACK CKWGameTableView::RenderProcedure(HWND hwnd, UINT, UINT_PTR, DWORD) {
  // A static timer procedure has no object, so the view is found from the window handle. The cast
  // yields null for any other window type.
  auto* view = dynamic_cast<CKWGameTableView*>(ui::Window::FromHandle(hwnd));
  if (view && view->scene_ && view->renderRunning_ && !view->destroyed_) view->ProcedureTick();
}

void CKWGameTableView::HoverTick(UINT_PTR id) {
  POINT cursor{};
  RECT window{};
  GetCursorPos(&cursor);
  GetWindowRect(Handle(), &window);
  // The window rectangle and the cursor are both in screen coordinates. Enter and leave fire once
  // per crossing, and hover ticks run only while inside.
  if (PtInRect(&window, cursor)) {
    if (!pointerInside_) {
      pointerInside_ = true;
      scene_->OnPointerEnter();
    }
    scene_->OnHoverTick(static_cast<std::uint32_t>(id));
  } else if (pointerInside_) {
    pointerInside_ = false;
    scene_->OnPointerLeave();
  }
}

bool CKWGameTableView::OnPaint() {
  // Until the engine's screen exists, the base view paints.
  if (!scene_ || !screenReady_) return CGameTableView::OnPaint();
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  scene_->Paint(dc);
  EndPaint(Handle(), &paint);
  return true;
}

void CKWGameTableView::OnSize(UINT type, int width, int height) {
  (void)type;
  StoreClientSize(width, height);
  if (!TakesInput()) return;
  // resizing_ makes TakesInput false, so input is held back while the scene resizes.
  resizing_ = true;
  HDC dc = GetDC(Handle());
  scene_->OnSize(dc, width, height);
  ReleaseDC(Handle(), dc);
  StoreWindowOrigin();
  if (entered_) scene_->OnLayout();
  resizing_ = false;
}

void CKWGameTableView::OnDestroy() {
  // The destroyed_ test keeps Shutdown to a single call.
  if (scene_ && !destroyed_) scene_->Shutdown();
  KillTimers();  // also when the scene's shutdown did not reach this view
  destroyed_ = true;
  CGameTableView::OnDestroy();
}

namespace {

using PointerSlot = void (engine::CZovuVozi::*)(std::uint32_t, int, int);
// Maps one mouse message to the scene method that receives it.
struct PointerRoute {
  UINT message;
  PointerSlot slot;
  bool extra;  // the wheel's company: not every view passes it on
};
// A double click is a left press.
constexpr PointerRoute kPointerRoutes[] = {
    {WM_MOUSEMOVE, &engine::CZovuVozi::OnMouseMove, false},
    {WM_LBUTTONDOWN, &engine::CZovuVozi::OnLButtonDown, false},
    {WM_LBUTTONUP, &engine::CZovuVozi::OnLButtonUp, false},
    {WM_RBUTTONDOWN, &engine::CZovuVozi::OnRButtonDown, false},
    {WM_RBUTTONUP, &engine::CZovuVozi::OnRButtonUp, false},
    {WM_LBUTTONDBLCLK, &engine::CZovuVozi::OnLButtonDown, true},
    {WM_MBUTTONDOWN, &engine::CZovuVozi::OnMButtonDown, true},
    {WM_MBUTTONUP, &engine::CZovuVozi::OnMButtonUp, true},
};

}  // namespace

bool CKWGameTableView::RouteMouse(UINT msg, WPARAM w, LPARAM l) {
  // Casting to short keeps negative coordinates; for example, LOWORD 0xFFF6 becomes -10.
  const int x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
  if (msg == WM_MOUSEWHEEL) {
    // Returning false sends the wheel on to the base window procedure.
    if (!ForwardsExtraMouse()) return false;
    POINT at{x, y};  // the wheel's position comes in screen coordinates
    ScreenToClient(Handle(), &at);
    scene_->OnMouseWheel(static_cast<std::uint32_t>(GET_KEYSTATE_WPARAM(w)), GET_WHEEL_DELTA_WPARAM(w), at.x, at.y);
    return true;
  }
  for (const PointerRoute& route : kPointerRoutes) {
    if (route.message != msg) continue;
    // A view that does not forward extra messages passes the double click and middle buttons to
    // the base procedure.
    if (route.extra && !ForwardsExtraMouse()) return false;
    (scene_->*route.slot)(static_cast<std::uint32_t>(w), x, y);
    return true;
  }
  return false;
}

LRESULT CKWGameTableView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_TABLE_ENTERED:
      return OnTableEntered();
    case WM_SETCURSOR:
      if (scene_ && !destroyed_) {
        if (auto* input = dynamic_cast<engine::InputControl*>(scene_->GetRootInput())) input->ApplyCursor();
        // While a scene is attached, the base window procedure is skipped.
        return FALSE;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (TakesInput()) {
        const auto key = static_cast<std::uint32_t>(w), repeat = static_cast<std::uint32_t>(LOWORD(l)),
                   flags = static_cast<std::uint32_t>(HIWORD(l));
        if (msg == WM_KEYDOWN)
          scene_->OnKeyDown(key, repeat, flags);
        else
          scene_->OnKeyUp(key, repeat, flags);
      }
      // Key messages always go to DefWindowProcA, whether or not the scene took them.
      return DefWindowProcA(Handle(), msg, w, l);
    default:
      if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // Only mouse messages the scene handled return 0; the rest fall through to the base.
        if (TakesInput() && RouteMouse(msg, w, l)) return 0;
      }
      break;
  }
  return CGameTableView::WindowProc(msg, w, l);
}

// A key aimed at one of this view's child windows reaches the view (and so the scene) as
// well; a key aimed at the view itself is left to its own way, or the scene would get it
// twice.
bool CKWGameTableView::PreTranslateMessage(MSG* msg) {
  if (msg->message >= kFirstKeyMessage && msg->message <= kLastKeyMessage && Handle() && msg->hwnd != Handle())
    SendMessageA(Handle(), msg->message, msg->wParam, msg->lParam);
  return CGameTableView::PreTranslateMessage(msg);
}
