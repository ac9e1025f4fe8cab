/*
 * Implements the facade's life cycle, its frame loop and its input routing. The constructor wires
 * the kernel, which takes the canvas, the message pump, the hit test and the facade's own control
 * host. InitZovuVozi then creates the root input control, the script host and the default
 * services, and InitScreen sizes the logical and device screens and builds the buffers. Each
 * RenderTick pumps messages and, when a frame is due, runs OnFrame, steps the applies, renders
 * and, if sizes differ, stretches, then records the frame time. Paint copies whichever buffer
 * Present left in presented_. Host input goes to the root input control, and Shutdown undoes the
 * initialisation.
 */
#include "engine/facade.h"

#include <numeric>

#include "engine/control_record.h"
#include "engine/engine_script_host.h"
#include "engine/facade_control_host.h"
#include "engine/kind_content.h"
#include "engine/resources/resource_manager.h"
#include "engine/richtext/rich_text_renderer.h"
#include "engine/sound/sound_player.h"
#include "engine/controls/input_control.h"

namespace engine {

// canvas_ is declared before kernel_, so it reads the pointer before the kernel takes the canvas;
// hitTest_ and controlHost_ likewise rely on canvas_ and ownControlHost_ being set earlier.
CZovuVozi::CZovuVozi(std::unique_ptr<Canvas> canvas, std::unique_ptr<FrameBuffers> buffers, EngineClock& clock,
                     GameLog& log)
    : canvas_(canvas.get()),
      kernel_(std::move(canvas), clock, log),
      pump_(kernel_, *this),
      buffers_(std::move(buffers)),
      log_(log),
      hitTest_(*canvas_),
      ownControlHost_(std::make_unique<FacadeControlHost>(*this)),
      controlHost_(ownControlHost_.get()) {
  // The pump gets this facade as its EngineUiHandlers.
  pump_.SetUiHandlers(this);
  InstallKindReleases(kernel_);
}

std::unique_ptr<Canvas> CZovuVozi::MakeCanvas(ImageSource* images, std::unique_ptr<BackBufferPort> backBuffer) {
  // The canvas reads entity kind data through the process-wide KindContentReader.
  return std::make_unique<Canvas>(images, &KindContentReader::Instance(), std::move(backBuffer));
}

CZovuVozi::~CZovuVozi() {
  // Shutdown also calls Destroy; the destructor calls it again whenever buffers exist.
  if (buffers_) buffers_->Destroy();
}

void CZovuVozi::InitSettings() {
  settings_ = FacadeSettings{};
  settings_.edgeScrollStep = 5;
}

// Accepts every command with 1 and does nothing; scenes override it.
int CZovuVozi::OnCommand(std::uint32_t, void*, std::uint32_t) { return 1; }

int CZovuVozi::CreateScriptHost() {
  auto* host = new EngineScriptHost(*this, GetResourceManager());
  // The host is attached to the kernel, then handed to the resource manager; only then are its
  // built-ins switched on.
  kernel_.AttachObject(host);
  GetResourceManager().SetScriptHost(host);
  host->EnableCreateBuiltins();
  host->EnableEntityBuiltins();
  return host->EnableResourceBuiltins();
}

// dynamic_cast yields null when the manager keeps another kind of script loader.
ScriptHost* CZovuVozi::GetScriptHost() { return dynamic_cast<ScriptHost*>(GetResourceManager().GetScriptHost()); }

// The input control shares the canvas hit test and the cursor port, which may be null.
InputControlBase* CZovuVozi::CreateInputControl() { return new InputControl(hitTest_, cursors_); }

SystemStats CZovuVozi::GetSystemStats() {
  SystemStats stats;
  stats.entities = static_cast<std::int64_t>(kernel_.GetEntityCount());
  stats.controls = static_cast<std::int64_t>(kernel_.GetControlCount());
  stats.animations = static_cast<std::int64_t>(kernel_.GetAnimationCount());
  stats.objects = static_cast<std::int64_t>(kernel_.GetObjectCount());
  stats.messages = static_cast<std::int64_t>(kernel_.GetMessageCount());
  ResourceManager& resources = GetResourceManager();
  stats.resources = static_cast<std::int64_t>(resources.GetResourceCount());
  stats.palettes = resources.GetPaletteCount();
  stats.memory = static_cast<std::int64_t>(resources.GetMemResTotal());
  stats.sounds = static_cast<std::int64_t>(resources.GetSampleCount());
  // Script counts stay 0 when no script host is found.
  if (ScriptHost* host = GetScriptHost()) {
    stats.scriptsLoaded = host->GetScriptCount();
    stats.scriptsRunning = host->GetRunningCount();
  }
  return stats;
}

void CZovuVozi::ShowSystemInfo() {
  // Takes the same popup settings as ShowTextPopup.
  ShowPopup(FormatSystemInfo(GetSystemStats()).c_str(), POPUP_BUTTONS, 1000, kPopupCentred, kPopupCentred, 100, 80, 0,
            0, 0);
}

void CZovuVozi::ShowScreenInfo() {
  const std::string text = FormatScreenInfo(settings_.logicalWidth, settings_.logicalHeight, settings_.deviceWidth,
                                            settings_.deviceHeight, settings_.edgeScrollStep);
  ShowPopup(text.c_str(), POPUP_BUTTONS, 1000, kPopupCentred, kPopupCentred, 100, 80, 0, 0, 0);
}

int CZovuVozi::BuildPopup(PopupRequest& request) {
  return controlHost_ ? BuildDefaultPopup(*controlHost_, request) : 0;
}

std::uint32_t CZovuVozi::ShowPopup(const char* text, std::int32_t mode, std::int32_t duration, std::int32_t x,
                                   std::int32_t y, std::int32_t width, std::int32_t height, std::uint32_t firstCode,
                                   std::uint32_t secondCode, std::uint32_t target) {
  if (!controlHost_) {
    // Written only while logging is on; the popup is refused with 0.
    Trace("弹出消息错误，控件服务不存在");
    return 0;
  }
  return engine::ShowPopup(*controlHost_, *this, text, mode, duration, x, y, width, height, firstCode, secondCode,
                           target);
}

std::uint32_t CZovuVozi::ShowTextPopup(const char* text) {
  return ShowPopup(text, POPUP_BUTTONS, 1000, kPopupCentred, kPopupCentred, 100, 80, 0, 0, 0);
}

void CZovuVozi::Trace(const char* text) {
  // logOn_ is set through SetLogOn, which also switches pump tracing.
  if (logOn_) log_.WriteText(text);
}

void CZovuVozi::InitZovuVozi() {
  Trace("ZovuVozi系统初始化开始...");
  SetKernel(&kernel_);
  // The control of a created input becomes the kernel's root; with none, input_ stays null and
  // every input handler returns early.
  if (InputControlBase* input = CreateInputControl()) {
    ControlRecord* record = kernel_.AttachObject(input);
    kernel_.SetRootControl(record->controlId);
    input_ = input;
  }
  CreateScriptHost();
  SetFrameInterval(kAttachedFrameInterval);
  canvas_->SetBackgroundMode(BG_COLOUR);
  pendingEntities_.clear();
  InstallDefaultServices();
  SetDefaultFont();
  // resourcesHeld_ makes repeated initialisation take only one reference, which Shutdown releases.
  if (!resourcesHeld_) GetResourceManager().AddRef();
  resourcesHeld_ = true;
  fpsOverlay_ = false;
}

// Made here, not at construction, so that a host's platform set-up (glyphs, sounds) and a
// resource manager given after construction are the ones used.
void CZovuVozi::InstallDefaultServices() {
  // Each service is set only when absent, so a choice made before InitZovuVozi survives.
  if (!text_) text_ = &GetResourceManager().GetTextRenderer();
  if (!HasTextRendererFactory()) SetTextRendererFactory(NewRichTextRenderer);
  if (!kernel_.GetSound())
    kernel_.SetSoundPort(std::make_unique<SoundPlayer>(ProcessSoundSystem(), GetResourceManager()));
}

void CZovuVozi::SetFrameInterval(std::uint32_t ms) {
  frameInterval_ = ms;
  // The kernel uses this interval to decide IsFrameDue.
  kernel_.SetFrameInterval(ms);
}

void CZovuVozi::InitScreen(void* context, int width, int height) {
  Trace("ZovuVozi初始化屏幕...");
  settings_.deviceWidth = width;
  settings_.deviceHeight = height;
  // With a fixed logical size, the scene's logical size is kept and zero values are only warned
  // about; otherwise the logical size follows the device.
  if (settings_.fixedLogicalSize) {
    if (settings_.logicalWidth == 0 || settings_.logicalHeight == 0) Trace("警告，0值初始化逻辑屏幕!");
  } else {
    settings_.logicalWidth = width;
    settings_.logicalHeight = height;
  }
  // Canvas and back buffers use the logical size; the stretch buffer uses the device size.
  canvas_->InitScreen(context, settings_.logicalWidth, settings_.logicalHeight);
  CreateBackBuffers(context, settings_.logicalWidth, settings_.logicalHeight);
  CreateStretchBuffer(context, width, height);
  initialised_ = true;
  Trace("ZovuVozi图形引擎初始化完毕...!");
}

int CZovuVozi::CreateBackBuffers(void* context, int width, int height) {
  buffers_->CreateBackBuffers(context, width, height);
  // The whole device rect is marked dirty and rendered at once, so the new back buffer holds a
  // full frame; a negative result leaves presented_ unchanged.
  canvas_->AddDirtyRect(0, 0, settings_.deviceWidth, settings_.deviceHeight);
  const int result = kernel_.Render(buffers_->BackContext());
  if (result >= 0) presented_ = FrameBuffers::kBack;
  return result;
}

void CZovuVozi::CreateStretchBuffer(void* context, int width, int height) {
  settings_.deviceWidth = width;
  settings_.deviceHeight = height;
  // Without a context, only the sizes are recorded.
  if (context) buffers_->CreateStretchBuffer(context, width, height);
}

int CZovuVozi::OnSize(void* context, int width, int height) {
  CreateStretchBuffer(context, width, height);
  // With a fixed logical size, only the stretch buffer is rebuilt and the fixed-size value is
  // returned.
  if (settings_.fixedLogicalSize) return settings_.fixedLogicalSize;
  settings_.logicalWidth = width;
  settings_.logicalHeight = height;
  return CreateBackBuffers(context, width, height);
}

bool CZovuVozi::RenderTick() {
  // Messages are pumped on every tick, even when no frame is due.
  PumpMessages();
  if (!IsFrameDue()) return false;
  EngineClock& clock = kernel_.Clock();
  // The timed span covers OnFrame, apply stepping, Present and TakeFrameDrawn, whose result is
  // discarded.
  const std::uint32_t t0 = clock.GetTime();
  OnFrame();
  if (kernel_.HasWork()) kernel_.StepApplies();
  Present();
  TakeFrameDrawn();
  RecordFrameTime(clock.GetTime() - t0);
  return true;
}

void CZovuVozi::RecordFrameTime(std::uint32_t ms) {
  // This is a ring of 100 slots. Empty slots count as 0 in the average, so 10 frames of 20 ms give
  // 200 / 100 = 2.
  frameTimes_[frameIndex_++ % frameTimes_.size()] = ms;
  const std::uint64_t sum = std::accumulate(frameTimes_.begin(), frameTimes_.end(), std::uint64_t{0});
  averageFrameTime_ = static_cast<std::int32_t>(sum / frameTimes_.size());
}

void CZovuVozi::Present() {
  // While the main window is hidden, nothing renders and presented_ keeps its old value.
  if (host_ && !host_->IsMainWindowVisible()) return;
  if (kernel_.Render(buffers_->BackContext()) < 0) return;
  presented_ = DrawOverlay() ? FrameBuffers::kOverlay : FrameBuffers::kBack;
  // With equal sizes, the back or overlay buffer is painted directly; otherwise it is stretched to
  // the device size and the stretch buffer becomes the presented one.
  if (settings_.deviceWidth == settings_.logicalWidth && settings_.deviceHeight == settings_.logicalHeight) return;
  buffers_->Stretch(presented_, settings_.logicalWidth, settings_.logicalHeight, settings_.deviceWidth,
                    settings_.deviceHeight);
  presented_ = FrameBuffers::kStretch;
}

int CZovuVozi::DrawOverlay() {
  if (!fpsOverlay_ && !outlineOverlay_) return 0;
  // The scene hook runs before the buffers draw the frame time and dirty-rect outlines.
  OnDrawOverlay();
  buffers_->DrawOverlay(fpsOverlay_, averageFrameTime_, outlineOverlay_, canvas_->DirtyRects());
  return 1;
}

int CZovuVozi::Paint(void* context) {
  // Before InitScreen, Paint does nothing; it returns 0 either way.
  if (!initialised_) return 0;
  buffers_->Paint(context, presented_, settings_.deviceWidth, settings_.deviceHeight);
  return 0;
}

void CZovuVozi::Shutdown() {
  OnShutdown();
  if (host_) host_->KillTimers();
  kernel_.Clear();
  // Only the reference this facade took, once: a second shutdown releases nothing.
  if (resourcesHeld_) GetResourceManager().Release();
  resourcesHeld_ = false;
  // Dropping input_ makes later host input return early.
  input_ = nullptr;
  buffers_->Destroy();
  presented_ = FrameBuffers::kNone;
  // Paint and input do nothing until the next InitScreen.
  initialised_ = false;
  Trace("ZovuVozi系统清理完毕...!");
}

void CZovuVozi::OnPointerLeave() {
  // Not gated on initialisation, unlike the other input handlers.
  if (input_) input_->ReleasePointer();
}

void CZovuVozi::OnMouseMove(std::uint32_t flags, int x, int y) {
  if (!initialised_ || !input_) return;
  // Each axis is scaled only when its sizes differ, with integer division: for a device width of
  // 1600 and a logical width of 800, x = 400 becomes 200.
  if (ScalesPointer() && settings_.deviceWidth != 0) x = x * settings_.logicalWidth / settings_.deviceWidth;
  if (settings_.logicalHeight != settings_.deviceHeight && settings_.deviceHeight != 0) {
    y = y * settings_.logicalHeight / settings_.deviceHeight;
  }
  input_->OnMouseMove(x, y, flags);
}

void CZovuVozi::OnMouseWheel(std::uint32_t flags, int delta, int x, int y) {
  // Wheel coordinates are passed unscaled.
  if (initialised_ && input_) input_->OnMouseWheel(x, y, delta, flags);
}

// Defines the six button handlers; each passes device coordinates unscaled, reordered as x, y,
// flags.
#define MJ_ROUTE_BUTTON(Name)                               \
  void CZovuVozi::Name(std::uint32_t flags, int x, int y) { \
    if (initialised_ && input_) input_->Name(x, y, flags);  \
  }
MJ_ROUTE_BUTTON(OnMButtonUp)
MJ_ROUTE_BUTTON(OnMButtonDown)
MJ_ROUTE_BUTTON(OnLButtonUp)
MJ_ROUTE_BUTTON(OnLButtonDown)
MJ_ROUTE_BUTTON(OnRButtonUp)
MJ_ROUTE_BUTTON(OnRButtonDown)
#undef MJ_ROUTE_BUTTON

void CZovuVozi::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
  if (initialised_ && input_) input_->OnKeyDown(key, repeat, flags);
}

void CZovuVozi::OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
  if (initialised_ && input_) input_->OnKeyUp(key, repeat, flags);
}

void CZovuVozi::OnHoverTick(std::uint32_t timerId) {
  // Hover ticks need only the input control, not initialisation.
  if (input_) input_->OnTick(timerId);
}

}  // namespace engine
