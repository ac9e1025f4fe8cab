/*
 * Drives MessagePump over the fixture's kernel queue with a scene and a UI handler that only
 * record what reaches them. Each test queues messages on kernel and then calls PumpMessages once
 * or more. The tests check where each code is routed, how many messages one drain handles, when
 * message data is freed, and how the deletion codes act on entities, controls and objects.
 * Warnings are read back through the fixture's appender.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/message_pump.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/recording_object.h"

namespace {

using namespace engine;

class RecordingScene : public SceneCommandSink {
 public:
  std::vector<std::uint32_t> commands;
  std::vector<std::string> tips;
  // OnCommand returns this value; the data test treats 1 as consumed, so the pump frees the data,
  // and 0 as kept by the sender.
  int answer = 1;
  // Runs after the code is recorded and while the pump is still draining, so any message it queues
  // is handled in the same PumpMessages call.
  std::function<void(std::uint32_t)> onCommand;
  int OnCommand(std::uint32_t code, void*, std::uint32_t) override {
    commands.push_back(code);
    if (onCommand) onCommand(code);
    return answer;
  }
  int ShowTip(const char* text) override {
    // Builds an empty string for a null tip, because constructing a std::string from a null
    // pointer is undefined.
    tips.push_back(text ? text : "");
    return 1;
  }
  int HideTip() override {
    // Logs each hide as "-", so one vector shows the order of shows and hides.
    tips.push_back("-");
    return 0;
  }
};

// Layout that DebugPointerWritesTwoChatLines queues as message data; ReadPointer casts the data
// back to it.
struct FakeInputState {
  int x, y;
  std::uint32_t control;
};

class RecordingUi : public EngineUiHandlers {
 public:
  std::vector<std::uint32_t> codes;
  int HandleUiMessage(const EngineMessage& m) override {
    codes.push_back(m.code);
    return 1;
  }
  bool ReadPointer(const void* state, int& x, int& y, std::uint32_t& control) override {
    auto* s = static_cast<const FakeInputState*>(state);
    x = s->x;
    y = s->y;
    control = s->control;
    return true;
  }
};

// Listed before KernelFixture, so objects is constructed before the kernel fixture and destroyed
// after it.
struct Holder {
  engine_test::ObjectLog objects;
};

class PumpTest : public ::testing::Test, public Holder, public engine_test::KernelFixture {
 protected:
  RecordingScene scene;
  RecordingUi ui;
  // Declared after scene and ui, so both exist when the pump is built.
  MessagePump pump{kernel, scene, &ui};
};

TEST_F(PumpTest, RoutesByCodeRange) {
  // With tracing on, unanswered codes log warnings; the next test shows they stay silent when
  // tracing is off.
  pump.SetTraceOn(true);
  for (std::uint32_t code : {1u, 30u, 31u, 35u, 65u, 66u, 67u, 84u, 96u, 97u, 100000u})
    kernel.QueueMessage(code, nullptr);
  // The count of 11 includes 31 and 96, which only log warnings, and 66, which reaches neither
  // recorder.
  EXPECT_EQ(pump.PumpMessages(), 11u);
  EXPECT_EQ(scene.commands, (std::vector<std::uint32_t>{1, 30, 97, 100000}));
  EXPECT_EQ(ui.codes, (std::vector<std::uint32_t>{35, 65, 67, 84}));
  EXPECT_EQ(appender.Texts(),
            (std::vector<std::string>{"警告：一个未响应的系统回调命令:31", "警告：一个未响应的系统回调命令:96"}));
}

TEST_F(PumpTest, UnansweredCodesAreSilentWhileTracingIsOff) {
  kernel.QueueMessage(89, nullptr);
  pump.PumpMessages();
  EXPECT_TRUE(appender.Texts().empty());
}

TEST_F(PumpTest, MessagesQueuedWhileHandlingRunInTheSameDrain) {
  scene.onCommand = [&](std::uint32_t code) {
    // Each code below 103 queues the next one, so 100 chains through 101 and 102 to 103, and the
    // drain returns 4 with the queue empty.
    if (code < 103) kernel.QueueMessage(code + 1, nullptr);
  };
  kernel.QueueMessage(100, nullptr);
  EXPECT_EQ(pump.PumpMessages(), 4u);
  EXPECT_EQ(scene.commands, (std::vector<std::uint32_t>{100, 101, 102, 103}));
  EXPECT_EQ(kernel.GetMessageCount(), 0u);
}

TEST_F(PumpTest, ASelfRequeueingHandlerStopsAtTheCap) {
  // Re-queues its own code every time, so the queue never empties; the drain stops at kDrainCap,
  // leaves the one re-queued message and logs one warning although tracing is off.
  scene.onCommand = [&](std::uint32_t code) { kernel.QueueMessage(code, nullptr); };
  kernel.QueueMessage(200, nullptr);
  EXPECT_EQ(pump.PumpMessages(), MessagePump::kDrainCap);
  EXPECT_EQ(kernel.GetMessageCount(), 1u);
  EXPECT_EQ(appender.Texts().size(), 1u);
}

TEST_F(PumpTest, DataIsFreedOnlyWhenConsumedAndNotOwned) {
  // Consumed by the scene: freed (ASan reports a leak otherwise).
  kernel.QueueMessage(300, NewMessageData(8));
  pump.PumpMessages();
  // Kept by the scene: the data stays the sender's.
  scene.answer = 0;
  void* kept = NewMessageData(8);
  kernel.QueueMessage(301, kept);
  pump.PumpMessages();
  // Writing to the kept block after the pump has run would trip ASan if the pump had freed it.
  std::memset(kept, 0, 8);
  FreeMessageData(kept);

  // Pinned (an event slot's data) survives a consuming handler.
  scene.answer = 1;
  void* pinned = NewMessageData(8);
  kernel.PinMessageData(pinned);
  kernel.QueueMessage(302, pinned);
  pump.PumpMessages();
  std::memset(pinned, 0, 8);
  kernel.UnpinMessageData(pinned);
  FreeMessageData(pinned);
}

TEST_F(PumpTest, TargetedMessagesReachTheirControlOrAreDropped) {
  ControlRecord* c = kernel.CreateControl(Placed()->GetId(), 0);
  c->logic = kernel.RegisterObject(new engine_test::RecordingObject(objects, "c", 1));
  kernel.SendToControl(c->controlId, 400, NewMessageData(4), 1);  // queued
  kernel.SendToControl(9999, 401, NewMessageData(4), 1);          // target never existed
  pump.PumpMessages();
  // Only the live control's logic object sees 400; 401 is dropped and does not fall back to the
  // scene.
  EXPECT_EQ(objects.events, std::vector<std::string>{"c:400"});
  EXPECT_TRUE(scene.commands.empty());
}

TEST_F(PumpTest, DebugPointerWritesTwoChatLines) {
  std::vector<std::string> chat;
  pump.SetChatLine([&](const std::string& line) { chat.push_back(line); });
  auto* state = static_cast<FakeInputState*>(NewMessageData(sizeof(FakeInputState)));
  *state = {12, -3, 7};
  kernel.QueueMessage(EM_DEBUG_POINTER, state);
  pump.PumpMessages();
  EXPECT_EQ(chat, (std::vector<std::string>{"MousePoint:(12,-3)\r\n", "GetObject:7\r\n"}));
}

TEST_F(PumpTest, TipsGoToTheScene) {
  char* tip = NewMessageText("提示");
  kernel.QueueMessage(EM_SHOW_TIP, tip);  // answered 1: freed
  kernel.QueueMessage(EM_HIDE_TIP, nullptr);
  pump.PumpMessages();
  EXPECT_EQ(scene.tips, (std::vector<std::string>{"提示", "-"}));
}

TEST_F(PumpTest, DeletionCodesFollowOnlyLivePointers) {
  Entity* e = Placed();
  std::uint32_t entityId = e->GetId();
  ControlRecord* c = kernel.CreateControl(Placed()->GetId(), 0);
  std::uint32_t controlId = c->controlId;
  auto* object = new engine_test::RecordingObject(objects, "o");
  ControlRecord* oc = kernel.NewControl();
  oc->logic = kernel.RegisterObject(object);
  object->SetKernel(&kernel);
  object->SetOwnControl(oc);

  kernel.QueueMessage(EM_DELETE_ENTITY, e);
  kernel.QueueMessage(EM_DELETE_ENTITY, e);  // now stale: ignored
  kernel.QueueMessage(EM_DELETE_CONTROL, c);
  kernel.QueueMessage(EM_DELETE_CONTROL, c);
  kernel.QueueMessage(EM_DESTROY_OBJECT, object);
  kernel.QueueMessage(EM_DESTROY_OBJECT, object);
  pump.PumpMessages();
  EXPECT_EQ(kernel.FindEntity(entityId), nullptr);
  EXPECT_EQ(kernel.FindControl(controlId), nullptr);
  EXPECT_EQ(objects.alive, 0);
  // A control count of zero shows that the object's own control oc went too.
  EXPECT_EQ(kernel.GetControlCount(), 0u);
}

TEST_F(PumpTest, WithoutUiHandlersTheirDataIsStillReleased) {
  MessagePump bare(kernel, scene);
  kernel.QueueMessage(EM_REACT_BASE + 8, NewMessageData(120));
  kernel.QueueMessage(EM_EDGE_SCROLL, NewMessageData(120));
  kernel.QueueMessage(EM_POPUP_TEXT, NewMessageText("x"));
  // All three are counted even though the pump has no UI handlers.
  EXPECT_EQ(bare.PumpMessages(), 3u);
}

}  // namespace
