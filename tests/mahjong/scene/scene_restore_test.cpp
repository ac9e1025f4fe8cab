// Restoring the rows from table states: after every move of referee-played hands of both
// variants, each chair's table state restored into fresh rows shows per view what the
// referee's table holds, and the rows' summary line equals the state's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"
#include "tests/mahjong/table_state_fixture.h"
#include "tests/table/table_model_fixture.h"
#include "tools/referee/referee.h"

namespace {

constexpr int kWall = 136;

SceneLayoutInput Layout(int own) {
  SceneLayoutInput in;
  in.worldWidth = 1024;
  in.worldHeight = 738;
  in.ownChair = own;
  return in;
}

// A chair's restored rows.
struct Restored {
  CMJSeatMap seats;
  CMJSceneGeometry g;
  CMJMeldLayout melds;
  SceneRowSettings in;
  SceneTables t;
  std::vector<std::string> log;
  Restored(int own, int players = 4) : seats(own, players), g(Layout(own)), melds(g, 18, nullptr) {
    in.players = players;
    t.Clear();
    ResetSceneRows(g, seats, in, &t);
  }
  void Restore(const TableState& s) {
    RestoreSceneRows(&t, seats, g, melds, s, in, [this](const std::string& line) { log.push_back(line); });
  }
  std::string Line(const TableState& s) const {
    return FormatTableSummary(SummariseSceneRows(t, seats, in.shape, s.head.nCurrentChair, kWall));
  }
  int Standing(int view) const {
    int n = 0;
    for (int i = 0; i < in.shape.size; ++i) n += t.m_aHand[view][i].bPresent && t.m_aHand[view][i].bStanding;
    return n;
  }
  // Meld blocks laid and the kongs among them.
  void CountMelds(int view, int* melds, int* kongs) const {
    *melds = *kongs = 0;
    for (int n = 17; n - 3 >= 1; n -= 4) {
      const TileRecord& r = t.m_aHand[view][n];
      if (!r.bPresent || !r.nMeld) continue;
      ++*melds;
      *kongs += r.nMeld == kMeldKong;
    }
  }
  std::vector<int> Codes(const TileRecord* row, int n) const {
    std::vector<int> codes;
    for (int i = 0; i < n; ++i)
      if (row[i].bPresent) codes.push_back(row[i].nFace);
    return codes;
  }
};

// Compares one chair's restore with the referee's table; false after the first failure.
bool CompareChair(CReferee& referee, int chair, const std::string& where) {
  CVelkaRules& rules = referee.Rules();
  TableState s;
  if (!rules.BuildStartRecord(reinterpret_cast<int32_t*>(&s), sizeof s, chair, 0)) return false;
  Restored r(chair);
  r.Restore(s);
  const std::string at = where + " chair " + std::to_string(chair);
  EXPECT_EQ(r.log, std::vector<std::string>()) << at;
  for (int c = 0; c < 4; ++c) {
    const int v = r.seats.ChairToView(c);
    int positions[32];
    EXPECT_EQ(r.Standing(v), rules.HeldPositions(c, positions, 32)) << at << " view " << v;
    int melds = 0, kongs = 0;
    r.CountMelds(v, &melds, &kongs);
    const int wantKongs =
        static_cast<int>(rules.Melds(STATE_EXPOSED_KONGS, c).size() + rules.Melds(STATE_CONCEALED_KONGS, c).size() +
                         rules.Melds(STATE_ADDED_KONGS, c).size());
    const int wantMelds = static_cast<int>(rules.Melds(STATE_PUNGS, c).size() + rules.Melds(STATE_CHOWS, c).size()) +
                          wantKongs - static_cast<int>(rules.Melds(STATE_ADDED_KONGS, c).size());
    EXPECT_EQ(melds, wantMelds) << at << " view " << v;
    EXPECT_EQ(kongs, wantKongs) << at << " view " << v;
    EXPECT_EQ(r.Codes(r.t.m_aDiscard[v], kDiscardRecords), rules.Discards(c)) << at << " view " << v;
    EXPECT_EQ(r.Codes(r.t.m_aFlower[v], kFlowerRecords), rules.Flowers(c)) << at << " view " << v;
  }
  const std::vector<CardRecord>& deck = rules.Deck();
  for (int p = 0; p < kWall; ++p) {
    const bool inWall = deck[static_cast<size_t>(p)].nState == CARD_IN_WALL;
    if (r.t.m_aWall[p].bPresent != inWall) {
      ADD_FAILURE() << at << " wall position " << p << " state " << deck[static_cast<size_t>(p)].nState;
      break;
    }
  }
  EXPECT_EQ(r.Line(s), TableSummaryLine(s, chair, 4, kWall)) << at;
  return !::testing::Test::HasFailure();
}

// A table seen from chair 2: chair 0 has a pung claimed from chair 3 and flowers, chair 1 a
// concealed kong, chair 2 (own) moves and holds fourteen tiles, discards lie before chair 3.
TableState HandMade() {
  TableState s = EmptyTableState();
  s.head.nCurrentChair = 2;
  s.head.nStatus = 0x101;
  s.head.nWallStart = 40;
  s.head.nNextDrawPos = 90;
  s.head.nReplacementCount = 3;
  s.melds[STATE_PUNGS].rows[0][0] = MeldRecord{{0, 9, 18, -1}, 3, {0, 0}};
  s.melds[STATE_PUNGS].anCount[0] = 1;
  s.melds[STATE_CONCEALED_KONGS].rows[1][0] = MeldRecord{{110, 117, 124, 131}, 1, {0, 0}};
  s.melds[STATE_CONCEALED_KONGS].anCount[1] = 1;
  s.flowers.anCard[0][0] = 137;
  s.flowers.anCard[0][1] = 145;
  s.flowers.anCount[0] = 2;
  for (int k = 0; k < 5; ++k) s.discards.anCard[3][k] = 40 + k;
  s.discards.anCount[3] = 5;
  const int counts[4] = {10, 10, 14, 13};
  std::memcpy(s.anHandCount, counts, sizeof counts);
  for (int k = 0; k < 14; ++k) s.anOwnHand[k] = 50 + 3 * k;
  return s;
}

TEST(SceneRestore, HandMadeTableGivesTheStatesLine) {
  const TableState s = HandMade();
  Restored r(2);
  r.Restore(s);
  EXPECT_EQ(r.log, std::vector<std::string>());
  EXPECT_EQ(r.Line(s), TableSummaryLine(s, 2, 4, kWall));
  // Chair 0 sits opposite (view 1): its flowers, and its pung with the tile claimed from
  // chair 3 (view 0, the player before it) turned at the row's last place.
  EXPECT_EQ(r.Codes(r.t.m_aFlower[1], kFlowerRecords), (std::vector<int>{137, 145}));
  EXPECT_EQ(r.t.m_aHand[1][15].nDirection, 0);
  EXPECT_EQ(r.t.m_aHand[1][17].nDirection, 3);
  EXPECT_EQ(r.Standing(3), 14);
  EXPECT_EQ(r.t.m_aHand[3][0].bPresent, 1);
  // The own row is sorted: keys descend from place 0.
  for (int i = 0; i + 1 < 14; ++i)
    EXPECT_GE(GetSortKey(r.t.m_aHand[3][i].nFace, r.in.rules), GetSortKey(r.t.m_aHand[3][i + 1].nFace, r.in.rules));
  // A watcher of chair 2 sees hidden faces and no codes.
  Restored watcher(2);
  watcher.in.lookOn = true;
  watcher.Restore(s);
  EXPECT_EQ(watcher.t.m_aHand[3][5].nFace, kHiddenFace);
  EXPECT_EQ(watcher.Standing(3), 14);
}

TEST(SceneRestore, MalformedStatesAreLoggedSkippedAndStayInBounds) {
  constexpr int kMax = 0x7FFFFFFF;
  struct Case {
    const char* name;
    void (*bend)(TableState*);
    bool logged;
  } cases[] = {
      {"discard count -1", [](TableState* s) { s->discards.anCount[3] = -1; }, true},
      {"discard count 37", [](TableState* s) { s->discards.anCount[3] = 37; }, true},
      {"discard count 2^31-1", [](TableState* s) { s->discards.anCount[3] = kMax; }, true},
      {"flower count 2^31-1", [](TableState* s) { s->flowers.anCount[0] = kMax; }, true},
      {"meld count -1", [](TableState* s) { s->melds[STATE_PUNGS].anCount[0] = -1; }, true},
      {"meld count 37", [](TableState* s) { s->melds[STATE_CHOWS].anCount[1] = 37; }, true},
      {"meld count 2^31-1 of kongs",
       [](TableState* s) {
         for (auto& f : s->melds) f.anCount[2] = kMax;
       },
       true},
      {"own hand count 2^31-1", [](TableState* s) { s->anHandCount[2] = kMax; }, false},
      {"own hand count -1", [](TableState* s) { s->anHandCount[2] = -1; }, false},
      {"turn of chair 9", [](TableState* s) { s->head.nCurrentChair = 9; }, false},
      {"discarder chair 7", [](TableState* s) { s->melds[STATE_PUNGS].rows[0][0].nSource = 7; }, true},
      {"discard codes out of range",
       [](TableState* s) {
         s->discards.anCard[3][1] = 152;
         s->discards.anCard[3][2] = -5;
       },
       true},
      {"meld code 1000", [](TableState* s) { s->melds[STATE_CONCEALED_KONGS].rows[1][0].anCard[3] = 1000; }, true},
      {"own codes out of range", [](TableState* s) { s->anOwnHand[3] = 4000; }, false},
      {"unreachable word 148", [](TableState* s) { s->head.nReplacementCount = kMax; }, true},
      {"head outside the wall", [](TableState* s) { s->head.nWallStart = 136; }, true},
      {"next draw outside the wall", [](TableState* s) { s->head.nNextDrawPos = -1; }, true},
  };
  for (const Case& c : cases) {
    TableState s = HandMade();
    c.bend(&s);
    Restored r(2);
    r.Restore(s);
    EXPECT_EQ(!r.log.empty(), c.logged) << c.name;
    for (int v = 0; v < 4; ++v) {
      EXPECT_LE(r.Standing(v), 14) << c.name;
      int melds = 0, kongs = 0;
      r.CountMelds(v, &melds, &kongs);
      EXPECT_LE(melds, 4) << c.name;
      EXPECT_LE(static_cast<int>(r.Codes(r.t.m_aDiscard[v], kDiscardRecords).size()), 36) << c.name;
    }
    for (const TileRecord& w : r.t.m_aWall) EXPECT_TRUE(!w.bPresent || (w.nFace >= 0 && w.nFace <= 151)) << c.name;
    r.Line(s);  // the rows' summary reads them all
  }
  // Clamped counts restore what the rows hold; bad codes are left out.
  TableState s = HandMade();
  for (int k = 0; k < 36; ++k) s.discards.anCard[3][k] = k;
  s.discards.anCard[3][4] = 152;
  s.discards.anCount[3] = kMax;
  Restored r(2);
  r.Restore(s);
  EXPECT_EQ(r.Codes(r.t.m_aDiscard[r.seats.ChairToView(3)], kDiscardRecords).size(), 35u);
}

TEST(SceneRestore, ChairsWithoutASeatAreSkipped) {
  // Three players: chair 3 has no seat. A state that still names it (as a discarder, or
  // with rows when four players are restored into a three-seat map) is logged and skipped.
  TableState s = HandMade();
  s.melds[STATE_PUNGS].rows[0][0].nSource = 3;
  s.discards.anCount[3] = 5;
  Restored r(2, 3);
  r.in.players = 4;
  r.Restore(s);
  EXPECT_FALSE(r.log.empty());
  for (int v = 0; v < 4; ++v) {
    if (r.seats.ViewToChair(v) >= 0) continue;
    EXPECT_EQ(r.Standing(v), 0) << "the empty top shows no hand";
    EXPECT_TRUE(r.Codes(r.t.m_aDiscard[v], kDiscardRecords).empty());
  }
  // Chair 0's pung was still laid, untwisted.
  const int v0 = r.seats.ChairToView(0);
  int melds = 0, kongs = 0;
  r.CountMelds(v0, &melds, &kongs);
  EXPECT_EQ(melds, 1);
}

TEST(SceneMeldDispatch, ChairsAndCodesOfABody) {
  struct Case {
    const char* name;
    int players, chair, source, tile;
    bool laid, logged;
    int view;          // the melder's view
    int first, third;  // image directions of the slot's first and third places
  } cases[] = {
      // Own chair 0; chair 2 sits opposite (view 1), chair 3 plays before it (view 2) and
      // chair 1 after it (view 0). The claimed tile turns toward its discarder.
      {"claimed from the previous player", 4, 2, 3, 5, true, false, 1, 2, 3},
      {"claimed from the next player", 4, 2, 1, 5, true, false, 1, 3, 0},
      {"claimed from the melder himself: untwisted", 4, 2, 2, 5, true, false, 1, 3, 3},
      {"claimed from no chair: untwisted", 4, 2, 9, 5, true, true, 1, 3, 3},
      {"melder without a seat", 4, 4, 1, 5, false, true, -1, 0, 0},
      {"three players: chair 3 has no seat", 3, 3, 1, 5, false, true, -1, 0, 0},
      {"three players: claimed from chair 3", 3, 1, 3, 5, true, true, 0, 2, 2},
      {"claimed tile no tile code", 4, 2, 1, 152, false, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Restored r(0, c.players);
    ActionBody body;
    std::memset(&body, 0, sizeof body);
    body.id.nChair = c.chair;
    body.nSource = c.source;
    body.nTile = c.tile;
    body.anCard[0] = 14;
    body.anCard[1] = 23;
    body.anCard[2] = -1;
    r.log.clear();
    const bool laid = LayMeldBody(&r.t, r.seats, r.melds, SceneMeld::kPung, body, r.in,
                                  [&](const std::string& line) { r.log.push_back(line); });
    EXPECT_EQ(laid, c.laid) << c.name;
    EXPECT_EQ(!r.log.empty(), c.logged) << c.name;
    if (c.view < 0) continue;
    EXPECT_EQ(r.t.m_aHand[c.view][17].nMeld, c.laid ? kMeldPung : 0) << c.name;
    if (!c.laid) continue;
    EXPECT_EQ(r.t.m_aHand[c.view][17].nDirection, c.first) << c.name;
    EXPECT_EQ(r.t.m_aHand[c.view][15].nDirection, c.third) << c.name;
  }
}

// Whether the restored wall is the table's own wall, position by position.
bool SameWall(const Restored& r, const CMahjongTable& table, const std::string& at) {
  EXPECT_EQ(r.log, std::vector<std::string>()) << at;
  const std::vector<CardRecord>& deck = table.Deck();
  for (int p = 0; p < kWall; ++p)
    if (r.t.m_aWall[p].bPresent != (deck[static_cast<size_t>(p)].nState == CARD_IN_WALL)) {
      ADD_FAILURE() << at << " wall position " << p;
      return false;
    }
  return !::testing::Test::HasFailure();
}

// A velka table drawn down to its end: `early` replacements right after the deal, draws from
// the head until `left` tiles remain, then replacements until none is left. After every draw
// chair 0's table state restores the table's wall. Two replacements, then a kong with one
// tile left: its replacement position was drawn from the head already, so the table takes
// the one after it, the last tile.
TEST(SceneRestore, WallAtEveryReplacementCount) {
  for (int early = 0; early <= 6; ++early) {
    for (int left = 1; left <= 4; ++left) {
      table_test::Seams seams;
      auto table = MakeVelkaRules(seams.Get());
      table_test::SeatFour(*table);
      int first = -1;
      ASSERT_EQ(table->StartGame(&first, table_test::OpenStart()), 1);
      int step = 0;
      const auto check = [&] {
        TableState s;
        EXPECT_TRUE(table->BuildStartRecord(reinterpret_cast<int32_t*>(&s), sizeof s, 0, 0));
        Restored r(0);
        r.Restore(s);
        return SameWall(r, *table,
                        "early " + std::to_string(early) + " left " + std::to_string(left) + " step " +
                            std::to_string(++step) + " counter " + std::to_string(s.head.nReplacementCount));
      };
      const auto inWall = [&] {
        int n = 0;
        for (const CardRecord& c : table->Deck()) n += c.nState == CARD_IN_WALL;
        return n;
      };
      bool ok = check();
      for (int k = 0; k < early && ok; ++k) ok = table->DrawReplacement(k % 4) >= 0 && check();
      for (int k = 0; ok && inWall() > left; ++k) ok = table->DrawTile(k % 4) >= 0 && check();
      while (ok && !table->IsWallEmptyForDraw() && table->DrawReplacement(1) >= 0) ok = check();
      ASSERT_TRUE(ok);
      EXPECT_EQ(inWall(), 0) << "early " << early << " left " << left;
    }
  }
}

class SceneRestoreReferee : public ::testing::TestWithParam<int> {};

TEST_P(SceneRestoreReferee, EveryStepRestoresAsTheRefereeHoldsIt) {
  CReferee referee(GetParam(), 20261215u);
  int hand = 0, steps = 0;
  bool ok = true;
  referee.SetStepHook([&] {
    if (!ok) return;
    ++steps;
    for (int chair = 0; chair < 4 && ok; ++chair)
      ok = CompareChair(referee, chair, "hand " + std::to_string(hand) + " step " + std::to_string(steps));
  });
  for (; hand < 12 && ok; ++hand) ASSERT_TRUE(referee.PlayHand()) << referee.Summary();
  EXPECT_GT(steps, 200);
  const RefereeStats& st = referee.Stats();
  // The hands met every kind of kong, and chows where the variant allows them.
  EXPECT_GT(st.nConcealedKongs, 0);
  EXPECT_GT(st.nExposedKongs, 0);
  EXPECT_GT(st.nAddedKongs, 0);
  EXPECT_EQ(st.nChows > 0, GetParam() == 2);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, SceneRestoreReferee, ::testing::Values(1, 2));

}  // namespace
