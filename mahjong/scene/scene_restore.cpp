/*
 * Rebuilds the scene's tile records from a server table state and summarises them again.
 * ResetSceneRows lays out empty rows. RestoreSceneRows then fills in the wall, each chair's
 * discards and flowers, the standing hands and the laid melds, and last the own hand's values and
 * order. Chairs map to views through the seat map. Counts from the state are clamped to their
 * tables. Out-of-range counts, non-tile codes and chairs without a seat each add a line to the
 * optional SceneLog. SummariseSceneRows reads the records back into per-chair counts and sorted
 * lists.
 */
#include "mahjong/scene/scene_restore.h"

#include <algorithm>
#include <cstring>

#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_wall.h"

namespace {

int Clamp(int v, int hi) { return std::min(std::max(v, 0), hi); }

void Say(const SceneLog& log, const std::string& line) {
  if (log) log(line);
}

// The view a chair's rows are restored into, -1 (logged) for a chair without a seat.
int ViewOfChair(const CMJSeatMap& seats, int chair, const char* what, const SceneLog& log) {
  const int view = seats.ChairToView(chair);
  if (view < 0) Say(log, std::string("restore: ") + what + " of chair " + std::to_string(chair) + " skipped: no seat");
  return view;
}

// Codes of a chair's list into the row's places, up to the clamped count; -1 ends the list.
void LoadCardRow(TileRecord* row, int places, const StateCardList& list, int chair, const char* what,
                 const SceneLog& log) {
  // A bad count is only logged: a negative count reads nothing, and a large one reads at most
  // kStateCardRows codes.
  const int count = list.anCount[chair];
  if (count < 0 || count > kStateCardRows)
    Say(log, std::string("restore: ") + what + " count " + std::to_string(count) + " of chair " +
                 std::to_string(chair) + " clamped");
  int place = 0;
  for (int k = 0; k < Clamp(count, kStateCardRows) && place < places; ++k) {
    const int code = list.anCard[chair][k];
    if (code == -1) break;
    // A non-tile code other than -1 is skipped without using up a place, so the codes after it
    // move forward.
    if (!IsTileCode(code)) {
      Say(log, std::string("restore: ") + what + " code " + std::to_string(code) + " skipped");
      continue;
    }
    row[place].bPresent = 1;
    row[place++].nFace = code;
  }
}

// A pung or chow puts its third card in nTile and -1 in the third card slot. A kong puts its
// fourth card in nTile and its third in that slot.
ActionBody MeldBody(int chair, const MeldRecord& e, bool kong) {
  ActionBody body;
  std::memset(&body, 0, sizeof body);
  body.id.nChair = chair;
  body.nSource = e.nSource;
  body.nTile = kong ? e.anCard[3] : e.anCard[2];
  body.anCard[0] = e.anCard[0];
  body.anCard[1] = e.anCard[1];
  body.anCard[2] = kong ? e.anCard[2] : -1;
  return body;
}

}  // namespace

void ResetSceneRows(const CMJSceneGeometry& g, const CMJSeatMap& seats, const SceneRowSettings& in,
                    SceneTables* tables) {
  InitWallRows(g, seats, tables);
  SetWallPresent(tables, 1);
  InitHandRows(g, in.shape.slots, tables);
  InitDiscardRows(tables);
  ResetLastDiscards(tables);
  InitFlowerRows(in.flowerSlots, tables);
}

void LoadDiscardRows(SceneTables* tables, const CMJSeatMap& seats, const TableState& state, int players,
                     const SceneLog& log) {
  // Chairs past the clamped player count are never read, and a chair without a view is logged and
  // skipped.
  for (int c = 0; c < Clamp(players, kStateChairs); ++c) {
    const int v = ViewOfChair(seats, c, "discards", log);
    if (v >= 0) LoadCardRow(tables->m_aDiscard[v], kDiscardRecords, state.discards, c, "discard", log);
  }
}

void LoadFlowerRows(SceneTables* tables, const CMJSeatMap& seats, const TableState& state, int players,
                    const SceneLog& log) {
  for (int c = 0; c < Clamp(players, kStateChairs); ++c) {
    const int v = ViewOfChair(seats, c, "flowers", log);
    if (v >= 0) LoadCardRow(tables->m_aFlower[v], kFlowerRecords, state.flowers, c, "flower", log);
  }
}

void RestoreMelds(SceneTables* tables, const CMJSeatMap& seats, const CMJMeldLayout& melds, const TableState& state,
                  const SceneRowSettings& in, const SceneLog& log) {
  // Places 1 to size-1 are set standing and present, while place 0 is left as it was: with a size
  // of 17, places 1 to 16 stand.
  const int size = Clamp(in.shape.size, kHandRecords);
  // Every seated view stands a full hidden hand; the empty top of a three-chair table none.
  for (int v = 0; v < kSceneViews; ++v)
    if (seats.ViewToChair(v) >= 0)
      for (int i = 1; i < size; ++i) tables->m_aHand[v][i].bStanding = tables->m_aHand[v][i].bPresent = 1;
  // Look-on hides every face of the own row, view 3, place 0 included.
  if (in.lookOn)
    for (int i = 0; i < size; ++i) tables->m_aHand[3][i].nFace = kHiddenFace;
  // Added kongs extend the pungs laid before them.
  const StateMeldKind order[] = {STATE_PUNGS, STATE_CHOWS, STATE_EXPOSED_KONGS, STATE_ADDED_KONGS,
                                 STATE_CONCEALED_KONGS};
  // The order array sets the laying order, while laid[kind] picks the shape by the kind's value,
  // so the two arrays need not match in order.
  const SceneMeld laid[kStateMeldKinds] = {SceneMeld::kPung, SceneMeld::kChow, SceneMeld::kExposedKong,
                                           SceneMeld::kConcealedKong, SceneMeld::kAddedKong};
  for (StateMeldKind kind : order) {
    const StateMeldFamily& family = state.melds[kind];
    // Every kind besides pungs and chows is a kong and reads four cards.
    const bool kong = kind != STATE_PUNGS && kind != STATE_CHOWS;
    for (int c = 0; c < Clamp(in.players, kStateChairs); ++c) {
      const int count = family.anCount[c];
      if (count < 0 || count > kStateMeldRows)
        Say(log, "restore: meld count " + std::to_string(count) + " of chair " + std::to_string(c) + " clamped");
      for (int k = 0; k < Clamp(count, kStateMeldRows); ++k)
        LayMeldBody(tables, seats, melds, laid[kind], MeldBody(c, family.rows[c][k], kong), in, log);
    }
  }
}

void RestoreSceneRows(SceneTables* tables, const CMJSeatMap& seats, const CMJSceneGeometry& g,
                      const CMJMeldLayout& melds, const TableState& state, const SceneRowSettings& in,
                      const SceneLog& log) {
  RestoreWall(tables, state, WallSize(g), log);
  LoadDiscardRows(tables, seats, state, in.players, log);
  LoadFlowerRows(tables, seats, state, in.players, log);
  RestoreMelds(tables, seats, melds, state, in, log);
  HandValuesInput hand;
  const int own = seats.OwnChair();
  hand.currentView = seats.ChairToView(state.head.nCurrentChair);
  hand.discardPending = (state.head.nStatus & 0x100) != 0;
  hand.lookOn = in.lookOn;
  hand.ownCount = own >= 0 && own < kStateChairs ? state.anHandCount[own] : 0;
  hand.ownTiles32 = state.anOwnHand;
  FillHandValues(tables, in.shape, hand);
  TileRecord* row = tables->m_aHand[3];
  // The sort starts at place 0 only when it holds a tile, otherwise at 1, and it ends at the last
  // standing tile.
  SortHandRow(row, row[0].bPresent ? 0 : 1, FindLastStandingTile(row, in.shape), in.rules);
}

TableSummary SummariseSceneRows(const SceneTables& tables, const CMJSeatMap& seats, const HandRowShape& shape, int turn,
                                int wallSize) {
  TableSummary t;
  t.nChair = seats.OwnChair();
  t.nTurn = turn;
  for (int p = 0; p < Clamp(wallSize, kWallRecords); ++p) t.nWall += tables.m_aWall[p].bPresent ? 1 : 0;
  const int players = Clamp(seats.Players(), kStateChairs);
  t.chairs.resize(static_cast<size_t>(players));
  const int size = Clamp(shape.size, kHandRecords), slots = Clamp(shape.slots, kHandRecords);
  for (int c = 0; c < players; ++c) {
    const int v = seats.ChairToView(c);
    if (v < 0) continue;
    ChairSummary& cs = t.chairs[static_cast<size_t>(c)];
    const TileRecord* row = tables.m_aHand[v];
    for (int i = 0; i < size; ++i) {
      // Only present, standing tiles add to nHand. Faces are listed only for view 3 and only when
      // they are tile codes, so a hidden 200 face is counted but not listed.
      if (!row[i].bPresent || !row[i].bStanding) continue;
      ++cs.nHand;
      if (v == 3 && IsTileCode(row[i].nFace)) cs.known.push_back(row[i].nFace);
    }
    std::sort(cs.known.begin(), cs.known.end());
    // Groups of four are read from the last slot down: with 32 slots these are 31-28, 27-24 and so
    // on down to 7-4, so places 0 to 3 never join a group.
    for (int n = slots - 1; n - 3 >= 1; n -= 4) {
      // Within a group only present, laid meld records give codes, so a three-tile meld yields
      // three codes.
      if (!row[n].bPresent || !row[n].nMeld) continue;
      std::vector<int> codes;
      for (int i = n; i > n - 4; --i)
        if (row[i].bPresent && !row[i].bStanding && row[i].nMeld) codes.push_back(row[i].nFace);
      const int kind = row[n].nMeld == kMeldPung   ? kSummaryMeldPung
                       : row[n].nMeld == kMeldChow ? kSummaryMeldChow
                                                   : kSummaryMeldKong;
      cs.melds.push_back(SummaryMeld(kind, codes));
    }
    // The melds end up in SummaryMeld's comparison order, not in their slot order.
    std::sort(cs.melds.begin(), cs.melds.end());
    for (const TileRecord& r : tables.m_aDiscard[v])
      if (r.bPresent) cs.discards.push_back(r.nFace);
    for (const TileRecord& r : tables.m_aFlower[v])
      if (r.bPresent) cs.flowers.push_back(r.nFace);
  }
  return t;
}
