// Laying a meld into a view's hand row. Meld slot k (0-3) is the group of records
// n = 17 - 4k down to n - 3; slots fill from the player's own left end of the row. A
// three-tile meld turns the claimed tile toward the discarder: the first tile for the
// previous player, the last for the next one, none for the opposite. The take step that
// removes the hand tiles runs before, in the scene.
#pragma once
#include <functional>

#include "mahjong/scene/scene_geometry.h"
#include "table/table_records.h"

class MJSceneHost;

enum MeldKind : int32_t { kMeldPung = 1, kMeldKong = 2, kMeldChow = 3 };

class CMJMeldLayout {
 public:
  // log may be null.
  CMJMeldLayout(const CMJSceneGeometry& geometry, int handSlotCount, MJSceneHost* log)
      : g_(geometry), slots_(handSlotCount), log_(log) {}

  // discarder: the view of the body's discarder chair (-1 none). Each returns false when
  // nothing was laid (a view outside 0-3, no free meld slot, no matching pung).
  bool LayChow(TileRecord* row, int view, const ActionBody& body, int discarder) const {
    return LayThree(row, view, body, discarder, kMeldChow);
  }
  bool LayPung(TileRecord* row, int view, const ActionBody& body, int discarder) const {
    return LayThree(row, view, body, discarder, kMeldPung);
  }
  bool LayExposedKong(TileRecord* row, int view, const ActionBody& body, int discarder) const;
  // stackedFaceUp: whether the fourth tile shows its face (the table's switch, or the own
  // view of a player who does not watch).
  bool LayConcealedKong(TileRecord* row, int view, const ActionBody& body, int stackedFaceUp) const;
  // The fourth tile onto the laid pung whose first record's sort key is that of body +20.
  bool LayAddedKong(TileRecord* row, int view, const ActionBody& body, const std::function<int(int)>& sortKey) const;

  // The first free meld slot's top record, -1 when four melds lie already.
  int FindFreeSlot(const TileRecord* row) const;

 private:
  enum Turn { kTurnNone, kTurnFirst, kTurnLast };
  bool LayThree(TileRecord* row, int view, const ActionBody& body, int discarder, int kind) const;
  // Which row tile is turned toward the discarder; a discarder that is the melder himself
  // or no seat at all is logged and laid as if opposite.
  Turn TurnFor(int view, int discarder) const;
  // Places three records in row order from slot top n, the turned one as given.
  void PlaceRow(TileRecord* row, int view, int n, const int order[3], Turn turn) const;
  void Lay(TileRecord* record, int view, int kind, int face, int faceMode) const;

  const CMJSceneGeometry& g_;
  int slots_;
  MJSceneHost* log_;
};
