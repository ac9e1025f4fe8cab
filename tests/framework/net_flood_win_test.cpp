// A server that floods its client with notifications. The socket stops reading while its
// owner is behind (its backlog stays bounded, TCP holds the rest back at the server), yet a
// reply and the server's close still come through, in order, nothing lost; a window that
// takes the events through the communication thread and the batch pump keeps its timers
// and paints running during the flood and closes, its closing notice sent, while the
// server is still flooding.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/game_comm_thread.h"
#include "framework/messages.h"
#include "net/game_hello.h"
#include "net/krn_message.h"
#include "net/win/krn_socket.h"
#include "tests/framework/pump_window.h"
#include "tests/net/win/test_peer.h"

namespace {

constexpr int kNoticeCode = 5001, kAskCode = 5002, kClosingCode = 5003;

std::vector<uint8_t> Numbered(int n, size_t size) {
  std::vector<uint8_t> payload(size, 0x5A);
  std::memcpy(payload.data(), &n, 4);
  return payload;
}

int NumberOf(const KrnMessage& m) {
  int n = -1;
  if (m.pPayload && m.nLength >= 4) std::memcpy(&n, m.pPayload, 4);
  return n;
}

// Writes `count` numbered notices (0: until the client goes) while another thread answers
// each request with a reply of its id; records the codes the client sent.
class FloodServer {
 public:
  FloodServer(int count, size_t size)
      : server_([this, count, size](CTestConnection& c) {
          c.ReadHello();
          std::thread answers([&] {
            KrnTransportHeader header{};
            std::vector<uint8_t> payload;
            int code = 0;
            while (c.ReadMessage(header, payload, code)) {
              received_.push_back(code);  // read by the test only after Join
              if (code == kClosingCode) closing_ = true;
              if (!header.nReplyWanted) continue;
              answering_ = true;  // the writer gives way
              std::lock_guard<std::mutex> guard(sendLock_);
              answering_ = false;
              c.SendMessage(2, header.nMessageId, code, payload);
            }
          });
          for (int i = 1; count == 0 || i <= count; ++i) {
            while (answering_) std::this_thread::yield();
            std::lock_guard<std::mutex> guard(sendLock_);
            if (!c.SendMessage(1, i, kNoticeCode, Numbered(i, size))) break;
            sent_ = i;
          }
          if (count > 0) shutdown(c.Socket(), SD_SEND);  // the server's close after its last notice
          answers.join();
        }) {}
  int Port() const { return server_.Port(); }
  int Sent() const { return sent_.load(); }
  bool ClosingNoticeCame() const { return closing_.load(); }
  void Join() { server_.Join(); }

 private:
  std::mutex sendLock_;
  std::atomic<int> sent_{0};
  std::atomic<bool> closing_{false}, answering_{false};
  std::vector<int> received_;
  CTestServer server_;
};

int Request(CKrnSocket& socket, int code, bool wait, KrnMessage* reply) {
  KrnTransportHeader header{static_cast<int32_t>(socket.GetSocket()), 0, wait ? 1 : 0, 0, 0, 0};
  KrnMessage message{};
  std::memcpy(message.header + 4, &code, 4);
  int timedOut = 0;
  return socket.Request(&header, &message, reply, &timedOut, 10000, 0, 0, 1, nullptr, 0);
}

template <typename Condition>
bool PumpUntil(Condition condition, DWORD ms = kTestWaitMs) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > ms) return false;
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

class NetFlood : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartWinsockForTests(); }
  void SetUp() override {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  }
};

// This thread owns the events and frees none at first: the socket stops at its limit (plus
// what one read brings) and the server, which has far more to write than the sockets' buffers
// hold, is held back. A request then still gets its reply. Freeing the events lets the rest
// come, every notice once and in order, the server's close last.
TEST_F(NetFlood, TheSocketStopsReadingWhileItsOwnerIsBehind) {
  constexpr int kLimit = 64, kCount = 30000;
  constexpr size_t kSize = 1000;  // 30 MB in all
  FloodServer server(kCount, kSize);
  CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
  socket.SetEventLimit(kLimit);
  ASSERT_TRUE(socket.Open("127.0.0.1", server.Port(), 10, nullptr, GetCurrentThreadId(), 0, kGameHello,
                          kGameHelloLength, 10000));
  std::vector<std::pair<KrnTransportHeader*, KrnMessage*>> held;
  auto take = [&](DWORD ms) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, WM_NET_EVENT, WM_NET_EVENT, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_POSTMESSAGE);
      return;
    }
    held.push_back({reinterpret_cast<KrnTransportHeader*>(m.wParam), reinterpret_cast<KrnMessage*>(m.lParam)});
  };
  const DWORD start = GetTickCount();
  while (socket.EventsOutstanding() < kLimit && GetTickCount() - start < kTestWaitMs) take(10);
  ASSERT_GE(socket.EventsOutstanding(), kLimit);
  // One read brings at most 4096 bytes more: four notices of this size.
  const int bound = kLimit + 5;
  for (int i = 0; i < 50; ++i) take(10);  // time for more to come, were reading going on
  EXPECT_LE(socket.EventsOutstanding(), bound);
  EXPECT_LT(server.Sent(), kCount / 2);  // TCP pushed back

  KrnMessage reply{};
  EXPECT_EQ(Request(socket, kAskCode, true, &reply), 1) << "the reply behind the backlog";
  EXPECT_EQ(MessageCode(reply), kAskCode);
  FreeMessagePayload(&reply);

  int expected = 1, closes = 0;
  bool inOrder = true;
  auto handle = [&](KrnTransportHeader* h, KrnMessage* m) {
    const int code = MessageCode(*m);
    if (code == 1) ++closes;
    if (code == kNoticeCode) inOrder = inOrder && closes == 0 && NumberOf(*m) == expected++;
    FreeNetEvent(h, m);
  };
  for (auto& e : held) handle(e.first, e.second);
  held.clear();
  // Bounded by progress, not by the whole: an emulated machine takes minutes for the 30 MB,
  // but a stalled link brings nothing for 30 s.
  DWORD lastProgress = GetTickCount();
  while (closes == 0 && GetTickCount() - lastProgress < 30000) {
    KrnTransportHeader* h = nullptr;
    KrnMessage* m = nullptr;
    if (NextNetEvent(h, m, 5000)) {
      handle(h, m);
      lastProgress = GetTickCount();
    }
  }
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, kCount + 1);
  socket.Close();
  server.Join();
}

// The work of a real handler: the scene and its rows take about this long a notification
// under Wine. Spent computing, not sleeping: the window's queue must not get a turn inside it.
void HandlerWork() {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  do QueryPerformanceCounter(&now);
  while (now.QuadPart - start.QuadPart < frequency.QuadPart / 500);  // 2 ms
}

// A window that takes its events as the frame does; it counts its child's paints, and on
// WM_CLOSE sends the closing notice and goes.
class FloodWindow : public PumpWindow {
 public:
  FloodWindow()
      : PumpWindow([this](KrnTransportHeader* h, KrnMessage* m) {
          if (MessageCode(*m) == kNoticeCode) inOrder = inOrder && NumberOf(*m) == expected++;
          HandlerWork();
          ++handled;
          FreeNetEvent(h, m);
        }) {}

  bool Create() {
    return NewWindow("flood", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 120) &&
           (child = NewWindow("", WS_CHILD | WS_VISIBLE, 100, 50, window)) != nullptr;
  }

  CKrnSocket* socket = nullptr;
  HWND child = nullptr;
  int handled = 0, expected = 1, paints = 0;
  bool inOrder = true, closed = false;

 protected:
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) override {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (hwnd == child) ++paints;
        return 0;
      }
      case WM_CLOSE:
        Request(*socket, kClosingCode, false, nullptr);
        pump.Stop();
        closed = true;
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, w, l);
  }
};

// The server floods without end, faster than the window's handler goes: while the window works
// through the notices its timer ticks and a repaint of its child comes, and its backlog stays
// bounded; a close posted then is taken after the batch at hand,
// and the closing notice reaches the server while it is still flooding.
TEST_F(NetFlood, AWindowStaysResponsiveAndClosesDuringAFlood) {
  FloodServer server(0, 40);
  auto comm = std::make_unique<CGameCommThread>("C:\\nowhere\\flood.ini", [](WPARAM h, LPARAM m) {
    FreeNetEvent(reinterpret_cast<KrnTransportHeader*>(h), reinterpret_cast<KrnMessage*>(m));
  });
  FloodWindow w;
  comm->SetEventQueue(w.queue);
  ASSERT_TRUE(comm->Start());
  ASSERT_TRUE(w.Create());
  comm->Post(WM_COMM_SET_TARGET, reinterpret_cast<WPARAM>(w.window), 0);
  CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
  w.socket = &socket;
  socket.SetEventQueue(w.queue);
  ASSERT_TRUE(socket.Open("127.0.0.1", server.Port(), 10, nullptr, comm->Id(), 0, kGameHello, kGameHelloLength, 10000));

  ASSERT_TRUE(PumpUntil([&] { return w.handled >= 500; })) << w.handled << " handled";
  const long ticks = w.ticks;
  InvalidateRect(w.child, nullptr, TRUE);
  const int paints = w.paints;
  EXPECT_TRUE(PumpUntil([&] { return w.ticks >= ticks + 3 && w.paints > paints; }))
      << "ticks " << w.ticks - ticks << ", paints " << w.paints - paints << " during the flood";
  // The flood waits at the server, not in this process.
  EXPECT_LE(socket.EventsOutstanding(), CKrnSocket::kDefaultEventLimit + 40);

  PostMessageA(w.window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return w.closed; })) << "the close waited behind the flood";
  EXPECT_TRUE(PumpUntil([&] { return server.ClosingNoticeCame(); })) << "no closing notice";
  EXPECT_TRUE(w.inOrder);
  socket.Close();
  server.Join();
  StopCommThread(comm);
}

}  // namespace
