// Pointers in window messages: a receiver reads one only while this process's send of it
// runs, and takes a posted one once; numbers sent or posted without the helpers are refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "net/win/message_pointers.h"

namespace {

const UINT kRead = WM_APP + 71, kTake = WM_APP + 72, kSendInside = WM_APP + 73;
int g_inside = 0;  // what kSendInside sends from within another thread's send
std::vector<bool> g_answers;
std::atomic<int> g_answered{0};  // read by other threads

LRESULT CALLBACK ProbeProc(HWND window, UINT msg, WPARAM w, LPARAM l) {
  if (msg == kRead)
    g_answers.push_back(IsOwnMessagePointer(reinterpret_cast<const void*>(w)));
  else if (msg == kTake)
    g_answers.push_back(TakeOwnMessagePointer(reinterpret_cast<const void*>(w)));
  else if (msg == kSendInside) {  // the frame passing on the lobby's data
    SendWithPointer(window, kRead, &g_inside);
    SendMessageA(window, kRead, reinterpret_cast<WPARAM>(&g_inside), 0);  // the number alone
    return 0;
  } else
    return DefWindowProcA(window, msg, w, l);
  ++g_answered;
  return 0;
}

class MessagePointers : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA cls{};
    cls.lpfnWndProc = ProbeProc;
    cls.lpszClassName = "MjTestPointerProbe";
    RegisterClassA(&cls);
    probe_ = CreateWindowA(cls.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(probe_, nullptr);
    g_answers.clear();
    g_answered = 0;
  }
  void TearDown() override { DestroyWindow(probe_); }
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // Runs `work` on a thread of its own while this thread answers the probe (at most 10 s).
  template <class Work>
  void OnOtherThread(Work work) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
      work();
      done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i) {
      Pump();
      Sleep(10);
    }
    thread.join();
  }
  HWND probe_ = nullptr;
  int value_ = 0;
};

TEST_F(MessagePointers, ASentPointerIsReadableOnlyDuringItsSend) {
  SendWithPointer(probe_, kRead, &value_);                            // this thread: a plain call
  OnOtherThread([&] { SendWithPointer(probe_, kRead, &value_); });    // another thread
  SendMessageA(probe_, kRead, reinterpret_cast<WPARAM>(&value_), 0);  // the number alone
  OnOtherThread([&] { SendMessageA(probe_, kRead, reinterpret_cast<WPARAM>(&value_), 0); });
  SendWithPointer(probe_, kRead, nullptr);
  EXPECT_EQ(g_answers, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_FALSE(IsOwnMessagePointer(&value_)) << "still registered after the send";
}

// Inside the handling of another thread's (or program's) send, the thread's own send to its
// own window is still its own.
TEST_F(MessagePointers, AThreadsOwnSendInsideAnotherThreadsSendIsReadable) {
  OnOtherThread([&] { SendMessageA(probe_, kSendInside, 0, 0); });
  EXPECT_EQ(g_answers, (std::vector<bool>{true, false}));
}

TEST_F(MessagePointers, APostedPointerIsTakenOnce) {
  ASSERT_TRUE(PostWithPointer(probe_, kTake, &value_));
  PostMessageA(probe_, kTake, reinterpret_cast<WPARAM>(&value_), 0);     // the same number again
  PostMessageA(probe_, kTake, reinterpret_cast<WPARAM>(&g_answers), 0);  // a number never handed over
  Pump();
  EXPECT_EQ(g_answers, (std::vector<bool>{true, false, false}));
  // A failed post leaves nothing registered.
  EXPECT_FALSE(PostWithPointer(reinterpret_cast<HWND>(0x1234), kTake, &value_));
  EXPECT_FALSE(IsOwnMessagePointer(&value_));
}

// While a thread's send of a pointer to one window runs, a post of the same number to
// another window (as another program could make) is no send and is refused.
TEST_F(MessagePointers, APostRepeatingTheNumberOfASendInProgressIsRefused) {
  struct Holder {
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM w, LPARAM l) {
      if (msg != kRead) return DefWindowProcA(window, msg, w, l);
      PostMessageA(reinterpret_cast<HWND>(l), kRead, w, 0);
      for (int i = 0; i < 500 && g_answered == 0; ++i) Sleep(10);  // until the probe answered
      return 0;
    }
  };
  WNDCLASSA cls{};
  cls.lpfnWndProc = Holder::Proc;
  cls.lpszClassName = "MjTestPointerHolder";
  RegisterClassA(&cls);
  std::atomic<HWND> holder{nullptr};
  std::atomic<bool> stop{false};
  std::thread holderThread([&] {
    holder = CreateWindowA(cls.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    while (!stop) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(1);
    }
    DestroyWindow(holder);
  });
  for (int i = 0; i < 500 && !holder; ++i) Sleep(10);
  OnOtherThread([&] { SendWithPointer(holder, kRead, &value_, reinterpret_cast<LPARAM>(probe_)); });
  stop = true;
  holderThread.join();
  EXPECT_EQ(g_answers, std::vector<bool>{false});
}

}  // namespace
