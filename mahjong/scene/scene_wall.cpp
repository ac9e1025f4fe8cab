/*
 * Lays out and restores the wall's tile records. Each stack of a view takes two neighbouring
 * records, upper then lower, placed in one flat array from that view's seat segment. Position and
 * depth rules differ for each of the four views. SetWallPresent sets every record's present flag.
 * RestoreWall shows the joker indicator's face from a table snapshot and clears the present flag
 * at each used position, logging whatever it cannot place.
 */
#include "mahjong/scene/scene_wall.h"

#include <algorithm>
#include <cstring>

#include "mahjong/scene/scene_hand_rows.h"
#include "mahjong/protocol/wall_positions.h"

namespace {

void Say(const std::function<void(const std::string&)>& log, const std::string& line) {
  if (log) log(line);
}

}  // namespace

// The tile code count is clamped to 0..kWallRecords, so a negative count gives 0.
int WallSize(const CMJSceneGeometry& g) { return std::min(std::max(g.Input().tileCodeCount, 0), kWallRecords); }

void SetWallPresent(SceneTables* tables, int present) {
  for (TileRecord& r : tables->m_aWall) r.bPresent = present;
}

// Each chair's segment starts after the stacks of the chairs before it, two records per stack.
// With 17 stacks per chair and four chairs, chair 1 starts at 0, chair 2 at 34, chair 3 at 68 and
// chair 0 at 102. With three chairs, chair 0 starts at 68.
int GetWallSegmentStart(const CMJSceneGeometry& g, const CMJSeatMap& seats, int view) {
  const int chair = seats.ViewToChair(view);
  if (chair < 0 || chair > 3) return 0;
  int s[4];
  g.GetWallStacks(s);
  // Segments run in the chair order 1, 2, 3, 0 (three chairs: 1, 2, 0).
  const bool four = g.Input().layoutWord == 4;
  switch (chair) {
    case 1:
      return 0;
    case 2:
      return 2 * s[0];
    case 3:
      return four ? 2 * (s[0] + s[1]) : 0;
    default:
      return four ? 2 * (s[0] + s[1] + s[2]) : 2 * (s[0] + s[1]);
  }
}

void InitWallRows(const CMJSceneGeometry& g, const CMJSeatMap& seats, SceneTables* tables) {
  // Every record is zeroed first, so views without a wall rectangle leave their records zero.
  std::memset(tables->m_aWall, 0, sizeof(tables->m_aWall));
  for (int v = 0; v < kSceneViews; ++v) {
    SceneRect rc;
    if (!g.GetWallRect(v, &rc)) continue;
    const int stacks = g.GetViewWallStacks(v), p0 = GetWallSegmentStart(g, seats, v);
    for (int k = 0; k < stacks; ++k) {
      const int a = p0 + 2 * k, b = a + 1;
      // Laying out a view stops at the first stack whose pair would run past the array.
      if (a < 0 || b >= kWallRecords) break;
      TileRecord& upper = tables->m_aWall[a];
      TileRecord& lower = tables->m_aWall[b];
      upper.nView = lower.nView = v;
      switch (v) {
        case 0:
          upper.nY = (rc.bottom - rc.top) - 13 * (k + 1) - 20;
          lower.nY = upper.nY + 9;
          // In view 0, depth falls as positions rise, so later stacks draw under earlier ones;
          // view 2 does the opposite.
          upper.nZ = 1400 - a;
          lower.nZ = 1200 - a;
          break;
        case 1:
          upper.nX = lower.nX = 17 * k;
          lower.nY = 10;
          upper.nZ = 1200;
          lower.nZ = 1000;
          break;
        case 2:
          upper.nY = 13 * k;
          lower.nY = 13 * k + 10;
          upper.nZ = 1400 + a;
          lower.nZ = 1200 + a;
          break;
        default:
          upper.nX = lower.nX = (rc.right - rc.left) - 17 * (k + 1);
          lower.nY = 10;
          upper.nZ = 1600;
          lower.nZ = 1400;
      }
    }
  }
}

void RestoreWall(SceneTables* tables, const TableState& state, int wallSize,
                 const std::function<void(const std::string&)>& log) {
  const StateSnapshot& head = state.head;
  wallSize = std::min(std::max(wallSize, 0), kWallRecords);
  // A wall size of 0 restores nothing, not even the indicator.
  if (wallSize == 0) return;
  if (head.nJokerIndicatorCard != -1) {
    const int p = head.nJokerIndicatorPos, code = head.nJokerIndicatorCard;
    // The indicator face is set only for a position inside the wall and a valid tile code;
    // anything else is logged and left as it is.
    if (p >= 0 && p < wallSize && IsTileCode(code)) {
      tables->m_aWall[p].nFaceMode = 1;
      tables->m_aWall[p].nFace = code;
    } else {
      Say(log, "wall restore: indicator " + std::to_string(code) + " at " + std::to_string(p) + " skipped");
    }
  }
  const WallUse use = FindUsedWallPositions(state, wallSize);
  if (use.bHeadOutside) Say(log, "wall restore: head " + std::to_string(head.nWallStart) + " outside the wall");
  if (use.bNextOutside)
    Say(log, "wall restore: next draw position " + std::to_string(head.nNextDrawPos) + " outside the wall");
  if (use.bCounterUnreached)
    Say(log, "wall restore: replacement counter " + std::to_string(head.nReplacementCount) + " not reached");
  // Each position counted as used leaves the wall.
  for (int p = 0; p < wallSize; ++p)
    if (use.used[static_cast<size_t>(p)]) tables->m_aWall[p].bPresent = 0;
}
