// Random sequences of entity, control and request operations over many ticks. The run
// must stay free of memory errors and leaks (sanitizers) and keep the registry's links
// consistent after every tick.
#include <gtest/gtest.h>

#include <random>

#include "engine/apply_steps.h"
#include "engine/message_pump.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/recording_object.h"

namespace {

using namespace engine;

// Counts scene commands so the run can show that the pump delivered some.
class CountingScene : public SceneCommandSink {
 public:
  int commands = 0;
  int OnCommand(std::uint32_t, void*, std::uint32_t) override {
    ++commands;
    return 1;
  }
};

// Listed as a base before KernelFixture, so the object log is built before the fixture's kernel
// and destroyed after it.
struct Holder {
  engine_test::ObjectLog objects;
};

class StressTest : public ::testing::Test, public Holder, public engine_test::KernelFixture {
 protected:
  // A fixed seed makes every run do the same operations.
  std::mt19937 rng{12345};
  CountingScene scene;
  // Members are built after the bases, so the fixture's kernel exists when the pump takes it.
  MessagePump pump{kernel, scene};
  std::vector<std::uint32_t> entityIds, controlIds, applyIds;
  std::vector<void*> completionData;

  std::uint32_t Pick(std::vector<std::uint32_t>& ids) {
    // Returns 0 on an empty list; ids are never removed, so deleted entities, controls and
    // requests are picked as well.
    if (ids.empty()) return 0;
    return ids[rng() % ids.size()];
  }
  int Rand(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  void NewEntity() {
    Entity* e = Placed(Rand(800), Rand(600), 1 + Rand(50), 1 + Rand(50), Rand(5));
    entityIds.push_back(e->GetId());
    // The picked parent can be the new entity itself.
    if (Rand(2)) kernel.AttachChildById(Pick(entityIds), e->GetId(), static_cast<std::uint32_t>(rng()));
  }
  void NewControl() {
    std::uint32_t flags = (Rand(2) ? 0x10u : 0u) | (Rand(2) ? 0x80u : 0u);  // delete entity, delete control
    ControlRecord* c = kernel.CreateControl(Pick(entityIds), flags);
    if (!c) return;
    auto* object = new engine_test::RecordingObject(objects, "o", Rand(2));
    kernel.RegisterObject(object);
    object->SetKernel(&kernel);
    object->SetOwnControl(c);
    c->logic = object;
    void* data = Rand(2) ? NewMessageData(8) : nullptr;
    // Events target either the control's own id or 0.
    c->SetEvent(static_cast<std::uint32_t>(Rand(30)), 100 + Rand(5), Rand(2) ? c->controlId : 0, data);
    if (data) {
      c->flags |= BIND_OWNS_USER_DATA;  // the record frees it with its user data
      c->userData = data;
      kernel.SendToControl(c->controlId, 120, data, 0);  // pinned: never freed by delivery
    }
    controlIds.push_back(c->controlId);
  }
  void NewApply() {
    static const StepFn steps[] = {MoveStep, FadeStep, ResizeStep, WaitStep, StepDoneAtOnce, RepeatMessageStep};
    StepFn step = steps[Rand(6)];
    // Wait and repeat-message steps get entity 0; the other steps act on a picked entity.
    bool free = step == WaitStep || step == RepeatMessageStep;
    std::uint32_t entity = free ? 0u : Pick(entityIds);
    std::uint32_t target = Rand(3) == 0 ? Pick(controlIds) : 0;
    // Completion data that is never delivered (retired, dropped by a cancel) stays its
    // creator's, so the test keeps all of it pinned and frees it at the end; freeing on
    // delivery is covered by the unit tests.
    void* data = Rand(2) ? NewMessageData(4) : nullptr;
    if (data) {
      kernel.PinMessageData(data);
      completionData.push_back(data);
    }
    // A quarter of the requests have completion code 0, the rest 200 to 204.
    ApplyParams p = InitApplyParams(clock, 1 + Rand(40), Rand(4) ? 200 + Rand(5) : 0, data, target);
    // Words 4 to 10 hold values from -100 to 299.
    for (int w = 4; w <= 10; ++w) p.Word(w) = Rand(400) - 100;
    p.value = Rand(5);
    if (Rand(3) == 0) {
      p.data = NewMessageData(12);
      p.ownsData = 1;
    }
    std::uint32_t awaited = Rand(4) == 0 ? 1 + Rand(3) : 0;
    std::uint32_t id =
        kernel.CreateApply(entity, p, step, awaited, Rand(5) == 0 ? 1 : 0, Rand(8) == 0 ? 5 : 0, Rand(10));
    if (id) {
      applyIds.push_back(id);
      // Without a request the completion data never had an owner.
    } else if (p.ownsData) {
      FreeMessageData(p.data);
    }
  }
  void RandomOperation() {
    // Twelve outcomes weight the operations: entities and requests come up 2 in 12, queued
    // commands 1 in 12 as the default.
    switch (Rand(12)) {
      case 0:
      case 1:
        NewEntity();
        break;
      case 2:
        NewControl();
        break;
      case 3:
      case 4:
        NewApply();
        break;
      case 5:
        kernel.DeleteEntity(Pick(entityIds));
        break;
      case 6:
        kernel.DeleteControl(Pick(controlIds));
        break;
      case 7:
        kernel.CancelApply(Pick(applyIds), Rand(10), Rand(3));
        break;
      case 8:
        kernel.CancelEntityApplies(Pick(entityIds), Rand(10), Rand(3));
        break;
      case 9:
        kernel.SuspendEntityApplies(Pick(entityIds), 0);
        break;
      case 10:
        kernel.ResumeEntityApplies(Pick(entityIds));
        break;
      default: {
        ApplyRecord c;
        // One flag bit out of the lowest 14.
        c.flags = 1u << Rand(14);
        c.awaitedEvent = 1 + Rand(4);
        c.countedEvent = Rand(4);
        // nextChained is filled with a request id or an entity id.
        c.nextChained = Rand(2) ? Pick(applyIds) : Pick(entityIds);
        c.priority = Rand(10);
        c.waiting = static_cast<std::uint32_t>(Rand(3));
        kernel.QueueCommand(c);
      }
    }
  }
  // For each live entity, checks that its parent lists it, that it is not its own ancestor, that
  // each child link's id finds the linked entity, and that its control points back to it.
  void CheckLinks() {
    for (std::uint32_t id : entityIds) {
      Entity* e = kernel.FindEntity(id);
      if (!e) continue;
      if (Entity* parent = e->GetParent()) {
        bool linked = false;
        for (const ChildLink& l : parent->Links()) linked |= l.child == e;
        ASSERT_TRUE(linked);
        ASSERT_FALSE(e->IsAncestorOf(e));
      }
      for (const ChildLink& l : e->Links()) ASSERT_EQ(kernel.FindEntity(l.childId), l.child);
      if (e->GetControlId()) {
        ControlRecord* c = kernel.FindControl(e->GetControlId());
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->entityId, id);
      }
    }
  }
};

TEST_F(StressTest, RandomLifeCyclesStayConsistentAndLeakFree) {
  for (std::uint32_t tick = 0; tick < 3000; ++tick) {
    int ops = Rand(6);
    for (int i = 0; i < ops; ++i) RandomOperation();
    source.tick = tick * 7 + 0xFFFF0000u;  // runs across the 32-bit wrap
    pump.PumpMessages();
    // Requests are stepped only when the kernel reports work.
    if (kernel.HasWork()) kernel.StepApplies();
    CheckLinks();
    // ASSERT in CheckLinks returns only from that helper, so the loop stops here on a fatal
    // failure.
    if (HasFatalFailure()) return;
  }
  kernel.Clear();
  // Pumping after Clear delivers the messages that clearing queued before the counts are checked.
  pump.PumpMessages();
  EXPECT_EQ(kernel.GetEntityCount(), 0u);
  EXPECT_EQ(kernel.GetControlCount(), 0u);
  EXPECT_FALSE(kernel.HasWork());
  EXPECT_EQ(objects.alive, 0);
  EXPECT_GT(scene.commands, 0);
  for (void* data : completionData) {
    // The pin is removed before each block of completion data is freed.
    kernel.UnpinMessageData(data);
    FreeMessageData(data);
  }
}

}  // namespace
