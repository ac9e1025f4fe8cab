/*
 * Exercises Entity on its own, with no kernel: each test builds entities through Make, places them
 * on a recording FakeCanvas, links parents to children with LINK_ flags, and checks which changes
 * reach each child. It also checks how geometry is rounded and saturated, and what Commit and
 * Teardown send to the canvas. Every entity lives in the fixture's owned vector, so the raw
 * pointers the tests hold stay valid until TearDown tears each one down.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/entity.h"
#include "tests/engine/engine_fakes.h"

namespace {

using namespace engine;

// Entities outside a kernel, on a recording canvas.
class EntityTest : public ::testing::Test {
 protected:
  engine_test::FakeCanvas canvas;
  // Holds every entity so that pointers from Make stay valid for the whole test; tests that need a
  // custom Init push into it directly so that TearDown still reaches them.
  std::vector<std::unique_ptr<Entity>> owned;

  // Ids follow the vector size after the push, so the first entity made gets id 1, the second id
  // 2, and so on; place=false leaves the entity off the canvas for the placement and node-check
  // cases.
  Entity* Make(int x, int y, int w = 10, int h = 10, bool place = true) {
    owned.push_back(std::make_unique<Entity>());
    Entity* e = owned.back().get();
    // Kind 0 with no release callback; the placement test shows that a kind such as BIT_SINGLE
    // refuses AddToLayer until its kind data is set.
    e->Init(0, nullptr);
    e->SetId(static_cast<std::uint32_t>(owned.size()));
    e->SetGeometry(x, y, w, h, 0, 1, 1, 1.0);
    if (place) e->AddToLayer(&canvas, 1);
    return e;
  }
  // Runs Teardown on every entity, placed or not, before the vector destroys them, so links
  // between entities are undone while both ends still exist.
  void TearDown() override {
    for (auto& e : owned) e->Teardown();
  }
};

// The expected values match half the diagonal, rounded: 10x10 gives about 7.07, so 7; 1x1 gives
// about 0.71, so 1; a zero or negative side gives 0.
TEST_F(EntityTest, BoundingRadius) {
  EXPECT_EQ(BoundingRadius(10, 10), 7);
  EXPECT_EQ(BoundingRadius(0, 10), 0);
  EXPECT_EQ(BoundingRadius(10, -1), 0);
  EXPECT_EQ(BoundingRadius(1, 1), 1);
  EXPECT_EQ(Make(0, 0, 10, 10)->Geometry().radius, 7);
}

// MoveTo shifts the parent by (+50, -20), so the LINK_MOVE child goes from 110 to 160 and the
// grandchild, reached through the child's own link, from 120 to 170; the LINK_SHOW child is
// neither moved nor dirtied.
TEST_F(EntityTest, MoveReachesOnlyMoveLinkedChildrenDepthFirst) {
  Entity* parent = Make(100, 100);
  Entity* moved = Make(110, 100);
  Entity* still = Make(90, 100);
  Entity* grandchild = Make(120, 100);
  parent->AttachChild(moved, LINK_MOVE);
  parent->AttachChild(still, LINK_SHOW);
  moved->AttachChild(grandchild, LINK_MOVE);
  parent->MoveTo(150, 80);
  EXPECT_EQ(moved->GetX(), 160);
  EXPECT_EQ(moved->GetY(), 80);
  EXPECT_EQ(grandchild->GetX(), 170);
  EXPECT_EQ(still->GetX(), 90);
  EXPECT_TRUE(parent->IsDirty());
  EXPECT_FALSE(still->IsDirty());
}

// Z and size pass on as offsets, so parent +10 z turns child z 5 into 15, and parent +10,+5 size
// turns 8x6 into 18x11; Scale multiplies both, giving 18*0.5=9 and 11*2=22; clip and alpha are
// copied as they are.
TEST_F(EntityTest, RelativeChangesKeepOffsets) {
  Entity* parent = Make(0, 0, 20, 20);
  Entity* child = Make(0, 0, 8, 6);
  parent->AttachChild(child, LINK_Z | LINK_SIZE | LINK_CLIP | LINK_ALPHA);
  child->SetZ(5);
  parent->SetZ(11);  // +10
  EXPECT_EQ(child->GetZ(), 15);
  parent->SetSize(30, 25);
  EXPECT_EQ(child->GetWidth(), 18);
  EXPECT_EQ(child->GetHeight(), 11);
  parent->Scale(0.5, 2.0);
  EXPECT_EQ(parent->GetWidth(), 15);
  EXPECT_EQ(child->GetWidth(), 9);
  EXPECT_EQ(child->GetHeight(), 22);
  parent->SetClipRect({1, 2, 3, 4});
  EXPECT_EQ(child->Geometry().clip.right, 3);
  EXPECT_TRUE(child->Geometry().flags & GEO_CLIP);
  parent->SetAlpha(0.25);
  EXPECT_DOUBLE_EQ(child->GetAlpha(), 0.25);
}

// 1000*1e12 is beyond int32, so width clamps to INT32_MAX and the negative height to INT32_MIN;
// RoundAway sends halves away from zero.
TEST_F(EntityTest, HugeScalesSaturate) {
  Entity* e = Make(0, 0, 1000, 1000);
  e->Scale(1e12, -1e12);
  EXPECT_EQ(e->GetWidth(), INT32_MAX);
  EXPECT_EQ(e->GetHeight(), INT32_MIN);
  EXPECT_EQ(RoundAway(-2.5), -3);
  EXPECT_EQ(RoundAway(2.5), 3);
}

// Commit clears the dirty flag first; a scale of 1 and a move of 0 then leave it clear, so no-op
// changes cause no geometry resend.
TEST_F(EntityTest, ScaleByOneIsNotAChange) {
  Entity* e = Make(0, 0);
  e->Commit();
  e->Scale(1.0, 1.0);
  EXPECT_FALSE(e->IsDirty());
  e->MoveBy(0, 0);
  EXPECT_FALSE(e->IsDirty());
}

// Screen y grows downward, so a 90-degree turn takes the child from 10 right of the centre to 10
// above it; RotateTo is absolute, so 180 puts it 10 left, and the child's own angle follows the
// parent's.
TEST_F(EntityTest, RotationTurnsRotateChildrenAroundTheParentCentre) {
  Entity* parent = Make(100, 100);
  Entity* child = Make(110, 100);
  parent->AttachChild(child, LINK_ROTATE);
  parent->RotateBy(90);  // counter-clockwise on the screen
  EXPECT_EQ(child->GetX(), 100);
  EXPECT_EQ(child->GetY(), 90);  // 10 above
  EXPECT_DOUBLE_EQ(child->GetAngle(), 90);
  parent->RotateTo(180);
  EXPECT_EQ(child->GetX(), 90);
  EXPECT_EQ(child->GetY(), 100);

  Entity* lone = Make(110, 100);
  lone->RotateAround(100, 100, 90);
  EXPECT_EQ(lone->GetX(), 100);
  EXPECT_EQ(lone->GetY(), 90);
}

// Links() is in attach order, so [1] is remembered and [2] is hiddenBefore; LINK_HIDDEN_BY_PARENT
// marks only children the parent actually hid, which is why Show leaves hiddenBefore hidden and
// the move-only child is never touched.
TEST_F(EntityTest, HideAndShowRestoreExactlyWhatTheParentHid) {
  Entity* parent = Make(0, 0);
  Entity* always = Make(0, 0);
  Entity* remembered = Make(0, 0);
  Entity* hiddenBefore = Make(0, 0);
  Entity* unlinked = Make(0, 0);
  hiddenBefore->Hide();
  parent->AttachChild(always, LINK_SHOW);
  parent->AttachChild(remembered, LINK_REMEMBER);
  parent->AttachChild(hiddenBefore, LINK_REMEMBER);
  parent->AttachChild(unlinked, LINK_MOVE);
  parent->Hide();
  EXPECT_FALSE(always->IsVisible());
  EXPECT_FALSE(remembered->IsVisible());
  EXPECT_TRUE(unlinked->IsVisible());
  EXPECT_TRUE(parent->Links()[1].flags & LINK_HIDDEN_BY_PARENT);
  EXPECT_FALSE(parent->Links()[2].flags & LINK_HIDDEN_BY_PARENT);
  parent->Show();
  EXPECT_TRUE(always->IsVisible());
  EXPECT_TRUE(remembered->IsVisible());
  EXPECT_FALSE(hiddenBefore->IsVisible());
  EXPECT_FALSE(parent->Links()[1].flags & LINK_HIDDEN_BY_PARENT);
}

// AttachChild returns the new child count, or 0 when refused: self, nullptr, or any ancestor of
// the parent. Re-attaching c to a takes it out of b, so a's count becomes 2.
TEST_F(EntityTest, NeverACycle) {
  Entity* a = Make(0, 0);
  Entity* b = Make(0, 0);
  Entity* c = Make(0, 0);
  EXPECT_EQ(a->AttachChild(a, LINK_MOVE), 0u);
  EXPECT_EQ(a->AttachChild(b, LINK_MOVE), 1u);
  EXPECT_EQ(b->AttachChild(c, LINK_MOVE), 1u);
  EXPECT_EQ(c->AttachChild(a, LINK_MOVE), 0u);  // a is c's ancestor
  EXPECT_EQ(c->AttachChild(b, LINK_MOVE), 0u);
  EXPECT_EQ(a->AttachChild(nullptr, LINK_MOVE), 0u);
  a->MoveBy(1, 1);  // ends
  EXPECT_EQ(c->GetX(), 1);
  // Re-parenting moves the child: c under a, leaving b.
  EXPECT_EQ(a->AttachChild(c, LINK_MOVE), 2u);
  EXPECT_EQ(b->GetChildCount(), 0u);
  EXPECT_EQ(c->GetParent(), a);
}

// Capacity starts at 10 and grows to 20 on the 11th attach; DetachChild returns the remaining
// count (11-1=10), shifts later children down and clears the parent, while an unknown id gives 0
// even though 10 children remain.
TEST_F(EntityTest, LinkArrayGrowsByTenAndDetachKeepsOrder) {
  Entity* parent = Make(0, 0);
  std::vector<Entity*> kids;
  for (int i = 0; i < 11; ++i) {
    kids.push_back(Make(i, 0));
    parent->AttachChild(kids.back(), 0);
    EXPECT_EQ(parent->LinkCapacity(), i < 10 ? 10u : 20u);
  }
  EXPECT_EQ(parent->DetachChild(kids[0]->GetId()), 10u);
  EXPECT_EQ(parent->GetChild(0), kids[1]);
  EXPECT_EQ(parent->GetChild(1), kids[2]);
  EXPECT_EQ(parent->GetChild(10), nullptr);
  EXPECT_EQ(kids[0]->GetParent(), nullptr);
  EXPECT_EQ(parent->DetachChild(9999), 0u);
}

// With LINK_NODE_CHECK, an unplaced child is refused, and a child taken off its layer is skipped
// when the parent moves, so x stays at 6.
TEST_F(EntityTest, NodeCheckGuardsLinkingAndPropagation) {
  Entity* parent = Make(0, 0);
  Entity* child = Make(5, 5);
  Entity* unplaced = Make(5, 5, 10, 10, false);
  EXPECT_EQ(parent->AttachChild(unplaced, LINK_MOVE | LINK_NODE_CHECK), 0u);
  ASSERT_EQ(parent->AttachChild(child, LINK_MOVE | LINK_NODE_CHECK), 1u);
  parent->MoveBy(1, 0);
  EXPECT_EQ(child->GetX(), 6);
  // The child's layer entry is gone: the parent no longer acts on it.
  child->RemoveFromLayer();
  parent->MoveBy(1, 0);
  EXPECT_EQ(child->GetX(), 6);
}

// Commit returns 1 when it sent anything; the dirty parent sends one geometry update, and
// LINK_COMMIT makes the child send its own. The later alpha change goes as a plain update, and an
// unplaced entity commits nothing.
TEST_F(EntityTest, CommitSendsGeometryOnlyWhenDirtyAndCommitsLinkedChildren) {
  Entity* parent = Make(0, 0);
  Entity* child = Make(0, 0);
  parent->AttachChild(child, LINK_COMMIT | LINK_MOVE);
  auto& pe = canvas.entries.at(parent->GetNode());
  auto& ce = canvas.entries.at(child->GetNode());
  parent->MoveBy(3, 4);
  EXPECT_EQ(parent->Commit(), 1);
  EXPECT_EQ(pe.geometryUpdates, 1);
  EXPECT_EQ(ce.geometryUpdates, 1);
  EXPECT_EQ(pe.geometry.x, 3);
  parent->SetAlpha(0.5);  // not dirty: the next commit passes it anyway
  parent->Commit();
  EXPECT_EQ(pe.geometryUpdates, 1);
  EXPECT_EQ(pe.plainUpdates, 1);
  EXPECT_DOUBLE_EQ(pe.alpha, 0.5);

  Entity* unplaced = Make(0, 0, 1, 1, false);
  EXPECT_EQ(unplaced->Commit(), 0);
}

// A BIT_SINGLE entity without kind data cannot be placed; SetHitTestable reports 1, and
// LINK_HIT_TEST copies both setting and clearing to the child and its canvas entry.
TEST_F(EntityTest, PlacementRulesAndHitTestPropagation) {
  owned.push_back(std::make_unique<Entity>());
  Entity* kinded = owned.back().get();
  kinded->Init(BIT_SINGLE, nullptr);
  EXPECT_EQ(kinded->AddToLayer(&canvas, 1), 0u);  // a kind without its data
  EXPECT_FALSE(kinded->IsPlaced());

  Entity* parent = Make(0, 0);
  Entity* child = Make(0, 0);
  parent->AttachChild(child, LINK_HIT_TEST);
  EXPECT_EQ(parent->SetHitTestable(1), 1);
  EXPECT_TRUE(child->IsHitTestable());
  EXPECT_TRUE(canvas.entries.at(child->GetNode()).hitTest);
  parent->SetHitTestable(0);
  EXPECT_FALSE(canvas.entries.at(child->GetNode()).hitTest);
}

// Teardown calls the release callback once with owns=1 so the malloc'd payload is freed, removes e
// from its parent's list, clears its child's parent and erases its canvas entry.
TEST_F(EntityTest, TeardownUnlinksBothWaysAndReleasesKindData) {
  static int released = 0;
  owned.push_back(std::make_unique<Entity>());
  Entity* e = owned.back().get();
  e->Init(BIT_SINGLE, [](void* payload, int owns) {
    ++released;
    if (owns) std::free(payload);
  });
  e->SetId(99);
  e->SetKindData(std::malloc(16), 1);
  ASSERT_NE(e->AddToLayer(&canvas, 2), 0u);
  Entity* parent = Make(0, 0);
  Entity* child = Make(0, 0);
  parent->AttachChild(e, 0);
  e->AttachChild(child, 0);
  std::uint32_t node = e->GetNode();
  e->Teardown();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(parent->GetChildCount(), 0u);
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(canvas.entries.count(node), 0u);
  EXPECT_FALSE(e->IsPlaced());
}

// Width 11 at x 100 gives edges 94 and 106, so the half-width of 5.5 is widened to 6 on each side,
// while height 6 gives 47 and 53; IsInView is false until GEO_IN_VIEW is set.
TEST_F(EntityTest, EdgesAndScreenToWorld) {
  Entity* e = Make(100, 50, 11, 6);
  EXPECT_EQ(e->GetLeft(), 94);
  EXPECT_EQ(e->GetRight(), 106);
  EXPECT_EQ(e->GetTop(), 47);
  EXPECT_EQ(e->GetBottom(), 53);
  EXPECT_EQ(e->ScreenToWorld(1, 2).x, 1001);
  EXPECT_FALSE(e->IsInView());
  e->SetFlags(GEO_IN_VIEW);
  EXPECT_TRUE(e->IsInView());
}

}  // namespace
