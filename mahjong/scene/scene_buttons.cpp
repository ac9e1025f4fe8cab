// The claim buttons (pung, kong, chow, win, pass) and their look, the start and
// watch-cards buttons, and the start of the table and the clean-up after a hand.
#include <cstring>

#include "engine/controls/control_base.h"
#include "engine/entity.h"
#include "engine/kinds/frame_animation.h"
#include "framework/chat/chat_markup.h"
#include "framework/result_codes.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

// Claim faces are 40-pixel squares on one strip and toolbar icons are 30-pixel squares, so an
// icon's frame x is its cell index times 30.
constexpr int kClaimCell = 40, kIconCell = 30;
constexpr int kImageClaimButtons = 43;  // "PGCHG.png"
// Back colour and alpha of an offered claim button, against one shown dimmed; SetClaimButtonLook
// picks one value of each pair.
constexpr uint32_t kEnabledBack = 255, kDisabledBack = 0xFF00FF;
constexpr double kEnabledAlpha = 0.8, kDisabledAlpha = 0.3;
constexpr uint32_t kButtonEvents[] = {3, 4, 5, 8};  // leave, press, release, click
// Timer 7 and its pause are started by a watch request, and the watch button stays unhighlighted
// until the timer fires.
constexpr int kWatchTimer = 7, kWatchPauseMs = 15000;
// Colour number written into the chat markup tag of the watch-request line.
constexpr int kWatchChatColor = 2906200;

}  // namespace

// ---- Look and faces ----

engine::ImageRegion CMJGameScene::GetButtonImageRect(uint32_t command) {
  // Claim faces come from the claim strip image and the four toolbar commands from the icon image;
  // any other command gets an empty region.
  const uint32_t claims = m_aImage[kImageClaimButtons], icons = m_aImage[kImageIcons];
  switch (command) {
    case CMD_CHOW:
      return {claims, kFaceChow, 0, kClaimCell, kClaimCell};
    case CMD_PUNG:
      return {claims, kFacePung, 0, kClaimCell, kClaimCell};
    case CMD_KONG:
      return {claims, kFaceKong, 0, kClaimCell, kClaimCell};
    case CMD_WIN:
      return {claims, kFaceWin, 0, kClaimCell, kClaimCell};
    case CMD_PASS:
      return {claims, kFacePass, 0, kClaimCell, kClaimCell};
    case CMD_MUSIC:
    case CMD_SKIN_STYLE:
    case CMD_SORT:
    case CMD_AUTOPLAY:
      // Icons start two cells into the strip: CMD_MUSIC gives x = (0 + 2) * 30 = 60, and a command
      // one above CMD_MUSIC gives 90.
      return {icons, static_cast<int32_t>(command - CMD_MUSIC + 2) * kIconCell, 0, kIconCell, kIconCell};
    default:
      return {};
  }
}

// Offered means 0.8 alpha, the enabled back colour, hover on enter, and the base reaction on
// leave, press, release and click. Not offered means 0.3 alpha with those events cleared, so the
// button stays drawn but reacts to nothing. A null control, or one with no bound entity, is left
// unchanged.
void CMJGameScene::SetClaimButtonLook(engine::ControlRecord* control, int enabled) {
  engine::Entity* entity = control ? control->BoundEntity() : nullptr;
  if (!entity) return;
  entity->SetAlpha(enabled ? kEnabledAlpha : kDisabledAlpha);
  BT_SetBackColor(control, enabled ? kEnabledBack : kDisabledBack);
  entity->Commit();
  SetControlEvent(control, kEventEnter, enabled ? uint32_t{CMD_BUTTON_HOVER} : 0u);
  for (uint32_t slot : kButtonEvents) {
    if (enabled)
      SetControlReaction(control, slot, engine::EM_REACT_BASE);
    else
      SetControlEvent(control, slot, 0);
  }
}

// Builds a toolbar button from one image region: an image entity at (x, y) with key as its last
// argument, and a control on it. The control gets the event set an offered claim button has, plus
// the command on slot 25. Returns null when the entity or the control cannot be made.
engine::ControlRecord* CMJGameScene::CreateIconButton(int x, int y, const engine::ImageRegion& region, uint32_t command,
                                                      uint32_t key) {
  engine::Entity* entity =
      CreateImageEntity(4, x, y, region.imageId, region.x, region.y, region.width, region.height, nullptr, key);
  if (!entity) return nullptr;
  entity->SetAlpha(kEnabledAlpha);
  entity->Commit();
  engine::ControlRecord* control = CreateControl(entity->GetId(), 0);
  if (!control) return nullptr;
  control->Enable(1);
  SetControlEvent(control, kEventEnter, CMD_BUTTON_HOVER);
  for (uint32_t slot : kButtonEvents) SetControlReaction(control, slot, engine::EM_REACT_BASE);
  SetControlEvent(control, 25, command);  // raised by the click reaction
  return control;
}

// Reads a claim button's current face from its frame's source x. Returns -1 when the entry has no
// frame animation; -1 matches no face value, so the callers' branches do nothing.
int CMJGameScene::ClaimFaceOf(int entry) {
  engine::FrameAnimation* face = engine::FrameAnimation::Of(UiEntity(entry));
  return face ? face->State().sourceX : -1;
}

// Moves the frame to column x of the same image, keeping its row, size and back colour;
// ClaimFaceOf reads this face back to choose between pick and cancel.
void CMJGameScene::SetClaimFace(int entry, int x) {
  engine::Entity* entity = UiEntity(entry);
  engine::FrameAnimation* face = engine::FrameAnimation::Of(entity);
  if (!face) return;
  const engine::FrameAnimationState s = face->State();
  face->SetImage(s.imageId, x, s.sourceY, s.sourceWidth, s.sourceHeight, s.backColor);
  entity->Commit();
}

// ---- Claim buttons ----

void CMJGameScene::OnPungButton() {
  // Watchers never claim. The buttons hide before the claim is sent, and DoPung runs whatever
  // SendClaimPung returns.
  if (host_.IsLookOn()) return;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnPung));
  HideActionButtons(0);
  SendClaimPung();
  DoPung();
}

// With the clock at the own seat and a drawn tile, the button toggles choosing a concealed or
// added kong from the own hand (sub-state 2, cancel face). Otherwise it claims an exposed kong on
// the discard.
void CMJGameScene::OnKongButton() {
  if (host_.IsLookOn()) return;
  const HandRowShape shape = RowSettings().shape;
  TileRecord* own = m_t.m_aHand[kOwnView];
  if (RW_GetPointTo() == kClockAtOwnSeat && HasDrawnTile(kOwnView)) {
    // The button opens or closes the choice of an own concealed or added kong.
    const int face = ClaimFaceOf(kUiKongButton);
    if (face == kFaceKong) {
      PlayVoice(kOwnView, GetActionVoice(kVoiceOwnKongChoice));
      RestrictToKongTiles(own, shape);
      RebuildOwnHand();
      SetSubState(2);
      SetClaimFace(kUiKongButton, kFaceCancel);
    } else if (face == kFaceCancel) {
      if (m_turn.m_bClaimPending == 1 && m_turn.m_nSubState == 2) return;  // the server holds the own kong
      ClearTileMarks(own, shape);
      RebuildOwnHand();
      SetSubState(0);
      SetClaimFace(kUiKongButton, kFaceKong);
    }
    return;
  }
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnKong));
  HideActionButtons(0);
  // The exposed kong is shown only when the send returns 1; the zeroed reply buffer is not read
  // here.
  uint8_t reply[48] = {};
  if (SendClaimExposedKong(reply) == 1) DoExposedKong();
}

void CMJGameScene::OnChowButton() {
  // Both picking and cancelling need the clock at the own seat. Picking hides buttons 2 and 5,
  // sends the chow claim, and narrows the hand to the tiles in claim entry 3's list (sub-state 3).
  // Cancelling shows button 5 again, clears the marks and returns to sub-state 0.
  if (host_.IsLookOn() || RW_GetPointTo() != kClockAtOwnSeat) return;
  const HandRowShape shape = RowSettings().shape;
  TileRecord* own = m_t.m_aHand[kOwnView];
  if (ClaimFaceOf(kUiChowButton) == kFaceChow) {
    PlayVoice(kOwnView, GetActionVoice(kVoiceOwnChow));
    ShowActionButton(2, 0);
    ShowActionButton(5, 0);
    SendClaimChow();  // asked before the tiles are chosen
    const ClaimOption& chow = m_aClaim[3];
    RestrictToChowTiles(own, shape, chow.aFound, chow.nFound);
    RebuildOwnHand();
    SetSubState(3);
    SetClaimFace(kUiChowButton, kFaceCancel);
  } else {
    ShowActionButton(5, 1);
    ClearTileMarks(own, shape);
    RebuildOwnHand();
    SetSubState(0);
    SetClaimFace(kUiChowButton, kFaceChow);
  }
}

// Returns 1 only when the server answers RC_OK. A pending answer marks the claim pending in
// sub-state 4 and rebuilds the hand. A win that is not offered still plays the voice and hides the
// buttons before returning 0. A drawn tile picks the self-drawn claim, otherwise the discard win
// is sent.
int CMJGameScene::DoWin() {
  if (host_.IsLookOn()) return 0;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnWin));
  HideActionButtons(0);
  if (!m_aClaim[4].bEnabled) return 0;
  const int result = HasDrawnTile(kOwnView) ? SendSelfDrawnWin() : SendDiscardWin();
  if (result == RC_CLAIM_PENDING) {
    m_turn.m_bClaimPending = 1;
    m_turn.m_nSubState = 4;
    RebuildOwnHand();
    return 0;
  }
  return result == RC_OK ? 1 : 0;
}

void CMJGameScene::OnPassButton() {
  if (host_.IsLookOn()) return;
  HideActionButtons(0);
  SendPass();
}

// ---- Start and watch ----

void CMJGameScene::OnStartButton() {
  if (host_.IsLookOn()) return;
  // Without a server the own row is filled locally with faces 36, 37 and so on, over the smaller
  // of the hand size and kHandRecords (place 3 gets 39). The dice are then thrown before the start
  // is sent.
  const int noServer = host_.IsNoServerMode();
  if (noServer) {
    const int size = std::min(GetHandSize(), kHandRecords);
    for (int i = 0; i < size; ++i) {
      m_t.m_aHand[kOwnView][i].bPresent = 1;
      m_t.m_aHand[kOwnView][i].nFace = 36 + i;
    }
    ThrowDice();
  }
  std::string failure;
  // A failed start closes the table only when a server is in use; in no-server mode the start goes
  // on regardless.
  if (!host_.SendStart(&failure) && !noServer) {
    host_.ShowFailureAndClose(failure);
    return;
  }
  PlaySoundRes(kStartSound, 5);
  ShowControl(UiControl(kUiStartButton), 0);
  ReportOwnStart();
  // The timeout count survives a start while the auto-play stamp shows; the auto-play tick count
  // always restarts.
  if (!IsAutoPlayStampShown()) m_nTimeouts = 0;
  m_nAutoPlayTicks = 0;
}

void CMJGameScene::RequestWatchCards() {
  CMJGameOptions* options = host_.GetOptions();
  // Only a watcher may ask, only while the game runs, and only when the own row is not already
  // visible; otherwise nothing is played, timed or sent.
  if (!host_.IsLookOn() || IsHandVisible(m_t.m_aHand[kOwnView]) || !options || !options->IsGameRunning()) return;
  host_.PlaySoundRes(kStartSound, 5);
  host_.SetViewTimer(kWatchTimer, kWatchPauseMs);
  SetControlHighlight(UiControl(kUiWatchButton), 0);  // timer 7 turns it on again
  host_.AskWatchCards();
  // The seat name passes through NeutraliseMarkupText before it goes inside the colour tag, so it
  // is not read as markup.
  const std::string name = NeutraliseMarkupText(host_.GetSeatDisplayName(host_.GetChair()));
  host_.AppendChat(FormatText(" <c=%d>请求%s给我看牌\r\n", kWatchChatColor, name.c_str()));
}

// ---- Start of the table, after a hand ----

void CMJGameScene::OnGameStart() {
  Trace("游戏开始!...");
  CSeatPlates* plates = host_.GetSeatPlates();
  if (plates) {
    // The plates' directions turn around the own chair (a watcher's: the watched chair), as
    // the scene's views do.
    plates->SetOwnChair(host_.GetChair());
    plates->FillSeats();
  }
  const int lookOn = host_.IsLookOn(), resumed = host_.IsGameResumed();
  CMJGameOptions* options = host_.GetOptions();
  // A resumed player or a watcher joining a running hand gets the table restored before the
  // buttons are set.
  if ((resumed || lookOn) && options && options->IsGameRunning()) {
    RestoreTable();
    if (plates) plates->Refresh();
    // Back in a running hand: no start notice will come to hide the start button.
    ShowControl(UiControl(kUiStartButton), 0);
  }
  if (!lookOn && !resumed) {
    // Waiting for the start, as after a hand: the strips show with the hand.
    ShowToolbars(0);
    ShowControl(UiControl(kUiStartButton), 1);
    // A robot seat presses start itself and then toggles auto-play.
    if (m_bRobot) {
      OnStartButton();
      ToggleAutoPlay();
    }
  }
  // A watcher asks to see the cards; only a player starts.
  ShowControl(UiControl(kUiWatchButton), lookOn ? 1 : 0);
  if (lookOn) {
    ShowControl(UiControl(kUiStartButton), 0);
    ShowToolbars(0);  // a watcher never claims: the strips stay hidden
  }
  // Every path ends with this refresh, after all buttons are set, and then toggles music when the
  // skin asks for it.
  RefreshScene(100);
  if (m_skin.music) ToggleMusic();
}

// Repeats the waiting branch of OnGameStart for the next hand: hidden strips, the start button
// shown, and a robot starting itself.
void CMJGameScene::OnNewGameReady() {
  ShowToolbars(0);
  ShowControl(UiControl(kUiStartButton), 1);
  if (m_bRobot) {
    OnStartButton();
    ToggleAutoPlay();
  }
  RefreshScene(100);
  if (m_skin.music) ToggleMusic();
}

// Only a running hand is restored, but a watcher gets the watch button whatever the game state.
void CMJGameScene::OnResumedGameReady() {
  CMJGameOptions* options = host_.GetOptions();
  if (options && options->IsGameRunning()) {
    RestoreTable();
    if (CSeatPlates* plates = host_.GetSeatPlates()) plates->Refresh();
  }
  if (host_.IsLookOn()) ShowControl(UiControl(kUiWatchButton), 1);
  RefreshScene(100);
  if (m_skin.music) ToggleMusic();
}

// Runs only when the main window exists and neither the host nor the scene reports a game in
// progress. It clears the status word, table, seat marks, score panel and clock. A watcher stops
// after the refresh; a player gets the start button, pressed at once when the auto-play stamp
// shows.
void CMJGameScene::HidePanelsWhenUnseated() {
  if (!host_.HasMainWindow() || host_.IsGameInProgress() || IsInGame()) return;
  if (CMJGameOptions* options = host_.GetOptions()) options->SetStatusWord(0);
  ResetTable();
  if (CSeatPlates* plates = host_.GetSeatPlates()) {
    plates->SetAllBanker(0);
    plates->SetAllHighlighted(0);
  }
  HideScorePanel();
  HideClockDial();
  RefreshScene(100);
  if (host_.IsLookOn()) return;
  ShowToolbars(0);
  ShowControl(UiControl(kUiStartButton), 1);
  if (IsAutoPlayStampShown()) OnStartButton();
}

void CMJGameScene::ShowStartButton(int on) { ShowControl(UiControl(kUiStartButton), on); }
