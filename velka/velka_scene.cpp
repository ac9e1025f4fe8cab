// velka's scene: construction, the variant's engine objects, its commands and the server
// events it adds to the base's handling.
#include "velka/velka_scene.h"

#include <cstring>

#include "engine/control_record.h"
#include "engine/controls/advanced_button.h"
#include "engine/controls/button_frame.h"
#include "engine/controls/image_button.h"
#include "engine/controls/input_state.h"
#include "engine/engine_message.h"
#include "engine/entity.h"
#include "engine/game_kernel.h"
#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "velka/rules/velka_rules.h"

using engine::Entity;

namespace {

// The side the win stamps are shown at: each is cut from a 68-by-68 region of its image and sized
// down to this square.
constexpr int kStampSide = 48;
// Layer of the settlement panel and its win stamps.
constexpr int kLayerPanels = 4;
// Layer of the ready marks and the buy-horse box.
constexpr int kLayerMarks = 2;

}  // namespace

// The clock and log default to the process-wide ones named in the header; the canvas and buffers
// are moved into the base.
CVelkaScene::CVelkaScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                         std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock,
                         engine::GameLog& log)
    : CMJGameScene(host, std::move(canvas), std::move(buffers), clock, log) {
  // The table model installs the variant's hand hooks for the whole process; the scene keeps
  // no table of its own.
  CVelkaRules rules(VariantTableArgs(kVelkaRule, kVelkaHandTypes, 0));
}

CVelkaScene::~CVelkaScene() = default;

// The same rule word the constructor hands to the rules, so the two agree.
int CVelkaScene::GetRuleFlags() { return kVelkaRule; }

// ---- The variant's objects ----

void CVelkaScene::CreateVariantObjects() {
  // The base's objects come first; everything below adds to them.
  CMJGameScene::CreateVariantObjects();
  // Switches to the "Common" skin folder before the images below are loaded.
  SetSkinFolder("Common");
  m_nReadyImage = LoadImage("准备.pps", 1, "准备图标", kKey, 1);
  const engine::ImageRegion ready = GetImageFrame(m_nReadyImage, 0);
  // Marks are made for at most four chairs, the size of m_pReadyMarks; a chair that is not reached
  // keeps id 0.
  for (int chair = 0; chair < m_nPlayers && chair < 4; ++chair) {
    const engine::Point at = GetSeatAnchor(ChairToView(chair));
    Entity* mark = CreateImageEntityEx(kLayerMarks, at.x, at.y, ready, "", kKey);
    // A failed creation leaves that chair's id at 0.
    if (!mark) continue;
    mark->ChangeZ(31);
    mark->SetSize(76, 32);
    ShowEntity(mark, 0);  // until the chair's player presses start
    mark->Commit();
    m_pReadyMarks[chair] = mark->GetId();
  }
  // The panel starts far off-screen; FinishPanel later moves it to the world's centre.
  if (Entity* panel = CreatePlane(kLayerPanels, -100000, -100000, kPanelWidth, kPanelHeight, kKey, "")) {
    panel->SetZ(5003);
    ShowEntity(panel, 0);  // until a hand's result: a drag on it moves nothing
    m_pSettlePanel = panel->GetId();
    // The panel's control sends CMD_SETTLE_DRAG on its event 10; OnExtraCommand turns that into
    // moving the panel, its OK button and the visible stamps.
    if (engine::ControlRecord* control = CreateControl(panel->GetId(), 144))
      control->SetEvent(10, CMD_SETTLE_DRAG, 0, nullptr);
  }
  // The OK image is loaded first; the button below refers to it by the name "确定".
  LoadImage("确定.pps", 1, nullptr, kKey, 1);
  m_pOkButton = CreateImageButton({"确定", CMD_SETTLE_OK, "", 0});
  // Replaces the Z of 100000 that CreateImageButton gives every button, so the OK button sits just
  // above the panel's 5003.
  if (m_pOkButton) m_pOkButton->SetZ(5004);
  const uint32_t stamp = LoadImage("胡图章.pps", 1, nullptr, kKey, 1);
  // One stamp per chair, all from the same image, hidden and off-screen until ShowWinStamp places
  // it on a winner's row.
  for (uint32_t& id : m_pWinStamps) {
    Entity* e = CreateImageEntity(kLayerPanels, -100000, -100000, stamp, 0, 0, 68, 68, "", kKey);
    if (!e) continue;
    e->SetSize(kStampSide, kStampSide);
    e->ChangeZ(5004);
    ShowEntity(e, 0);
    id = e->GetId();
  }
  // The buy-horse box is made last, through the virtual hook.
  CreateVariantBox();
}

void CVelkaScene::CreateVariantBox() {
  m_nHorseBoxImage = LoadImage("买马框.pps", 1, "买马框图标", kKey, 1);
  if (Entity* box = CreatePlane(kLayerMarks, GetWorldWidth() - 70, 40, kBoxWidth, kBoxHeight, kKey, "")) {
    box->ChangeZ(31);
    ShowEntity(box, 0);
    m_pHorseBox = box->GetId();
  }
}

// Returns null when there is no control host or the kernel refuses the button; a refused button is
// deleted here, and on success the scene keeps only the raw pointer.
engine::ImageButton* CVelkaScene::CreateImageButton(ImageButtonLook look) {
  engine::ControlHost* controls = GetControlHost();
  if (!controls) return nullptr;
  auto* button = new engine::ImageButton(*controls);
  if (!GetKernel().AttachObject(button)) {
    delete button;
    return nullptr;
  }
  button->Create(look.image, look.command, nullptr, 0);
  button->SetSounds(ScriptValue::FromInt(29010), ScriptValue::FromInt(29011), ScriptValue::Text("0"));
  button->SetEntityFlags(look.flags);
  // A null or empty tip gives the button no tooltip and no tip events.
  if (look.tip && *look.tip) {
    button->SetTipText(ScriptValue::Text(look.tip));
    if (engine::ControlRecord* own = button->OwnControl()) {
      own->SetEvent(12, engine::EM_SHOW_TIP, 0, const_cast<char*>(look.tip));
      own->SetEvent(13, engine::EM_HIDE_TIP, 0, nullptr);
    }
  }
  button->SetZ(100000);
  return button;
}

void CVelkaScene::LoadTileImages(const char* style) {
  CMJGameScene::LoadTileImages(style);
  // The settlement background is loaded with each tile style under the name "结算", which BeginPanel
  // draws.
  LoadImage("结算.pps", 1, "结算", kKey, 1);
}

void CVelkaScene::LayoutScene() {
  CMJGameScene::LayoutScene();
  const int w = GetViewWidth(), h = GetViewHeight();
  if (Entity* watch = UiEntity(kUiWatchButton)) MoveEntityTo(watch, 50, h - 16), watch->Commit();
  engine::BUTTONFRAME* system = UiStrip(kUiSystemStrip);
  // Only for a seated player on a large screen; otherwise the base's placement stands.
  if (system && !host_.IsLookOn() && !host_.IsSmallScreen())
    system->MoveTo(w - system->GetWidth() / 2, h - Metrics().m_aButton[1][1] / 2 - 4);  // the icon cell's height
  // All four chairs are visited; ReadyMark gives null for a chair without a mark, which skips it.
  for (int chair = 0; chair < 4; ++chair)
    if (Entity* mark = ReadyMark(chair)) {
      const engine::Point at = GetSeatAnchor(ChairToView(chair));
      MoveEntityTo(mark, at.x, at.y);
      mark->Commit();
    }
}

// ---- Panels ----

void CVelkaScene::ShowReadyMark(int chair) {
  // Does nothing for a chair outside 0..3 or one without a mark.
  if (Entity* mark = ReadyMark(chair)) {
    ShowEntity(mark, 1);
    InvalidateScreen();
  }
}

void CVelkaScene::HideVariantPanels() {
  // Named explicitly because this class overrides HidePanelsWhenUnseated with an empty body.
  CMJGameScene::HidePanelsWhenUnseated();
  // The buy-horse box stays up while a game is in progress.
  if (!host_.IsGameInProgress()) HideVariantBox();
}

void CVelkaScene::HideVariantBox() {
  if (Entity* box = HorseBox()) ShowEntity(box, 0);
}

void CVelkaScene::DrawScorePanel() {
  CMJGameScene::DrawScorePanel();
  // The box is redrawn face down each time the score panel is.
  DrawVariantBox(0);
}

void CVelkaScene::CycleSkinStyle() {
  CMJGameScene::CycleSkinStyle();
  Entity* box = HorseBox();
  // Redrawn only while visible: face down during a game, with its faces outside one, as after a
  // settlement.
  if (box && box->IsVisible()) DrawHorseBox(IsInGame() ? 0 : 1);
}

// ---- Commands ----

int CVelkaScene::OnExtraCommand(uint32_t code, void* data, uint32_t) {
  // OK hides the button, the panel and every visible stamp, then the variant panels.
  if (code == CMD_SETTLE_OK) {
    if (m_pOkButton) m_pOkButton->Hide();
    if (Entity* panel = SettlePanel()) ShowEntity(panel, 0);
    for (int c = 0; c < 4; ++c)
      if (Entity* stamp = WinStamp(c); stamp && stamp->IsVisible()) ShowEntity(stamp, 0);
    HideVariantPanels();
  } else if (code == CMD_SETTLE_DRAG) {
    Entity* panel = SettlePanel();
    // A drag event carries the input control's state, with the last move.
    const auto* input = static_cast<const engine::InputState*>(data);
    // Ignored while the panel is hidden or animating, so a drag then moves nothing.
    if (!input || !panel || !panel->IsVisible() || GetKernel().IsEntityAnimating(panel->GetId())) return 1;
    const int dx = input->dx, dy = input->dy;
    // Panel, button and visible stamps move by the same delta, so they stay aligned.
    MoveEntityBy(panel, dx, dy);
    if (m_pOkButton) m_pOkButton->MoveBy(dx, dy);
    for (int c = 0; c < 4; ++c)
      if (Entity* stamp = WinStamp(c); stamp && stamp->IsVisible()) MoveEntityBy(stamp, dx, dy);
  } else if (code == CMD_DIALECT) {
    // Cycles 0, 1, 2, 3 and back: from 3, (3 + 1) % 4 gives 0.
    const int dialect = (host_.GetDialect() + 1) % 4;  // the sign of the dividend, as C++ keeps it
    host_.SetDialect(dialect);
    SetDialectLabel(dialect);
  }
  // Every code returns 1, handled or not.
  return 1;
}

// ---- Server events ----

void CVelkaScene::OnGameStart() {
  CMJGameScene::OnGameStart();
  CMJGameOptions* options = host_.GetOptions();
  const bool watching = host_.IsLookOn() != 0;
  // The rest runs only for a resumed hand or a watcher, with options present and the game running.
  if (!(host_.IsGameResumed() || watching) || !options || !options->IsGameRunning()) return;
  // The box is drawn face down here.
  DrawVariantBox(0);
  // A robot table plays on unattended: a robot re-entering a running hand hands it over.
  if (m_skin.robot && !watching && AutoPlayState() <= 2) ToggleAutoPlay();
}

int CVelkaScene::OnGameStartNotify(const uint8_t* body) {
  // The ready marks all go before the base handles the start.
  for (int c = 0; c < 4; ++c)
    if (Entity* mark = ReadyMark(c)) ShowEntity(mark, 0);
  return CMJGameScene::OnGameStartNotify(body);
}

int CVelkaScene::OnGameResult(const uint8_t* payload) {
  // The base's return value is passed back unchanged after the variant's additions.
  const int handled = CMJGameScene::OnGameResult(payload);
  CMJGameOptions* options = host_.GetOptions();
  const int winner = options ? options->GetWinnerChair() : -1;
  // The winner's voice plays only for a chair in range; without options the winner is -1.
  if (winner >= 0 && winner < m_nPlayers) PlayVoice(ChairToView(winner), "hu1");
  ShowSettlement(payload);
  // Each chair's silver result is copied into the four-entry array the ranking update takes.
  if (const HandResultCommon* r = options ? options->GetHandResult() : nullptr) {
    int64_t changes[4];
    for (int c = 0; c < 4; ++c) changes[c] = r->table.card.game.anSilverResult[c];
    host_.UpdateRanking(changes);
  }
  return handled;
}

int CVelkaScene::OnPlayerPresence(const uint8_t* body) {
  if (!body) return 0;
  IdentityRequestBody presence;
  // The body is copied into a local before it is read; the caller must supply at least
  // sizeof(IdentityRequestBody) bytes.
  std::memcpy(&presence, body, sizeof presence);
  const int chair = presence.id.nChair, kind = presence.nKind;
  // The name is built only for the kinds that print it; a chair outside 0..3 gives an empty name.
  auto name = [&] {
    return chair >= 0 && chair < 4 ? NeutraliseMarkupText(host_.GetSeatUserName(chair)) : std::string();
  };
  // Kind 1 announces a return and 2 a departure, each in two colours; 6 plays a sound and prints a
  // one-colour line; any other kind only returns 1.
  if (kind == 1) {
    host_.AppendChat(FormatText("<c=%d>[系统]<c=%d>%s重新回到了游戏!\r\n", 255, 0x4B967D, name().c_str()));
  } else if (kind == 2) {
    host_.AppendChat(FormatText("<c=%d>[系统]<c=%d>%s离开了游戏!\r\n", 255, 0x4B967D, name().c_str()));
  } else if (kind == 6) {
    host_.PlaySoundRes(29012, 17);
    host_.AppendChat(FormatText("<c=%d>闲家跟庄成功!\r\n", 255));
  }
  return 1;
}
