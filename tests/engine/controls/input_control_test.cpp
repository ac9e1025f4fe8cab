// Scripted mouse, key and tick sequences against the exact events they raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/engine/controls/controls_fixture.h"

namespace {

using controls_test::ControlsFixture;
using controls_test::Recorder;

// Slots 1 to 13 and 17 to 23; slots 14 to 16 are never delivered to a recorder.
const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22, 23};

// Removes every copy of slot from a by-value copy, so the caller's vector is left unchanged.
std::vector<int> Without(std::vector<int> slots, int slot) {
  slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
  return slots;
}

// slotsA are control A's slots; ownSlots are the input control's own slots, delivered to "own"; B
// always gets kAll.
struct TraceCase {
  const char* name;
  std::vector<int> slotsA;
  std::vector<int> ownSlots;
  const char* script;
  const char* expected;
};

// Script words: mX,Y move; ld lu rd ru md mu buttons; t / tN ticks; wN wheel; kdN kuN
// keys; fA focus A; dA disable A; rel pointer leaves the window; | a marker in the trace.
// A is centred at (20, 20), B at (60, 20), both 20 x 20; (100, 100) is empty.
void RunScript(ControlsFixture& f, Recorder* a, const std::string& script) {
  std::istringstream words(script);
  for (std::string w; words >> w;) {
    // Parses from the given offset; for "m20,20", stoi reads "20,20" and stops at the comma,
    // giving 20.
    auto num = [&](std::size_t from) { return std::stoi(w.substr(from)); };
    // "md" and "mu" are handled below as the middle button. Button handlers get zero coordinates,
    // yet presses still land on A, because the input control uses the position of the last move.
    if (w[0] == 'm' && w.size() > 2 && w[1] != 'd' && w[1] != 'u') {
      const auto comma = w.find(',');
      f.input->OnMouseMove(num(1), std::stoi(w.substr(comma + 1)), 0);
    } else if (w == "ld")
      f.input->OnLButtonDown(0, 0, 0);
    else if (w == "lu")
      f.input->OnLButtonUp(0, 0, 0);
    else if (w == "rd")
      f.input->OnRButtonDown(0, 0, 0);
    else if (w == "ru")
      f.input->OnRButtonUp(0, 0, 0);
    else if (w == "md")
      f.input->OnMButtonDown(0, 0, 0);
    else if (w == "mu")
      f.input->OnMButtonUp(0, 0, 0);
    else if (w[0] == 't')
      for (int i = 0, n = w.size() > 1 ? num(1) : 1; i < n; ++i) f.input->OnTick(0);
    else if (w[0] == 'w')
      f.input->OnMouseWheel(0, 0, num(1), 0);
    else if (w.rfind("kd", 0) == 0)
      f.input->OnKeyDown(num(2), 1, 0);
    else if (w.rfind("ku", 0) == 0)
      f.input->OnKeyUp(num(2), 1, 0);
    else if (w == "fA")
      a->SetFocus();
    else if (w == "dA")
      a->OwnControl()->Enable(0);
    else if (w == "rel")
      f.input->ReleasePointer();
    else if (w == "|")
      f.trace.push_back("|");
    else
      FAIL() << "bad script word " << w;
  }
}

// Each token in expected is a recorder name followed by the message code it received, in order of
// delivery.
const TraceCase kCases[] = {
    {"ClickEntersPressesAndClicks", kAll, {}, "m20,20 ld lu", "A2 A1 A4 A5 A8"},
    {"SecondPressWithinWindowIsDoubleClickAndSkipsPress",
     kAll,
     {4, 9},
     "m20,20 ld lu t3 ld lu",
     "A2 A1 own4 A4 A5 A8 own9 A9 A2"},
    {"DoubleClickWithoutTargetSlotIsAPress", Without(kAll, 9), {}, "m20,20 ld lu t3 ld lu", "A2 A1 A4 A5 A8 A4 A5 A8"},
    {"OwnPressRaisedWhenOwnDoubleSlotEmpty", kAll, {4}, "m20,20 ld lu t3 ld", "A2 A1 own4 A4 A5 A8 own4 A9"},
    {"MoveBetweenPressesIsNoDoubleClick", kAll, {}, "m20,20 ld lu t m21,20 t2 ld lu", "A2 A1 A4 A5 A8 A1 A4 A5 A8"},
    {"PressesFiveTicksApartAreNoDoubleClick", kAll, {}, "m20,20 ld lu t5 ld", "A2 A1 A4 A5 A8 A4"},
    {"PressOnAReleaseOnBGivesNoClickAndEntersBAfter",
     Without(kAll, 10),
     {},
     "m20,20 ld m60,20 | lu",
     "A2 A1 A4 A3 | B2"},
    {"DragStaysWithPressedControl", kAll, {}, "m20,20 ld m60,20 m100,100 lu", "A2 A1 A4 A10 A10 A5 A8"},
    {"HoverAtSixteenthTickOnceThenLeaveEndsIt", kAll, {}, "m20,20 t15 | t | t5 m100,100", "A2 A1 | A12 | A3 A13"},
    {"HeldKeyRepeatsFromSixthTick", kAll, {}, "fA kd65 t5 | t | t ku65", "A22 | A21 | A21 A23"},
    {"WheelDirectionsAndZeroDelta", kAll, {17, 18}, "fA w-120 w0 w120 w65536", "own18 A18 own17 A17"},
    {"KeysAndWheelWithoutFocusReachOnlyOwnSlots", kAll, {17, 22, 23}, "w120 kd13 ku13", "own17 own22 own23"},
    {"ReleasePointerWithLeftHeld", kAll, {5, 8}, "m20,20 ld rel", "A2 A1 A4 own5 own8 A5 A8 A3"},
    {"RightPressAndRelease", kAll, {6, 7}, "m20,20 rd ru", "A2 A1 own6 A6 own7 A7"},
    {"RightDragGoesToHoveredControl", kAll, {11}, "m20,20 rd m60,20", "A2 A1 A6 own11 A11"},
    {"MiddlePressKeepsTargetOnPressedEntity", kAll, {}, "m20,20 md mu m60,20", "A2 A1 A19 A20 A3"},
    {"OwnMoveAndLeftDragEvents", Without(kAll, 10), {1, 10}, "m20,20 ld m21,20", "own1 A2 A1 A4 own1 own10 A1"},
    {"DisabledControlRaisesNothing", kAll, {}, "dA m20,20 ld lu t20", "A69"},
    {"MovesOverEmptySpaceRaiseNothing", kAll, {}, "m100,100 ld lu m101,100 t20", ""},
};

// Every entry in kCases runs as its own test against a fresh fixture.
class InputTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(InputTrace, RaisesExactEvents) {
  ControlsFixture f;
  const TraceCase& c = GetParam();
  // A spans 10 to 30 and B spans 50 to 70 on both axes, so they never overlap; B is pushed later,
  // so it is higher in the hit order.
  Recorder* a = f.AddControl("A", 20, 20, 20, 20, c.slotsA);
  f.AddControl("B", 60, 20, 20, 20, kAll);
  f.SetOwnSlots(c.ownSlots);
  RunScript(f, a, c.script);
  EXPECT_EQ(f.Trace(), c.expected);
}

// Each case is named after its entry, so a failure shows which sequence broke.
INSTANTIATE_TEST_SUITE_P(Sequences, InputTrace, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Recorder keeps 120 bytes of each message's data, so this memcpy relies on InputState fitting in
// 120 bytes.
TEST(InputControl, EventsWithoutDataCarryTheStateOfTheirMoment) {
  ControlsFixture f;
  Recorder* a = f.AddControl("A", 20, 20, 20, 20, {2, 8});
  // (15, 22) lies inside A's 10 to 30 square, so this move raises A's enter slot 2.
  f.input->OnMouseMove(15, 22, 0);
  engine::InputState seen;
  std::memcpy(&seen, a->lastData.data(), sizeof seen);
  EXPECT_EQ(seen.x, 15);
  EXPECT_EQ(seen.y, 22);
  EXPECT_EQ(seen.hoveredControl, a->GetControlId());
  EXPECT_EQ(seen.hoveredGeometry.width, 20);
  EXPECT_NE(seen.flags & engine::INPUT_MOVED, 0u);  // not yet settled when enter is raised
  // Once the move has finished, the live state no longer has the moved flag.
  EXPECT_EQ(f.input->State().flags & engine::INPUT_MOVED, 0u);
}

// The facade reads the pointer through the input control: live, and from an event's copy.
TEST(InputControl, FacadeReadsThePointerLiveAndFromCopies) {
  ControlsFixture f;
  Recorder* a = f.AddControl("A", 20, 20, 20, 20, {2});
  // A has only slot 2, so lastData stays the enter event's copy and the press below does not
  // overwrite it.
  f.input->OnMouseMove(15, 22, 0);
  f.input->OnLButtonDown(15, 22, 0);
  const engine::PointerState live = f.input->GetPointer();
  EXPECT_EQ(live.x, 15);
  EXPECT_EQ(live.y, 22);
  EXPECT_EQ(live.control, a->GetControlId());
  ASSERT_NE(a->BoundEntity(), nullptr);
  EXPECT_EQ(live.entity, a->BoundEntity()->GetId());
  EXPECT_TRUE(live.buttonHeld);
  engine::PointerState copied;
  ASSERT_TRUE(f.input->ReadStateCopy(a->lastData.data(), copied));  // the enter event's copy
  EXPECT_EQ(copied.control, a->GetControlId());
  EXPECT_FALSE(copied.buttonHeld);
  // A null pointer is reported as no copy and returns false.
  EXPECT_FALSE(f.input->ReadStateCopy(nullptr, copied));
  f.input->ReleasePointer();
  EXPECT_FALSE(f.input->GetPointer().buttonHeld);
}

// A's slot 8 carries 120 bytes of 7s owned by the test; the input control's own slot 8 has no
// data.
TEST(InputControl, SlotDataSurvivesEveryDelivery) {
  ControlsFixture f;
  Recorder* a = f.AddControl("A", 20, 20, 20, 20, {});
  void* data = engine::NewMessageData(120);
  std::memset(data, 7, 120);
  a->OwnControl()->SetEvent(8, 8, a->GetControlId(), data);
  f.SetOwnSlots({8});
  f.input->OnMouseMove(20, 20, 0);
  // Five ticks after each click put the next press outside the double-click window (see
  // PressesFiveTicksApartAreNoDoubleClick), so every round is a fresh click.
  for (int i = 0; i < 3; ++i) {
    f.input->OnLButtonDown(0, 0, 0);
    f.input->OnLButtonUp(0, 0, 0);
    f.input->OnTick(0);
    f.input->OnTick(0);
    f.input->OnTick(0);
    f.input->OnTick(0);
    f.input->OnTick(0);
  }
  EXPECT_EQ(f.Trace(), "own8 A8 own8 A8 own8 A8");
  EXPECT_EQ(a->lastData, std::string(120, '\7'));  // read after three deliveries that freed nothing
  // The slot is cleared before the buffer is freed, so no slot is left pointing at freed memory.
  a->OwnControl()->SetEvent(8, 0, 0, nullptr);
  engine::FreeMessageData(data);  // the slot's owner frees it
}

TEST(InputControl, QueuedEventsGoToTheSceneWithAHeapCopy) {
  ControlsFixture f;
  Recorder* a = f.AddControl("A", 20, 20, 20, 20, {});
  // Target control 0 with code 500 sends the event to the kernel's queue instead of to a control.
  a->OwnControl()->SetEvent(8, 500, 0, nullptr);
  f.input->OnMouseMove(20, 20, 0);
  f.input->OnLButtonDown(0, 0, 0);
  f.input->OnLButtonUp(0, 0, 0);
  engine::EngineMessage m = f.kernel.PopMessage();
  EXPECT_EQ(m.code, 500u);
  ASSERT_NE(m.data, nullptr);
  EXPECT_EQ(static_cast<engine::InputState*>(m.data)->hoveredControl, a->GetControlId());
  // The queued data is a heap copy that the receiver frees, and the queue is empty once this one
  // message is popped.
  engine::FreeMessageData(m.data);
  EXPECT_EQ(f.kernel.GetMessageCount(), 0u);
}

TEST(InputControl, ClickThatDeletesItsControlEndsCleanly) {
  ControlsFixture f;
  struct SelfDeleting : Recorder {
    using Recorder::Recorder;
    int OnMessage(engine::EngineMessage* m) override {
      Recorder::OnMessage(m);
      if (m->code == 5) Destroy();
      return 1;
    }
  };
  // Adopt returns Recorder*; it is cast back to the type it was created as.
  auto* a = static_cast<SelfDeleting*>(f.Adopt(new SelfDeleting("A", &f.trace), f.kernel.NewControl()));
  // The control comes from NewControl and is bound by hand here, since AddControl would make it
  // through CreateControl.
  engine::Entity* e = f.Placed(20, 20, 20, 20, 4);
  a->BindEntity(e->GetId());
  a->SetOwnEvent(5, 0, nullptr);
  a->SetOwnEvent(8, 0, nullptr);
  f.hits.order.push_back(e->GetId());
  f.input->OnMouseMove(20, 20, 0);
  f.input->OnLButtonDown(0, 0, 0);
  f.input->OnLButtonUp(0, 0, 0);  // 5 deletes control and entity; 8 finds no record
  EXPECT_EQ(f.Trace(), "A5");
  f.input->OnMouseMove(21, 20, 0);
  // The deleted entity is never reported as hovered again.
  EXPECT_EQ(f.input->State().hoveredEntity, 0u);
}

}  // namespace
