// The settlement panel and the buy-horse box. Everything is read from the result the
// options keep, which they checked against its announced size; counts, chairs and tile ids
// inside it are still bounded here before they index or draw anything.
#include <algorithm>
#include <cstring>

#include "engine/controls/image_button.h"
#include "engine/entity.h"
#include "engine/kinds/plane.h"
#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_options_storage.h"
#include "mahjong/scene/scene_faces.h"
#include "net/split_fields.h"
#include "table/tiles.h"
#include "velka/velka_scene.h"

using engine::Entity;
using engine::Plane;

namespace {

// Each chair's row is 110 pixels tall: chair c's row starts at 110 * c.
constexpr int kRowHeight = 110;
constexpr int kRightEdge = 543;
// Name colour of the viewer's own row; the others are white.
constexpr uint32_t kWhite = 0xFFFFFF, kOwnRow = 0xFF8000;
// Key colour of joker faces, which are also drawn at 0.7 alpha.
constexpr uint32_t kJokerKey = 0x120AF5;
// Highest tile id that DrawFace draws.
constexpr int kLastTile = 151;

// "+%d两" above 0, "%d两" otherwise, with a prefix.
std::string Signed(const char* prefix, int64_t value) {
  // Zero and negatives get no plus: 5 gives "+5两", -5 gives "-5两", 0 gives "0两".
  return FormatText(value > 0 ? "%s+%lld两" : "%s%lld两", prefix, static_cast<long long>(value));
}

}  // namespace

VelkaResultRecord* CVelkaScene::StoredResult() {
  // The dynamic_cast yields null when the options store another variant's record type.
  auto* options = dynamic_cast<CMJOptionsStorage<VelkaResultRecord>*>(host_.GetOptions());
  return options ? &options->HandResult() : nullptr;
}

void CVelkaScene::MeasureRichText(Entity* plane, const char* text, int* width, int* height) {
  *width = *height = 0;
  Plane* p = plane ? Plane::Of(plane) : nullptr;
  if (!p || !text) return;
  const engine::TextStyleRecord& style = p->Data().style;
  // With the plane's own renderer, its style is swapped for the plane's style only for the
  // measurement and then restored; otherwise a temporary renderer measures.
  if (engine::TextRenderer* own = p->Data().renderer) {
    engine::TextStyleRecord saved;
    own->GetStyle(saved);
    own->SetStyle(style);
    own->MeasureText(0, 0, text, width, height);
    own->SetStyle(saved);
    return;
  }
  std::unique_ptr<engine::TextRenderer> temporary = engine::NewTextRenderer();
  // Width and height stay 0 when no renderer can be made.
  if (!temporary) return;
  temporary->SetStyle(style);
  temporary->MeasureText(0, 0, text, width, height);
}

int CVelkaScene::TextWidth(Entity* plane, const std::string& text) {
  int width = 0, height = 0;
  MeasureRichText(plane, text.c_str(), &width, &height);
  return width;
}

std::string CVelkaScene::GetHandTypeName(int index) {
  const HandResultCommon* r = host_.GetOptions() ? host_.GetOptions()->GetHandResult() : nullptr;
  if (!r || index < 0 || index >= kHandNameCells) return std::string();
  // The copy is one byte longer than the field and ends in a zero, so SplitFields cannot read past
  // it.
  char copy[kHandNamesFieldBytes + 1];
  std::memcpy(copy, r->szNames, kHandNamesFieldBytes);  // the field need not end in a zero
  copy[kHandNamesFieldBytes] = '\0';
  char* fields[kHandNameCells] = {};
  const int n = SplitFields(copy, fields, kHandNameCells, nullptr);
  // An index beyond the split fields gives an empty string, which callers skip.
  return index < n && fields[index] ? std::string(fields[index]) : std::string();
}

void CVelkaScene::DrawPanelImage(uint32_t plane, int x, int y, const engine::ImageRegion& region, double alpha,
                                 uint32_t key) {
  DrawImageOnPlaneAt(plane, x, y, region.width, region.height, region.imageId, region.x, region.y, region.width,
                     region.height, 0, alpha, key);
}

void CVelkaScene::DrawFace(uint32_t plane, int tile, int x, int y) {
  if (tile < 0 || tile > kLastTile) return;  // no tile, or none the strip shows
  const engine::ImageRegion face{
      m_aImage[kImageMiddle0 + 3], GetFaceIndex(tile) * kFaceWidth, 0, kFaceWidth, kFaceHeight + kFaceDepth, nullptr};
  const bool joker = RowSettings().rules.IsJoker(tile);
  DrawPanelImage(plane, x, y, face, joker ? 0.7 : 1.0, joker ? kJokerKey : kKey);
}

// ---- The buy-horse box ----

void CVelkaScene::DrawHorseBox(int faces) {
  Entity* box = HorseBox();
  Plane* pixels = box ? Plane::Of(box) : nullptr;
  if (!pixels) return;
  pixels->Clear();
  DrawPanelImage(m_pHorseBox, 0, 0, GetImageFrame(m_nHorseBoxImage, 0), 1.0, kKey);
  CMJGameOptions* options = host_.GetOptions();
  const TableState* state = options ? options->GetTableState() : nullptr;
  const VelkaResultRecord* result = StoredResult();
  // Horse count from the table's variant word, clamped to 0..4, so anHorseTile is read only at
  // 0..3.
  const int n = state ? std::clamp(state->nVariantWord, 0, 4) : 0;
  // Centred in the box: with 3 horses, x starts at (140 - 78) / 2 = 31.
  int x = (kBoxWidth - n * kFaceWidth) / 2;
  const int y = kFaceDepth + 30;
  const engine::ImageRegion back{m_aImage[kImageSide0 + 1], 0, 0, kFaceWidth, kFaceHeight + kFaceDepth, nullptr};
  for (int i = 0; i < n; ++i, x += kFaceWidth) {
    // Without a stored result every horse is drawn as a back.
    const int tile = result ? result->header.anHorseTile[i] : -1;
    if (faces && tile != -1)
      DrawFace(m_pHorseBox, tile, x, y);
    else  // a horse without a tile shows its back
      DrawPanelImage(m_pHorseBox, x, y, back, 1.0, kKey);
  }
  box->SetSize(131, 81);
  ShowEntity(box, 1);
  box->Commit();
}

// ---- The settlement panel ----

Plane* CVelkaScene::BeginPanel() {
  Plane* panel = SettlePanel() ? Plane::Of(SettlePanel()) : nullptr;
  if (!panel) return nullptr;
  panel->Clear();
  DrawPanelImage(m_pSettlePanel, 0, 0, GetImageFrameByName("结算", 0), 1.0, kKey);
  panel->SetFont(14, 400, "宋体");
  panel->SetTextColor(kWhite);
  return panel;
}

uint32_t CVelkaScene::DrawNameLine(Plane* panel, int chair, int banker) {
  const std::string name = NeutraliseMarkupText(host_.GetSeatUserName(chair));
  // The own-row colour is only for a seated player, never for a watcher.
  const uint32_t color = chair == host_.GetChair() && !host_.IsLookOn() ? kOwnRow : kWhite;
  panel->SetTextColor(color);
  // Names sit at y 60 + 110 * chair; the banker's name gets "(庄)".
  panel->DrawText(20, kRowHeight * chair + 60, FormatText(chair == banker ? "%s(庄)" : "%s", name.c_str()).c_str());
  return color;
}

void CVelkaScene::DrawRightAligned(Plane* panel, const std::string& text, int y) {
  // Right edge 543: a text 100 pixels wide starts at 443.
  panel->DrawText(kRightEdge - TextWidth(SettlePanel(), text), y, text.c_str());
}

void CVelkaScene::DrawLoserTag(Plane* panel, int chair, int flags, int y) {
  // Called only from ShowSettlement, after it has found the stored result.
  const HandResultCommon* r = host_.GetOptions()->GetHandResult();
  const char* tag = nullptr;
  // The losing chair is tagged "点炮", or "承包" on a robbed kong; otherwise the responsible payer's
  // chair, when one is named by a nonzero user, gets "承包".
  if (chair == r->table.nLosingChair)
    tag = flags & RESULT_ROBBED_KONG ? "承包" : "点炮";
  else if (r->table.nResponsibleUser != 0 && host_.GetUserChair(r->table.nResponsibleUser) == chair)
    tag = "承包";
  if (tag) DrawRightAligned(panel, tag, y + 110);
}

void CVelkaScene::ShowWinStamp(int chair, int y) {
  Entity* stamp = WinStamp(chair);
  // A stamp already shown is not moved again, so each stamp is placed once until OK hides it.
  if (!stamp || stamp->IsVisible()) return;
  // Panel coordinates become world ones by adding the centred panel's top-left: (world width -
  // 566) / 2 and (world height - 540) / 2.
  MoveEntityTo(stamp, (GetWorldWidth() - kPanelWidth) / 2 + 517, (GetWorldHeight() - kPanelHeight) / 2 + y + 105);
  ShowEntity(stamp, 1);
}

void CVelkaScene::FinishPanel() {
  Entity* panel = SettlePanel();
  panel->Show();
  // Centres the panel in the world; ShowWinStamp's offsets assume this position.
  panel->MoveTo(GetWorldWidth() / 2, GetWorldHeight() / 2);
  panel->Commit();
  if (m_pOkButton) {
    // OK sits 246 below the centre, inside the panel's lower half of 270.
    m_pOkButton->MoveTo(GetWorldWidth() / 2, GetWorldHeight() / 2 + 246);
    m_pOkButton->SetAlpha(0.8);
    m_pOkButton->Show();
  }
  // A robot table plays on: with the auto-play stamp on, the panel closes itself as OK would.
  if (m_skin.robot && AutoPlayState() > 2) PostDelayed(3000, CMD_SETTLE_OK, nullptr, 0, 0);
}

CVelkaScene::TileLine CVelkaScene::CountLine(const HandResultCommon& r, int chair) {
  // Meld tiles are clamped to 0..16 and the hand count to 0..kHandSlots; kongs are the melds with
  // no -1 among their four slots.
  TileLine line{std::clamp(r.anMeldTiles[chair], 0, 16) + std::clamp(r.anHandCount[chair], 0, kHandSlots), 0};
  for (const MeldRecord& meld : r.melds[chair])
    line.kongs += std::find(meld.anCard, meld.anCard + 4, -1) == meld.anCard + 4;
  return line;
}

void CVelkaScene::DrawTileLine(const HandResultCommon& r, int chair, int x, int y) {
  for (const MeldRecord& meld : r.melds[chair]) {
    int k = 0;
    // A meld stops at its first -1.
    for (; k < 4 && meld.anCard[k] != -1; ++k) {
      if (k < 3) {
        DrawFace(m_pSettlePanel, meld.anCard[k], x, y + 85);
        x += kFaceWidth;
      } else {  // a kong's fourth tile lies on the meld's middle tile
        // After three tiles x is past the third, so x - 2 * kFaceWidth lands on the second.
        DrawFace(m_pSettlePanel, meld.anCard[k], x - 2 * kFaceWidth, y + 85 - kFaceDepth);
      }
    }
    // A 15-pixel gap follows each non-empty meld.
    if (k > 0) x += 15;
  }
  int32_t hand[kHandSlots];
  // Sorted on a copy, so the stored result keeps its order.
  std::memcpy(hand, r.anHand[chair], sizeof hand);
  const int count = std::clamp(r.anHandCount[chair], 0, kHandSlots);
  SortTiles(hand, count);
  const int winning = r.table.nWinningTile;
  for (int i = 0; i < count; ++i) {
    // Empty slots and the winning tile are skipped here; the winning tile is drawn apart at the
    // end.
    if (hand[i] == -1 || hand[i] == winning) continue;
    DrawFace(m_pSettlePanel, hand[i], x, y + 85);
    x += kFaceWidth;
  }
  if (winning != -1) DrawFace(m_pSettlePanel, winning, x + 15, y + 85);
}

int CVelkaScene::DrawPlayerSettlement(int chair) {
  const VelkaResultRecord* rec = StoredResult();
  Plane* panel = SettlePanel() ? Plane::Of(SettlePanel()) : nullptr;
  if (!rec || !panel || chair < 0 || chair >= 4) return 0;
  const int y = kRowHeight * chair;
  const int n = CountLine(rec->header.common, chair).tiles;
  // Centred on 486 pixels: with 14 tiles, x = (486 - 364) / 2 = 61.
  DrawTileLine(rec->header.common, chair, (486 - n * kFaceWidth) / 2, y);
  // Hand-type names start at (526 - 364) / 2 - 10 = 71 for 14 tiles and run from the last cell to
  // the first on the row's second line.
  int nx = (526 - n * kFaceWidth) / 2 - 10;
  for (int i = kHandNameCells - 1; i >= 0; --i) {
    // Only cells with a nonzero value are named.
    if (rec->players[chair].anValue[i] == 0) continue;
    const std::string name = NeutraliseMarkupText(GetHandTypeName(i));
    if (name.empty()) continue;  // a cell the name list does not cover
    panel->DrawText(nx, y + 135, name.c_str());
    nx += TextWidth(SettlePanel(), name) + 15;
  }
  ShowWinStamp(chair, y);
  // Returns where the names end, which ShowSettlement uses to place the amounts column.
  return nx;
}

void CVelkaScene::ShowSettlement(const uint8_t*) {
  VelkaResultRecord* rec = StoredResult();
  if (!rec || !SettlePanel()) return;
  // The horse box shows its faces with the result.
  DrawHorseBox(1);
  Plane* panel = BeginPanel();
  const HandResultCommon& r = rec->header.common;
  const int flags = r.table.card.game.nOutcome, banker = r.table.card.game.nBanker;
  const bool drawn = flags == RESULT_DRAWN;
  uint32_t colors[4];
  int widest = -1;
  // Each chair gets its name line; then a drawn hand writes "和局", a winner with nWinValue above 0
  // gets its tiles and names, and any other chair its loser tag.
  for (int c = 0; c < 4; ++c) {
    colors[c] = DrawNameLine(panel, c, banker);
    if (drawn)
      panel->DrawText(240, 55, "和局");
    else if (rec->players[c].nWinValue > 0)
      widest = std::max(widest, DrawPlayerSettlement(c));
    else
      DrawLoserTag(panel, c, flags, kRowHeight * c);
  }
  // Payments are counts of the silver unit; the total line uses anSilverResult as it stands.
  const int64_t unit = host_.GetOptions()->GetSilverUnit();
  int amountWidth = 0, kongWidth = 0;
  // Column widths come from the widest payment text across all four players.
  for (const VelkaPlayerResult& p : rec->players) {
    if (p.nWinPayment != 0)
      amountWidth = std::max(amountWidth, TextWidth(SettlePanel(), Signed("", unit * p.nWinPayment)));
    if (p.nKongPayment != 0)
      kongWidth = std::max(kongWidth, TextWidth(SettlePanel(), Signed("杠 ", unit * p.nKongPayment)));
  }
  // Amounts start where the widest winner's names end, or at 280 with no winner; e.g. widest 300,
  // amountWidth 50 and kongWidth 40 give x1 370 and x2 430.
  const int x0 = widest >= 0 ? widest : 280, x1 = x0 + amountWidth + 20, x2 = x1 + kongWidth + 20;
  for (int c = 0; c < 4; ++c) {
    const VelkaPlayerResult& p = rec->players[c];
    const int y = kRowHeight * c + 135;
    panel->SetTextColor(colors[c]);
    if (!drawn) {
      if (p.nWinPayment != 0) panel->DrawText(x0, y, Signed("", unit * p.nWinPayment).c_str());
      // The banker's line reports the horse hits, or none, then the horse amount after that text.
      if (c == banker) {
        const std::string hits = p.nHorseHits > 0 ? FormatText("中马(%d) ", p.nHorseHits) : std::string("没中马");
        panel->DrawText(x2, y, hits.c_str());
        if (p.nHorseAmount != 0)
          panel->DrawText(x2 + TextWidth(SettlePanel(), hits), y, Signed("", unit * p.nHorseAmount).c_str());
      } else if (p.nHorseAmount != 0) {
        panel->DrawText(x2, y, Signed("马 ", unit * p.nHorseAmount).c_str());
      }
    }
    // The kong column is drawn in a drawn hand too, and when a player has kongs but no payment.
    if (p.nKongPayment != 0 || p.nKongs != 0) panel->DrawText(x1, y, Signed("杠  ", unit * p.nKongPayment).c_str());
    // The total is right-aligned on every row, drawn hand or not.
    DrawRightAligned(panel, Signed("总 ", r.table.card.game.anSilverResult[c]), y);
  }
  FinishPanel();
}

void CVelkaScene::SortTiles(int32_t* tiles, int count) {
  // Sorts by CardToIndex order over at most kHandSlots entries; a negative count sorts nothing.
  std::sort(tiles, tiles + std::clamp(count, 0, kHandSlots),
            [](int32_t a, int32_t b) { return CardToIndex(a, 0) < CardToIndex(b, 0); });
}
