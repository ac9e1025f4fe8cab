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
  SceneRestoreInput in;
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
