// The engine facade and base class of every scene: owns the kernel (and through it the
// canvas), the frame buffers that the host view paints from, frame pacing, the frame-time
// ring and the routing of the host's input to the input control. The host view calls it
// on attachment, screen set-up, table entry, timer ticks, paint, resize, input and
// destruction. Parts of the engine that come later (the input control, the script host,
// the default font) are reached through virtual operations. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas.h"
#include "engine/controls/console_commands.h"
#include "engine/controls/input_ports.h"
#include "engine/controls/popup.h"
#include "engine/engine_object.h"
#include "engine/game_kernel.h"
#include "engine/message_pump.h"

namespace engine {

// The root control's logic object: receives the host's input in logical coordinates.
// The real input control derives from it; every handler does nothing here.
class InputControlBase : public CoreObject {
 public:
  virtual void OnMouseMove(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnMouseWheel(int x, int y, int delta, std::uint32_t flags) { (void)x, (void)y, (void)delta, (void)flags; }
  virtual void OnMButtonUp(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnMButtonDown(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnLButtonUp(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnLButtonDown(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnRButtonUp(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnRButtonDown(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) { (void)key, (void)repeat, (void)flags; }
  virtual void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) { (void)key, (void)repeat, (void)flags; }
  virtual void OnTick(std::uint32_t timerId) { (void)timerId; }
  // Held buttons are released and the pointer parked off screen.
  virtual void ReleasePointer() {}
};

// The facade's buffers: back (the canvas draws into it), overlay (diagnostics over the
// frame) and stretch (a window whose size differs from the logical size). Contexts are
// opaque handles.
class FrameBuffers {
 public:
  enum Which { kNone, kBack, kOverlay, kStretch };
  virtual ~FrameBuffers() = default;
  virtual void CreateBackBuffers(void* context, int width, int height) = 0;
  virtual void* BackContext() = 0;
  virtual void CreateStretchBuffer(void* context, int width, int height) = 0;
  // Copies the back buffer into the overlay and draws "FCT:%d" and the outlines asked for.
  virtual void DrawOverlay(bool fps, int averageFrameTime, bool outlines, const std::vector<ClipRect>& rects) = 0;
  virtual void Stretch(Which from, int logicalWidth, int logicalHeight, int deviceWidth, int deviceHeight) = 0;
  virtual void Paint(void* context, Which which, int deviceWidth, int deviceHeight) = 0;
  virtual void Destroy() = 0;
};

// What the facade needs of its host view and the application window.
class EngineHost {
 public:
  virtual ~EngineHost() = default;
  virtual void KillTimers() = 0;
  virtual bool IsMainWindowVisible() = 0;
  // The console's "/endgame": WM_QUIT to the application's main window.
  virtual void EndGame() {}
};

struct FacadeSettings {
  std::int32_t edgeScrollStep = 5;
  std::int32_t fixedLogicalSize = 0;
  std::int32_t logicalWidth = 0, logicalHeight = 0;
  std::int32_t deviceWidth = 0, deviceHeight = 0;
};

// The canvas's hit test for the input control.
class CanvasPointerHitTest : public PointerHitTest {
 public:
  explicit CanvasPointerHitTest(Canvas& canvas) : canvas_(canvas) {}
  std::uint32_t HitTest(int x, int y) override { return canvas_.HitTest(x, y); }

 private:
  Canvas& canvas_;
};

class CZovuVozi : public CoreObject, public SceneCommandSink, public ConsoleTarget, public PopupBuilder {
 public:
  static constexpr std::uint32_t kAttachedFrameInterval = 30;

  // The canvas's back buffer and images stay with the caller's choice of canvas.
  CZovuVozi(std::unique_ptr<Canvas> canvas, std::unique_ptr<FrameBuffers> buffers,
            EngineClock& clock = EngineClock::Process(), GameLog& log = GameLog::Process());
  ~CZovuVozi() override;
  CZovuVozi(const CZovuVozi&) = delete;
  CZovuVozi& operator=(const CZovuVozi&) = delete;

  // Scene slots.
  virtual int CanAttach() { return 1; }
  virtual void InitSettings();
  virtual void OnAttachView() {}
  virtual void OnScreenReady() {}
  virtual void LoadResources() {}
  virtual void InitGameData() {}
  virtual void OnGameStart() {}
  virtual void OnTimer(std::uint32_t timerId) { (void)timerId; }
  int OnCommand(std::uint32_t code, void* data, std::uint32_t target) override;
  virtual void OnShutdown() {}
  virtual void OnLayout() {}
  virtual void OnFrame() {}
  virtual void SetDefaultFont() {}
  virtual void OnPointerLeave();
  virtual void OnPointerEnter() {}
  virtual int OnSize(void* context, int width, int height);
  virtual void OnDrawOverlay() {}
  virtual void CreateScriptHost() {}
  // The root input control; the kernel owns what this returns. None: input goes nowhere.
  // The default is the engine's InputControl on the canvas's hit test.
  virtual InputControlBase* CreateInputControl();
  virtual int TakeFrameDrawn() { return canvas_->TakeFrameDrawn(); }

  // Host input (ignored until the screen is set up).
  virtual void OnMouseMove(std::uint32_t flags, int x, int y);
  virtual void OnMouseWheel(std::uint32_t flags, int delta, int x, int y);
  virtual void OnMButtonUp(std::uint32_t flags, int x, int y);
  virtual void OnMButtonDown(std::uint32_t flags, int x, int y);
  virtual void OnLButtonUp(std::uint32_t flags, int x, int y);
  virtual void OnLButtonDown(std::uint32_t flags, int x, int y);
  virtual void OnRButtonUp(std::uint32_t flags, int x, int y);
  virtual void OnRButtonDown(std::uint32_t flags, int x, int y);
  virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags);
  virtual void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags);
  virtual void OnHoverTick(std::uint32_t timerId);

  // Life cycle and frames.
  void InitZovuVozi();
  void InitScreen(void* context, int width, int height);
  int CreateBackBuffers(void* context, int width, int height);
  void CreateStretchBuffer(void* context, int width, int height);
  int IsFrameDue() { return kernel_.IsFrameDue(); }
  void SetFrameInterval(std::uint32_t ms);
  std::size_t PumpMessages() { return pump_.PumpMessages(); }
  // One render tick of the host's 1 ms timer; true when a frame was due (the host then
  // invalidates its device rectangle).
  bool RenderTick();
  void Present();
  int DrawOverlay();
  int Paint(void* context);
  void Shutdown();
  void Trace(const char* text);

  // Console commands (1 when the text was one) and popups. Popups need the control host
  // (planes, sounds, animation services); without it they are refused with 0.
  virtual int HandleConsoleCommand(const char* text) { return RunConsoleCommand(*this, text); }
  void OnHiddenCommand() override {}
  void ShowSystemInfo() override;
  void ShowScreenInfo() override;
  // Kernel counts; the resource and script counts stay 0 unless a scene adds them.
  virtual SystemStats GetSystemStats();
  int BuildPopup(PopupRequest& request) override;
  std::uint32_t ShowPopup(const char* text, std::int32_t mode, std::int32_t duration, std::int32_t x, std::int32_t y,
                          std::int32_t width, std::int32_t height, std::uint32_t firstCode, std::uint32_t secondCode,
                          std::uint32_t target);
  // A popup button created with its click message {code, no data, target}; null without
  // the control host.
  PopupButton* CreatePopupButton(std::uint32_t code, std::uint32_t target, std::int32_t x, std::int32_t y,
                                 std::int32_t width, std::int32_t height, int shown) {
    return controlHost_ ? engine::CreatePopupButton(*controlHost_, code, target, x, y, width, height, shown) : nullptr;
  }
  // EM_POPUP_TEXT: one "确定" button, 1000 ms, centred, 100 x 80, no codes, no target.
  std::uint32_t ShowTextPopup(const char* text);
  void SetControlHost(ControlHost* host) { controlHost_ = host; }
  ControlHost* GetControlHost() const { return controlHost_; }
  // The system cursors the default input control applies (none: cursors are not set).
  void SetCursorPort(CursorPort* cursors) { cursors_ = cursors; }
  void SetLogSwitch(bool on) override { SetLogOn(on); }
  void SetFpsOverlay(bool on) override { fpsOverlay_ = on; }
  void SetFullScreenRedraw(bool on) override { canvas_->SetFullScreenRedraw(on ? 1 : 0); }
  void SetDirtyRectOverlay(bool on) override { outlineOverlay_ = on; }
  void EndGame() override {
    if (host_) host_->EndGame();
  }
  bool IsLogOn() const { return logOn_; }
  bool IsFpsOverlayOn() const { return fpsOverlay_; }
  bool IsDirtyRectOverlayOn() const { return outlineOverlay_; }

  void RecordFrameTime(std::uint32_t ms);
  std::int32_t GetAverageFrameTime() const { return averageFrameTime_; }
  void SetHost(EngineHost* host) { host_ = host; }
  void SetWindowOrigin(int x, int y) { originX_ = x, originY_ = y; }
  void SetLogOn(bool on) { logOn_ = on; pump_.SetTraceOn(on); }
  void SetOverlays(bool fps, bool outlines) { fpsOverlay_ = fps, outlineOverlay_ = outlines; }
  FacadeSettings& Settings() { return settings_; }
  bool IsInitialised() const { return initialised_; }
  FrameBuffers::Which Presented() const { return presented_; }
  ClipRect GetDeviceRect() const { return {0, 0, settings_.deviceWidth, settings_.deviceHeight}; }
  GameKernel& GetKernel() { return kernel_; }
  Canvas& GetCanvas() { return *canvas_; }
  InputControlBase* GetRootInput() const { return input_; }
  MessagePump& Pump() { return pump_; }
  FrameBuffers& Buffers() { return *buffers_; }

 private:
  bool ScalesPointer() const { return settings_.logicalWidth != settings_.deviceWidth; }

  FacadeSettings settings_;
  int originX_ = 0, originY_ = 0;
  std::int32_t averageFrameTime_ = 0;
  Canvas* canvas_;  // owned by the kernel
  GameKernel kernel_;
  MessagePump pump_;
  std::unique_ptr<FrameBuffers> buffers_;
  EngineHost* host_ = nullptr;
  GameLog& log_;
  FrameBuffers::Which presented_ = FrameBuffers::kNone;
  std::uint32_t frameInterval_ = 0;
  bool fpsOverlay_ = false, outlineOverlay_ = false;
  bool initialised_ = false;
  bool logOn_ = false;
  std::vector<std::uint32_t> pendingEntities_;
  InputControlBase* input_ = nullptr;
  CanvasPointerHitTest hitTest_;
  CursorPort* cursors_ = nullptr;
  ControlHost* controlHost_ = nullptr;
  std::array<std::uint32_t, 100> frameTimes_{};
  std::uint32_t frameIndex_ = 0;
};

}  // namespace engine
