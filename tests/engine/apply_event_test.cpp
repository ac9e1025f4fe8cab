/*
 * Drives the kernel's apply requests with a fake clock. TracingStep logs each step's tag and time
 * into g_trace and counts its own steps down, so a test reads which request ran and when. Requests
 * are created pending and become active at the next pass. They then step each time their interval
 * elapses. Awaited events queue them in order, wake keys hold them, and queued commands suspend,
 * resume, cancel, group and nest them. The kernel, clock, source, Placed and StepAt come from the
 * kernel fixture; g_trace is cleared before each test.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/game_kernel.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/recording_object.h"

namespace {

using namespace engine;

// A step that records (tag, now) and is done after a given number of steps.
std::vector<std::pair<int, std::uint32_t>> g_trace;
// Word 12 holds the tag and word 13 the steps left. The step reports done (1) once the decrement
// reaches 0 or below, so 3 steps give three calls, and 0 or less finishes on the first call.
int TracingStep(Entity*, ApplyParams* p, GameKernel*, std::uint32_t now) {
  g_trace.push_back({p->Word(12), now});
  return --p->Word(13) <= 0 ? 1 : 0;
}

// This base is listed before the kernel fixture, so the log is built first and outlives the
// kernel. The RecordingObject registered with the kernel writes into it.
struct ObjectLogHolder {
  engine_test::ObjectLog objects;
};

class ApplyTest : public ::testing::Test, public ObjectLogHolder, public engine_test::KernelFixture {
 protected:
  void SetUp() override { g_trace.clear(); }

  // Stamps the tag and step count into the two words TracingStep reads; the default interval is 10
  // ms.
  ApplyParams Params(int tag, int steps, std::uint32_t interval = 10, std::uint32_t code = 0, void* data = nullptr,
                     std::uint32_t target = 0) {
    ApplyParams p = InitApplyParams(clock, interval, code, data, target);
    p.Word(12) = tag;
    p.Word(13) = steps;
    return p;
  }
  // An awaited event of 0 means none, and a non-zero key holds the request until it is resumed.
  // The default priority 2 matters for the cancel tests' levels.
  std::uint32_t Create(std::uint32_t entityId, const ApplyParams& p, std::uint32_t awaited = 0, std::uint32_t flags = 0,
                       std::uint32_t key = 0, std::int32_t priority = 2) {
    return kernel.CreateApply(entityId, p, TracingStep, awaited, flags, key, priority);
  }
  // The command code travels in flags. Callers fill in the operand: nextChained as a request or
  // entity id, awaitedEvent, countedEvent or priority.
  ApplyRecord Command(std::uint32_t code) {
    ApplyRecord c;
    c.flags = code;
    return c;
  }
  std::vector<int> Tags() const {
    std::vector<int> tags;
    for (auto& t : g_trace) tags.push_back(t.first);
    return tags;
  }
  void RunUntil(std::uint32_t end, std::uint32_t step = 1) {
    // Both ends are included, starting from the current tick.
    for (std::uint32_t t = source.tick; t <= end; t += step) StepAt(t);
  }
};

TEST_F(ApplyTest, CreationRefusesMissingOrUnplacedEntitiesAndUnissuedEvents) {
  // The entity is created but never placed, so requests on it are refused.
  Entity* unplaced = kernel.CreateEntity(0, 0, 0, 1, 1, 0, 0, 1, 1.0);
  EXPECT_EQ(Create(unplaced->GetId(), Params(1, 1)), 0u);
  EXPECT_EQ(Create(999, Params(1, 1)), 0u);
  // An id of 0 asks for no entity and is accepted.
  EXPECT_NE(Create(0, Params(1, 1)), 0u);  // no entity at all

  ApplyParams p = Params(1, 1);
  std::uint32_t issued = kernel.NewEventId();
  // SubmitApply refuses an event id beyond the last one issued, while CreateApply accepts issued +
  // 50.
  EXPECT_EQ(kernel.SubmitApply(0, &p, TracingStep, issued + 1, 0, 0, 2), 0u);
  EXPECT_NE(kernel.SubmitApply(0, &p, TracingStep, issued, 0, 0, 2), 0u);
  EXPECT_NE(kernel.CreateApply(0, p, TracingStep, issued + 50, 0, 0, 2), 0u);
}

TEST_F(ApplyTest, RequestsBecomeActiveAtTheNextPassAndStepOnTheirInterval) {
  Entity* e = Placed();
  source.tick = 1000;
  clock.GetTime();
  Create(e->GetId(), Params(7, 3, 30));
  EXPECT_EQ(kernel.GetPendingApplyCount(), 1u);
  EXPECT_FALSE(kernel.IsEntityAnimating(e->GetId()));
  // The request becomes active at 1000 and steps once per 30 ms: 1029 and 1089 are too early.
  // After the third step it is done, and no work remains.
  for (std::uint32_t t : {1000u, 1029u, 1030u, 1045u, 1060u, 1089u, 1090u}) StepAt(t);
  EXPECT_EQ(g_trace, (std::vector<std::pair<int, std::uint32_t>>{{7, 1030}, {7, 1060}, {7, 1090}}));
  EXPECT_FALSE(kernel.HasWork());
  EXPECT_EQ(kernel.StepApplies(), 0);
}

TEST_F(ApplyTest, StepsContinueAcrossTheMillisecondWrap) {
  source.tick = 0xFFFFFFF0u;
  clock.GetTime();
  Create(0, Params(1, 3, 10));
  // The loop uses != because t wraps past zero. The interval carries across the wrap: 0xFFFFFFF0 +
  // 10 = 0xFFFFFFFA, then 0x04, then 0x0E.
  for (std::uint32_t t = 0xFFFFFFF0u; t != 0x30u; ++t) StepAt(t);
  ASSERT_EQ(g_trace.size(), 3u);
  EXPECT_EQ(g_trace[0].second, 0xFFFFFFFAu);
  EXPECT_EQ(g_trace[1].second, 0x04u);
  EXPECT_EQ(g_trace[2].second, 0x0Eu);
}

TEST_F(ApplyTest, RequestsAwaitingOneEventRunStrictlyInCreationOrder) {
  Entity* e = Placed();
  std::uint32_t ev = kernel.NewEventId();
  source.tick = 100;
  clock.GetTime();
  Create(e->GetId(), Params(1, 2, 10), ev);
  Create(e->GetId(), Params(2, 1, 10), ev);
  Create(e->GetId(), Params(3, 2, 10), ev);
  // Only one of the three awaiting requests steps at a time. Request 1 takes two steps (110, 120),
  // then 2 steps once (130), then 3 twice (140, 150).
  EXPECT_EQ(kernel.StepApplies(), 1);
  EXPECT_TRUE(kernel.IsEventPending(ev));
  RunUntil(200);
  EXPECT_EQ(g_trace, (std::vector<std::pair<int, std::uint32_t>>{{1, 110}, {1, 120}, {2, 130}, {3, 140}, {3, 150}}));
  EXPECT_FALSE(kernel.IsEventPending(ev));
}

TEST_F(ApplyTest, WakeKeyHoldsARequestUntilResumed) {
  Entity* e = Placed();
  std::uint32_t id = Create(e->GetId(), Params(1, 1, 10), 0, 0, 55);
  RunUntil(100);
  EXPECT_TRUE(g_trace.empty());
  // Resuming restarts the interval from now, so the first step comes at 110, not at an earlier
  // multiple.
  EXPECT_EQ(kernel.ResumeApply(id), 1);  // restart at now = 100
  RunUntil(109);
  EXPECT_TRUE(g_trace.empty());
  StepAt(110);
  EXPECT_EQ(Tags(), std::vector<int>{1});
  EXPECT_EQ(kernel.ResumeApply(id), 0);  // gone
}

TEST_F(ApplyTest, SuspendAndResumeByEntityAndByQueuedCommand) {
  Entity* e = Placed();
  std::uint32_t id = Create(e->GetId(), Params(1, 100, 10));
  StepAt(0);
  EXPECT_EQ(kernel.SuspendApply(id, 0), id);
  EXPECT_EQ(kernel.SuspendApply(999, 0), 0u);
  RunUntil(50);
  EXPECT_TRUE(g_trace.empty());
  // This returns the number of the entity's requests that were resumed.
  EXPECT_EQ(kernel.ResumeEntityApplies(e->GetId()), 1u);
  RunUntil(60);
  EXPECT_EQ(g_trace.size(), 1u);

  // For the queued suspend, nextChained names the request; for the queued resume, it names the
  // entity.
  ApplyRecord pause = Command(CMD_SUSPEND_APPLY);
  pause.nextChained = id;
  kernel.QueueCommand(pause);
  RunUntil(200);
  EXPECT_EQ(g_trace.size(), 1u);
  ApplyRecord resume = Command(CMD_RESUME_ENTITY);
  resume.nextChained = e->GetId();
  kernel.QueueCommand(resume);
  RunUntil(210);
  EXPECT_EQ(g_trace.size(), 2u);
}

TEST_F(ApplyTest, CancelLevelsAndModes) {
  ObjectLogHolder& h = *this;
  Entity* e = Placed();
  ControlRecord* target = kernel.CreateControl(Placed()->GetId(), 0);
  target->logic = kernel.RegisterObject(new engine_test::RecordingObject(h.objects, "t", 0));
  std::uint32_t t = target->controlId;

  std::uint32_t keepMsg = Create(e->GetId(), Params(1, 100, 10, 501, nullptr, t));
  std::uint32_t dropMsg = Create(e->GetId(), Params(2, 100, 10, 502, nullptr, t));
  void* data = NewMessageData(16);
  std::uint32_t freeMsg = Create(e->GetId(), Params(3, 100, 10, 503, data, t));
  std::uint32_t high = Create(e->GetId(), Params(4, 2, 10, 504, nullptr, t), 0, 0, 0, 7);
  StepAt(0);
  // The arguments are the request, the cancel level 3 and a mode. Mode 0 still delivers the
  // message (501). Modes 2 and 1 deliver none, and mode 1 also frees the data.
  EXPECT_EQ(kernel.CancelApply(keepMsg, 3, 0), 1);
  EXPECT_EQ(kernel.CancelApply(dropMsg, 3, 2), 1);
  EXPECT_EQ(kernel.CancelApply(freeMsg, 3, 1), 1);  // frees data now (ASan checks the leak)
  EXPECT_EQ(kernel.CancelApply(high, 3, 1), 0);     // priority 7 survives level 3
  EXPECT_TRUE(h.objects.events.empty());            // finished only at the next pass
  StepAt(10);
  EXPECT_EQ(h.objects.events, std::vector<std::string>{"t:501"});
  EXPECT_EQ(Tags(), std::vector<int>{4});
  // The priority-7 request takes its second step here and finishes with its own message, 504.
  StepAt(20);
  EXPECT_EQ(h.objects.events, (std::vector<std::string>{"t:501", "t:504"}));
}

TEST_F(ApplyTest, CancelByEntityAndByEventThroughCommands) {
  Entity* a = Placed();
  Entity* b = Placed();
  std::uint32_t ev = kernel.NewEventId();
  Create(a->GetId(), Params(1, 100, 10));
  Create(a->GetId(), Params(2, 100, 10), 0, 0, 0, 5);
  Create(b->GetId(), Params(3, 100, 10), ev);
  Create(b->GetId(), Params(4, 100, 10));
  StepAt(0);
  // Cancels entity a's requests at level 3, so a's priority-5 request survives.
  ApplyRecord byEntity = Command(CMD_CANCEL_ENTITY);
  byEntity.nextChained = a->GetId();
  byEntity.priority = 3;
  byEntity.waiting = 1;
  kernel.QueueCommand(byEntity);
  // Cancelling by awaitedEvent removes request 3, which awaited ev, and leaves b's other request
  // alone.
  ApplyRecord byEvent = Command(CMD_CANCEL);
  byEvent.awaitedEvent = ev;
  byEvent.priority = 3;
  kernel.QueueCommand(byEvent);
  RunUntil(30);
  EXPECT_TRUE(kernel.IsEntityAnimating(a->GetId()));  // the priority-5 request
  EXPECT_FALSE(kernel.IsEventPending(ev));
  // Only requests 2 and 4 still step.
  for (auto& [tag, now] : g_trace) EXPECT_TRUE(tag == 2 || tag == 4) << tag;
  EXPECT_EQ(kernel.GetActiveApplyCount(), 2u);
}

TEST_F(ApplyTest, UntargetedCompletionWaitsForTheNextDrain) {
  // A request with no target leaves its completion in the message queue. The test pops it and
  // frees the data.
  Create(0, Params(1, 1, 10, 600, NewMessageData(4)));
  StepAt(0);
  StepAt(10);
  ASSERT_EQ(kernel.GetMessageCount(), 1u);
  EngineMessage m = kernel.PopMessage();
  EXPECT_EQ(m.code, 600u);
  FreeMessageData(m.data);
}

TEST_F(ApplyTest, OwnedDataIsFreedAndEntityDeletedOnceByFlagOne) {
  Entity* e = Placed();
  std::uint32_t id = e->GetId();
  ApplyParams p = Params(1, 1, 10);
  p.data = NewMessageData(32);
  p.ownsData = 1;
  // Two requests carry the deletion flag, but the entity is counted once. ownsData makes the
  // kernel free the data.
  Create(id, p, 0, APPLY_DELETE_ENTITY);
  Create(id, Params(2, 2, 10), 0, APPLY_DELETE_ENTITY);
  Create(id, Params(3, 5, 10), 0, 0, 0, 9);  // above the deletion's level
  Entity* kept = Placed();
  Create(kept->GetId(), Params(4, 1, 10));
  EXPECT_EQ(kernel.CountEntitiesAwaitingDeletion(), 1u);  // queued: one entity, however many requests
  StepAt(source.tick);
  EXPECT_EQ(kernel.CountEntitiesAwaitingDeletion(), 1u);  // running
  RunUntil(100);
  EXPECT_EQ(kernel.CountEntitiesAwaitingDeletion(), 0u);
  EXPECT_EQ(kernel.FindEntity(id), nullptr);
  // Request 1 finishes on its first step and the entity is deleted then. The entity's other two
  // requests, even the priority-9 one, never step.
  EXPECT_EQ(Tags(), (std::vector<int>{1, 4}));  // the others never reach the gone entity
  EXPECT_FALSE(kernel.HasWork());
}

TEST_F(ApplyTest, DeletingAnEntityFinishesItsRequestsWithTheirMessages) {
  Entity* e = Placed();
  Create(e->GetId(), Params(1, 100, 10, 700));
  Create(e->GetId(), Params(2, 100, 10, 701), 0, 0, 0, 50);
  StepAt(0);
  // Deleting the entity finishes both of its requests, whatever their priority, each with its
  // message (700 and 701), and neither steps.
  kernel.DeleteEntity(e->GetId());
  StepAt(10);
  EXPECT_TRUE(g_trace.empty());
  EXPECT_EQ(kernel.GetMessageCount(), 2u);
  EXPECT_FALSE(kernel.HasWork());
}

TEST_F(ApplyTest, EventGroupsStartTheNextGroupWhenAllFinish) {
  // Group 1: requests 1 and 2; group 2: request 3, started only when group 1 is done.
  kernel.QueueCommand(Command(CMD_NEXT_STEP));
  Create(0, Params(1, 1, 10));
  Create(0, Params(2, 3, 10));
  kernel.QueueCommand(Command(CMD_NEXT_STEP));
  Create(0, Params(3, 1, 10));
  kernel.QueueCommand(Command(CMD_END_SCOPE));
  ApplyRecord start = Command(CMD_START_EVENT);
  start.countedEvent = 1;  // the first group's Event
  kernel.QueueCommand(start);
  StepAt(0);
  // Requests 1 and 2 are counted in event 1, whose next is event 2 holding request 3. Request 1
  // ends at 10 and request 2 at 30, and only then does request 3 step, at 40.
  EXPECT_EQ(kernel.GetEventRecordCount(), 2u);
  EXPECT_EQ(kernel.GetCurrentEvent(), 0u);
  ASSERT_NE(kernel.FindEvent(1), nullptr);
  EXPECT_EQ(kernel.FindEvent(1)->running, 2);
  EXPECT_EQ(kernel.FindEvent(1)->next, 2u);
  RunUntil(100);
  EXPECT_EQ(g_trace, (std::vector<std::pair<int, std::uint32_t>>{{1, 10}, {2, 10}, {2, 20}, {2, 30}, {3, 40}}));
  EXPECT_EQ(kernel.GetEventRecordCount(), 0u);
}

TEST_F(ApplyTest, NextStepOnAnEmptyGroupKeepsTheCurrentEvent) {
  kernel.QueueCommand(Command(CMD_NEXT_STEP));
  kernel.QueueCommand(Command(CMD_NEXT_STEP));
  StepAt(0);
  // A second NEXT_STEP on an empty group still makes event 2, but with no previous event, and
  // event 1 stays current.
  EXPECT_EQ(kernel.GetCurrentEvent(), 1u);  // the empty group stays current
  EXPECT_EQ(kernel.GetEventRecordCount(), 2u);
  EXPECT_EQ(kernel.FindEvent(2)->previous, 0u);
}

TEST_F(ApplyTest, NestedEventsStartWithTheirParentAndLoopsEnd) {
  kernel.QueueCommand(Command(CMD_NEXT_STEP));  // Event 1
  kernel.QueueCommand(Command(CMD_NEXT_STEP));  // Event 2 (1 is empty: 1 stays current)
  ApplyRecord nest = Command(CMD_NEST_EVENT);
  nest.countedEvent = 2;
  kernel.QueueCommand(nest);    // 2 nests in 1
  Create(0, Params(1, 1, 10));  // counted in 2, waiting
  ApplyRecord self = Command(CMD_NEST_EVENT);
  self.countedEvent = 2;
  // Nesting event 2 in itself leaves its parent as 1.
  kernel.QueueCommand(self);                    // nesting 2 in itself changes nothing
  kernel.QueueCommand(Command(CMD_END_SCOPE));  // back to 1
  kernel.QueueCommand(Command(CMD_END_SCOPE));
  StepAt(0);
  EXPECT_EQ(kernel.FindEvent(2)->parent, 1u);
  EXPECT_EQ(kernel.FindEvent(1)->running, 1);
  RunUntil(30);
  // The nested request waits until its parent, event 1, is started.
  EXPECT_TRUE(g_trace.empty());
  ApplyRecord start = Command(CMD_START_EVENT);
  start.countedEvent = 1;
  kernel.QueueCommand(start);
  RunUntil(60);
  EXPECT_EQ(Tags(), std::vector<int>{1});
  // Finishing counts 2 down, then its parent 1: both complete.
  EXPECT_EQ(kernel.GetEventRecordCount(), 0u);
}

TEST_F(ApplyTest, WakeChainCommandRestartsTheChainHead) {
  std::uint32_t ev = kernel.NewEventId();
  // Key 9 holds the head, and request 2 waits behind it on ev. CMD_WAKE_CHAIN on ev restarts the
  // head, and the second request follows.
  Create(0, Params(1, 1, 10), ev, 0, 9);  // head, suspended by its key
  Create(0, Params(2, 1, 10), ev);
  RunUntil(50);
  EXPECT_TRUE(g_trace.empty());
  ApplyRecord wake = Command(CMD_WAKE_CHAIN);
  wake.awaitedEvent = ev;
  kernel.QueueCommand(wake);
  RunUntil(100);
  EXPECT_EQ(Tags(), (std::vector<int>{1, 2}));
}

TEST_F(ApplyTest, ClearAppliesRetiresWithoutMessagesAndFreesOwnedData) {
  Entity* e = Placed();
  ApplyParams p = Params(1, 100, 10, 800);
  p.data = NewMessageData(8);
  p.ownsData = 1;
  Create(e->GetId(), p, 0, APPLY_DELETE_ENTITY);
  StepAt(0);
  ApplyParams q = p;
  q.data = NewMessageData(8);
  Create(e->GetId(), q);  // still pending
  // Clears the active request and the pending one alike. No messages are sent, owned data is
  // freed, and the deletion flag is not acted on.
  kernel.ClearApplies();
  EXPECT_FALSE(kernel.HasWork());
  EXPECT_EQ(kernel.GetMessageCount(), 0u);
  EXPECT_NE(kernel.FindEntity(e->GetId()), nullptr);  // retiring never deletes
}

}  // namespace
