// A scene made straight from the scene base, as the GDI table's test program makes it: the
// variant's counts and view mode 1, its rows laid out over a 1024 x 768 table view, reset,
// restored from a refereed hand's table state, and its clock started.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/gdi/gdi_painter.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/protocol/table_summary.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

// One 1024 x 768 GdiScene over the fixture's host and options; by member order, the options
// pointer is set only after the scene is built.
struct Fixture : SceneParts {
  GdiHost gdi{1024, 768};
  StateOptions options;
  GdiScene s{gdi, NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log};
  Fixture() { gdi.options = &options; }
};

// Records the text a paint writes; the tiles are not looked at.
struct TextSurface : GdiSurface {
  struct Text {
    void* font;
    std::string text;
    int x, y;
    uint32_t colour;
  };
  std::vector<Text> texts;
  // Tiles are ignored; only text calls are kept, in call order.
  void BlitCell(int, int, int, int) override {}
  void PaintText(void* font, const std::string& text, int x, int y, uint32_t colour) override {
    texts.push_back({font, text, x, y, colour});
  }
};

// Hands out numbered fonts and names the banker.
class FontHost : public GdiHost {
 public:
  using GdiHost::GdiHost;
  // Holds each created font's escapement and clip in creation order; the handle returned is the
  // count so far, so the handles are 1, 2, 3, 4 and never null.
  std::vector<std::pair<int, int>> made;
  std::vector<void*> deleted;
  void* CreateSceneFont(int escapement, int clip) override {
    made.emplace_back(escapement, clip);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(made.size()));
  }
  void DeleteSceneFont(void* font) override { deleted.push_back(font); }
  // Only chair 2 has a name, so a banker in chair 2 shows as west.
  std::string GetSeatUserName(int chair) override { return chair == 2 ? "west" : "?"; }
};

class FanOptions : public StateOptions {
 public:
  std::string GetFanUnitText() override { return "番"; }
};

TEST(GdiScene, BankerAndScoreTextOnTheScorePanelWhileAGameRuns) {
  SceneParts parts;
  FontHost host{1024, 768};
  FanOptions options;
  host.options = &options;
  {
    // The scene lives in this block, so its destructor has run when the deletions are counted
    // after it: four fonts are made at construction and four are deleted.
    GdiScene s{host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock, parts.log};
    EXPECT_EQ(host.made, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {2700, 1}, {900, 0}}));
    TextSurface idle;
    s.PaintTable(idle);
    // Until the status is playing, PaintTable writes no text.
    EXPECT_TRUE(idle.texts.empty()) << "no game runs";
    TableState& state = options.state;
    state.head.nStatus = TABLE_STATUS_PLAYING;
    state.head.nBanker = 2;
    state.head.nPointUnit = 10;
    state.head.nSilverUnit = 250;
    const SceneRect r = s.GdiGeometry().GetScorePanelRect();
    // Both lines start at the panel's left edge, the first a third of the way down and the second
    // 20 below it, in the score panel font and colour 0x00FFFF.
    const int top = r.top + (r.bottom - r.top) / 3;
    for (const int silver : {0, 1}) {
      state.head.nSilverGame = silver;
      TextSurface shown;
      s.PaintTable(shown);
      ASSERT_EQ(shown.texts.size(), 2u);
      EXPECT_EQ(shown.texts[0].text, "庄:west");
      // A silver game shows the silver unit 250 with 两, otherwise the point unit 10 with 分, after
      // the fan unit text that FanOptions gives.
      EXPECT_EQ(shown.texts[1].text, silver ? "番:250 两" : "番:10 分");
      for (int line = 0; line < 2; ++line) {
        EXPECT_EQ(shown.texts[line].font, s.SceneFont(CMJSceneBase::kFontScorePanel));
        EXPECT_EQ(shown.texts[line].x, r.left);
        EXPECT_EQ(shown.texts[line].y, top + 20 * line);
        EXPECT_EQ(shown.texts[line].colour, 0x00FFFFu);
      }
    }
    EXPECT_NE(s.SceneFont(CMJSceneBase::kFontScorePanel), nullptr);
  }
  EXPECT_EQ(host.deleted.size(), 4u);
}

TEST(GdiScene, ResetLaysTheRowsOverTheTableView) {
  Fixture f;
  EXPECT_EQ(f.s.GetViewMode(), 1);
  // These are set non-zero so the reset is seen to clear them.
  f.s.Turn().nPointTo = 4;
  f.s.Turn().m_nCountdown = 9;
  f.s.ResetTable();
  const SceneTables& t = f.s.Tables();
  // The own row's drawn place stands apart at the 600-wide row's right end.
  EXPECT_EQ(t.m_aHand[3][0].nX, 558);
  EXPECT_EQ(t.m_aHand[3][13].nX, 0);
  EXPECT_EQ(t.m_aHand[3][1].nFaceMode, 1);
  EXPECT_EQ(t.m_aHand[0][1].nFaceMode, 2);
  int present = 0;
  for (const TileRecord& r : t.m_aWall) present += r.bPresent;
  EXPECT_EQ(present, 168);  // the whole table; only the first 136 are laid out
  EXPECT_EQ(t.m_aWall[102].nView, 3);
  EXPECT_EQ(t.m_aWall[102].nX, 272);
  EXPECT_EQ(t.m_aFlower[3][7].nX, 182);
  EXPECT_EQ(f.s.Turn().nPointTo, 0);
  EXPECT_EQ(f.s.Turn().m_nCountdown, 0);
  SceneRect r;
  ASSERT_TRUE(f.s.GdiGeometry().GetSeatPanelRect(3, &r));
  EXPECT_EQ(r.top, 694);
}

TEST(GdiScene, RestoreRebuildsTheHandAndStartsTheClock) {
  Fixture f;
  f.options.state = MidHandState();
  const StateSnapshot& head = f.options.state.head;
  f.s.RestoreTable();
  const CMJSeatMap seats(0, 4);
  // The summary of the restored rows must equal the one built from chair 0's table state with four
  // chairs and 136 tile codes.
  EXPECT_EQ(FormatTableSummary(SummariseSceneRows(f.s.Tables(), seats, HandRowShape{18, 14}, head.nCurrentChair, 136)),
            TableSummaryLine(f.options.state, 0, 4, 136));
  const int v = seats.ChairToView(head.nCurrentChair);
  // The pointer cell is twice the current chair's view, e.g. view 3 gives 6.
  EXPECT_EQ(f.s.Turn().nPointTo, 2 * v);
  EXPECT_EQ(f.s.Turn().m_bClockShown, 1);
  EXPECT_EQ(f.s.Turn().m_bClockStarted, 1);
  EXPECT_EQ(f.s.Turn().m_nCountdown, f.options.IsDiscardPending() ? head.nTurnSeconds : head.nClaimSeconds);
  EXPECT_EQ(f.gdi.clockStarts, 1);
  // The own standing tiles sorted from place 1.
  const TileRecord* own = f.s.Tables().m_aHand[3];
  const SceneTileRules rules = f.s.TileRules();
  // From place 1 on, stopping at the first absent or lying record, the sort keys never rise as the
  // place number rises.
  for (int i = 2; i < 14 && own[i].bPresent && own[i].bStanding; ++i)
    EXPECT_GE(GetSortKey(own[i - 1].nFace, rules), GetSortKey(own[i].nFace, rules)) << i;
}

struct CountingSurface : GdiSurface {
  int blits = 0, clockParts = 0;
  // Counts every blit, and counts as clock parts those whose bitmap id is not above
  // kBmpClockDigit.
  void BlitCell(int bitmap, int, int, int) override {
    ++blits;
    clockParts += bitmap <= kBmpClockDigit;
  }
};

// Counts present records over the whole wall and, for each view, 18 hand places, all discards, 8
// flower slots and the last discard, leaving out view 1 when withTopSeat is false.
int PresentRecords(const SceneTables& t, bool withTopSeat) {
  int n = 0;
  for (const TileRecord& r : t.m_aWall) n += r.bPresent;
  for (int v = 0; v < 4; ++v) {
    if (v == 1 && !withTopSeat) continue;
    for (int i = 0; i < 18; ++i) n += t.m_aHand[v][i].bPresent;
    for (const TileRecord& r : t.m_aDiscard[v]) n += r.bPresent;
    for (int i = 0; i < 8; ++i) n += t.m_aFlower[v][i].bPresent;
    n += t.m_aLastDiscard[v].bPresent;
  }
  return n;
}

TEST(GdiScene, PaintTableDrawsEveryPresentRecordAndTheClock) {
  Fixture f;
  f.options.state = MidHandState();
  f.s.RestoreTable();
  CountingSurface all;
  f.s.PaintTable(all);
  // The wall beyond the 136 laid-out records is not drawn; the clock adds dial, hand and
  // two digits.
  int beyond = 0;
  for (int p = 136; p < kWallRecords; ++p) beyond += f.s.Tables().m_aWall[p].bPresent;
  EXPECT_EQ(all.clockParts, 4);
  // One blit per present record: the wall records beyond 136 are taken off and the four clock
  // parts added.
  EXPECT_EQ(all.blits, PresentRecords(f.s.Tables(), true) - beyond + 4);

  // Three chairs: the wall in three segments, the top seat's rows skipped.
  f.s.SetChairCount(3);
  // With three chairs, the top seat (view 1) draws no rows, so its records drop out of the count.
  f.s.SetLayoutWord2(3);
  CountingSurface three;
  f.s.PaintTable(three);
  EXPECT_EQ(three.blits, PresentRecords(f.s.Tables(), false) - beyond + 4);
}

TEST(GdiScene, ClockNeedsAChairToAct) {
  Fixture f;
  // With current chair 7, no timer starts and the clock stays hidden; later, without options,
  // RestoreTable logs one line and still starts no timer.
  f.options.state.head.nCurrentChair = 7;
  f.s.StartClock();
  EXPECT_EQ(f.gdi.clockStarts, 0);
  EXPECT_EQ(f.s.Turn().m_bClockShown, 0);
  f.gdi.options = nullptr;
  f.s.RestoreTable();
  EXPECT_EQ(f.gdi.clockStarts, 0);
  EXPECT_EQ(std::count(f.gdi.lines.begin(), f.gdi.lines.end(), "no table state to restore"), 1);
}

}  // namespace
