// The control base's entity operations and the pointer re-test after a geometry change.
#include <gtest/gtest.h>

#include "tests/engine/controls/controls_fixture.h"

namespace {

using controls_test::ControlsFixture;

struct InsideCase {
  double angle;
  int px, py;
  bool inside;
};

// The position is the centre and the test is strict: half extents 50 and 10, so x 249 and y 209
// are inside while 250 and 210 are not. At 90 or -90 degrees the long side runs vertically, so 45
// above or below the centre is inside and 45 to the right is not.
TEST(PointInsideEntity, MapsThePointIntoTheUnrotatedFrame) {
  engine::EntityGeometry g;
  g.x = 200, g.y = 200, g.width = 100, g.height = 20;
  const InsideCase cases[] = {
      {90, 200, 245, true}, {90, 245, 200, false}, {0, 245, 200, true},
      {0, 200, 245, false}, {0, 250, 200, false},  // strict: the edge itself is outside
      {0, 249, 200, true},  {0, 200, 210, false},  {0, 200, 209, true},
      {45, 230, 170, true}, {-90, 200, 155, true},
  };
  for (const auto& c : cases) {
    g.angle = c.angle;
    EXPECT_EQ(engine::PointInsideEntity(g, c.px, c.py), c.inside) << c.angle << " " << c.px << "," << c.py;
  }
}

struct RecheckFixture : ControlsFixture {
  controls_test::Recorder* a = AddControl("A", 20, 20, 20, 20, {8});
  // Counts only pointer rechecks, discarding every other queued message.
  std::size_t Rechecks() {
    std::size_t n = 0;
    while (kernel.GetMessageCount()) n += kernel.PopMessage().code == engine::EM_POINTER_RECHECK;
    return n;
  }
};

// A recheck is queued only when the entity moves onto or off the resting pointer; the alpha and
// extent changes here queue none.
TEST(ControlBase, RecheckQueuedOnlyWhenThePointerCrossesTheEntity) {
  RecheckFixture f;
  f.input->OnMouseMove(20, 20, 0);  // resting on A
  f.a->MoveBy(1, 0);                // still under the pointer
  EXPECT_EQ(f.Rechecks(), 0u);
  f.a->MoveTo(100, 100);  // moved out from under it
  EXPECT_EQ(f.Rechecks(), 1u);
  f.input->Refresh();  // the engine's handler of the recheck
  f.a->MoveTo(101, 100);
  EXPECT_EQ(f.Rechecks(), 0u);
  f.a->MoveTo(20, 20);  // moved under the resting pointer
  EXPECT_EQ(f.Rechecks(), 1u);
  f.input->Refresh();
  f.a->SetAlpha(0.5);
  f.a->SetExtent({0, 0, 5, 5});
  EXPECT_EQ(f.Rechecks(), 0u);
  f.a->Hide();
  EXPECT_EQ(f.Rechecks(), 1u);
  EXPECT_EQ(f.a->BoundEntity()->IsVisible(), 0);
}

// Geometry changes of a hidden entity queue nothing; showing it under the pointer queues one.
TEST(ControlBase, HiddenEntityMovedUnderThePointerQueuesNothing) {
  RecheckFixture f;
  f.input->OnMouseMove(60, 60, 0);
  f.a->Hide();
  f.a->MoveTo(60, 60);
  EXPECT_EQ(f.Rechecks(), 0u);
  f.a->Show();
  EXPECT_EQ(f.Rechecks(), 1u);
}

TEST(ControlBase, RecheckFollowedByRefreshRaisesLeaveAndEnter) {
  RecheckFixture f;
  f.a->SetOwnEvent(2, 0, nullptr);
  f.a->SetOwnEvent(3, 0, nullptr);
  f.input->OnMouseMove(20, 20, 0);
  f.a->MoveTo(100, 100);
  f.input->Refresh();
  f.a->MoveTo(20, 20);
  f.input->Refresh();
  // Slot 2 fires on entering and 3 on leaving, so enter, leave, enter.
  EXPECT_EQ(f.Trace(), "A2 A3 A2");
}

TEST(ControlBase, OwnEventAndFocus) {
  RecheckFixture f;
  f.a->SetOwnEvent(2, 0, nullptr);
  f.a->SetOwnEvent(26, 77, nullptr);
  f.a->SetOwnEvent(30, 5, nullptr);  // refused
  const engine::EngineMessage* e = f.a->OwnControl()->GetEvent(2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 2u);
  // An own event targets the control's own id.
  EXPECT_EQ(e->target, f.a->GetControlId());
  EXPECT_EQ(f.a->OwnControl()->GetEvent(26)->code, 77u);
  EXPECT_EQ(f.a->SetFocus(), 0u);
  EXPECT_EQ(f.kernel.GetFocusControl(), f.a->GetControlId());
  f.a->ClearFocus();
  EXPECT_EQ(f.kernel.GetFocusControl(), 0u);
}

// Without a bound entity, moving, disabling and capturing change nothing and queue nothing, and
// binding an unknown entity id returns 0.
TEST(ControlBase, OperationsWithoutBoundEntityDoNothing) {
  ControlsFixture f;
  auto* lone = f.Adopt(new controls_test::Recorder("L", &f.trace), f.kernel.NewControl());
  lone->MoveTo(5, 5);
  lone->Enable(0);
  lone->CaptureOn();
  EXPECT_EQ(lone->OwnControl()->enabled, 1u);
  EXPECT_EQ(f.kernel.GetMessageCount(), 0u);
  EXPECT_EQ(lone->BindEntity(12345), 0);
}

TEST(ControlBase, EnableTellsLogicAndRetests) {
  RecheckFixture f;
  f.input->OnMouseMove(20, 20, 0);
  f.a->Enable(0);
  // Disabling sends 69 to the control's logic and enabling sends 70.
  EXPECT_EQ(f.Trace(), "A69");
  EXPECT_EQ(f.a->OwnControl()->IsClickable(), false);
  f.a->Enable(1);
  EXPECT_EQ(f.Trace(), "A69 A70");
  EXPECT_TRUE(f.a->OwnControl()->IsClickable());
}

}  // namespace
