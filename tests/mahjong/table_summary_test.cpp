#include "mahjong/protocol/table_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "mahjong/protocol/wall_positions.h"
#include "tests/mahjong/table_state_fixture.h"

namespace {

// A mid-hand table seen from chair 1: chair 0 has a pung made into an added kong and a
// chow, chair 1 holds its hand, discards and flowers here and there.
TableState MidHand() {
  TableState s = EmptyTableState();
  s.head.nCurrentChair = 2;
  s.head.nWallStart = 10;
  s.head.nNextDrawPos = 20;
  s.head.nReplacementCount = 2;
  s.melds[STATE_PUNGS].rows[0][0] = MeldRecord{{27, 0, 9, -1}, 3, {0, 0}};
  s.melds[STATE_PUNGS].anCount[0] = 1;
  s.melds[STATE_ADDED_KONGS].rows[0][0] = MeldRecord{{0, 9, 27, 18}, 0, {0, 0}};
  s.melds[STATE_ADDED_KONGS].anCount[0] = 1;
  s.melds[STATE_CHOWS].rows[0][0] = MeldRecord{{40, 38, 39, -1}, 3, {0, 0}};
  s.melds[STATE_CHOWS].anCount[0] = 1;
  s.discards.anCard[3][0] = 5;
  s.discards.anCard[3][1] = 7;
  s.discards.anCount[3] = 2;
  s.flowers.anCard[1][0] = 140;
  s.flowers.anCard[1][1] = 136;
  s.flowers.anCount[1] = 2;
  s.anHandCount[0] = 7;
  s.anHandCount[1] = 13;
  s.anHandCount[2] = 14;
  s.anHandCount[3] = 13;
  const int own[] = {100, 3, 50};
  std::memcpy(s.anOwnHand, own, sizeof own);
  return s;
}

TEST(TableSummary, LineOfAMidHandTable) {
  // 10 positions from the head and 2 replacement tiles are gone: 124 left.
  EXPECT_EQ(TableSummaryLine(MidHand(), 1, 4, 136),
            "chair 1 turn 2 wall 124"
            " | c0 hand 7 melds C:38,39,40 K:0,9,18,27 discards - flowers -"
            " | c1 hand 13:3,50,100 melds - discards - flowers 140,136"
            " | c2 hand 14 melds - discards - flowers -"
            " | c3 hand 13 melds - discards 5,7 flowers -");
}

TEST(TableSummary, BadCountsAndCodesStayInsideTheState) {
  TableState s = MidHand();
  s.discards.anCount[3] = 0x7FFFFFFF;
  for (int k = 3; k < 36; ++k) s.discards.anCard[3][k] = 9;
  s.discards.anCard[3][2] = 152;  // not a tile
  s.discards.anCard[3][10] = -1;  // ends the list
  s.flowers.anCount[1] = -1;
  s.melds[STATE_CHOWS].anCount[0] = 37;
  const TableSummary t = SummariseTableState(s, 1, 4, 136);
  EXPECT_EQ(t.chairs[3].discards, (std::vector<int>{5, 7, 9, 9, 9, 9, 9, 9, 9}));
  EXPECT_TRUE(t.chairs[1].flowers.empty());
  // Six chow rows are read: the first and five empty ones.
  EXPECT_EQ(t.chairs[0].melds.size(), 7u);
  EXPECT_EQ(SummariseTableState(s, 1, 99, 136).chairs.size(), 4u);
}

TEST(TableSummary, FieldsOfALineAndTheFirstDifference) {
  const std::string line = TableSummaryLine(MidHand(), 1, 4, 136);
  const std::vector<SummaryField> fields = SummaryFields(line);
  ASSERT_EQ(fields.size(), 3u + 4 * 4);
  EXPECT_EQ(fields[1].name, "turn");
  EXPECT_EQ(fields[3].name + "=" + fields[3].value, "c0 hand=7");
  EXPECT_EQ(fields[4].name + "=" + fields[4].value, "c0 melds=C:38,39,40 K:0,9,18,27");
  EXPECT_EQ(fields[7].value, "13:3,50,100");
  EXPECT_EQ(FirstSummaryDifference(line, line), "");
  const std::string otherHead = "chair 1 turn 3 wall 1" + line.substr(line.find(" |"));
  struct Case {
    const char* name;
    std::string other, difference;
    std::set<std::string> skipped;
  } cases[] = {
      {"a discard more", line.substr(0, line.rfind("5,7")) + "5,7,9 flowers -", "c3 discards: 5,7 / 5,7,9"},
      {"the first of two differences", otherHead, "turn: 2 / 3"},
      {"a chair missing", line.substr(0, line.rfind(" | c3")), "c3 hand: 13 / (none)"},
      {"an empty line", "", "chair: 1 / (none)"},
      {"not a summary", "garbage here", "chair: 1 / (none)"},
      {"the turn left out", otherHead, "wall: " + fields[2].value + " / 1", {"turn"}},
      {"the turn and wall left out", otherHead, "", {"turn", "wall"}},
      {"a field left out that one line lacks", "chair 1 wall 1" + line.substr(line.find(" |")), "", {"turn", "wall"}},
      {"the rest still compared", line.substr(0, line.rfind(" | c3")), "c3 hand: 13 / (none)", {"turn", "wall"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstSummaryDifference(line, c.other, c.skipped), c.difference) << c.name;
  EXPECT_EQ(FirstSummaryDifference("garbage", line), "line: garbage / (none)");
}

// Before the deal and after the draws went round to the head the next draw position equals
// the head; the hands tell the two apart. Variant 1's seed 5 runs its wall empty with one
// replacement: head 94, counter 1 (position 92), draws round to 91 and on over 92 to 93.
TEST(WallPositions, HeadNextDrawAndReplacements) {
  struct Case {
    const char* name;
    int head, next, counter, indicator;
    bool dealt;
    int remaining;
    bool headOutside, nextOutside, unreached;
    std::vector<int> left;  // positions still in the wall, when that few
  } cases[] = {
      {"full before the deal", 0, 0, 0, -1, false, 136, false, false, false, {}},
      {"ten drawn from the head", 10, 20, 0, -1, true, 126, false, false, false, {}},
      {"head wraps round", 130, 4, 0, -1, true, 126, false, false, false, {}},
      {"two replacements behind the head", 10, 20, 2, -1, true, 124, false, false, false, {}},
      {"one tile left beside a replacement", 94, 92, 1, -1, true, 1, false, false, false, {93}},
      {"empty: round to the head over a replacement", 94, 94, 1, -1, true, 0, false, false, false, {}},
      {"empty: every tile drawn from the head", 10, 10, 0, -1, true, 0, false, false, false, {}},
      {"kongs from the tail", 96, 75, 3, -1, true, 18, false, false, false, {}},
      {"kongs from the tail, one left", 94, 90, 3, -1, true, 1, false, false, false, {91}},
      {"kongs from the tail, empty", 94, 92, 3, -1, true, 0, false, false, false, {}},
      // Replacements 92, 93; the head drew up to 90, so the third replacement position (90)
      // was taken already and the table took 91, the last tile.
      {"kongs from the tail, the last one beside a drawn position", 94, 91, 3, -1, true, 0, false, false, false, {}},
      // The first step meets the indicator at 8, takes 9 and counts two, passing 1.
      {"counter passes the word", 10, 20, 1, 8, true, 125, false, false, true, {}},
      {"counter never reached", 10, 20, 1 << 30, -1, true, 0, false, false, true, {}},
      {"head outside", 136, 20, 2, -1, true, 136, true, false, false, {}},
      {"next outside", 10, -1, 2, -1, true, 134, false, true, false, {}},
  };
  for (const Case& c : cases) {
    TableState s = EmptyTableState();
    s.head.nWallStart = c.head;
    s.head.nNextDrawPos = c.next;
    s.head.nReplacementCount = c.counter;
    s.head.nJokerIndicatorPos = c.indicator;
    if (c.dealt) s.anHandCount[2] = 1;
    const WallUse w = FindUsedWallPositions(s, 136);
    EXPECT_EQ(w.nRemaining, c.remaining) << c.name;
    EXPECT_EQ(w.bHeadOutside, c.headOutside) << c.name;
    EXPECT_EQ(w.bNextOutside, c.nextOutside) << c.name;
    EXPECT_EQ(w.bCounterUnreached, c.unreached) << c.name;
    EXPECT_LE(w.nReplacementSteps, 136) << c.name;
    for (int p : c.left) EXPECT_FALSE(w.used[static_cast<size_t>(p)]) << c.name << " " << p;
  }
  TableState s = EmptyTableState();
  s.head.nWallStart = 10;
  s.head.nNextDrawPos = 20;
  s.head.nReplacementCount = 2;
  s.head.nJokerIndicatorPos = -1;
  const WallUse w = FindUsedWallPositions(s, 136);
  for (int p : {8, 9, 10, 19}) EXPECT_TRUE(w.used[static_cast<size_t>(p)]) << p;
  for (int p : {7, 20}) EXPECT_FALSE(w.used[static_cast<size_t>(p)]) << p;
}

}  // namespace
