// Chairs (the server's seat numbers) and view positions (screen sides) in the scene's
// terms: 3 the own seat at the bottom, 0 the chair one above the own at the left edge
// (plays just before the own seat), 1 the opposite chair at the top, 2 the chair one below
// at the right edge (plays just after). Play passes from view v to (v + 3) mod 4, chair c
// to c - 1; at a table of three the top seat is empty and skipped. The numbers are the
// seat layout's directions; its "next" chair is the one that plays before.
#pragma once
#include "framework/panes/seat_layout.h"

class CMJSeatMap {
 public:
  CMJSeatMap(int ownChair, int players) {
    layout_.SetOwnChair(ownChair);
    layout_.SetChairCount(players);
  }

  // The own chair's previous chair, its opposite, its next chair, the own chair for views
  // 0-3; -1 for another view.
  int ViewToChair(int view) const { return layout_.ChairOfDirection(view); }
  // -1 for a chair that has no seat at the table: at three players chair 3 would otherwise
  // land on the empty top seat. Callers skip it.
  int ChairToView(int chair) const { return layout_.DirectionOfChair(chair); }
  int GetNextView(int view) const { return layout_.PrevDirection(view); }
  int GetPreviousView(int view) const { return layout_.NextDirection(view); }
  // The chair that plays just after: (chair + n - 1) mod n.
  int GetNextChair(int chair) const { return layout_.PrevChair(chair); }
  // The chair that plays just before: (chair + 1) mod n.
  int GetPreviousChair(int chair) const { return layout_.NextChair(chair); }
  static int GetOppositeChair(int chair) { return CSeatLayout().OppositeChair(chair); }
  // The two views other than the given one and 3; both unchanged for view 3.
  static void GetOtherViews(int view, int* first, int* second);
  // The two views across from a view ((-1, -1) for a player count other than 3 and 4).
  void GetCrossViews(int view, int* first, int* second) const { layout_.GetOtherDirections(view, first, second); }

  int OwnChair() const { return layout_.GetOwnChair(); }
  int Players() const { return layout_.GetChairCount(); }

 private:
  CSeatLayout layout_;
};
