// The scene classes: construction, count slots, the entity and control pools, binding and
// its stale and duplicate checks, the wiring of tile controls.
#include <gtest/gtest.h>

#include <array>

#include "engine/kinds/frame_animation.h"
#include "tests/mahjong/scene/scene_table_fill.h"

namespace scene_test {
namespace {

using engine::Entity;

// Built on its own, the base scene reports view mode 1 and counts of 152 codes, no flower slots,
// 18 hand slots and a 14-tile hand. The fixture's TestScene instead reports mode 2, 136 codes and
// 8 flower slots, with the same hand counts.
TEST(SceneConstruction, BaseSelectsGdiModeAndTheGameSceneTheEngine) {
  SceneParts p;
  CMJSceneBase base(p.host, p.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), p.clock, p.log);
  EXPECT_EQ(base.GetViewMode(), 1);
  EXPECT_EQ(base.Players(), 4);
  EXPECT_EQ(base.LayoutWord2(), 4);
  EXPECT_EQ(base.LayoutWord3(), 1);
  EXPECT_EQ(
      (std::array<int, 4>{base.GetTileCodeCount(), base.GetFlowerSlots(), base.GetHandSlotCount(), base.GetHandSize()}),
      (std::array<int, 4>{152, 0, 18, 14}));

  // Right after construction the fixture's scene has every wall record all zero bytes, no bound
  // slot, the turn pointer at 0 and claim button 4 not enabled.
  SceneFixture f;
  TestScene& s = f.S();
  EXPECT_EQ(s.GetViewMode(), 2);
  EXPECT_EQ(s.Players(), 4);
  EXPECT_EQ((std::array<int, 4>{s.GetTileCodeCount(), s.GetFlowerSlots(), s.GetHandSlotCount(), s.GetHandSize()}),
            (std::array<int, 4>{136, 8, 18, 14}));
  const TileRecord zero = {};
  for (const TileRecord& r : s.Tables().m_aWall) EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
  EXPECT_EQ(f.BoundSlots(), 0);
  EXPECT_EQ(s.Turn().nPointTo, 0);
  EXPECT_EQ(s.ClaimOptions()[4].bEnabled, 0);
}

TEST(SceneConstruction, WinButtonRunsTheWinAction) {
  // Winner counts calls to DoWin. OnWinButton returns DoWin's result, so the 1 shows the button
  // ran the action exactly once.
  struct Winner : CMJSceneBase {
    using CMJSceneBase::CMJSceneBase;
    int wins = 0;
    int DoWin() override { return ++wins; }
  };
  SceneParts p;
  Winner w(p.host, p.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), p.clock, p.log);
  EXPECT_EQ(w.OnWinButton(), 1);
  EXPECT_EQ(w.wins, 1);
}

// Each case gives ten values and a threshold. CompactValues moves the values above the threshold
// to the front in their order, fills the rest and returns how many it kept.
TEST(CompactValues, KeepsTheValuesAboveTheThresholdInOrder) {
  struct Case {
    std::array<int32_t, 10> in;
    int threshold;
    std::array<int32_t, 10> out;
    int kept;
  };
  // In the last case the threshold is 2, so 3 and 5 are kept, 2 and 1 are not, kept is 2, and the
  // eight places after them are filled with 2. In the fourth case the negatives and zeros fall
  // below threshold 0 and become 0 fillers.
  const Case cases[] = {
      {{0, 5, 0, 3, 0, 0, 7, 0, 0, 0}, 0, {5, 3, 7, 0, 0, 0, 0, 0, 0, 0}, 3},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
      {{-4, 9, -1, 2, 0, 0, 0, 0, 0, 1}, 0, {9, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 3},  // negatives become fillers
      {{3, 1, 5, 2, 0, 0, 0, 0, 0, 0}, 2, {3, 5, 2, 2, 2, 2, 2, 2, 2, 2}, 2},
  };
  for (const Case& c : cases) {
    std::array<int32_t, 10> v = c.in;
    EXPECT_EQ(CompactValues(v.data(), 10, c.threshold), c.kept);
    EXPECT_EQ(v, c.out);
  }
}

// ---- Pools ----

TEST(ScenePools, EveryHandedOutSlotHasItsOwnTileEntityOfTheOwnTileSize) {
  // Both table sizes are checked. Own tiles are 42 by 60 on the small table and 54 by 77 on the
  // large one, while the button metrics 40 and 30 stay the same.
  for (bool small : {false, true}) {
    SceneFixture f(small);
    TestScene& s = f.S();
    const int w = small ? 42 : 54, h = small ? 60 : 77;
    EXPECT_EQ(s.Metrics().m_nHandTileW, w);
    EXPECT_EQ(s.Metrics().m_nHandTileH, h);
    EXPECT_EQ(s.Metrics().m_aButton[0][0], 40);
    EXPECT_EQ(s.Metrics().m_aButton[1][0], 30);
    // Slot 0 holds no entity, which matches the later use of nObject 0 for a record left unbound.
    EXPECT_EQ(s.SlotEntity(0), nullptr);
    std::set<uint32_t> ids;
    for (int i = 1; i < kEntitySlots; ++i) {
      Entity* e = s.SlotEntity(i);
      ASSERT_NE(e, nullptr) << i;
      ids.insert(e->GetId());
      EXPECT_EQ(e->GetWidth(), w);
      EXPECT_EQ(e->GetHeight(), h);
      // Every pool entity starts on the back cell, 46 tile widths along the strip, so 46 × 54 =
      // 2484 for large tiles. Its nFaceCopy of -1 means no face has been copied in yet.
      EXPECT_EQ(engine::FrameAnimation::Of(e)->State().sourceX, w * 46);  // the back
      EXPECT_EQ(s.GetEntitySlot(i)->nFaceCopy, -1);
    }
    // The pool hands out 336 different entities. The moving tile's entity can be found in the
    // scene but is none of them.
    EXPECT_EQ(ids.size(), 336u);
    EXPECT_NE(s.FindEntity(s.MovingTileEntity()), nullptr);
    EXPECT_EQ(ids.count(s.MovingTileEntity()), 0u);
    // Controls are numbered 1 to 31, so 0 and 32 both give null.
    for (int c = 1; c <= 31; ++c) EXPECT_NE(s.ControlOf(c), nullptr);
    EXPECT_EQ(s.ControlOf(0), nullptr);
    EXPECT_EQ(s.ControlOf(32), nullptr);
  }
}

// 288 discards and flowers and twelve standing tiles per hand fill the pool: 336.
void FillPool(TestScene& s) {
  // Rows are laid out first so every record has a place. Flower places from 8 up then get face
  // 140, which brings the count to exactly the pool size.
  LayOutRows(s);
  FillDiscardsAndFlowers(s);
  for (int v = 0; v < 4; ++v) {
    for (int i = 8; i < kFlowerRecords; ++i)
      s.Tables().m_aFlower[v][i].bPresent = 1, s.Tables().m_aFlower[v][i].nFace = 140;
    StandTiles(s, v, 1, 12, 0, 2);
  }
}

TEST(ScenePools, The336thBindingSucceedsAndThe337thLeavesItsRecordUnbound) {
  SceneFixture f;
  TestScene& s = f.S();
  FillPool(s);
  // One refresh binds all 336 records without the no-free-entity log, so slot 336, the last one,
  // is in use.
  s.RefreshScene(100);
  EXPECT_EQ(f.BoundSlots(), 336);
  EXPECT_EQ(f.CountLog("实体请求错误，已无空闲实体!"), 0);
  EXPECT_EQ(s.GetEntitySlot(336)->nKind != 0, true);

  // Showing the last discard at view 2 would need a 337th entity. The request logs the
  // no-free-entity line once, the spot keeps nObject 0 and the bound count does not move.
  TileRecord& spot = f.T().m_aLastDiscard[2];
  spot.bPresent = 1;
  spot.nFace = 5;
  s.ShowLastDiscard(2);
  EXPECT_EQ(spot.nObject, 0);
  EXPECT_EQ(f.CountLog("实体请求错误，已无空闲实体!"), 1);
  EXPECT_EQ(f.BoundSlots(), 336);

  // A released binding makes room again.
  s.ReleaseRecordBinding(&f.T().m_aDiscard[0][35]);
  s.ShowLastDiscard(2);
  EXPECT_NE(spot.nObject, 0);
  EXPECT_EQ(s.GetEntitySlot(spot.nObject)->nKind, kKindLastDiscard);
}

// Fourteen own tiles take 14 of the 31 controls. The test binds controls 15 to 31 to pool slots
// 315 to 331 itself, so FindFreeControlSlot finds none, returns 0 and logs once.
TEST(ScenePools, AllControlsTakenLeavesTheTileWithoutAControl) {
  SceneFixture f;
  TestScene& s = f.S();
  LayOutRows(s);
  StandTiles(s, 3, 0, 14, 0, 1);
  s.BuildHandEntities(3);
  int withControl = 0;
  for (int i = 0; i < 14; ++i) withControl += s.GetEntitySlot(f.T().m_aHand[3][i].nObject)->nControl != 0;
  EXPECT_EQ(withControl, 14);
  // Take the other 17 controls.
  for (int c = 15; c <= 31; ++c) s.BindControl(s.ControlOf(c), s.SlotEntity(300 + c), 0);
  EXPECT_EQ(s.FindFreeControlSlot(), 0);
  EXPECT_EQ(f.CountLog("控件请求错误，已无空闲实体!"), 1);
}

// ---- Binding ----

struct OwnHand : SceneFixture {
  // Thirteen own tiles stand at places 1 to 13 of view 3. Place 0, the drawn place, stays empty.
  OwnHand() {
    LayOutRows(S());
    StandTiles(S(), 3, 1, 13, 0, 1);
    S().BuildHandEntities(3);
  }
  TileRecord& Place(int i) { return T().m_aHand[3][i]; }
  EntitySlot& SlotOf(int i) { return *S().GetEntitySlot(Place(i).nObject); }
  // A control counts as attached while its entityId is nonzero.
  int AttachedControls() {
    int n = 0;
    for (int c = 1; c <= 31; ++c) n += S().ControlOf(c)->entityId != 0;
    return n;
  }
};

// Each own standing tile's slot records its kind, view and place and copies the face. Its control
// points back both ways: entityId to the slot's entity and userData to the slot. The entity takes
// the record's z and is shown.
TEST(SceneBinding, OwnStandingTilesAreBoundWithControlsAndCopies) {
  OwnHand f;
  EXPECT_EQ(f.BoundSlots(), 13);
  EXPECT_EQ(f.AttachedControls(), 13);
  for (int i = 1; i <= 13; ++i) {
    const EntitySlot& slot = f.SlotOf(i);
    EXPECT_EQ(slot.nKind, kKindStanding);
    EXPECT_EQ(slot.nView, 3);
    EXPECT_EQ(slot.nIndex, i);
    EXPECT_EQ(slot.nFaceCopy, f.Place(i).nFace);
    engine::ControlRecord* control = f.S().ControlOf(slot.nControl);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->entityId, static_cast<uint32_t>(slot.nEntity));
    EXPECT_EQ(control->userData, &slot);
    Entity* e = f.S().SlotEntity(f.Place(i).nObject);
    EXPECT_EQ(e->GetZ(), f.Place(i).nZ);
    EXPECT_TRUE(e->IsVisible());
  }
}

// Slots 1 to 336 are copied before and after a second build over unchanged records. They must
// match byte for byte with no new log line, so unchanged bindings are left alone.
TEST(SceneBinding, AnUnchangedRebuildBindsNothing) {
  OwnHand f;
  std::vector<EntitySlot> before(f.S().GetEntitySlot(1), f.S().GetEntitySlot(1) + 336);
  const size_t lines = f.LogLines().size();
  f.S().BuildHandEntities(3);
  std::vector<EntitySlot> after(f.S().GetEntitySlot(1), f.S().GetEntitySlot(1) + 336);
  EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(EntitySlot)), 0);
  EXPECT_EQ(f.LogLines().size(), lines);
}

// Places 4 to 6, laid down as a pung, become the laid kind with no control, while place 3 stays
// standing. That leaves 13 − 3 = 10 controls attached, with all 13 slots still bound.
TEST(SceneBinding, APungTurnsStandingBindingsIntoLaidOnesWithoutControls) {
  OwnHand f;
  for (int i : {4, 5, 6}) {
    f.Place(i).bStanding = 0;
    f.Place(i).nMeld = kMeldPung;
  }
  f.S().BuildHandEntities(3);
  for (int i : {4, 5, 6}) {
    EXPECT_EQ(f.SlotOf(i).nKind, kKindLaid) << i;
    EXPECT_EQ(f.SlotOf(i).nControl, 0) << i;
  }
  EXPECT_EQ(f.SlotOf(3).nKind, kKindStanding);
  EXPECT_EQ(f.AttachedControls(), 10);
  EXPECT_EQ(f.BoundSlots(), 13);
}

// Each case changes one copied field of place 7. The build must carry the new value into the
// slot's copies while the bound count stays 13, so the old binding is replaced rather than added
// to.
TEST(SceneBinding, AChangedFieldReleasesAndRebinds) {
  struct Change {
    const char* name;
    void (*apply)(TileRecord&);
  };
  const Change changes[] = {
      {"raised", [](TileRecord& r) { r.bRaised = 1; }},       {"locked", [](TileRecord& r) { r.bLocked = 1; }},
      {"face", [](TileRecord& r) { r.nFace += 1; }},          {"face mode", [](TileRecord& r) { r.nFaceMode = 0; }},
      {"direction", [](TileRecord& r) { r.nDirection = 2; }},
  };
  for (const Change& c : changes) {
    OwnHand f;
    TileRecord copy = f.Place(7);
    c.apply(f.Place(7));
    f.S().BuildHandEntities(3);
    const EntitySlot& slot = f.SlotOf(7);
    EXPECT_EQ(slot.bRaisedCopy, f.Place(7).bRaised) << c.name;
    EXPECT_EQ(slot.bLockedCopy, f.Place(7).bLocked) << c.name;
    EXPECT_EQ(slot.nFaceCopy, f.Place(7).nFace) << c.name;
    EXPECT_EQ(slot.nFaceModeCopy, f.Place(7).nFaceMode) << c.name;
    EXPECT_EQ(slot.nDirectionCopy, f.Place(7).nDirection) << c.name;
    // This guards that each change really altered the record, so no case passes trivially.
    EXPECT_NE(std::memcmp(&copy, &f.Place(7), sizeof copy), 0);
    EXPECT_EQ(f.BoundSlots(), 13) << c.name;
  }
}

TEST(SceneBinding, ALockedOwnTileIsDimmedAndAJokerTinted) {
  OwnHand f;
  f.Place(2).bLocked = 1;
  f.Place(3).bJoker = 1;  // the joker mark is drawn when the tile is bound
  // Bindings are released first so both tiles bind afresh. The locked tile gets alpha 0.6 and no
  // back colour; the joker gets alpha 0.7 and a back colour.
  f.S().ReleaseAllBindings();
  f.S().BuildHandEntities(3);
  Entity* locked = f.S().SlotEntity(f.Place(2).nObject);
  Entity* joker = f.S().SlotEntity(f.Place(3).nObject);
  EXPECT_DOUBLE_EQ(locked->GetAlpha(), 0.6);
  EXPECT_EQ(engine::FrameAnimation::Of(locked)->GetBackColor(), 0u);
  EXPECT_DOUBLE_EQ(joker->GetAlpha(), 0.7);
  EXPECT_EQ(engine::FrameAnimation::Of(joker)->GetBackColor(), 0x120AF5u);
  // Released, the entity is plain and hidden again.
  const int slot = f.Place(2).nObject;
  f.Place(2).bPresent = 0;
  f.S().BuildHandEntities(3);
  EXPECT_DOUBLE_EQ(locked->GetAlpha(), 1.0);
  EXPECT_EQ(engine::FrameAnimation::Of(locked)->GetBackColor(), engine::kNoColor);
  EXPECT_FALSE(locked->IsVisible());
  EXPECT_EQ(f.S().GetEntitySlot(slot)->nFaceCopy, kHiddenFace);
}

// A free slot is made a twin of place 5's slot but keeps its own entity and no control, so two
// slots claim one record. Each build logs the duplicate once with both slot numbers, and neither
// the twin nor the record's nObject changes.
TEST(SceneBinding, ADuplicateBindingIsLoggedOncePerRebuildAndKept) {
  OwnHand f;
  const int own = f.Place(5).nObject;
  const int other = f.S().FindFreeEntitySlot();
  EntitySlot& twin = *f.S().GetEntitySlot(other);
  const int32_t entity = twin.nEntity;
  twin = *f.S().GetEntitySlot(own);
  twin.nEntity = entity;
  twin.nControl = 0;
  const std::string line =
      "麻将实体绑定错误，一个重复的可用绑定:mj->nObject:" + std::to_string(own) + ",i:" + std::to_string(other);
  f.S().BuildHandEntities(3);
  EXPECT_EQ(f.CountLog(line), 1);
  f.S().BuildHandEntities(3);
  EXPECT_EQ(f.CountLog(line), 2);
  EXPECT_EQ(twin.nKind, kKindStanding);
  EXPECT_EQ(f.Place(5).nObject, own);
}

// A full-table refresh binds over 300 slots. ReleaseAllBindings then brings the count to 0,
// detaches all 31 controls and clears nObject in every hand record.
TEST(SceneBinding, ReleaseAllBindingsFreesEveryEntityAndControl) {
  SceneFixture f;
  FullTable(f.S());
  f.S().RefreshScene(100);
  EXPECT_GT(f.BoundSlots(), 300);
  f.S().ReleaseAllBindings();
  EXPECT_EQ(f.BoundSlots(), 0);
  for (int c = 1; c <= 31; ++c) EXPECT_EQ(f.S().ControlOf(c)->entityId, 0u);
  for (int v = 0; v < 4; ++v)
    for (const TileRecord& r : f.T().m_aHand[v]) EXPECT_EQ(r.nObject, 0);
}

// A strip height of 40 moves the own seat panel up by 40. After OnLayout the same number of slots
// are bound, x is unchanged, and y is the panel top plus the record's y plus half the 77-pixel
// tile height.
TEST(SceneBinding, ALayoutRebindsEveryRecordAtItsNewPlace) {
  SceneFixture f;
  FullTable(f.S());
  f.S().RefreshScene(100);
  const int bound = f.BoundSlots();
  Entity* own = f.S().SlotEntity(f.T().m_aHand[3][5].nObject);
  const int x = own->GetX(), y = own->GetY();
  f.S().SetStripHeight(40);  // the own row moves up by 40 - 0
  f.S().OnLayout();
  EXPECT_EQ(f.BoundSlots(), bound);
  own = f.S().SlotEntity(f.T().m_aHand[3][5].nObject);
  EXPECT_EQ(own->GetX(), x);
  SceneRect panel;
  f.S().Geometry().GetSeatPanelRect(3, &panel);
  EXPECT_EQ(own->GetY(), panel.top + f.T().m_aHand[3][5].nY + 77 / 2);
  EXPECT_EQ(own->GetY(), y - 40);
}

// Places 1 to 5 of view 1 stand, and place 3 gets face mode 0. The build stops at place 3 and logs
// a line naming seat 1.
TEST(SceneBinding, BadStandingDataStopsTheBuildWithItsLogLine) {
  SceneFixture f;
  LayOutRows(f.S());
  StandTiles(f.S(), 1, 1, 5, 0, 2);
  f.T().m_aHand[1][3].nFaceMode = 0;
  f.S().BuildHandEntities(1);
  EXPECT_EQ(f.CountLog("错误的游戏数据，1号位手上的麻将nFace不能为0"), 1);
  EXPECT_EQ(f.BoundSlots(), 2);  // places 1 and 2; 3 up stay unbound
}

// ---- Control wiring ----

uint32_t ClickCode(TestScene& s, int slot) {
  // Returns the click code of the control bound to a slot, or 0 when that control has no click
  // event.
  const engine::EngineMessage* click = s.ControlOf(s.GetEntitySlot(slot)->nControl)->GetEvent(kEventClick);
  return click ? click->code : 0;
}

// Pointer 6 with sub-state 3, 1 or 2 wires the chow, pung or kong choice. Sub-state 0 wires play
// only when place 0 holds a drawn tile. A pointer other than 6 clears the click to 0, and every
// other combination keeps the preset click.
TEST(SceneWiring, TheClickFollowsTheClockTheSubStateAndTheDrawnTile) {
  struct Case {
    int pointTo, subState, drawn;
    uint32_t click;  // 1: the click keeps what it had
  };
  const Case cases[] = {
      {0, 0, 1, 0},
      {2, 3, 1, 0},
      {6, 3, 0, CMD_TILE_CHOW_CHOICE},
      {6, 1, 0, CMD_TILE_PUNG_CHOICE},
      {6, 2, 1, CMD_TILE_KONG_CHOICE},
      {6, 0, 1, CMD_TILE_PLAY},
      {6, 0, 0, 1},
      {6, 4, 1, 1},
  };
  for (const Case& c : cases) {
    OwnHand f;
    TestScene& s = f.S();
    const int slot = f.Place(4).nObject;
    // The preset code 4242 lets the test tell a click left untouched from one cleared to 0.
    s.ControlOf(s.GetEntitySlot(slot)->nControl)->SetEvent(kEventClick, 4242, 0, nullptr);
    s.Turn().nPointTo = c.pointTo;
    s.Turn().m_nSubState = c.subState;
    f.Place(0).bPresent = c.drawn;
    f.Place(0).bStanding = c.drawn;
    s.RewireTileControls();
    EXPECT_EQ(ClickCode(s, slot), c.click == 1 ? 4242u : c.click) << c.pointTo << " " << c.subState << " " << c.drawn;
    const engine::ControlRecord* control = s.ControlOf(s.GetEntitySlot(slot)->nControl);
    EXPECT_EQ(control->GetEvent(kEventEnter)->code, CMD_TILE_ENTER);  // the hover lift works anyway
    EXPECT_EQ(control->GetEvent(kEventLeave)->code, CMD_TILE_LEAVE);
    EXPECT_EQ(control->GetEvent(kEventRightDown)->code, CMD_TILE_DRAG_START);
    EXPECT_EQ(control->GetEvent(kEventRightUp)->code, CMD_TILE_DRAG_END);
    EXPECT_EQ(control->GetEvent(kEventRightDrag)->code, CMD_TILE_DRAG_MOVE);
  }
}

TEST(SceneWiring, AWatchersTilesOnlyAnswerThePointer) {
  // With the fixture's third argument set to 1 and hidden faces in the own row at pointer 6, the
  // build wires only the watch enter and leave events, with no click or drag.
  SceneFixture f(false, 0, 1);
  LayOutRows(f.S());
  StandTiles(f.S(), 3, 1, 13, kHiddenFace, 1);
  for (int i = 1; i <= 13; ++i) f.T().m_aHand[3][i].nFace = kHiddenFace;
  f.S().Turn().nPointTo = 6;
  f.S().BuildHandEntities(3);
  const engine::ControlRecord* control = f.S().ControlOf(f.S().GetEntitySlot(f.T().m_aHand[3][1].nObject)->nControl);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetEvent(kEventEnter)->code, CMD_TILE_WATCH_ENTER);
  EXPECT_EQ(control->GetEvent(kEventLeave)->code, CMD_TILE_WATCH_LEAVE);
  EXPECT_EQ(control->GetEvent(kEventClick), nullptr);
  EXPECT_EQ(control->GetEvent(kEventRightDown), nullptr);
  // Hidden faces show the back cell of the large strip.
  EXPECT_EQ(engine::FrameAnimation::Of(f.S().SlotEntity(f.T().m_aHand[3][1].nObject))->State().sourceX, 54 * 46);
}

// WireTileControl on slot 0 logs the empty-record line. On a free slot with no control bound it
// logs the unbound-control line instead.
TEST(SceneWiring, WiringWithoutASlotOrAControlOnlyLogs) {
  OwnHand f;
  f.S().WireTileControl(0);
  EXPECT_EQ(f.CountLog("麻将牌控件设置错误，一个为空的麻将结构!"), 1);
  const int free = f.S().FindFreeEntitySlot();
  f.S().WireTileControl(free);
  EXPECT_EQ(f.CountLog("麻将牌控件设置错误，麻将控件未绑定!"), 1);
}

}  // namespace
}  // namespace scene_test
