// dorna's scene: the prevailing-wind label and the fan settlement.
#include "dorna/dorna_scene.h"

#include <algorithm>
#include <cstring>

#include "dorna/rules/dorna_rules.h"
#include "engine/entity.h"
#include "engine/kinds/plane.h"
#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_options_storage.h"

using engine::Entity;
using engine::Plane;

namespace {

// Each chair's row on the settlement panel is 110 pixels tall and starts at 110 times the chair,
// so chair 2's row begins at 220 and its text line sits at 220 + 135 = 355.
constexpr int kRowHeight = 110;

}  // namespace

CDornaScene::CDornaScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                         std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock,
                         engine::GameLog& log)
    : CVelkaScene(host, std::move(canvas), std::move(buffers), clock, log) {
  CDornaRules rules(VariantTableArgs(kDornaRule, kDornaHandTypes, kDornaSecondMask));
}

int CDornaScene::GetRuleFlags() { return kDornaRule; }

DornaResultRecord* CDornaScene::StoredDornaResult() {
  // A null host option set, or one that does not store dorna's record, both give null, and every
  // caller then draws nothing.
  auto* options = dynamic_cast<CMJOptionsStorage<DornaResultRecord>*>(host_.GetOptions());
  return options ? &options->HandResult() : nullptr;
}

// ---- The wind label ----

void CDornaScene::CreateVariantBox() {
  // The label is made far off-screen and hidden; only its id is kept, and WindRoundLabel looks the
  // entity up again on each use, so a label that has gone away gives null.
  if (Entity* label = CreatePlane(2, -100000, -100000, 100, 40, kKey, "")) {
    label->SetZ(100);
    ShowEntity(label, 0);
    m_pWindRoundLabel = label->GetId();
  }
}

void CDornaScene::DrawVariantBox(int) {
  CMJGameOptions* options = host_.GetOptions();
  const TableState* state = options ? options->GetTableState() : nullptr;
  // Without options or a table state, -1 is passed, which leaves the label cleared but still
  // shown.
  DrawWindRound(state ? state->nVariantWord : -1);
}

void CDornaScene::HideVariantBox() {
  if (Entity* label = WindRoundLabel()) ShowEntity(label, 0);
}

void CDornaScene::DrawWindRound(int wind) {
  Entity* label = WindRoundLabel();
  Plane* pixels = label ? Plane::Of(label) : nullptr;
  if (!pixels) return;
  pixels->SetFont(22, 400, "宋体");
  pixels->SetTextColor(0xFFFFFF);
  pixels->Clear();
  // Wind 0 reads 东风圈, and each of 1, 2 and 3 reads 南风圈; any other value only clears the plane, and
  // it is still moved and shown.
  if (wind >= 0 && wind <= 3) pixels->DrawText(10, 10, wind == 0 ? "东风圈" : "南风圈");
  label->MoveTo(50, 20);
  ShowEntity(label, 1);
  // Commit comes after the text, move and visibility changes so that they all take effect
  // together.
  label->Commit();
}

// ---- The fan settlement ----

void CDornaScene::ShowSettlement(const uint8_t*) {
  // The payload is not read; the panel is built from the result record kept in the options.
  DornaResultRecord* rec = StoredDornaResult();
  if (!rec || !SettlePanel()) return;
  Plane* panel = BeginPanel();
  const HandResultCommon& r = rec->header.common;
  const int flags = r.table.card.game.nOutcome, banker = r.table.card.game.nBanker;
  for (int c = 0; c < 4; ++c) {
    const uint32_t color = DrawNameLine(panel, c, banker);
    // The outcome decides each row: a drawn hand writes 和局, a chair with a positive win value gets
    // its tiles and hand names, and every other chair gets the loser tag at its row.
    if (flags == RESULT_DRAWN)
      panel->DrawText(240, 55, "和局");
    else if (rec->players[c].nWinValue > 0)
      DrawPlayerSettlement(c);
    else
      DrawLoserTag(panel, c, flags, kRowHeight * c);
    // The name line's colour is set again before the silver figure, which follows it.
    panel->SetTextColor(color);
    const int32_t change = r.table.card.game.anSilverResult[c];
    // Only gains get a plus sign: 300 prints as +300两, while 0 and -300 print as 0两 and -300两.
    DrawRightAligned(panel, FormatText(change > 0 ? "+%d两" : "%d两", change), kRowHeight * c + 135);
  }
  FinishPanel();
}

void CDornaScene::DrawPlayerSettlement(int chair) {
  const DornaResultRecord* rec = StoredDornaResult();
  Plane* panel = SettlePanel() ? Plane::Of(SettlePanel()) : nullptr;
  if (!rec || !panel || chair < 0 || chair >= 4) return;
  const int y = kRowHeight * chair;
  const TileLine line = CountLine(rec->header.common, chair);
  // With 14 tiles and one kong, 13 faces are laid out.
  const int n = line.tiles - line.kongs;  // a kong's fourth tile lies on the meld
  // The tile line is centred on a 486-pixel width.
  DrawTileLine(rec->header.common, chair, (486 - n * kFaceWidth) / 2, y);
  // The hand names are centred on 526 instead, which starts them (526 - 486) / 2 = 20 pixels right
  // of the tiles.
  int nx = (526 - n * kFaceWidth) / 2;
  auto draw = [&](const std::string& text) {
    panel->DrawText(nx, y + 135, text.c_str());
    // Each name moves the pen right by its drawn width plus a 15-pixel gap.
    nx += TextWidth(SettlePanel(), text) + 15;
  };
  // Names are drawn in cell order for every non-zero cell; a name that is empty once markup is
  // neutralised is skipped.
  for (int i = 0; i < kHandNameCells; ++i) {
    if (rec->players[chair].anValue[i] == 0) continue;
    const std::string name = NeutraliseMarkupText(GetHandTypeName(i));
    if (!name.empty()) draw(name);
  }
  // The twelve-tiles extra is shown only on the first winner's row.
  if (chair == rec->header.common.table.nFirstWinner && rec->header.nTwelveTiles != 0) draw("十二张落地");
  if (rec->players[chair].nProduct > 0)
    panel->DrawText(nx, y + 135, FormatText("计 %d番", FanExponent(rec->players[chair].nProduct)).c_str());
  ShowWinStamp(chair, y);
}
