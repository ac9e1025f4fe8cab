// The scene base's GDI table: its rows laid out over the GDI table view's client size, the
// reset and restore of that table and its turn clock. The engine scene replaces each.
#include "mahjong/mj_game_options.h"
#include "mahjong/scene/gdi/gdi_layout.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_restore.h"

CMJSceneGeometry CMJSceneBase::GdiGeometry() {
  SceneLayoutInput in = LayoutInput();
  if (CSeatPlates* plates = host_.GetSeatPlates()) {
    in.worldWidth = plates->GetTableViewWidth();
    in.worldHeight = plates->GetTableViewHeight();
  }
  return CMJSceneGeometry(GdiLayoutInput(in));
}

void CMJSceneBase::ResetTable() {
  ResetSceneRows(GdiGeometry(), SeatMap(), RowSettings(), &m_t);
  ResetClock();
}

void CMJSceneBase::RestoreTable() {
  if (ResetAndRestoreRows(GdiGeometry())) StartClock();
}

void CMJSceneBase::StartClock() {
  if (SetClockAtChairToAct()) host_.StartClockTimer();
}
