#include "mahjong/scene/scene_summary.h"

#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_wall.h"

TableSummary SummariseScene(CMJGameScene& scene) {
  SceneTables rows = scene.Tables();
  for (int v = 0; v < kSceneViews; ++v) {
    const TileRecord& last = rows.m_aLastDiscard[v];
    const int end = FindLastDiscard(rows, v) + 1;
    if (!last.bPresent || end >= kDiscardRecords) continue;
    rows.m_aDiscard[v][end].nFace = last.nFace;
    rows.m_aDiscard[v][end].bPresent = 1;
  }
  const SceneTurnWords& turn = scene.Turn();
  int view = turn.nPointTo / 2;
  bool pointing = turn.m_bClockShown && turn.nPointTo >= 0 && turn.nPointTo % 2 == 0 && view < kSceneViews;
  // While others may claim a discard the clock already points at the next seat; the turn
  // is still the discarder's, whose tile stands in the centre. The discarder's own scene
  // lays its tile before the server's notice and so never opens its claim window: the
  // standing tile alone tells.
  for (int v = 0; v < kSceneViews; ++v)
    if (scene.Tables().m_aLastDiscard[v].bPresent) view = v, pointing = true;
  const HandRowShape shape{scene.GetHandSlotCount(), scene.GetHandSize()};
  return SummariseSceneRows(rows, scene.SeatMap(), shape, pointing ? scene.ViewToChair(view) : -1,
                            WallSize(scene.Geometry()));
}

std::string SceneSummaryLine(CMJGameScene& scene) { return FormatTableSummary(SummariseScene(scene)); }
