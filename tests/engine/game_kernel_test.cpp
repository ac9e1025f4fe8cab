/*
 * Tests the game kernel's registry of entities, controls, messages, captures and applies on a
 * KernelFixture, which supplies the kernel, clock source, canvas fake and log appender. Logic
 * objects are RecordingObjects that append "name:event" strings to a shared ObjectLog. This lets
 * the tests check the order of unregistration, deletion and delivery, and count how many objects
 * are alive. Refused operations are checked through the last text the kernel wrote to the
 * appender.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/game_kernel.h"
#include "engine/message_pump.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/recording_object.h"

namespace {

using namespace engine;
using engine_test::KernelFixture;
using engine_test::ObjectLog;
using engine_test::RecordingObject;

// The object log outlives the kernel, whose destructor still deletes objects.
struct ObjectLogHolder {
  ObjectLog objects;
};

// Base classes are built in the order they are declared and destroyed in reverse, so
// ObjectLogHolder comes before KernelFixture: the log exists before the kernel and is destroyed
// after it.
class KernelTest : public ::testing::Test, public ObjectLogHolder, public KernelFixture {
 protected:
  // A control with a recording logic object, bound to a new placed entity.
  ControlRecord* ControlOn(Entity* entity, std::uint32_t flags, const char* name, int answer = 1) {
    // Links everything both ways: the record's logic points to a registered RecordingObject, and
    // that object knows the kernel and its own control.
    ControlRecord* record = kernel.CreateControl(entity->GetId(), flags);
    auto* object = new RecordingObject(objects, name, answer);
    kernel.RegisterObject(object);
    object->SetKernel(&kernel);
    object->SetOwnControl(record);
    record->logic = object;
    return record;
  }
  std::vector<std::string> LogTexts() const { return appender.Texts(); }
};

TEST_F(KernelTest, IdsStartAtOneAndAreNeverReused) {
  Entity* a = kernel.CreateEntity(0, 0, 0, 1, 1, 0, 0, 1, 1.0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetId(), 1u);
  // The failed create for kind 2 uses no id, because the entity created after deleting id 1 gets
  // id 2.
  EXPECT_EQ(kernel.CreateEntity(2, 0, 0, 1, 1, 0, 0, 1, 1.0), nullptr);  // unknown kind
  kernel.DeleteEntity(1);
  EXPECT_EQ(kernel.CreateEntity(0, 0, 0, 1, 1, 0, 0, 1, 1.0)->GetId(), 2u);
  EXPECT_EQ(kernel.NewControl()->controlId, 1u);
  // Clear empties the registries but keeps the id counters: the next entity is 3 and the next
  // control is 2. Event ids count separately and start at 1.
  kernel.Clear();
  EXPECT_EQ(kernel.GetEntityCount(), 0u);
  EXPECT_EQ(kernel.GetControlCount(), 0u);
  EXPECT_EQ(kernel.CreateEntity(0x10000, 0, 0, 1, 1, 0, 0, 1, 1.0)->GetId(), 3u);
  EXPECT_EQ(kernel.NewControl()->controlId, 2u);
  EXPECT_EQ(kernel.NewEventId(), 1u);
}

TEST_F(KernelTest, KindsInstallTheirReleaseCallback) {
  // The counter is static because the callback lambda captures nothing.
  static int released = 0;
  kernel.SetKindRelease(KIND_PLANE, [](void* payload, int owns) {
    ++released;
    if (owns) FreeMessageData(payload);
  });
  Entity* plane = kernel.CreateEntity(KIND_PLANE, 0, 0, 4, 4, 0, 0, 1, 1.0);
  plane->SetKindData(NewMessageData(64), 1);
  Entity* plain = kernel.CreateEntity(KIND_PLAIN, 0, 0, 4, 4, 0, 0, 1, 1.0);
  plain->SetKindData(NewMessageData(8), 1);  // the default callback frees it
  kernel.DeleteEntity(plane->GetId());
  kernel.DeleteEntity(plain->GetId());
  // Only the plane's callback counts, so one release is expected. The plain entity's data goes
  // through the kernel's default callback.
  EXPECT_EQ(released, 1);
}

TEST_F(KernelTest, DeletingAnEntityDeletesOwnedChildrenAndFreesOthers) {
  Entity* root = Placed();
  Entity* owned = Placed();
  Entity* grand = Placed();
  Entity* free = Placed();
  std::uint32_t rootId = root->GetId(), ownedId = owned->GetId(), grandId = grand->GetId(), freeId = free->GetId();
  // LINK_OWNED children are deleted along with their parent, down to the grandchild. The LINK_MOVE
  // child is only detached and keeps its canvas entry, which is the one entry left.
  kernel.AttachChildById(rootId, ownedId, LINK_OWNED);
  kernel.AttachChildById(ownedId, grandId, LINK_OWNED);
  kernel.AttachChildById(rootId, freeId, LINK_MOVE);
  kernel.DeleteEntity(rootId);
  EXPECT_EQ(kernel.FindEntity(rootId), nullptr);
  EXPECT_EQ(kernel.FindEntity(ownedId), nullptr);
  EXPECT_EQ(kernel.FindEntity(grandId), nullptr);
  ASSERT_NE(kernel.FindEntity(freeId), nullptr);
  EXPECT_EQ(kernel.FindEntity(freeId)->GetParent(), nullptr);
  EXPECT_EQ(canvas->entries.size(), 1u);
}

TEST_F(KernelTest, BindFlagsDecideWhatDeletionTakesAlong) {
  Entity* e1 = Placed();
  Entity* e2 = Placed();
  ControlRecord* c1 = ControlOn(e1, BIND_DELETE_CONTROL, "c1");
  ControlRecord* c2 = ControlOn(e2, 0, "c2");
  std::uint32_t id1 = c1->controlId, id2 = c2->controlId;
  kernel.DeleteEntity(e1->GetId());
  EXPECT_EQ(kernel.FindControl(id1), nullptr);
  kernel.DeleteEntity(e2->GetId());
  ASSERT_NE(kernel.FindControl(id2), nullptr);
  EXPECT_EQ(kernel.FindControl(id2)->entityId, 0u);
  EXPECT_EQ(objects.alive, 1);
  // With BIND_DELETE_CONTROL, deleting the entity removes the control and its object (unregister,
  // then deleted). Without the flag, the control survives with entityId 0, and its object is the
  // one still alive.
  EXPECT_EQ(objects.events, (std::vector<std::string>{"c1:unregister", "c1:deleted"}));
}

TEST_F(KernelTest, DeleteControlSparesAnEntityRe_boundElsewhere) {
  Entity* e = Placed();
  ControlRecord* first = ControlOn(e, BIND_DELETE_ENTITY, "first");
  std::uint32_t firstId = first->controlId;
  ControlRecord* second = ControlOn(e, 0, "second");
  // Binding a second control to an entity that is already bound unbinds the first control and
  // writes the two texts checked below.
  EXPECT_EQ(kernel.FindControl(firstId)->entityId, 0u);
  EXPECT_EQ(e->GetControlId(), second->controlId);
  auto texts = LogTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "控件申请冲突，申请绑定实体已被其他控件绑定!");
  EXPECT_EQ(texts[1], "强制解除原有绑定，可能造成逻辑错误，care!");

  // Re-bind the first control's flag scenario: the entity now names the second control.
  kernel.FindControl(firstId)->entityId = e->GetId();
  // The first control names the entity, but the entity names the second control. Deleting the
  // first control succeeds, yet its BIND_DELETE_ENTITY flag leaves the entity alive. A second
  // delete finds nothing, returns 0 and logs.
  EXPECT_EQ(kernel.DeleteControl(firstId), 1);
  EXPECT_NE(kernel.FindEntity(e->GetId()), nullptr);
  EXPECT_EQ(kernel.DeleteControl(firstId), 0);
  EXPECT_EQ(LogTexts().back(), "控件删除错误：目标控件不存在");
}

TEST_F(KernelTest, DeleteControlWithEntityFlagDeletesItsEntity) {
  Entity* e = Placed();
  std::uint32_t entityId = e->GetId();
  ControlRecord* c = ControlOn(e, BIND_DELETE_ENTITY | BIND_DELETE_CONTROL, "c");
  // With both flags, deleting the control also deletes its entity and its logic object.
  EXPECT_EQ(kernel.DeleteControl(c->controlId), 1);
  EXPECT_EQ(kernel.FindEntity(entityId), nullptr);
  EXPECT_EQ(kernel.GetControlCount(), 0u);
  EXPECT_EQ(objects.alive, 0);
}

TEST_F(KernelTest, RefusedOperationsAreLogged) {
  struct Case {
    const char* name;
    std::function<std::uint32_t()> run;
    const char* text;
  } cases[] = {
      {"parent missing", [&] { return kernel.AttachChildById(77, 1, 0); }, "添加子实体错误，父体不存在"},
      {"child missing", [&] { return kernel.AttachChildById(Placed()->GetId(), 77, 0); }, "添加子实体错误，子体不存在"},
      {"detach parent missing", [&] { return kernel.DetachChildEntity(77, 1); }, "去除子实体错误，父体不存在"},
      {"control entity missing", [&] { return kernel.CreateControl(77, 0) ? 1u : 0u; },
       "控件申请失败，未能获取指定实体"},
      {"bind no record", [&] { return static_cast<std::uint32_t>(kernel.BindControl(nullptr, Placed(), 0)); },
       "控件绑定失败，控件不存在"},
      {"bind no entity",
       [&] { return static_cast<std::uint32_t>(kernel.BindControl(kernel.NewControl(), nullptr, 0)); },
       "控件绑定失败，指定实体不能为空"},
      {"unbind missing", [&] { return static_cast<std::uint32_t>(kernel.UnbindControl(77)); },
       "控件解除失败，控件不存在"},
      {"unbind no entity",
       [&] { return static_cast<std::uint32_t>(kernel.UnbindControl(kernel.NewControl()->controlId)); },
       "控件解除失败，未能获取指定实体"},
      {"parent control missing", [&] { return kernel.SetControlParentById(77, 1); }, "控件添加错误：父控件不存在"},
      {"child control missing", [&] { return kernel.SetControlParentById(kernel.NewControl()->controlId, 77); },
       "控件添加错误：子控件不存在"},
  };
  // Every refusal returns 0 and writes its own text to the log.
  for (auto& c : cases) {
    EXPECT_EQ(c.run(), 0u) << c.name;
    EXPECT_EQ(LogTexts().back(), c.text) << c.name;
  }
  ControlRecord* a = kernel.NewControl();
  ControlRecord* b = kernel.NewControl();
  // SetControlParent returns 999999, and the second argument becomes the child: b's parentId is
  // set to a.
  EXPECT_EQ(kernel.SetControlParent(a, b), 999999u);
  EXPECT_EQ(b->parentId, a->controlId);
}

TEST_F(KernelTest, BindingMakesAnEntityWithEventsHitTestable) {
  Entity* e = Placed();
  ControlRecord* record = kernel.NewControl();
  record->SetEvent(8, 500, 0, nullptr);
  // Binding a control that has an event in slot 8 makes the entity hit-testable and stores the
  // flags 0x90. Unbinding clears the hit test, the entity's control id and the flags.
  EXPECT_EQ(kernel.BindControl(record, e, 0x90), 1);
  EXPECT_TRUE(e->IsHitTestable());
  EXPECT_EQ(record->flags, 0x90u);
  EXPECT_EQ(kernel.UnbindControlRecord(record), 1);
  EXPECT_FALSE(e->IsHitTestable());
  EXPECT_EQ(e->GetControlId(), 0u);
  EXPECT_EQ(record->flags, 0u);
}

TEST_F(KernelTest, CaptureOnlyInTheTopLayerWithLostAndGainedMessages) {
  Entity* low = Placed(0, 0, 10, 10, 3);
  Entity* a = Placed(0, 0, 10, 10, 4);
  Entity* b = Placed(0, 0, 10, 10, 4);
  ControlRecord* cl = ControlOn(low, 0, "low");
  ControlRecord* ca = ControlOn(a, 0, "a");
  ControlRecord* cb = ControlOn(b, 0, "b");
  // Capture is granted only to controls whose entity is on layer 4. The layer-3 control is refused
  // without any event.
  kernel.CaptureOn(cl->controlId);
  EXPECT_EQ(kernel.GetCaptureControl(), 0u);
  EXPECT_TRUE(objects.events.empty());
  kernel.CaptureOn(ca->controlId);
  kernel.CaptureOn(cb->controlId);
  EXPECT_EQ(kernel.GetCaptureControl(), cb->controlId);
  kernel.CaptureOff(cb->controlId);
  EXPECT_EQ(kernel.GetCaptureControl(), ca->controlId);
  // Each capture sends codes 15 and 16 to the control that gains it. Releasing b hands the capture
  // back to a, which gets 15 again.
  EXPECT_EQ(objects.events, (std::vector<std::string>{"a:15", "a:16", "b:15", "b:16", "a:15"}));
  kernel.DeleteEntity(a->GetId());  // drops its capture
  EXPECT_EQ(kernel.GetCaptureControl(), 0u);
}

TEST_F(KernelTest, MessagesQueueFirstInFirstOutAndRefuseCodeZero) {
  // Code 0 is refused by all three ways of queueing. Popping an empty queue gives a message with
  // code 0.
  EXPECT_EQ(kernel.QueueMessage(0, nullptr), 0);
  EXPECT_EQ(kernel.SendToControl(0, 0, nullptr, 1), 0);
  EXPECT_EQ(kernel.PostMessageRecord({0, nullptr, 0}, 0), 0);
  kernel.QueueMessage(5, nullptr);
  kernel.SendToControl(0, 6, nullptr, 0);
  kernel.PostMessageRecord({7, nullptr, 3}, 1);
  EXPECT_EQ(kernel.GetMessageCount(), 3u);
  EXPECT_EQ(kernel.PopMessage().code, 5u);
  EXPECT_EQ(kernel.PopMessage().code, 6u);
  EngineMessage third = kernel.PopMessage();
  EXPECT_EQ(third.code, 7u);
  EXPECT_EQ(third.target, 3u);
  EXPECT_EQ(kernel.PopMessage().code, 0u);
}

TEST_F(KernelTest, DirectDeliveryFreesDataOnlyWhenAllowedAndNotOwned) {
  Entity* e = Placed();
  ControlRecord* keep = ControlOn(e, 0, "keep", 0);
  ControlRecord* take = ControlOn(Placed(), 0, "take", 1);
  void* kept = NewMessageData(8);
  // The "keep" object answers 0, so the data stays with the caller. The "take" object answers 1,
  // so the delivery frees the data.
  EXPECT_EQ(kernel.SendToControl(keep->controlId, 100, kept, 0), 1);
  // Freed by delivery (ASan would report a leak otherwise).
  EXPECT_EQ(kernel.SendToControl(take->controlId, 101, NewMessageData(8), 0), 1);
  EXPECT_EQ(kernel.SendToControl(999, 102, kept, 0), 0);
  // Data owned by an event slot survives a consuming delivery.
  void* slotData = NewMessageData(8);
  // The data is stored in event slot 26 of the receiving control. Writing to it after a consuming
  // delivery shows it was not freed; under ASan a freed block would be reported.
  take->SetEvent(26, 103, take->controlId, slotData);
  EXPECT_EQ(kernel.SendToControl(take->controlId, 103, slotData, 0), 1);
  std::memset(slotData, 1, 8);  // still ours
  take->SetEvent(26, 0, 0, nullptr);
  FreeMessageData(slotData);
  FreeMessageData(kept);
  EXPECT_EQ(objects.events, (std::vector<std::string>{"keep:100", "take:101", "take:103"}));
}

TEST_F(KernelTest, UnregisterObjectCallsItsSlotThenDeletes) {
  auto* listed = new RecordingObject(objects, "listed");
  auto* loose = new RecordingObject(objects, "loose");
  kernel.RegisterObject(listed);
  EXPECT_EQ(kernel.GetObjectCount(), 1u);
  // A registered object gets its unregister slot called and is then deleted. An object that was
  // never registered is only deleted.
  kernel.UnregisterObject(listed);
  kernel.UnregisterObject(loose);
  EXPECT_EQ(objects.events, (std::vector<std::string>{"listed:unregister", "listed:deleted", "loose:deleted"}));
  EXPECT_EQ(kernel.GetObjectCount(), 0u);
}

TEST_F(KernelTest, CoreObjectDestroyGoesThroughItsControl) {
  Entity* e = Placed();
  ControlRecord* c = ControlOn(e, 0, "self");
  std::uint32_t id = c->controlId;
  // Destroy removes the control and its object and unbinds the entity, but leaves the entity
  // itself.
  static_cast<CoreObject*>(c->logic)->Destroy();
  EXPECT_EQ(kernel.FindControl(id), nullptr);
  EXPECT_EQ(objects.alive, 0);
  EXPECT_EQ(e->GetControlId(), 0u);
}

TEST_F(KernelTest, FrameDueCountsForwardAcrossTheWrap) {
  // A frame is due once at least 30 ticks have passed since the last due frame, counted with
  // unsigned subtraction. Trace: due at 30, 59 is only 29 later, due at 60 and at 0xFFFFFFF0. Then
  // 0x0A is 26 ticks later across the wrap, so not due, and 0x0E is 30 later, so due.
  kernel.SetFrameInterval(30);
  struct Step {
    std::uint32_t now;
    int due;
  } steps[] = {{29, 0}, {30, 1}, {59, 0}, {60, 1}, {0xFFFFFFF0u, 1}, {0x0Au, 0}, {0x0Eu, 1}};
  for (const auto& s : steps) {
    source.tick = s.now;
    EXPECT_EQ(kernel.IsFrameDue(), s.due) << s.now;
  }
  // Render with no target returns 0 but still reaches the canvas once.
  EXPECT_EQ(kernel.Render(nullptr), 0);
  EXPECT_EQ(canvas->renders, 1);
}

TEST_F(KernelTest, IdCountersWarnAboveTwoBillion) {
  // The last apply id is 1999999999 and the last event id is 2000000000. Reaching 2000000000 logs
  // nothing. Ids of 2000000001 log one warning each, for applies and for events.
  kernel.SetCountersForTest(1999999999u, 2000000000u);
  Entity* e = Placed();
  ApplyParams p = InitApplyParams(clock, 10, 0, nullptr, 0);
  EXPECT_EQ(kernel.CreateApply(e->GetId(), p, nullptr, 0, 0, 0, 2), 2000000000u);
  EXPECT_TRUE(LogTexts().empty());
  kernel.CreateApply(e->GetId(), p, nullptr, 0, 0, 0, 2);
  kernel.NewEventId();
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Apply数量超过2亿，警戒!", "Event数量超过2亿，警戒!"}));
}

}  // namespace
