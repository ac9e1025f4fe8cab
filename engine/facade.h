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
#include "engine/canvas_pointer_hit_test.h"
#include "engine/controls/console_commands.h"
#include "engine/controls/input_ports.h"
#include "engine/controls/popup.h"
#include "engine/engine_host.h"
#include "engine/engine_object.h"
#include "engine/frame_buffers.h"
#include "engine/game_kernel.h"
#include "engine/image_region_list.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/message_pump.h"
#include "engine/text_port.h"

class ScriptHost;

namespace engine {

class ResourceManager;
class FacadeControlHost;
class BUTTONFRAME;
class Plane;
class FrameAnimation;
class ParticleEmitter;

struct FacadeSettings {
  std::int32_t edgeScrollStep = 5;
  std::int32_t fixedLogicalSize = 0;
  std::int32_t logicalWidth = 0, logicalHeight = 0;
  std::int32_t deviceWidth = 0, deviceHeight = 0;
};

class CZovuVozi : public CoreObject,
                  public SceneCommandSink,
                  public EngineUiHandlers,
                  public ConsoleTarget,
                  public PopupBuilder {
 public:
  static constexpr std::uint32_t kAttachedFrameInterval = 30;
  static constexpr int kDone = 999999;

  // A canvas that draws the entity kinds, with its pictures from `images`.
  static std::unique_ptr<Canvas> MakeCanvas(ImageSource* images, std::unique_ptr<BackBufferPort> backBuffer);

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
  virtual void SetDefaultFont();
  virtual void OnPointerLeave();
  virtual void OnPointerEnter() {}
  virtual int OnSize(void* context, int width, int height);
  virtual void OnDrawOverlay() {}
  // The engine's script host, registered with the kernel on a control of its own and
  // handed to the resource manager, with its create, entity and resource built-ins on.
  // The answer is the resource group's switch result.
  virtual int CreateScriptHost();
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
  // (planes, sounds, animation services): the facade's own over its planes, frame
  // animations and sound player unless another was set; without one they are refused
  // with 0.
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
  virtual std::uint32_t ShowTextPopup(const char* text);
  // Null leaves the facade without a control host.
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
  void SetLogOn(bool on) {
    logOn_ = on;
    pump_.SetTraceOn(on);
  }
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

  // ---- Services of the scenes and the script built-ins (facade_*.cpp) ----
  // The process's resource manager unless another was given.
  ResourceManager& GetResourceManager();
  void SetResourceManager(ResourceManager* resources) { resources_ = resources; }
  // The shared text renderer: the resource manager's rich-text renderer from
  // InitZovuVozi on unless one was set before; none: text services do nothing.
  TextRenderer* GetTextRenderer() const { return text_; }
  void SetTextRenderer(TextRenderer* renderer) { text_ = renderer; }
  Entity* FindEntity(std::uint32_t id) { return kernel_.FindEntity(id); }
  // The script host the resource manager keeps; null before one is set or when the
  // manager keeps another kind of script loader.
  ScriptHost* GetScriptHost();
  void* NewMemBlock(std::size_t size, void (*release)(void*), int flag);

  // Entity creators: create, set up the kind, place in the layer. Null when refused.
  Entity* CreateImageEntity(int layer, int x, int y, std::uint32_t imageId, int sourceX, int sourceY, int width,
                            int height, const char* name, std::uint32_t backColor);
  // The same for a region (sizes of 0 or less from the image); the name is not used.
  Entity* CreateImageEntityEx(int layer, int x, int y, ImageRegion region, const char* name, std::uint32_t backColor);
  // A BUTTONFRAME of `places` button places drawn over the list's pieces (left end, right
  // end, middle piece), registered with the kernel on a control of its own that is bound
  // to the frame's entity; the kernel owns it. Null without the control host.
  BUTTONFRAME* CreateButtonFrame(std::int32_t places, const ImageRegionList* regions);
  Entity* CreateParticleEmitter(int layer, int x, int y, std::uint32_t imageId, int sourceX, int sourceY, int width,
                                int height, int ignored, ParticleFactoryFn factory, ParticleUpdateFn update,
                                const char* name);
  Entity* CreatePlane(int layer, int x, int y, int width, int height, std::uint32_t background, const char* name);
  Entity* CreateTrackEntity(int layer, int x, int y, TrackSegment* track, const char* name);

  // Showing and moving, with the pointer re-check.
  void ShowEntity(Entity* entity, int show);
  int MoveEntityTo(Entity* entity, int x, int y);
  int MoveEntityBy(Entity* entity, int dx, int dy);
  int IsPointerOver(const Entity* entity) const;
  void InvalidateScreen() { canvas_->InvalidateAll(); }
  void RedrawBackground() { canvas_->RefreshBackground(); }
  void SetFullScreenRedraw(int on) { canvas_->SetFullScreenRedraw(on); }

  // Entity and control links.
  ControlRecord* CreateControl(std::uint32_t entityId, std::uint32_t bindFlags) {
    return kernel_.CreateControl(entityId, bindFlags);
  }
  ControlRecord* NewControl() { return kernel_.NewControl(); }
  int BindControl(ControlRecord* record, Entity* entity, std::uint32_t bindFlags) {
    return kernel_.BindControl(record, entity, bindFlags);
  }
  int UnbindControl(std::uint32_t controlId) { return kernel_.UnbindControl(controlId); }
  std::uint32_t AttachChildById(std::uint32_t parentId, std::uint32_t childId, std::uint32_t flags) {
    return kernel_.AttachChildById(parentId, childId, flags);
  }
  std::uint32_t AttachChild(Entity* parent, Entity* child, std::uint32_t flags) {
    return kernel_.AttachChildEntity(parent, child, flags);
  }

  // Control services.
  void SetControlEvent(ControlRecord* record, std::uint32_t slot, std::uint32_t code);
  void SetControlReaction(ControlRecord* record, std::uint32_t slot, std::uint32_t base);
  void ShowControl(ControlRecord* record, int show);
  int MoveControlTo(ControlRecord* record, int x, int y);
  void SetControlHighlight(ControlRecord* record, int on);
  void BT_SetBackColor(ControlRecord* record, std::uint32_t color);
  void SetPointerEvent(std::uint32_t slot, std::uint32_t code, std::uint32_t target);
  void SetHoverDelay(std::uint32_t ms);
  PointerState GetPointerPos() const;

  // Pending entities.
  void AddPendingEntity(std::uint32_t entityId) { pendingEntities_.push_back(entityId); }
  void FlushPendingEntities();
  std::size_t GetPendingEntityCount() const { return pendingEntities_.size(); }

  // Animation requests: the Apply id, 0 when refused.
  std::uint32_t MoveEntityAnimated(Entity* entity, std::uint32_t awaited, int x, int y, int speed, int maxSpeed,
                                   int acceleration, double growth, int interval, std::uint32_t code, void* data,
                                   std::uint32_t target, int deleteAtEnd);
  std::uint32_t MoveEntityAtSpeed(Entity* entity, std::uint32_t awaited, int x, int y, int speed, int interval,
                                  std::uint32_t code, void* data, std::uint32_t target);
  std::uint32_t FadeEntity(Entity* entity, double step, double targetAlpha, std::uint32_t awaited, int interval,
                           std::uint32_t code, void* data, int deleteAtEnd, std::uint32_t target);
  std::uint32_t ResizeEntityAnimated(Entity* entity, int startWidth, int startHeight, int targetWidth, int targetHeight,
                                     int widthStep, int heightStep, std::uint32_t awaited, int interval,
                                     std::uint32_t code, void* data, std::uint32_t target);
  std::uint32_t PlayFrameAnimation(Entity* entity, int mode, int countOrTime, int startFrame, std::uint32_t awaited,
                                   std::uint32_t code, void* data, std::uint32_t target);
  std::uint32_t RunParticleEmitter(Entity* emitter, std::uint32_t awaited, std::uint32_t code, void* data,
                                   std::uint32_t flags);
  std::uint32_t PostDelayed(std::uint32_t delay, std::uint32_t code, void* data, std::uint32_t target,
                            std::uint32_t awaited);
  std::uint32_t PostAfterEvent(int interval, std::uint32_t code, void* data, std::uint32_t target,
                               std::uint32_t awaited);
  std::uint32_t DeleteEntityLater(Entity* entity, std::uint32_t awaited, std::uint32_t target, std::uint32_t code,
                                  void* data);
  std::uint32_t StartApply(std::uint32_t entityId, const ApplyParams& params, StepFn step, std::uint32_t awaited,
                           std::uint32_t flags, std::uint32_t wakeKey, std::int32_t priority) {
    return kernel_.CreateApply(entityId, params, step, awaited, flags, wakeKey, priority);
  }
  struct ApplyRequest {
    std::uint32_t entityId = 0;
    ApplyParams params;
    StepFn step = nullptr;
    std::uint32_t awaited = 0, flags = 0, wakeKey = 0;
    std::int32_t priority = 0;
  };
  std::uint32_t SubmitApply(const ApplyRequest& r) {
    return kernel_.SubmitApply(r.entityId, &r.params, r.step, r.awaited, r.flags, r.wakeKey, r.priority);
  }
  std::uint32_t NewEventId() { return kernel_.NewEventId(); }
  int IsEventPending(std::uint32_t eventId) const { return kernel_.IsEventPending(eventId) ? 1 : 0; }
  void StopEntityApplies(std::uint32_t entityId, std::int32_t level, int mode);
  int PauseApply(std::uint32_t applyId, std::uint32_t key);

  // Messages.
  int PostMessageRecord(const EngineMessage* record, int mode) {
    return record ? kernel_.PostMessageRecord(*record, mode) : 0;
  }
  int SendEngineMessage(std::uint32_t code, void* data, std::uint32_t target, int mode) {
    return kernel_.SendToControl(target, code, data, mode);
  }

  // Images and resources.
  std::uint32_t LoadImage(const char* file, int preload, const char* name, std::uint32_t colorKey, int relative);
  std::uint32_t PreloadImage(const char* file, const char* name, int relative);
  int GetImageInfo(ImageRecord* out, std::uint32_t imageId);
  ImageRecord* GetImageRecord(std::uint32_t imageId);
  ImageRegion GetImageFrame(std::uint32_t imageId, int k);
  ImageRegion GetImageFrameByName(const char* name, int k);
  ImageRegionList* NewImageRegionList(std::int32_t word);
  void SetResourceDir(const char* name);
  void ReleaseResources(const std::uint32_t* ids, int start, int end);

  // Text on the shared renderer.
  void SetTextFont(int size, int weight, const char* face);
  void SetTextColor(std::uint32_t color);
  int GetTextSize();

  // Planes: 999999, or 0 when refused.
  int DrawTextOnPlane(std::uint32_t planeId, int x, int y, const char* text, TextRenderer* renderer);
  int DrawImageOnPlane(std::uint32_t planeId, int x, int y, int width, int height, std::uint32_t imageId, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, double angle, double alpha,
                       std::uint32_t colorKey);
  int DrawImageOnPlaneAt(std::uint32_t planeId, int x, int y, int width, int height, std::uint32_t imageId, int sourceX,
                         int sourceY, int sourceWidth, int sourceHeight, double angle, double alpha,
                         std::uint32_t colorKey);

  // Viewport.
  void SetViewCenter(int x, int y) { canvas_->SetViewCenter(x, y, 1); }
  ViewportRecord GetViewport() const { return canvas_->GetViewport(); }
  int GetWorldWidth() const { return canvas_->GetViewport().worldWidth; }
  int GetWorldHeight() const { return canvas_->GetViewport().worldHeight; }
  int GetViewWidth() const { return canvas_->GetViewport().width; }
  int GetViewHeight() const { return canvas_->GetViewport().height; }

  // The engine's own messages that need the input control, the canvas or later parts.
  int HandleUiMessage(const EngineMessage& message) override;
  bool ReadPointer(const void* inputState, int& x, int& y, std::uint32_t& control) override;
  int HandleReaction(std::uint32_t slot, const void* inputState);
  void EdgeScroll(const void* inputState);
  // EM_RESET_BUTTONS: the BUTTONFRAME named by the message resets its buttons.
  int ResetButtonFrame(void* frame);

 private:
  void InstallDefaultServices();
  Entity* NewKindEntity(std::uint32_t kind, int x, int y, int width, int height);
  Entity* Place(Entity* entity, int layer);
  void Recheck();
  bool IsUnderPointer(const Entity* entity) const;
  std::uint32_t SubmitOrCreate(Entity* entity, const ApplyParams& params, StepFn step, std::uint32_t awaited,
                               std::uint32_t flags);
  int DrawImageOnPlaneBox(std::uint32_t planeId, int left, int top, int width, int height, std::uint32_t imageId,
                          int sourceX, int sourceY, int sourceWidth, int sourceHeight, double angle, double alpha,
                          std::uint32_t colorKey);
  bool ReadState(const void* copy, PointerState& out) const;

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
  std::unique_ptr<FacadeControlHost> ownControlHost_;
  ControlHost* controlHost_ = nullptr;
  std::array<std::uint32_t, 100> frameTimes_{};
  std::uint32_t frameIndex_ = 0;
  ResourceManager* resources_ = nullptr;
  bool resourcesHeld_ = false;
  TextRenderer* text_ = nullptr;
};

}  // namespace engine
