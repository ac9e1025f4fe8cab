// Both tables make the own moves and take the seats' melds through one outline that calls a
// table's drawing hooks. A table that records its hooks (with what the records hold at each
// call) shows their order and that each row is drawn after its records changed: the moving
// discard before its place empties, the meld's row after it is laid, the spot after the
// claimed discard left it, the replacement after the pause that shows the kong.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/mahjong/scene/gdi_table_fixture.h"

namespace {

using namespace gdi_table_test;

// Bits of the claim word a discard offers; the cases join one claim with kPass, so kPung | kPass
// is 0x21.
constexpr int kPung = 0x1, kKong = 0x2, kChow = 0x4, kPass = 0x20;

// The GDI table with its hooks recorded; each still does the GDI table's drawing.
struct RecordingTable : GdiScene {
  using GdiScene::GdiScene;
  // Each hook appends one line telling its call and what the records hold at that moment, so the
  // order of lines is the order of drawing.
  std::vector<std::string> steps;
  // Wall records present at Begin; DrawWall subtracts the current count from it to tell how many
  // the move took.
  int wallBefore = 0;

  // Counts the view's present hand records with a nonzero nMeld among its 18 places; after a pung
  // the own view reports 3.
  int Melded(int view) {
    int n = 0;
    for (int i = 0; i < 18; ++i) n += Tables().m_aHand[view][i].bPresent && Tables().m_aHand[view][i].nMeld != 0;
    return n;
  }
  int WallLeft() {
    int n = 0;
    for (const TileRecord& r : Tables().m_aWall) n += r.bPresent;
    return n;
  }
  void Step(const std::string& s) { steps.push_back(s); }
  // The steps of the next move recorded from here.
  void Begin() {
    steps.clear();
    wallBefore = WallLeft();
  }

  // Also reports whether hand place 0 is present, which the cases read as the drawn tile: a kong
  // shows "drawn 0" until its replacement arrives.
  void DrawHandRow(int view) override {
    Step("hand " + std::to_string(view) + ": " + std::to_string(Melded(view)) + " melded, drawn " +
         std::to_string(Tables().m_aHand[view][0].bPresent));
  }
  void DrawLastDiscard(int view) override {
    Step("spot " + std::to_string(view) + ": " + std::to_string(Tables().m_aLastDiscard[view].bPresent));
  }
  void DrawDiscardRow(int view) override { Step("discards " + std::to_string(view)); }
  void DrawFlowerRow(int view) override { Step("flowers " + std::to_string(view)); }
  // With a kong's replacement taken between Begin and this call, 136 present before and 135 now
  // gives "wall: 1 taken".
  void DrawWall() override { Step("wall: " + std::to_string(wallBefore - WallLeft()) + " taken"); }
  void DrawTileFace(TileRecord& record) override { Step("face " + std::to_string(record.nFace)); }
  void DrawNewOwnTile(int tile) override {
    Step("new tile " + std::to_string(tile) + ", drawn " + std::to_string(Tables().m_aHand[kOwnView][0].bPresent));
  }
  void RewireOwnTiles() override { Step("rewire"); }
  void RepaintTable() override {
    Step("repaint");
    GdiScene::RepaintTable();
  }
  void RW_MoveClockHand(int from, int to) override {
    Step("clock " + std::to_string(from) + ">" + std::to_string(to));
    GdiScene::RW_MoveClockHand(from, to);
  }
  void HideActionButtons(int on) override {
    Step("buttons " + std::to_string(on));
    GdiScene::HideActionButtons(on);
  }
  // Reads the record before the base call, so "in place 1" shows the discard moves while its hand
  // place still holds it.
  void ShowOwnDiscard(int index, int tile) override {
    const TileRecord& r = Tables().m_aHand[kOwnView][index];
    Step("leaves " + std::to_string(tile) + ", in place " + std::to_string(r.bPresent && r.nFace == tile));
    GdiScene::ShowOwnDiscard(index, tile);
  }
  // Read before the base drawing, "laid, spot 1" shows the last-discard record was filled before
  // this hook ran.
  void ShowOwnDiscardLaid() override {
    Step("laid, spot " + std::to_string(Tables().m_aLastDiscard[kOwnView].bPresent));
    GdiScene::ShowOwnDiscardLaid();
  }
  void PauseBeforeReplacement(SceneMeld kind) override {
    Step("pause");
    GdiScene::PauseBeforeReplacement(kind);
  }
};

struct Outline : FixtureOf<RecordingTable> {
  // Offers a pung on Man(1, 2) and queues an accepting reply; the added-kong case needs this meld
  // before it can add to it.
  void Pung() {
    Discard(Man(1, 2), kPung | kPass);
    senders.replies.push_back({RC_OK, {}});
    ASSERT_EQ(s.DoPungGdi(), 1);
  }
};

std::string Code(int tile) { return std::to_string(tile); }

TEST(TableOutline, OwnMovesDrawEachRowAfterItsRecordsChanged) {
  const std::string newTile = "new tile " + Code(Honour(6, 1)) + ", drawn 1";
  struct Case {
    const char* name;
    std::function<void(Outline&)> setUp, move;
    std::vector<std::string> steps;
    int wallBefore = 0;
  };
  // Each case runs setUp, then Begin, then the move with its queued replies, and the recorded
  // steps must match in full and in order; the exposed kong, for one, rewires, moves the clock,
  // empties the spot, draws the hand with 4 melded and place 0 empty, repaints, pauses, then shows
  // the replacement face, the wall with 1 taken and the new tile.
  const Case cases[] = {
      {"pung",
       [](Outline& f) { f.Discard(Man(1, 2), kPung | kPass); },
       [](Outline& f) {
         // One accepting reply is queued for the one request the pung sends.
         f.senders.replies.push_back({RC_OK, {}});
         EXPECT_EQ(f.s.DoPungGdi(), 1);
       },
       {"clock 6>6", "hand 3: 3 melded, drawn 1", "spot 0: 0", "repaint"}},
      {"chow",
       [](Outline& f) {
         f.Discard(Man(1, 2), kChow | kPass);
         f.Hand(3)[f.Place(Man(2))].bRaised = f.Hand(3)[f.Place(Man(3))].bRaised = 1;
       },
       [](Outline& f) {
         f.senders.replies.push_back({RC_OK, {}});
         EXPECT_EQ(f.s.DoChowGdi(), 1);
       },
       {"buttons 0", "spot 0: 0", "hand 3: 3 melded, drawn 1", "repaint"}},
      {"exposed kong",
       [](Outline& f) {
         // The record holding Honour(5) is relabelled Man(1, 2) so the hand can meet the kong's
         // tiles.
         f.Hand(3)[f.Place(Honour(5))].nFace = Man(1, 2);
         f.Discard(Man(1, 3), kKong | kPass);
       },
       [](Outline& f) {
         f.senders.replies.push_back(TileAnswer(RC_OK, Honour(6, 1), 82));
         EXPECT_EQ(f.s.DoExposedKongGdi(), 1);
       },
       {"rewire", "clock 6>6", "spot 0: 0", "hand 3: 4 melded, drawn 0", "repaint", "pause",
        "face " + Code(Honour(6, 1)), "wall: 1 taken", newTile, "repaint"}},
      {"concealed kong",
       [](Outline& f) {
         f.Hand(3)[f.Place(Honour(5))].nFace = Man(1, 2);
         f.OwnDraw(Man(1, 3));
       },
       [](Outline& f) {
         f.senders.replies.push_back(TileAnswer(RC_OK, Honour(6, 1), 20));
         EXPECT_EQ(f.s.DoConcealedKongGdi(Man(1)), 1);
       },
       {"hand 3: 4 melded, drawn 0", "repaint", "pause", "face " + Code(Honour(6, 1)), "wall: 1 taken", newTile,
        "repaint"}},
      {"added kong",
       [](Outline& f) {
         f.Pung();
         ASSERT_EQ(f.s.DoDiscardGdi(f.Place(Honour(5))), 1);
         f.OwnDraw(Man(1, 3));
       },
       [](Outline& f) {
         // Replies are taken in the order queued: the claim reply of kClaimKongReplySize bytes
         // first, then the answer carrying the replacement tile.
         f.senders.replies.push_back({RC_OK, std::vector<uint8_t>(kClaimKongReplySize)});
         f.senders.replies.push_back(TileAnswer(RC_OK, Honour(6, 1), 20));
         EXPECT_EQ(f.s.DoAddedKongGdi(Man(1, 3)), 1);
       },
       {"hand 3: 4 melded, drawn 0", "repaint", "pause", "face " + Code(Honour(6, 1)), "wall: 1 taken", newTile,
        "repaint"}},
      {"discard",
       [](Outline& f) { f.OwnDraw(Honour(6)); },
       [](Outline& f) { EXPECT_EQ(f.s.DoDiscardGdi(f.Place(Honour(5))), 1); },
       {"face " + Code(Honour(5)), "buttons 0", "leaves " + Code(Honour(5)) + ", in place 1", "clock 6>4",
        "laid, spot 1", "repaint"}},
  };
  // A fresh fixture per case keeps one case's records and queued replies out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outline f;
    c.setUp(f);
    f.s.Begin();
    c.move(f);
    EXPECT_EQ(f.s.steps, c.steps);
  }
}

// A failed reply makes each move return 0 before any hook runs, so the steps recorded since Begin
// stay empty.
TEST(TableOutline, ARefusedMoveDrawsNothing) {
  Outline f;
  f.Discard(Man(1, 2), kPung | kPass);
  f.s.Begin();
  f.senders.replies.push_back({RC_FAILED, {}});
  EXPECT_EQ(f.s.DoPungGdi(), 0);
  f.senders.replies.push_back({RC_FAILED, {}});
  EXPECT_EQ(f.s.DoDiscardGdi(f.Place(Honour(5))), 0);
  EXPECT_EQ(f.s.steps, std::vector<std::string>{});
}

// Another seat's kong on the own discard: its row after the meld, the spot emptied, the
// wall after its replacement left it, then the clock and the claim buttons.
TEST(TableOutline, AnotherSeatsKongDrawsItsRowSpotAndWallBeforeTheTurnMoves) {
  Outline f;
  f.OwnDraw(Honour(6));
  ASSERT_EQ(f.s.DoDiscardGdi(f.Place(Man(1))), 1);
  // The chair shown in view 1 is the one that claims the own discard.
  const int kongChair = f.s.ViewToChair(1);
  f.s.Begin();
  ASSERT_EQ(f.Dispatch(GM_EXPOSED_KONG_DONE, Meld(kongChair, 0, Man(1), Man(1, 1), Man(1, 2), Man(1, 3), 20)), 1);
  // The own discard's spot is view 3, emptied after the claiming seat's row; the clock moves and
  // the buttons hide only once the wall has lost the replacement.
  EXPECT_EQ(f.s.steps, (std::vector<std::string>{"hand 1: 4 melded, drawn 1", "spot 3: 0", "wall: 1 taken", "clock 4>2",
                                                 "buttons 0", "repaint"}));
}

}  // namespace
