// What the system calls a request is made of cost one by one, and what a wake-up of another
// thread costs: the floor under the request round trip (under Wine most of these are a
// round trip to the wine server).
#include "bench/net/wine_call_costs.h"

#include "net/win/krn_win_support.h"  // winsock2.h before windows.h

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Each measured call runs this many times. The answering thread in MeasureWakeUps loops the same
// count, so if the two differ, join or a wait never returns.
constexpr int kRounds = 2000;
constexpr UINT kPing = WM_APP + 1;

// The counter frequency is read once, on the first call, and kept in the static.
double TicksToMs(LONGLONG nTicks) {
  static const double s_nPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  return static_cast<double>(nTicks) / s_nPerMs;
}

// Sorts a copy and reads the element at rank p * size. With 2000 samples, p50 is element 1000 and
// p99 is element 1980; min keeps the index in range. The vector must not be empty, and Measure
// always fills it.
void PrintRow(const char* pName, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))]; };
  std::printf("%-48s %8.3f %8.3f %8.3f %8.3f\n", pName, at(0.5), at(0.9), at(0.99), ms.back());
}

// Each call is timed on its own rather than the loop as a whole, so the percentiles show the
// spread. The two counter reads also fall inside each sample.
void Measure(const char* pName, const std::function<void()>& call) {
  std::vector<double> ms;
  for (int i = 0; i < kRounds; ++i) {
    LONGLONG nStart = PerformanceCounter();
    call();
    ms.push_back(TicksToMs(PerformanceCounter() - nStart));
  }
  PrintRow(pName, ms);
}

// A connected loopback pair; false when it cannot be made.
bool LoopbackPair(SOCKET& hClient, SOCKET& hServer) {
  // The address is value-initialised, so its port is 0 and the system picks one. getsockname then
  // writes the chosen port back into address, so connect aims at it.
  SOCKET hListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int nSize = sizeof address;
  bind(hListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(hListener, reinterpret_cast<sockaddr*>(&address), &nSize);
  listen(hListener, 1);
  hClient = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  bool bUp = connect(hClient, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // accept runs only when connect succeeded. The listener is closed either way, and an accepted
  // socket does not depend on it.
  hServer = bUp ? accept(hListener, nullptr, nullptr) : INVALID_SOCKET;
  closesocket(hListener);
  return hServer != INVALID_SOCKET;
}

void MeasureSocketCalls() {
  SOCKET hClient, hServer;
  if (!LoopbackPair(hClient, hServer)) {
    std::printf("(no loopback pair: socket calls not measured)\n");
    return;
  }
  u_long nNonBlocking = 1;
  // The server side is non-blocking, so a recv with nothing queued returns at once instead of
  // stalling the measurement.
  ioctlsocket(hServer, FIONBIO, &nNonBlocking);
  char record[160] = {};
  char buffer[4096];
  Measure("send 160 bytes", [&] { send(hClient, record, sizeof record, 0); });
  Measure("recv what has arrived (160 bytes)", [&] { recv(hServer, buffer, sizeof buffer, 0); });
  Measure("recv on an empty socket (would block)", [&] { recv(hServer, buffer, sizeof buffer, 0); });
  Measure("getsockopt connect time", [&] {
    int nSeconds = 0, nLength = sizeof nSeconds;
    getsockopt(hClient, SOL_SOCKET, 0x700C, reinterpret_cast<char*>(&nSeconds), &nLength);
  });
  closesocket(hClient);
  closesocket(hServer);
}

// Another thread answers each ping: by event, or (like the socket's worker) woken from a
// message wait by a posted message.
void MeasureWakeUps() {
  HANDLE hPing = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE hPong = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // hReady is manual-reset. hPing and hPong are auto-reset, so each wait consumes exactly one
  // signal.
  HANDLE hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD nThreadId = 0;
  std::thread answerer([&] {
    MSG msg;
    // This gives the thread a message queue before its id is published, so PostThreadMessageA has
    // a queue to post to.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    nThreadId = GetCurrentThreadId();
    SetEvent(hReady);
    for (int i = 0; i < kRounds; ++i) {  // event pings
      WaitForSingleObject(hPing, INFINITE);
      SetEvent(hPong);
    }
    for (int i = 0; i < kRounds; ++i) {  // message pings
      // Only kPing is removed. With no handles, MsgWaitForMultipleObjects blocks until input
      // arrives, the way the socket's worker waits.
      while (!PeekMessageA(&msg, nullptr, kPing, kPing, PM_REMOVE))
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
      SetEvent(hPong);
    }
  });
  // Waiting here ensures nThreadId is set before the first PostThreadMessageA.
  WaitForSingleObject(hReady, INFINITE);
  // One call both signals the ping and waits for the pong.
  Measure("event to a waiting thread and back", [&] { SignalObjectAndWait(hPing, hPong, INFINITE, FALSE); });
  Measure("message to a thread in a message wait, event back", [&] {
    PostThreadMessageA(nThreadId, kPing, 0, 0);
    WaitForSingleObject(hPong, INFINITE);
  });
  answerer.join();
  CloseHandle(hPing);
  CloseHandle(hPong);
  CloseHandle(hReady);
}

}  // namespace

void MeasureCallCosts() {
  std::printf("\n%-48s %8s %8s %8s %8s   (ms)\n", "call", "p50", "p90", "p99", "max");
  // The event is auto-reset, so the zero wait after SetEvent consumes the signal and leaves the
  // event unsignalled for the next round.
  HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  Measure("SetEvent", [&] { SetEvent(hEvent); });
  Measure("ResetEvent", [&] { ResetEvent(hEvent); });
  Measure("SetEvent, then a wait on it (no block)", [&] {
    SetEvent(hEvent);
    WaitForSingleObject(hEvent, 0);
  });
  CloseHandle(hEvent);
  // PM_REMOVE on a queue that holds nothing measures only the cost of the check.
  Measure("PeekMessage on an empty queue", [] {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  });
  MeasureSocketCalls();
  MeasureWakeUps();
}
