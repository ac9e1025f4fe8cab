/*
 * Zeroes every tile table in one step and looks up a single record by table kind, view and index,
 * giving null for any place outside its table.
 */
#include "mahjong/scene/scene_records.h"

#include <cstring>

void SceneTables::Clear() { std::memset(this, 0, sizeof(*this)); }

TileRecord* SceneTables::GetTileRecord(int kind, int view, int index) {
  // The wall is one row shared by all views, so its view is never checked.
  if (kind == kKindWall) return index >= 0 && index < kWallRecords ? &m_aWall[index] : nullptr;
  if (view < 0 || view >= kSceneViews) return nullptr;
  switch (kind) {
    case kKindStanding:
    case kKindLaid:
      return index >= 0 && index < kHandRecords ? &m_aHand[view][index] : nullptr;
    case kKindFlower:
      return index >= 0 && index < kFlowerRecords ? &m_aFlower[view][index] : nullptr;
    case kKindDiscard:
      return index >= 0 && index < kDiscardRecords ? &m_aDiscard[view][index] : nullptr;
    case kKindLastDiscard:
      return &m_aLastDiscard[view];
    default:
      return nullptr;
  }
}
