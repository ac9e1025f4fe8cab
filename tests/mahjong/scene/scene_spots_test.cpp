// Where the scene puts the discards, the last-discard spots, the win effect, the seat
// labels, marks and pointers, and how the own tile drop moves the faces.
#include <gtest/gtest.h>

#include "engine/kinds/frame_animation.h"
#include "engine/kinds/particle_emitter.h"
#include "framework/chat/chat_markup.h"
#include "mahjong/protocol/mj_game_options.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/mahjong/scene/scene_table_fill.h"

namespace scene_test {
namespace {

using engine::Entity;

// Looks up the entity bound to a record through its nObject slot number.
Entity* EntityOf(SceneFixture& f, const TileRecord& r) { return f.S().SlotEntity(r.nObject); }

// Expected offsets are relative to the discard rect. Z gives the layer: 100 for the first, 200 for
// the second and 300 for the third, rising by one per place within a layer. View 1 runs its first
// row right to left, from x 234 (9 × 26) at z 100 down to x 0 at z 91.
TEST(SceneDiscards, PlacesFollowTheLayersOfTheDiscardersOwnOrder) {
  struct Case {
    int view, place, x, y, z;
  };
  // Cell sizes: 26 x 36 for views 1 and 3, 33 x 32 for 0 and 2.
  const Case cases[] = {
      {3, 0, 0, 0, 100},    {3, 10, 0, 25, 110}, {3, 20, 13, 8, 200}, {3, 29, 26, 0, 300},
      {1, 0, 234, 25, 100}, {1, 9, 0, 25, 91},   {0, 0, 33, 0, 100},  {2, 0, 0, 189, 100},
  };
  // The same cell offsets hold at both screen sizes; only the discard rect moves.
  for (bool small : {false, true}) {
    SceneFixture f(small);
    LayOutRows(f.S());
    FillDiscardsAndFlowers(f.S());
    f.S().RefreshScene(kKindDiscard);
    for (const Case& c : cases) {
      const TileRecord& r = f.T().m_aDiscard[c.view][c.place];
      SceneRect area;
      ASSERT_TRUE(f.S().Geometry().GetDiscardRect(c.view, &area));
      const int w = c.view % 2 ? 26 : 33, h = c.view % 2 ? 36 : 32;
      Entity* e = EntityOf(f, r);
      ASSERT_NE(e, nullptr);
      // Entity coordinates are the cell's centre plus one. For example, view 3's place 10 is at
      // left + 0 + 13 + 1 and top + 25 + 18 + 1.
      EXPECT_EQ(e->GetX(), area.left + c.x + w / 2 + 1) << c.view << "/" << c.place;
      EXPECT_EQ(e->GetY(), area.top + c.y + h / 2 + 1) << c.view << "/" << c.place;
      EXPECT_EQ(e->GetZ(), c.z);
      EXPECT_EQ(e->GetWidth(), w);
      // The face is chosen by offsetting the frame by one tile width per face index.
      EXPECT_EQ(engine::FrameAnimation::Of(e)->State().sourceX, w * GetFaceIndex(r.nFace));
      EXPECT_EQ(f.S().GetEntitySlot(r.nObject)->nKind, kKindDiscard);
    }
  }
}

TEST(SceneLastDiscard, TheSpotShowsTheLargeTileBesideTheSeatPanel) {
  for (bool small : {false, true}) {
    SceneFixture f(small);
    LayOutRows(f.S());
    ShowLastDiscards(f.S());
    f.S().RefreshScene(kKindLastDiscard);
    // The large size gives 60 - 6 = 54 × 77 and the small one 42 × 60. At large size the entity X
    // is spot.left + 27 + 1.
    const int w = small ? 42 : 60 - 6, h = small ? 60 : 77;
    for (int v = 0; v < 4; ++v) {
      const TileRecord& r = f.T().m_aLastDiscard[v];
      SceneRect spot;
      ASSERT_TRUE(f.S().Geometry().GetLastDiscardRect(v, &spot));
      Entity* e = EntityOf(f, r);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->GetX(), spot.left + w / 2 + 1);
      EXPECT_EQ(e->GetY(), spot.top + h / 2 + 1);
      EXPECT_EQ(e->GetZ(), 3000);
      EXPECT_EQ(engine::FrameAnimation::Of(e)->State().sourceX, w * GetFaceIndex(r.nFace));
      EXPECT_EQ(f.S().GetEntitySlot(r.nObject)->nKind, kKindLastDiscard);
      EXPECT_EQ(f.S().IsLastDiscardPresent(v), 1);
    }
    // Taken away (claimed), the spot's entity goes on the next refresh.
    f.T().m_aLastDiscard[1].bPresent = 0;
    f.S().RefreshScene(kKindLastDiscard);
    EXPECT_EQ(f.T().m_aLastDiscard[1].nObject, 0);
    EXPECT_EQ(f.BoundSlots(), 3);
  }
}

// The newest discard, place 4, of the view that played before the current chair's view moves into
// that view's last-discard spot. Nothing moves while a discard is pending or when the current
// chair has no seat.
TEST(SceneLastDiscard, RestoreMovesTheNewestDiscardOfThePreviousSeatToItsSpot) {
  struct Case {
    int players, ownChair, currentChair, pending, fromView;  // fromView -1: nothing moves
  };
  const Case cases[] = {
      {4, 0, 3, 0, 3},   // the turn at view 2: view 3 played before
      {4, 0, 0, 0, 0},   // the turn at the own seat: view 0 played before
      {4, 0, 3, 1, -1},  // a discard is awaited
      {3, 0, 1, 0, 2},   // three players: before view 0 comes view 2
      {3, 0, 3, 0, -1},  // a chair without a seat
  };
  for (const Case& c : cases) {
    SceneFixture f(false, c.ownChair);
    f.S().SetChairCount(c.players);
    LayOutRows(f.S());
    // Each view gets five discards with faces 10v to 10v+4, so a moved face shows which view it
    // came from.
    for (int v = 0; v < 4; ++v)
      for (int i = 0; i < 5; ++i) AddDiscard(&f.T(), v, 10 * v + i);
    f.S().RestoreLastDiscard(c.currentChair, c.pending);
    for (int v = 0; v < 4; ++v) {
      const bool moved = v == c.fromView;
      EXPECT_EQ(f.T().m_aLastDiscard[v].bPresent, moved ? 1 : 0) << c.currentChair << " view " << v;
      EXPECT_EQ(f.T().m_aDiscard[v][4].bPresent, moved ? 0 : 1);
      if (moved) EXPECT_EQ(f.T().m_aLastDiscard[v].nFace, 10 * v + 4);
    }
  }
}

// One call must create six entities, the badge and five emitters, and play one sound. The anchor
// is 35 pixels left of the seat panel and centred on it vertically.
TEST(SceneWinEffect, BadgeGrowsAtTheSeatAnchorWithFiveEmittersAndItsSound) {
  SceneFixture f;
  const size_t pending = f.S().GetPendingEntityCount();
  f.S().ShowWinEffect(2);
  ASSERT_EQ(f.S().GetPendingEntityCount(), pending + 6);
  EXPECT_EQ(f.host.sounds, (std::vector<std::pair<int, int>>{{29107, 17}}));
  const engine::Point at = f.S().GetSeatAnchor(2);
  SceneRect panel;
  f.S().Geometry().GetSeatPanelRect(2, &panel);
  EXPECT_EQ(at.x, panel.left - 35);
  EXPECT_EQ(at.y, (panel.top + panel.bottom) / 2);
  // The newest entities: the badge first, then the emitters.
  std::vector<Entity*> made;
  // Ids are scanned upward from the moving-tile entity's id, so the search finds the effect only
  // if its entities take ids within the next 400. The z values 5000 and 5001 pick them out from
  // the rest.
  for (uint32_t id = f.S().MovingTileEntity(); id < f.S().MovingTileEntity() + 400; ++id)
    if (Entity* e = f.S().FindEntity(id); e && (e->GetZ() == 5000 || e->GetZ() == 5001)) made.push_back(e);
  ASSERT_EQ(made.size(), 6u);
  Entity* badge = made[0];
  EXPECT_EQ(badge->GetX(), at.x);
  EXPECT_EQ(badge->GetY(), at.y);
  EXPECT_TRUE(badge->IsVisible());
  for (int k = 1; k < 6; ++k) {
    engine::ParticleEmitter* emitter = engine::ParticleEmitter::Of(made[k]);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Interval(), 100u);
    EXPECT_EQ(emitter->Width(), 20);
  }
  // 60 ticks of 30 ms is more than the 30 steps of 3 that a width of 90 needs. The check therefore
  // also shows the growth stops at the badge's own size.
  for (int t = 0; t < 60; ++t) {
    f.source.tick += 30;
    f.S().RenderTick();
  }
  EXPECT_EQ(badge->GetWidth(), 90);  // the badge's own size, reached in steps of 3
  EXPECT_EQ(badge->GetHeight(), 60);
}

// ---- Seats ----

struct RecordingText : engine_test::FakeTextRenderer {
  // Keeps every string passed to Draw, in call order.
  std::vector<std::string> texts;
  void Draw(std::uint8_t*, int, int, int, int, const char* text, int) override { texts.push_back(text); }
};

TEST(SceneSeats, LabelsHoldTenHiddenMarksAndTurnAtTheSides) {
  SceneFixture f;
  for (int v = 0; v < 4; ++v) {
    Entity* plane = f.S().FindEntity(f.S().SeatLabel(v));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetZ(), 2000);
    const engine::EntityGeometry g = plane->GetGeometry();
    // View 0's label is turned to 270 degrees and view 2's to 90; views 1 and 3 stay at 0.
    EXPECT_EQ(g.angle, v == 0 ? 270.0 : v == 2 ? 90.0 : 0.0);
    int marks = 0;
    // Children are counted until GetChild returns null, so exactly ten hidden marks must exist,
    // each at z 2001.
    while (Entity* mark = plane->GetChild(marks)) {
      EXPECT_FALSE(mark->IsVisible());
      EXPECT_EQ(mark->GetZ(), 2001);
      ++marks;
    }
    EXPECT_EQ(marks, 10);
  }
}

// SetSeatMark appends an image id to a view's marks and RedrawSeatMarks returns how many are
// visible. Once ten are full, an eleventh replaces the tenth id.
TEST(SceneSeats, MarksCompactAndTheEleventhTakesTheTenthPlace) {
  SceneFixture f;
  TestScene& s = f.S();
  s.SetSeatMark(1, 1);
  EXPECT_EQ(s.SeatMarkIds(1)[0], 1);
  EXPECT_TRUE(s.FindEntity(s.SeatLabel(1))->GetChild(0)->IsVisible());
  EXPECT_FALSE(s.FindEntity(s.SeatLabel(1))->GetChild(1)->IsVisible());
  for (int i = 0; i < 10; ++i) s.SetSeatMark(0, 1);
  EXPECT_EQ(s.RedrawSeatMarks(0), 10);
  s.SetSeatMark(0, 7);  // an unused image: the mark stays hidden
  EXPECT_EQ(s.SeatMarkIds(0)[9], 7);
  // Image 7 has no picture, so only nine of the ten marks show.
  EXPECT_EQ(s.RedrawSeatMarks(0), 9);
  s.ClearSeatMarks();
  EXPECT_EQ(s.RedrawSeatMarks(0), 0);
  EXPECT_EQ(s.RedrawSeatMarks(1), 0);
}

TEST(SceneSeats, ANameIsNeutralisedBeforeItGoesIntoTheLabelsMarkup) {
  for (bool small : {false, true}) {
    SceneFixture f(small);
    RecordingText text;
    f.S().SetTextRenderer(&text);
    f.host.plates.Plate(2)->name = "<rgb=255,0,0;>Bob";
    f.host.plates.Plate(3)->name = "Ann";
    f.host.plates.Plate(3)->highlight = 1;
    f.S().DrawSeatName(2);
    f.S().DrawSeatName(3);
    ASSERT_EQ(text.texts.size(), 2u);
    // A plain name gets a white colour prefix and a highlighted one a yellow prefix. The name's
    // own markup is neutralised, so no '<' appears after the prefix.
    EXPECT_EQ(text.texts[0], "<rgb=255,255,255;>" + NeutraliseMarkupText("<rgb=255,0,0;>Bob"));
    EXPECT_EQ(text.texts[0].find('<', 1), std::string::npos);
    EXPECT_EQ(text.texts[1], "<rgb=255,255,0;>Ann");
    SceneRect panel;
    f.S().Geometry().GetSeatPanelRect(3, &panel);
    Entity* label = f.S().FindEntity(f.S().SeatLabel(3));
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetX(), (panel.left + panel.right) / 2);
    // At small size the label sits 5 pixels above the panel; at large size it sits 25 below it.
    EXPECT_EQ(label->GetY(), small ? panel.top - 5 : panel.bottom + 25);
    // The recorder is local to the loop body, so the scene's pointer to it is cleared before it
    // goes out of scope.
    f.S().SetTextRenderer(nullptr);
  }
}

struct BankerOptions : CMJGameOptions {
  int banker = 0;
  // Lets the test choose which chair the scene takes as the banker.
  int GetBankerChair() override { return banker; }
};

// Pointers 56 to 59 start hidden. Placing them puts pointer i on the i-th seat in play order from
// the banker's view. With own chair 1, chair 0 is at view 2, and play runs 2, 1, 0, 3.
TEST(SceneSeats, PointersRunFromTheBankersSeatInPlayOrder) {
  SceneFixture f(false, 1);
  BankerOptions options;
  f.host.options = &options;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.S().FindEntity(f.S().UiObject(56 + i))->IsVisible());
  options.banker = 0;  // own chair 1: chair 0 plays after the own seat, at view 2
  f.S().PlaceSeatPointers();
  const int views[4] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) {
    Entity* e = f.S().FindEntity(f.S().UiObject(56 + i));
    const engine::Point at = f.S().GetSeatAnchor(views[i]);
    EXPECT_TRUE(e->IsVisible());
    EXPECT_EQ(e->GetX(), at.x);
    EXPECT_EQ(e->GetY(), at.y);
    EXPECT_EQ(e->GetZ(), 30);
    EXPECT_DOUBLE_EQ(e->GetAlpha(), 0.7);
    // Each pointer shows frame i of a strip of 59-pixel frames.
    EXPECT_EQ(engine::FrameAnimation::Of(e)->State().sourceX, 59 * i);
  }
  // Three players: a banker chair with no seat moves nothing.
  f.S().SetChairCount(3);
  options.banker = 3;
  f.S().PlaceSeatPointers();
  // With three players and own chair 1, chair 3 maps to no view, so pointer 56 stays at view 2's
  // anchor.
  EXPECT_EQ(f.S().FindEntity(f.S().UiObject(56))->GetX(), f.S().GetSeatAnchor(2).x);
  // The options object is local, so the host's pointer to it is cleared before the test ends.
  f.host.options = nullptr;
}

// ---- The own tile drop ----

TEST(SceneDrag, DroppingMovesTheFacesBetweenTheOldAndTheNewPlace) {
  // Place 0 is the drawn-tile place. Faces between the old and new places shift by one to close
  // the gap.
  struct Case {
    const char* name;
    int from, target;
    bool drawn;
    std::vector<int> faces;  // places 0-5 afterwards (-1 empty)
  };
  // Places 1-5 hold 10, 11, 12, 13, 14; place 0 holds 9 when drawn.
  const Case cases[] = {
      {"to the empty drawn place: place 1", 4, 0, false, {-1, 13, 10, 11, 12, 14}},
      {"to the drawn place", 4, 0, true, {13, 9, 10, 11, 12, 14}},
      {"upward", 1, 4, false, {-1, 11, 12, 13, 10, 14}},
      {"outside every column: the last standing place", 2, -1, false, {-1, 10, 12, 13, 14, 11}},
      {"onto itself: only put back", 3, 3, false, {-1, 10, 11, 12, 13, 14}},
  };
  // In the upward case, 10 moves from place 1 to place 4 and 11, 12 and 13 each move down one
  // place. Dropping outside every column sends the tile to place 5, the last standing place.
  for (const Case& c : cases) {
    SceneFixture f;
    LayOutRows(f.S());
    StandTiles(f.S(), 3, 1, 5, 10, 1);
    for (int i = 1; i <= 5; ++i) f.T().m_aHand[3][i].nFace = 9 + i;
    if (c.drawn) StandTiles(f.S(), 3, 0, 1, 9, 1);
    // Building the entities first lets the check after the drop prove that each moved face is
    // still bound.
    f.S().BuildHandEntities(3);
    DragState& d = f.S().Drag();
    d.m_nDragIndex = c.from;
    d.m_nDragFace = f.T().m_aHand[3][c.from].nFace;
    d.m_bDragging = 1;
    f.S().MoveDraggedTile(c.target);
    std::vector<int> faces;
    for (int i = 0; i <= 5; ++i) faces.push_back(f.T().m_aHand[3][i].bPresent ? f.T().m_aHand[3][i].nFace : -1);
    EXPECT_EQ(faces, c.faces) << c.name;
    const bool moved = c.target != c.from;
    // A real move clears the drag index and plays one sound. A drop onto the same place keeps the
    // index and stays silent.
    EXPECT_EQ(d.m_nDragIndex, moved ? -1 : c.from) << c.name;
    EXPECT_EQ(f.host.sounds.size(), moved ? 1u : 0u) << c.name;
    // Every present own tile is bound and in its place.
    SceneRect panel;
    f.S().Geometry().GetSeatPanelRect(3, &panel);
    for (int i = 0; i <= 5; ++i) {
      const TileRecord& r = f.T().m_aHand[3][i];
      if (!r.bPresent) continue;
      Entity* e = f.S().SlotEntity(r.nObject);
      ASSERT_NE(e, nullptr) << c.name;
      // Own tiles are 54 wide, so an entity's centre is 27 pixels right of its place's nX, and its
      // frame is 54 × face index.
      EXPECT_EQ(e->GetX(), panel.left + r.nX + 27) << c.name;
      EXPECT_EQ(engine::FrameAnimation::Of(e)->State().sourceX, 54 * GetFaceIndex(r.nFace)) << c.name;
    }
  }
}

// A drop is refused, leaving place 4 with the face StandTiles gave it, when the dragged face no
// longer matches the tile at the drag index. It is also refused when that tile is locked. A
// refused drop keeps the drag index.
TEST(SceneDrag, ALockedOrChangedTileIsNotDropped) {
  SceneFixture f;
  LayOutRows(f.S());
  StandTiles(f.S(), 3, 1, 5, 10, 1);
  DragState& d = f.S().Drag();
  d.m_nDragIndex = 2;
  d.m_nDragFace = 99;  // the place holds another tile now
  f.S().MoveDraggedTile(4);
  EXPECT_EQ(f.T().m_aHand[3][4].nFace, 22);
  d.m_nDragFace = f.T().m_aHand[3][2].nFace;
  f.T().m_aHand[3][2].bLocked = 1;
  f.S().MoveDraggedTile(4);
  EXPECT_EQ(f.T().m_aHand[3][4].nFace, 22);
  EXPECT_EQ(d.m_nDragIndex, 2);
}

// Place 1 lies right of place 2 and overlaps it; the overlap belongs to place 1. Rows 0 to 86 are
// inside the row and 87 is below it. Only places 1 to 3 stand, so place 5 hits nothing.
TEST(SceneDrag, TheColumnUnderAPointIsAPresentStandingPlace) {
  SceneFixture f;
  LayOutRows(f.S());
  StandTiles(f.S(), 3, 1, 3, 10, 1);
  const TileRecord* row = f.T().m_aHand[3];
  // The fixture's world is narrower than a row of whole steps: place 1 lies over the right
  // edge of place 2, and a point there is place 1's.
  ASSERT_LT(row[1].nX - row[2].nX, 54);
  EXPECT_EQ(f.S().HitTestHandColumn(row[2].nX, 0), 2);
  EXPECT_EQ(f.S().HitTestHandColumn(row[1].nX - 1, 86), 2);
  EXPECT_EQ(f.S().HitTestHandColumn(row[1].nX, 10), 1);
  // 53 pixels right of place 2 is already past place 1's nX, so the point is place 1's.
  EXPECT_EQ(f.S().HitTestHandColumn(row[2].nX + 53, 10), 1);
  EXPECT_EQ(f.S().HitTestHandColumn(row[1].nX + 54, 10), -1);  // the gap before the drawn-tile place
  EXPECT_EQ(f.S().HitTestHandColumn(row[2].nX, 87), -1);       // below the row
  EXPECT_EQ(f.S().HitTestHandColumn(row[5].nX + 5, 5), -1);    // an empty place
}

}  // namespace
}  // namespace scene_test
