// The table's interface objects, made once at table entry: buttons, strips, effects; and
// the places of the buttons and strips after every resize.
#include <vector>

#include "engine/apply_steps.h"
#include "engine/controls/advanced_button.h"
#include "engine/controls/button_frame.h"
#include "engine/entity.h"
#include "engine/game_kernel.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/kinds/plane.h"
#include "engine/sound/sound_player.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_steps.h"

namespace {

constexpr int kOff = -100;  // every object waits off screen until it is placed
// The transparent colour key shared by the images and buttons made here.
constexpr uint32_t kKey = 0xFF00FF;
constexpr int kImageWatch = 16, kImageStamp = 17, kImageStart = 18, kImageArrow = 20, kImageNote = 21, kImageHand = 22,
              kImageClaimButtons = 43;
constexpr int kUiScreenshot = 47;
constexpr int kClaimButtonHalf = 20, kIconHalfPlus4 = 19;
constexpr int kLoneButtonDepth = 3100;
constexpr int kSortEmitters = 5;
constexpr uint32_t kChildLink = 0x18022;  // follows the parent's moves, depth, commits and rotation
// Engine messages of a control the pointer rests on, and moves on from.
constexpr uint32_t kMsgPointerRests = 12, kMsgPointerMovesOn = 13;

// An advanced button whose tip shows as the scene's prompt while the pointer rests on it.
class PromptButton : public engine::AdvancedButton {
 public:
  using AdvancedButton::AdvancedButton;
  // Both pointer messages are consumed here, and only when the button has a kernel. Every other
  // message goes to the base button.
  int OnMessage(engine::EngineMessage* m) override {
    if (m->code == kMsgPointerRests) {
      // The tip stays the button's: the prompt command keeps the data.
      if (kernel_) kernel_->PostBorrowedMessage({CMD_SHOW_PROMPT, const_cast<char*>(GetTipText().c_str()), 0});
      return 1;
    }
    if (m->code == kMsgPointerMovesOn) {
      if (kernel_) kernel_->PostMessageRecord({CMD_HIDE_PROMPT, nullptr, 0}, 0);
      return 1;
    }
    return AdvancedButton::OnMessage(m);
  }
};

std::vector<engine::ImageRegion> PiecesOf(const engine::ImageRegionList* list) {
  // A null list gives an empty piece list.
  return list ? std::vector<engine::ImageRegion>(list->items, list->items + list->count)
              : std::vector<engine::ImageRegion>{};
}

}  // namespace

// The result is null when the entry has no control or the control's logic is not a button strip.
engine::BUTTONFRAME* CMJGameScene::UiStrip(int entry) {
  engine::ControlRecord* control = UiControl(entry);
  return control ? dynamic_cast<engine::BUTTONFRAME*>(control->logic) : nullptr;
}

// The order matters. CreateEffectEntities reads the system strip's depth, so the toolbar must come
// first. LayoutScene comes last, so it places objects that already exist.
void CMJGameScene::InitGameData() {
  SetFullScreenRedraw(0);
  Trace("游戏数据初始化开始");
  constexpr int kClothW = 744, kClothH = 710;
  GetCanvas().SetBackgroundImage(m_aImage[kImageCloth], 0, 0, kClothW, kClothH, 1);
  CreateToolbar();
  CreateEntityPool();
  CreateTileControls();
  CreateClockEntities();
  CreateScorePlane();
  CreateSeatPointers();
  CreateSeatLabels();
  CreateDiceEntities();
  SetPointerEvents();
  CreateEffectEntities();
  LoadAiWeights();
  SetTextFont(16, 400, "宋体");
  ClearInGame();
  ResetTable();
  CreateVariantObjects();
  LayoutScene();
  if (engine::SoundPlayer* sound = Music()) sound->EnableBass();
  Trace("游戏数据初始化完毕");
}

engine::ControlRecord* CMJGameScene::CreateTextControl(int x, int y, const engine::ImageRegion& region,
                                                       uint32_t command, const char* tip, uint32_t key) {
  engine::ControlHost* controls = GetControlHost();
  if (!controls) return nullptr;
  auto* button = new PromptButton(*controls);
  engine::ControlRecord* control = GetKernel().AttachObject(button);
  button->CreatePlane(command, x, y, region.width, region.height, 1);
  button->SetTransparentColor(key);
  button->SetBackImage(region, 0, 1.0, 1);
  button->SetTipText(tip);
  return control;
}

void CMJGameScene::CreateToolbar() {
  const engine::ImageRegion start{m_aImage[kImageStart], 0, 0, 80, 30};
  const engine::ImageRegion watch{m_aImage[kImageWatch], 0, 0, WatchButtonWidth(), 30};
  // Stores the control's id in the UI table, or 0 when creation failed, and passes the control on.
  auto keep = [this](int entry, engine::ControlRecord* control) {
    SetUiObject(entry, control ? control->controlId : 0);
    return control;
  };
  keep(kUiStartButton, CreateIconButton(kOff, kOff, start, CMD_START, 0));
  keep(kUiWatchButton, CreateIconButton(kOff, kOff, watch, CMD_WATCH_CARDS, 0));
  // Above the tiles and discards: the pointer's hit test never takes an object at depth 0.
  for (int entry : {int{kUiStartButton}, int{kUiWatchButton}})
    if (engine::Entity* e = UiEntity(entry)) e->SetZ(kLoneButtonDepth), e->Commit();

  struct Claim {
    uint32_t command;
    int entry;
  };
  static const Claim kClaims[5] = {{CMD_PUNG, kUiPungButton},
                                   {CMD_KONG, kUiKongButton},
                                   {CMD_CHOW, kUiChowButton},
                                   {CMD_WIN, kUiWinButton},
                                   {CMD_PASS, kUiPassButton}};
  for (const Claim& c : kClaims)
    keep(c.entry, CreateIconButton(kOff, kOff, GetButtonImageRect(c.command), c.command, kKey));

  // Strip places are filled in a different order from creation: place 0 pass, 1 win, 2 kong, 3
  // pung, 4 chow. Chow is last, so LayoutScene can cut the strip to four places without it.
  engine::BUTTONFRAME* claims = CreateButtonFrame(5, m_pClaimFrames);
  SetUiObject(kUiClaimStrip, claims && claims->OwnControl() ? claims->OwnControl()->controlId : 0);
  if (claims) {
    const int places[5] = {kUiPassButton, kUiWinButton, kUiKongButton, kUiPungButton, kUiChowButton};
    for (int i = 0; i < 5; ++i)
      if (engine::ControlRecord* button = UiControl(places[i])) claims->OnButton(i, button);
  }
  engine::BUTTONFRAME* system = CreateButtonFrame(6, m_pSystemFrames);
  SetUiObject(kUiSystemStrip, system && system->OwnControl() ? system->OwnControl()->controlId : 0);
  // On a large screen the seat panels keep clear of the strip along the view's edges.
  SetStripHeight(system ? system->GetHeight() : 0);

  struct Icon {
    uint32_t command;
    const char* tip;
  };
  static const Icon kIcons[4] = {
      {CMD_MUSIC, "音乐"}, {CMD_SKIN_STYLE, "换肤"}, {CMD_SORT, "排序"}, {CMD_AUTOPLAY, "托管"}};
  engine::ControlRecord* placed[5] = {};
  // The four icons fill the four entries that end at the auto-play entry: music at
  // kUiAutoPlayButton - 3 and auto-play, at i = 3, on kUiAutoPlayButton itself.
  for (int i = 0; i < 4; ++i) {
    const Icon& icon = kIcons[i];
    placed[i] = keep(kUiAutoPlayButton - 3 + i,
                     CreateTextControl(kOff, kOff, GetButtonImageRect(icon.command), icon.command, icon.tip, 0));
  }
  // The screenshot button is text drawn on a solid colour rather than an image, 30 by 30.
  if (engine::ControlHost* controls = GetControlHost()) {
    auto* shot = new PromptButton(*controls);
    engine::ControlRecord* control = GetKernel().AttachObject(shot);
    shot->CreatePlane(CMD_SCREENSHOT, kOff, kOff, 30, 30, 1);
    shot->SetBackColor(0x37450E, 0);
    shot->SetTextColor(0x936DF3, 0);
    shot->SetText(0, 8, "截屏", 0);
    shot->SetTransparentColor(0);
    shot->SetTipText("截屏");
    shot->Redraw();
    placed[4] = keep(kUiScreenshot, control);
  }
  // System strip places 0-4 take music, skin, sort, auto-play and screenshot. Null controls are
  // skipped by AddSystemStripButton.
  for (int i = 0; i < 5; ++i) AddSystemStripButton(i, placed[i]);

  const engine::ImageRegion arrow = GetImageFrame(m_aImage[kImageArrow], 0);
  if (engine::Entity* e = CreateImageEntityEx(4, kOff, kOff, arrow, nullptr, kKey)) {
    engine::Entity* frame = system ? FindEntity(system->FrameEntityId()) : nullptr;
    // The marker sits 100 above the strip's frame, or at depth 100 when the strip has no frame.
    e->SetZ((frame ? frame->GetZ() : 0) + 100);
    e->Commit();
    SetUiObject(kUiStripMarker, e->GetId());
  }
}

// Pointer-rest and move-on messages are sent back to the button's own id, which is how
// PromptButton shows and hides its prompt.
void CMJGameScene::AddSystemStripButton(int place, engine::ControlRecord* button) {
  if (!button) return;
  if (engine::BUTTONFRAME* system = UiStrip(kUiSystemStrip)) system->OnButton(place, button);
  button->SetEvent(kMsgPointerRests, kMsgPointerRests, button->controlId, nullptr);
  button->SetEvent(kMsgPointerMovesOn, kMsgPointerMovesOn, button->controlId, nullptr);
}

void CMJGameScene::CreateDiceEntities() {
  for (int track = 0; track < 12; ++track) DiceTrack(track);
  for (int die = 0; die < 4; ++die) DiceEntity(die);
  DiceEvent(0);
  DiceEvent(1);
}

void CMJGameScene::SetPointerEvents() {
  SetPointerEvent(kEventLeave, CMD_ARROW_CURSOR, 0);
  SetHoverDelay(500);
}

void CMJGameScene::CreateEffectEntities() {
  // The auto-play stamp: its red pixels change colour every 100 ms while it shows.
  const engine::ImageRegion stamp = GetImageFrame(m_aImage[kImageStamp], 0);
  const SceneRect centre = Geometry().GetCentrePanelRect();
  const int cx = (centre.left + centre.right) / 2, cy = (centre.top + centre.bottom) / 2;
  // The stamp is centred on the centre panel.
  if (engine::Entity* plane = CreatePlane(2, cx, cy, stamp.width, stamp.height, engine::kNoColor, nullptr)) {
    plane->SetZ(5010);
    // The whole picture: the plane is its size, so its corner is the plane's.
    DrawImageOnPlaneAt(plane->GetId(), 0, 0, stamp.width, stamp.height, stamp.imageId, stamp.x, stamp.y, stamp.width,
                       stamp.height, 0.0, 1.0, kKey);
    ShowEntity(plane, 0);  // until auto-play is switched on
    plane->Commit();
    // The step repeats every 100 on the kernel clock. Its id is kept with the stamp so
    // ToggleAutoPlay can resume and suspend it; a step of 0 is never touched there.
    engine::ApplyParams params = engine::InitApplyParams(GetKernel().Clock(), 100, 0, nullptr, 0);
    params.Word(7) = 255, params.Word(8) = 0, params.Word(9) = 0;
    const uint32_t step = StartApply(plane->GetId(), params, StepCycleColour, 0, 0, 0, 0);
    if (step) GetKernel().SuspendApply(step, 1);  // the auto-play switch resumes it
    SetAutoPlayStamp(plane->GetId(), step);
  }

  const uint32_t note = m_aImage[kImageNote];
  const engine::ImageRegion noteFrame = GetImageFrame(note, 0);
  engine::Entity* strip = UiEntity(kUiSystemStrip);
  if (engine::Entity* prompt =
          CreatePlane(4, kOff, kOff, noteFrame.width, noteFrame.height, engine::kNoColor, nullptr)) {
    // The prompt sits 50 above the system strip so it is drawn over it.
    prompt->SetZ((strip ? strip->GetZ() : 0) + 50);
    ShowEntity(prompt, 0);
    prompt->Commit();
    SetPromptPlane(prompt->GetId(), note);
  }

  const engine::ImageRegion hand = GetImageFrame(m_aImage[kImageHand], 0);
  engine::Entity* sorter = CreateImageEntityEx(2, kOff, kOff, hand, nullptr, kKey);
  if (!sorter) return;
  // The hand picture at 3000 draws over its emitters at 2990 and under the lone buttons at
  // kLoneButtonDepth.
  sorter->SetZ(3000);
  sorter->Commit();
  SetUiObject(kUiSortEntity, sorter->GetId());
  // SortHand uses this event id both to tell that a sort is still pending and as the slide's
  // event.
  SetUiObject(kUiSortEvent, NewEventId());
  for (int k = 0; k < kSortEmitters; ++k) {
    engine::Entity* emitter = CreateParticleEmitter(2, kOff, kOff, m_aImage[kImageParticles], 80, 0, 20, 20, 0,
                                                    engine::BurstFactoryCallback, engine::BurstUpdateCallback, nullptr);
    if (!emitter) continue;
    AttachChildById(sorter->GetId(), emitter->GetId(), kChildLink);
    emitter->SetZ(2990);
    ShowEntity(emitter, 1);
    emitter->Commit();
    // Each burst is sized to one hand tile.
    auto* burst = static_cast<engine::BurstParams*>(engine::NewMessageData(sizeof(engine::BurstParams)));
    *burst = engine::BurstParams{m_metrics.m_nHandTileW, m_metrics.m_nHandTileH, 30, 4, 0};
    engine::ParticleEmitter::Of(emitter)->Configure(0, 0, burst);
  }
}

void CMJGameScene::LayoutScene() {
  const int w = GetViewWidth(), h = GetViewHeight(), worldH = GetWorldHeight();
  // The start button is centred across the view and placed six sevenths down: a 700-pixel view
  // gives y = 600.
  if (engine::Entity* start = UiEntity(kUiStartButton)) MoveEntityTo(start, w / 2, 6 * h / 7), start->Commit();
  if (engine::Entity* watch = UiEntity(kUiWatchButton)) MoveEntityTo(watch, 40, h - 16), watch->Commit();

  const CMJSceneGeometry geometry = Geometry();
  SceneRect own{}, across{};
  geometry.GetSeatPanelRect(kOwnView, &own);
  geometry.GetSeatPanelRect(2, &across);

  engine::BUTTONFRAME* claims = UiStrip(kUiClaimStrip);
  if (claims) {
    const std::vector<engine::ImageRegion> pieces = PiecesOf(m_pClaimFrames);
    CMJGameOptions* options = host_.GetOptions();
    const bool chow = options && options->IsChowAllowed();
    // The strip shows five places only when chow is allowed. Otherwise the chow button is hidden
    // and moved off screen.
    claims->SetButtonCount(chow ? 5 : 4, &pieces, 0);
    engine::ControlRecord* chowButton = UiControl(kUiChowButton);
    if (chow && chowButton) {
      claims->OnButton(4, chowButton);
    } else if (engine::Entity* e = chowButton ? chowButton->BoundEntity() : nullptr) {
      ShowEntity(e, 0);  // out of the strip: it must not stay where the strip left it
      MoveEntityTo(e, kOff, kOff);
      e->Commit();
    }
  }

  engine::BUTTONFRAME* system = UiStrip(kUiSystemStrip);
  if (system && !host_.IsLookOn()) {
    if (host_.IsSmallScreen()) {
      // Only the right piece shows at the view's left edge until the pointer comes.
      const int d = worldH - own.top;
      // The strip's centre x is SystemStripEndWidth() - width / 2, so only that end width shows. A
      // 300-wide strip with a 40-wide end has its centre at -110 and its right edge at 40. It is
      // lifted by the world height below the own panel's top.
      system->MoveTo(SystemStripEndWidth() - system->GetWidth() / 2, h - system->GetHeight() / 2 - d);
      system->SetEvent(kEventEnter, CMD_STRIP_ENTER, 0);
      system->SetEvent(kEventLeave, CMD_STRIP_LEAVE, 0);
    } else {
      // On a large screen the strip's left edge sits 50 from the view's left edge.
      system->MoveTo(system->GetWidth() / 2 + 50, h - kIconHalfPlus4);
      system->AddFlags(engine::FRAME_FADE_WITH_POINTER | engine::FRAME_ENABLE_ON_REDRAW);
    }
    SlideSidePanel();
  }

  // The claim strip's right edge stays clear of the across panel's width plus 20. A 1024-wide
  // view, a 200-wide strip and a 300-wide panel give x = 1024 - 100 - 300 - 20 = 604. It sits 30
  // above the own panel's top in view terms.
  if (claims)
    claims->MoveTo(w - claims->GetWidth() / 2 - (across.right - across.left) - kClaimButtonHalf,
                   h - (worldH - own.top) - kClaimButtonHalf - 10);
}
