// Pictures of the table scene drawn into memory, saved into the artefact folder for a
// person to look at: both screen sizes, every row, meld kind, discard layer and the win
// effect. Each also checks that every present record got an entity.
#include <gtest/gtest.h>

#include "mahjong/scene/scene_restore.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tools/referee/referee.h"

namespace scene_test {
namespace {

int PresentRecords(TestScene& s) {
  SceneTables& t = s.Tables();
  int n = 0;
  for (int v = 0; v < kSceneViews; ++v) {
    for (int i = 0; i < s.GetHandSlotCount(); ++i) n += t.m_aHand[v][i].bPresent;
    for (int i = 0; i < kDiscardRecords; ++i) n += t.m_aDiscard[v][i].bPresent + t.m_aFlower[v][i].bPresent;
    n += t.m_aLastDiscard[v].bPresent;
  }
  for (int i = 0; i < s.GetTileCodeCount(); ++i) n += t.m_aWall[i].bPresent;
  return n;
}

void Shoot(SceneFixture& f, const std::string& name) {
  f.S().RefreshScene(100);
  EXPECT_EQ(f.BoundSlots(), PresentRecords(f.S())) << name;
  EXPECT_TRUE(f.Screenshot(name + (f.host.small ? "_small" : "_large"))) << name;
}

class SceneScreens : public ::testing::TestWithParam<bool> {};

TEST_P(SceneScreens, FullRowsDiscardsFlowersAndLastDiscards) {
  SceneFixture f(GetParam());
  for (int v = 0; v < 4; ++v) f.host.plates.Plate(v)->name = "Seat<" + std::to_string(v) + ">";
  FullTable(f.S());
  Shoot(f, "scene_full_rows");
}

TEST_P(SceneScreens, FourMeldsOfEachKind) {
  const char* names[5] = {"", "pungs", "exposed_kongs", "chows", "concealed_kongs"};
  for (int kind = 1; kind <= 4; ++kind) {
    SceneFixture f(GetParam());
    LayOutRows(f.S());
    LayFourMelds(f.S(), kind);
    Shoot(f, std::string("scene_melds_") + names[kind]);
  }
}

TEST_P(SceneScreens, ShownHandsAndWinEffect) {
  SceneFixture f(GetParam());
  LayOutRows(f.S());
  for (int v = 0; v < 4; ++v) StandTiles(f.S(), v, 1, 13, 2 * v, 1);
  f.S().RefreshScene(100);
  // The badge (the win mark's red block) grows over view 1's seat; nothing else is red.
  const engine::Point at = f.S().GetSeatAnchor(1);
  const auto badgePixels = [&] {
    int red = 0;
    for (int y = at.y - 100; y < at.y + 100; ++y)
      for (int x = at.x - 100; x < at.x + 100; ++x) {
        const uint32_t p = FramePixel(*f.back, x, y);
        red += (p >> 16) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
      }
    return red;
  };
  f.S().InvalidateScreen();
  f.S().Present();
  EXPECT_EQ(badgePixels(), 0);
  f.S().ShowWinEffect(1);
  for (int t = 1; t <= 20; ++t) {
    f.source.tick += 50;
    f.S().RenderTick();
  }
  EXPECT_TRUE(f.Screenshot(std::string("scene_shown_hands_win") + (GetParam() ? "_small" : "_large")));
  EXPECT_GT(badgePixels(), 1000) << "the badge, a few pixels under its particles";
}

TEST_P(SceneScreens, WatchersRow) {
  SceneFixture f(GetParam(), 0, 1);
  LayOutRows(f.S());
  for (int v = 0; v < 4; ++v) StandTiles(f.S(), v, 1, 13, 200, 2);
  for (int i = 1; i <= 13; ++i) f.T().m_aHand[3][i].nFace = kHiddenFace;
  Shoot(f, "scene_watcher");
}

// A referee-played hand of the first variant stopped at its 40th move, restored from chair
// 2's table state as a reconnecting player would see it.
TEST_P(SceneScreens, RestoredMidHandTable) {
  SceneFixture f(GetParam(), 2);
  CReferee referee(1, 20261215u);
  TableState state;
  int steps = 0;
  bool taken = false;
  referee.SetStepHook([&] {
    if (++steps == 40)
      taken = referee.Rules().BuildStartRecord(reinterpret_cast<int32_t*>(&state), sizeof state, 2, 0) != 0;
  });
  ASSERT_TRUE(referee.PlayHand());
  ASSERT_TRUE(taken);
  TestScene& s = f.S();
  const CMJSceneGeometry g = s.Geometry();
  const CMJMeldLayout melds(g, s.GetHandSlotCount(), &s.Host());
  SceneRowSettings in;
  std::vector<std::string> log;
  ResetSceneRows(g, s.SeatMap(), in, &s.Tables());
  RestoreSceneRows(&s.Tables(), s.SeatMap(), g, melds, state, in, [&](const std::string& l) { log.push_back(l); });
  EXPECT_EQ(log, std::vector<std::string>());
  Shoot(f, "scene_restored_mid_hand");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneScreens, ::testing::Values(false, true));

}  // namespace
}  // namespace scene_test
