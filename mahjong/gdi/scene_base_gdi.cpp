// The scene base's GDI table: its rows laid out over the GDI table view's client size, the
// reset and restore of that table and its turn clock. The engine scene replaces each.
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/gdi/gdi_painter.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_restore.h"

// The geometry is rebuilt on every call from LayoutInput, with the world size replaced by the
// table view's client size when seat plates exist. Each caller therefore sees the view's current
// size.
CMJSceneGeometry CMJSceneBase::GdiGeometry() {
  SceneLayoutInput in = LayoutInput();
  if (CSeatPlates* plates = host_.GetSeatPlates()) {
    in.worldWidth = plates->GetTableViewWidth();
    in.worldHeight = plates->GetTableViewHeight();
  }
  return CMJSceneGeometry(GdiLayoutInput(in));
}

void CMJSceneBase::DrawBankerAndScore(GdiSurface& surface) {
  CMJGameOptions* options = host_.GetOptions();
  if (!options || !options->IsGameRunning()) return;
  // In a COLORREF the bytes run 0x00BBGGRR, so 0x00FFFF is full red plus full green.
  constexpr uint32_t kYellow = 0x00FFFF;  // a Windows colour value
  constexpr int kLineStep = 20;
  const SceneRect r = GdiGeometry().GetScorePanelRect();
  const int x = r.left, y = r.top + (r.bottom - r.top) / 3;
  const std::string banker = host_.GetSeatUserName(options->GetBankerChair());
  const std::string unit = options->GetFanUnitText();
  const bool silver = options->IsSilverGame() != 0;
  void* font = m_aFont[kFontScorePanel];
  surface.PaintText(font, FormatText("庄:%s", banker.c_str()), x, y, kYellow);
  surface.PaintText(font,
                    silver ? FormatText("%s:%d 两", unit.c_str(), options->GetSilverUnit())
                           : FormatText("%s:%d 分", unit.c_str(), options->GetPointUnit()),
                    x, y + kLineStep, kYellow);
}

// The rows are reset before the clock and the own echoes are cleared.
void CMJSceneBase::ResetTable() {
  ResetSceneRows(GdiGeometry(), SeatMap(), RowSettings(), &m_t);
  ResetClock();
  ClearOwnEchoes();
}

void CMJSceneBase::RestoreTable() {
  // The clock restarts only when the rows could be restored.
  if (ResetAndRestoreRows(GdiGeometry())) StartClock();
}

void CMJSceneBase::StartClock() {
  if (SetClockAtChairToAct()) host_.StartClockTimer();
}

// The painting order sets the stacking: banker and score, then the wall, then each view's rows,
// then the clock, and the dice last. in.geometry points at the local g, so `in` is valid only
// during this call.
void CMJSceneBase::PaintTable(GdiSurface& surface) {
  const CMJSceneGeometry g = GdiGeometry();
  GdiPaintInput in;
  in.tables = &m_t;
  in.geometry = &g;
  in.seats = SeatMap();
  in.shape = OwnShape();
  in.flowerSlots = GetFlowerSlots();
  CMJGameOptions* options = host_.GetOptions();
  if (options && options->HasJokerIndicator()) in.jokerIndicatorCard = options->GetJokerIndicatorCard();
  DrawBankerAndScore(surface);
  PaintWall(surface, in);
  for (int v = 0; v < kSceneViews; ++v) {
    // In a three-player game view 1 is not painted.
    if (v == 1 && m_nPlayers == 3) continue;
    PaintHandRow(surface, in, v);
    PaintDiscardRow(surface, in, v);
    PaintLastDiscard(surface, in, v);
    PaintFlowerRow(surface, in, v);
  }
  PaintClock(surface, m_turn, g.GetClockRect());
  // Rolling dice lie over the centre, the clock included.
  PaintDice(surface, g.GetDiceRect(), m_dice.first, m_dice.second, m_dice.frame);
}
