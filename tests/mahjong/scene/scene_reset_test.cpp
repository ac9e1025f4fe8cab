// The table's reset, the restore of a running hand and the deal's timing, on the test scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_take_steps.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tests/mahjong/table_state_fixture.h"
#include "tools/referee/referee.h"

namespace {

using namespace scene_test;

// Options over a table state of the test's making.
class StateOptions : public CMJGameOptions {
 public:
  TableState state = EmptyTableState();
  TableState* GetTableState() override { return &state; }
};

// A table state of chair 0 in the middle of a refereed hand: melds, discards and flowers.
TableState MidHandState() {
  CReferee referee(1, 20261215u);
  TableState s{};
  int steps = 0;
  referee.SetStepHook([&] {
    if (++steps == 60) referee.Rules().BuildStartRecord(reinterpret_cast<int32_t*>(&s), sizeof s, 0, 0);
  });
  referee.PlayHand();
  return s;
}

int PresentCount(const TileRecord* row, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) k += row[i].bPresent != 0;
  return k;
}

TEST(SceneReset, EmptiesEveryRowFreesEverySlotAndLeavesTheWallPresent) {
  SceneFixture f;
  LayOutRows(f.S());
  for (int v = 0; v < 4; ++v) StandTiles(f.S(), v, 1, 13, 4 * v, 1);
  FillDiscardsAndFlowers(f.S());
  ShowLastDiscards(f.S());
  f.S().Turn().m_nCountdown = 15;
  f.S().Turn().nPointTo = 4;
  f.S().SetSeatMark(3, 1);
  f.S().RefreshScene(100);
  ASSERT_GT(f.BoundSlots(), 0);

  f.S().ResetTable();
  EXPECT_EQ(f.BoundSlots(), 0);
  for (int i = 1; i < kEntitySlots; ++i) {
    const engine::Entity* e = f.S().SlotEntity(i);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsVisible()) << i;
    EXPECT_EQ(f.S().GetEntitySlot(i)->nControl, 0) << i;
  }
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(PresentCount(f.T().m_aHand[v], kHandRecords), 0) << v;
    EXPECT_EQ(PresentCount(f.T().m_aDiscard[v], kDiscardRecords), 0) << v;
    EXPECT_EQ(PresentCount(f.T().m_aFlower[v], kFlowerRecords), 0) << v;
    EXPECT_FALSE(f.S().IsLastDiscardPresent(v)) << v;
    for (int m = 0; m < CMJGameScene::kSeatMarks; ++m) EXPECT_EQ(f.S().SeatMarkIds(v)[m], 0);
  }
  EXPECT_EQ(PresentCount(f.T().m_aWall, f.S().GetTileCodeCount()), f.S().GetTileCodeCount());
  EXPECT_EQ(f.S().Turn().m_nCountdown, 0);
  EXPECT_EQ(f.S().Turn().nPointTo, 0);
  // The rows stay laid out: a full refresh afterwards draws the wall again.
  f.S().RefreshScene(100);
  EXPECT_GT(f.BoundSlots(), 0);
}

class SceneRestore : public ::testing::TestWithParam<int> {};

TEST_P(SceneRestore, RebuildsTheRowsTheStateHoldsAndBuildsTheOwnHand) {
  const bool watching = GetParam() != 0;
  SceneFixture f(false, 0, watching ? 1 : 0);
  StateOptions options;
  options.state = MidHandState();
  f.host.options = &options;
  f.S().ResetTable();
  f.S().RefreshScene(100);  // a stale table to replace

  f.S().RestoreTable();
  EXPECT_EQ(f.host.presence, watching ? std::vector<int>{} : std::vector<int>{1});
  EXPECT_TRUE(f.S().IsInGame());
  EXPECT_EQ(f.host.lines, std::vector<std::string>());

  // The rows hold what the state holds, as the restored chair sees it.
  const HandRowShape shape{f.S().GetHandSlotCount(), f.S().GetHandSize()};
  const TableState& s = options.state;
  // The newest discard of the seat that played last stands on its spot; back in its row
  // the rows hold what the state holds.
  SceneTables rows = f.T();
  int spots = 0;
  for (int v = 0; v < 4; ++v) {
    if (!f.S().IsLastDiscardPresent(v)) continue;
    ++spots;
    TileRecord& back = rows.m_aDiscard[v][FindLastDiscard(rows, v) + 1];
    EXPECT_EQ(back.nFace, rows.m_aLastDiscard[v].nFace);
    back.bPresent = 1;
  }
  EXPECT_EQ(spots, 1);
  // A watcher sees the watched hand's backs.
  TableSummary expected = SummariseTableState(s, 0, 4, 136);
  if (watching) expected.chairs[0].known.clear();
  EXPECT_EQ(FormatTableSummary(SummariseSceneRows(rows, f.S().SeatMap(), shape, s.head.nCurrentChair, 136)),
            FormatTableSummary(expected));
  // Only the own hand is built; its standing tiles are sorted (highest key first).
  int own = 0;
  for (int i = 1; i < kEntitySlots; ++i) {
    const EntitySlot& slot = *f.S().GetEntitySlot(i);
    if (!slot.nKind) continue;
    EXPECT_EQ(slot.nView, 3) << i;
    ++own;
  }
  EXPECT_EQ(own, PresentCount(f.T().m_aHand[3], shape.slots));
  const TileRecord* row = f.T().m_aHand[3];
  for (int i = 2; i < shape.size; ++i)
    if (row[i].bPresent && row[i].bStanding && row[i - 1].bPresent && row[i - 1].bStanding) {
      EXPECT_GE(GetSortKey(row[i - 1].nFace, SceneTileRules{}), GetSortKey(row[i].nFace, SceneTileRules{})) << i;
    }

  f.S().RefreshScene(100);
  EXPECT_TRUE(f.Screenshot(watching ? "scene_restored_watching" : "scene_restored"));
}

INSTANTIATE_TEST_SUITE_P(PlayerAndWatcher, SceneRestore, ::testing::Values(0, 1));

TEST(SceneRestore, WithoutATableStateOnlyResets) {
  SceneFixture f;
  f.S().RestoreTable();
  EXPECT_EQ(f.host.presence, std::vector<int>{1});
  EXPECT_EQ(f.host.lines, std::vector<std::string>{"no table state to restore"});
  EXPECT_FALSE(f.S().IsInGame());
  EXPECT_EQ(PresentCount(f.T().m_aWall, 136), 136);
}

// ---- The deal ----

struct DealCase {
  const char* name;
  int players, ownChair, banker;
  std::vector<int> flowerViews;  // views holding one flower
  // What arrives when: (ms, command, view or -1).
  std::vector<std::tuple<int, uint32_t, int>> expected;
};

TEST(SceneDeal, HandsThenFlowersThenTheEndArriveOnTime) {
  const std::vector<DealCase> cases = {
      {"banker at the own seat, no flowers",
       4,
       0,
       0,
       {},
       {{0, CMD_DEAL_HAND, 3},
        {500, CMD_DEAL_HAND, 0},
        {1000, CMD_DEAL_HAND, 1},
        {1500, CMD_DEAL_HAND, 2},
        {2000, CMD_FLOWERS_START, -1},
        {2300, CMD_DEAL_DONE, -1}}},
      {"banker opposite, two flower seats",
       4,
       0,
       2,
       {1, 3},
       {{0, CMD_DEAL_HAND, 1},
        {500, CMD_DEAL_HAND, 2},
        {1000, CMD_DEAL_HAND, 3},
        {1500, CMD_DEAL_HAND, 0},
        {2000, CMD_FLOWERS_START, -1},
        {2000, CMD_FLOWERS_SEAT, 1},
        {2300, CMD_FLOWERS_SEAT, 3},
        {2900, CMD_DEAL_DONE, -1}}},
      {"three players", 3, 0, 0, {}, {}},
  };
  for (const DealCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFixture f;
    StateOptions options;
    options.state.head.nBanker = c.banker;
    f.host.options = &options;
    f.S().SetChairCount(c.players);
    f.S().ResetTable();
    for (int v : c.flowerViews) AddFlower(&f.T(), v, 136 + v, f.S().GetFlowerSlots());
    f.S().commands.clear();
    // The deal-shown hooks run once, after the deal's end was handled (its sort sound).
    int hookCalls = 0;
    size_t soundsAtHook = 0;
    f.S().AddDealShownHook([&] { ++hookCalls, soundsAtHook = f.host.sounds.size(); });
    f.S().StartDealAnimation();
    std::vector<std::tuple<int, uint32_t, int>> arrived;
    std::vector<int> shown;  // the views whose hand entities exist, in order of showing
    for (int ms = 0; ms <= 4000; ms += 10) {
      const size_t before = f.S().commands.size();
      f.S().RenderTick();
      for (size_t i = before; i < f.S().commands.size(); ++i) arrived.emplace_back(ms, f.S().commands[i], -1);
      for (int v = 0; v < 4; ++v) {
        bool bound = false;
        for (int i = 1; i < kEntitySlots; ++i) {
          const EntitySlot& s = *f.S().GetEntitySlot(i);
          bound |= s.nKind == kKindStanding && s.nView == v;
        }
        if (bound && std::find(shown.begin(), shown.end(), v) == shown.end()) shown.push_back(v);
      }
      f.source.tick += 10;
    }
    // Times from the first hand's arrival; a posting waits up to two 30 ms frames of the
    // engine before its delay counts.
    ASSERT_FALSE(arrived.empty());
    const int start = std::get<0>(arrived[0]);
    for (auto& a : arrived) std::get<0>(a) -= start;
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(soundsAtHook, f.host.sounds.size());
    if (c.players == 3) {
      ASSERT_EQ(arrived.size(), 5u);
      EXPECT_NEAR(std::get<0>(arrived[3]), 1500, 60);
      EXPECT_EQ(std::get<1>(arrived[3]), CMD_FLOWERS_START);
      EXPECT_EQ(shown.size(), 3u);
      continue;
    }
    ASSERT_EQ(arrived.size(), c.expected.size());
    std::vector<int> hands;
    for (size_t i = 0; i < arrived.size(); ++i) {
      EXPECT_NEAR(std::get<0>(arrived[i]), std::get<0>(c.expected[i]), 60) << i;
      EXPECT_EQ(std::get<1>(arrived[i]), std::get<1>(c.expected[i])) << i;
      if (std::get<1>(c.expected[i]) == CMD_DEAL_HAND) hands.push_back(std::get<2>(c.expected[i]));
    }
    EXPECT_EQ(shown, hands);
    // The banker holds 14 standing tiles, the others 13.
    const int bankerView = f.S().ChairToView(c.banker);
    for (int v = 0; v < 4; ++v)
      EXPECT_EQ(PresentCount(f.T().m_aHand[v], f.S().GetHandSize()), v == bankerView ? 14 : 13) << v;
    std::vector<std::pair<int, int>> sounds(4, {29103, 1});
    for (size_t k = 0; k < c.flowerViews.size(); ++k) sounds.emplace_back(29103, 5);
    sounds.emplace_back(29108, 17);  // the deal's end sorts the own hand
    EXPECT_EQ(f.host.sounds, sounds);
  }
}

}  // namespace
