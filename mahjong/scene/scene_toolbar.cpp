// The toolbar's actions: music, skin style, sort, auto-play and the screenshot.
#include <vector>

#include "engine/controls/button_frame.h"
#include "engine/entity.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/sound/sound_player.h"
#include "framework/sys_utils.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_hand_ops.h"

namespace {

constexpr int kSortParticleInterval = 10;
constexpr int kSortEmitters = 5;
constexpr uint32_t kSystemColor = 255, kAutoPlayTextColor = 4953725, kShotColor = 0xFF0000;

// Gives a toolbar strip its piece list again and shows it.
void RefillStrip(CMJGameScene& scene, engine::BUTTONFRAME* strip, const engine::ImageRegionList* list) {
  if (!strip || !list) return;
  // The strip gets its own copy of the image list's pieces.
  const std::vector<engine::ImageRegion> pieces(list->items, list->items + list->count);
  strip->SetButtonCount(-1, &pieces, 0);
  if (engine::Entity* entity = scene.FindEntity(strip->FrameEntityId())) scene.ShowEntity(entity, 1);
}

}  // namespace

// The result is null when the engine's sound object is not a SoundPlayer, so every caller checks
// it.
engine::SoundPlayer* CMJGameScene::Music() { return dynamic_cast<engine::SoundPlayer*>(GetKernel().GetSound()); }

void CMJGameScene::ToggleMusic() {
  engine::SoundPlayer* music = Music();
  if (!music) return;
  // Music that is open and playing is closed; any other state opens and plays default.mp3.
  // m_skin.music records which of the two happened.
  if (music->IsMusicOpen() && music->IsMusicPlaying()) {
    music->CloseMusic();
    m_skin.music = 0;
  } else {
    music->OpenMusic("default.mp3");
    music->PlayMusic();
    m_skin.music = 1;
  }
}

void CMJGameScene::SortOwnHandNow() {
  const SceneRowSettings settings = RowSettings();
  TileRecord* own = m_t.m_aHand[kOwnView];
  // Sorting starts at place 1 when place 0 is empty and runs up to the last standing tile.
  const int from = own[0].bPresent ? 0 : 1;
  SortHandRow(own, from, FindLastStandingTile(own, settings.shape), settings.rules);
  RebuildOwnHand();
}

void CMJGameScene::SortHand() {
  // The hand is left as it is while a sort animation is still pending, during any sub-state, or
  // while a standing tile is locked.
  if (IsEventPending(UiObject(kUiSortEvent)) || m_turn.m_nSubState != 0 || HasLockedStanding()) return;
  const HandRowShape shape = RowSettings().shape;
  const TileRecord* own = m_t.m_aHand[kOwnView];
  const int last = FindLastStandingTile(own, shape);
  engine::Entity* sorter = UiEntity(kUiSortEntity);
  SceneRect panel{};
  PlaySoundRes(kSortSound, 17);
  if (!sorter || last < 0 || !Geometry().GetSeatPanelRect(kOwnView, &panel)) {
    // Nothing to animate: the hand is sorted at once.
    SortOwnHandNow();
    return;
  }
  const int w = m_metrics.m_nHandTileW, h = m_metrics.m_nHandTileH;
  // The hand picture is three tiles wide. It starts one tile right of the last tile and a quarter
  // tile below its top. For a 40-pixel tile at x = 400, it starts at panel.left + 440.
  sorter->SetSize(3 * w, h);
  ShowEntity(sorter, 1);
  sorter->SetAlpha(1.0);
  const int y = panel.top + own[last].nY + h / 4;
  MoveEntityTo(sorter, panel.left + own[last].nX + w, y);
  sorter->Commit();
  for (size_t i = 0; i < sorter->GetChildCount() && i < kSortEmitters; ++i) {
    engine::Entity* child = sorter->GetChild(i);
    if (engine::ParticleEmitter* emitter = engine::ParticleEmitter::Of(child)) {
      // The first value grows with the hand: a last standing place of 13 gives 52.
      emitter->Configure(4 * last, kSortParticleInterval, nullptr);
      RunParticleEmitter(child, 0, 0, nullptr, 0);
    }
  }
  // The picture slides left to the first tile's x on the sort event; CMD_SORT_DONE comes when it
  // arrives.
  MoveEntityAnimated(sorter, UiObject(kUiSortEvent), panel.left + own[0].nX, y, 3, 0, 0, 0.3, 0, CMD_SORT_DONE, nullptr,
                     0, 0);
}

// Only the next two styles are tried, in order; empty names and names equal to the current one are
// skipped. From style 0, with style 1 empty and style 2 different, style 2 is chosen; if neither
// fits, nothing changes.
void CMJGameScene::CycleSkinStyle() {
  const int b = m_skin.style;
  const std::string& current = m_skin.styles[b];
  int next = -1;
  for (int step = 1; step <= 2 && next < 0; ++step) {
    const int k = (b + step) % SceneSkinSettings::kStyles;
    if (!m_skin.styles[k].empty() && m_skin.styles[k] != current) next = k;
  }
  if (next < 0) return;
  LoadTileImages(m_skin.styles[next].c_str());
  m_skin.style = next;
  engine::BUTTONFRAME* system = UiStrip(kUiSystemStrip);
  // Both strips take their piece lists again, because LoadTileImages may have changed the pieces.
  RefillStrip(*this, system, m_pSystemFrames);
  RefillStrip(*this, UiStrip(kUiClaimStrip), m_pClaimFrames);
  if (system) SetStripHeight(system->GetHeight());  // the style's pieces may be taller or lower
  RefreshScene(100);
  InvalidateScreen();
  engine::SoundPlayer* music = Music();
  if (music && music->IsMusicOpen() && music->IsMusicPlaying()) {
    music->CloseMusic();
    ToggleMusic();  // opens and plays the new style's music
  }
  SendEngineMessage(CMD_HIDE_PROMPT, nullptr, 0, 0);
}

int CMJGameScene::IsAutoPlayStampShown() {
  engine::Entity* stamp = FindEntity(m_nAutoPlayStamp);
  return stamp && stamp->IsVisible() ? 1 : 0;
}

void CMJGameScene::ToggleAutoPlay() {
  if (host_.IsLookOn()) return;
  engine::Entity* stamp = FindEntity(m_nAutoPlayStamp);
  engine::ControlRecord* button = UiControl(kUiAutoPlayButton);
  // Switching on shows the stamp and resumes its colour step. It sets m_nTimeouts to 3 so
  // ClockTick runs AutoPlayTick, unbinds the auto-play button, and makes any left or right click
  // cancel. Switching off reverses each of these and binds the button to CMD_AUTOPLAY again.
  if (!IsAutoPlayStampShown()) {
    if (stamp) ShowEntity(stamp, 1);
    if (m_nStampStep) GetKernel().ResumeApply(m_nStampStep);
    host_.AppendChat(FormatText("<c=%d>[系统]<c=%d>游戏已进入系统托管状态，点击鼠标左键解除!\r\n", kSystemColor,
                                kAutoPlayTextColor));
    m_nTimeouts = 3;
    SetControlEvent(button, kEventClick, 0);
    SetPointerEvent(kEventClick, CMD_AUTOPLAY_CANCEL, 0);
    SetPointerEvent(kEventRightDown, CMD_AUTOPLAY_CANCEL_RIGHT, 0);
  } else {
    ShowEntity(stamp, 0);
    if (m_nStampStep) GetKernel().SuspendApply(m_nStampStep, 1);
    host_.AppendChat(FormatText("<c=%d>[系统]<c=%d>系统托管终止!\r\n", kSystemColor, kAutoPlayTextColor));
    m_nTimeouts = 0;
    SetPointerEvent(kEventClick, 0, 0);
    SetPointerEvent(kEventRightDown, 0, 0);
    SetControlEvent(button, kEventClick, CMD_AUTOPLAY);
  }
}

void CMJGameScene::TakeScreenshot() {
  std::string path;
  const int written = host_.TakeTableScreenshot(&path);
  // A nonzero result means the picture was saved and path holds its location.
  if (written) {
    host_.AppendChat(FormatText("<c=255>[系统]：<c=%d>游戏截图已保存到%s\r\n", kShotColor, path.c_str()));
  } else {
    host_.AppendChat(FormatText("<c=255>[系统]：<c=%d>游戏截图保存失败\r\n", kShotColor));
  }
}
