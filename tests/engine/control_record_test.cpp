/*
 * Exercises a control record's event slots through the kernel fixture: setting, clearing and
 * offsetting slot events, the entity's hit-test flag that follows them, disabling, pinning of slot
 * data and reset. Holder is a base listed before KernelFixture, so the object log is built before
 * the kernel and destroyed after it, outliving the recording objects registered there.
 */
#include <gtest/gtest.h>

#include "engine/control_record.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/recording_object.h"

namespace {

using namespace engine;

struct Holder {
  engine_test::ObjectLog objects;
};

class ControlRecordTest : public ::testing::Test, public Holder, public engine_test::KernelFixture {
 protected:
  // Members initialise after the bases and in declaration order, so the entity exists before the
  // record is created for it.
  Entity* entity = Placed();
  ControlRecord* record = kernel.CreateControl(entity->GetId(), 0x90);
};

TEST_F(ControlRecordTest, SlotThirtyIsRefusedWithoutATable) {
  EXPECT_EQ(record->SetEvent(30, 5, 0, nullptr), 0u);
  EXPECT_EQ(record->events, nullptr);
  EXPECT_FALSE(entity->IsHitTestable());
}

TEST_F(ControlRecordTest, SlotZeroReEvaluatesTheHitTestFlag) {
  // SetEvent returns the slot's previous code, 0 for an empty slot; clearing slot 8 below answers
  // 43.
  EXPECT_EQ(record->SetEvent(8, 43, 0, nullptr), 0u);
  EXPECT_TRUE(entity->IsHitTestable());
  EXPECT_TRUE(record->IsClickable());
  record->SetEvent(0, 0, 0, nullptr);
  EXPECT_TRUE(entity->IsHitTestable());  // slot 8 still set
  EXPECT_EQ(record->SetEvent(8, 0, 0, nullptr), 43u);
  EXPECT_TRUE(entity->IsHitTestable());  // clearing a slot still marks the entity
  record->SetEvent(0, 0, 0, nullptr);
  EXPECT_FALSE(entity->IsHitTestable());
  // The stored code is the offset plus the slot index: 35 + 2 = 37.
  EXPECT_EQ(record->SetEventOffset(2, 35, 0, nullptr), 0u);
  EXPECT_EQ(record->GetEvent(2)->code, 37u);
}

TEST_F(ControlRecordTest, DisabledControlsAnswerNoEventAndTellTheirLogic) {
  record->logic = kernel.RegisterObject(new engine_test::RecordingObject(objects, "b"));
  record->SetEvent(8, 43, 0, nullptr);
  record->Enable(0);
  for (std::uint32_t slot = 0; slot < kEventSlots; ++slot) EXPECT_EQ(record->GetEvent(slot), nullptr);
  EXPECT_FALSE(record->IsClickable());
  record->Enable(1);
  EXPECT_NE(record->GetEvent(8), nullptr);
  // Enable(0) tells the logic 69 and Enable(1) tells it 70.
  EXPECT_EQ(objects.events, (std::vector<std::string>{"b:69", "b:70"}));
  ControlRecord* bare = kernel.NewControl();
  EXPECT_EQ(bare->SendToLogic(5, nullptr), 0);
}

TEST_F(ControlRecordTest, SlotDataIsPinnedWhileTheSlotHoldsIt) {
  void* data = NewMessageData(4);
  record->SetEvent(26, 100, 0, data);
  EXPECT_TRUE(kernel.IsPinned(data));
  record->SetEvent(27, 101, 0, data);
  record->SetEvent(26, 0, 0, nullptr);
  EXPECT_TRUE(kernel.IsPinned(data));  // slot 27 still holds it
  std::uint32_t id = record->controlId;
  // Deleting the control releases its slots' hold on the data, so the test frees it itself.
  kernel.DeleteControl(id);
  EXPECT_FALSE(kernel.IsPinned(data));
  FreeMessageData(data);
}

TEST_F(ControlRecordTest, ResetUnbindsAndFreesOwnedUserData) {
  record->SetEvent(8, 43, 0, nullptr);
  record->flags |= BIND_OWNS_USER_DATA;
  record->userData = NewMessageData(16);
  record->Reset();
  EXPECT_EQ(record->controlId, 0u);
  EXPECT_EQ(record->userData, nullptr);
  EXPECT_EQ(record->flags, 0u);
  EXPECT_EQ(entity->GetControlId(), 0u);
  EXPECT_FALSE(entity->IsHitTestable());
}

}  // namespace
