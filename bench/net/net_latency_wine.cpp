// Round-trip latency of synchronous requests on loopback (run under Wine): 2,000 requests
// of 100 bytes; prints p50, p90, p99 and the largest. Without a port an in-process peer (a
// Wine thread) answers; with a port, the practice server listening there (a native program,
// started with --key 4d4a323032366b65795f746573742121) answers version checks.
//   net_latency_wine [port] [--stages] [--calls] [--count N]
// --stages adds where the time goes: the same figures and a histogram for every stage of a
// request, and what the slowest 1% spent in each. --calls adds the cost of each system call
// a request is made of, and of waking another thread.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/net/wine_call_costs.h"
#include "net/game_hello.h"
#include "net/win/krn_socket.h"
#include "net/win/krn_win_support.h"
#include "tests/net/win/test_peer.h"

namespace {

struct Options {
  int nPort = 0;  // 0: the in-process peer
  bool bStages = false;
  bool bCalls = false;
  int nCount = 2000;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--stages")
      options.bStages = true;
    else if (arg == "--calls")
      options.bCalls = true;
    else if (arg == "--count" && i + 1 < argc)
      options.nCount = std::max(100, std::atoi(argv[++i]));
    else
      options.nPort = std::atoi(argv[i]);
  }
  return options;
}

// When the in-process peer had read each request and sent its reply, by message id.
struct PeerStamps {
  explicit PeerStamps(int n)
      : got(new std::atomic<LONGLONG>[n + 1]()), sent(new std::atomic<LONGLONG>[n + 1]()), nSize(n + 1) {}
  std::unique_ptr<std::atomic<LONGLONG>[]> got, sent;
  int nSize;
};

void AnswerWithStamps(CTestConnection& c, PeerStamps& stamps) {
  c.ReadHello();
  SetNoDelay(c.Socket());
  KrnTransportHeader header;
  std::vector<uint8_t> payload;
  int nCode;
  while (c.ReadMessage(header, payload, nCode)) {
    int nId = header.nMessageId;
    bool bKnown = nId > 0 && nId < stamps.nSize;
    if (bKnown) stamps.got[nId] = PerformanceCounter();
    c.SendMessage(kKrnRecordTypeReply, nId, nCode, payload);
    if (bKnown) stamps.sent[nId] = PerformanceCounter();
  }
}

// Milliseconds of every request in each stage; stages the peer cannot stamp stay empty.
struct Stage {
  const char* pName;
  std::vector<double> ms;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t nRank = static_cast<size_t>(p * static_cast<double>(v.size()) + 0.999999);
  return v[std::min(v.size() - 1, nRank > 0 ? nRank - 1 : 0)];
}

void PrintFigures(const char* pName, const std::vector<double>& ms) {
  std::printf("%-34s %8.3f %8.3f %8.3f %8.3f\n", pName, Percentile(ms, 0.5), Percentile(ms, 0.9), Percentile(ms, 0.99),
              *std::max_element(ms.begin(), ms.end()));
}

void PrintHistogram(const char* pName, const std::vector<double>& ms) {
  static const double kLimits[] = {0.05, 0.1, 0.25, 0.5, 1, 2, 4};
  int counts[8] = {};
  for (double v : ms) ++counts[std::upper_bound(std::begin(kLimits), std::end(kLimits), v) - std::begin(kLimits)];
  std::printf("%-34s", pName);
  for (int n : counts) std::printf(" %6d", n);
  std::printf("\n");
}

void PrintStages(const std::vector<Stage>& stages, const std::vector<double>& total, double nNotifications) {
  std::printf("\n%-34s %8s %8s %8s %8s   (ms)\n", "stage", "p50", "p90", "p99", "max");
  for (const Stage& stage : stages)
    if (!stage.ms.empty()) PrintFigures(stage.pName, stage.ms);
  std::printf("\nhistogram (requests per stage)     %6s %6s %6s %6s %6s %6s %6s %6s\n", "<50us", "<100us", "<250us",
              "<500us", "<1ms", "<2ms", "<4ms", ">=4ms");
  for (const Stage& stage : stages)
    if (!stage.ms.empty()) PrintHistogram(stage.pName, stage.ms);
  PrintHistogram("whole round trip", total);
  // Where the slowest 1% spent their time, as the mean of each stage over them.
  double nTail = Percentile(total, 0.99);
  std::printf("\nslowest 1%% (round trip >= %.3f ms), mean per stage:\n", nTail);
  for (const Stage& stage : stages) {
    if (stage.ms.empty()) continue;
    double nSum = 0;
    int n = 0;
    for (size_t i = 0; i < total.size(); ++i)
      if (total[i] >= nTail) {
        nSum += stage.ms[i];
        ++n;
      }
    std::printf("  %-32s %8.3f\n", stage.pName, n ? nSum / n : 0.0);
  }
  std::printf("read notifications per request: %.2f\n", nNotifications);
}

double TicksToMs(LONGLONG nFrom, LONGLONG nTo) {
  static const double s_nPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  return static_cast<double>(nTo - nFrom) / s_nPerMs;
}

std::vector<Stage> StageList(bool bExternalPeer) {
  return {{"encode and send", {}},
          {"to the peer's read", {}},
          {"peer answers", {}},
          {bExternalPeer ? "server, then to the worker's notice" : "to the worker's notification", {}},
          {"worker: read to reply in slot", {}},
          {"signal and wake the requester", {}},
          {"copy the reply and return", {}}};
}

// Request n has message id n; the in-process peer's stamps are read by that id.
void AddStages(std::vector<Stage>& stages, const KrnRequestStages& probe, PeerStamps* pPeer, int nId, LONGLONG nStart,
               LONGLONG nEnd) {
  stages[0].ms.push_back(TicksToMs(nStart, probe.nSent));
  LONGLONG nAnswered = probe.nSent;
  if (pPeer) {
    while (pPeer->sent[nId].load() == 0)
      YieldProcessor();  // the reply may be read before the peer has noted when it went
    nAnswered = pPeer->sent[nId];
    stages[1].ms.push_back(TicksToMs(probe.nSent, pPeer->got[nId]));
    stages[2].ms.push_back(TicksToMs(pPeer->got[nId], nAnswered));
  }
  stages[3].ms.push_back(TicksToMs(nAnswered, probe.nNotified));
  stages[4].ms.push_back(TicksToMs(probe.nNotified, probe.nReplied));
  stages[5].ms.push_back(TicksToMs(probe.nReplied, probe.nWoken));
  stages[6].ms.push_back(TicksToMs(probe.nWoken, nEnd));
}

// Milliseconds of each request; false when one fails.
bool RunRequests(CKrnSocket& socket, const Options& options, const KrnRequestStages& probe, PeerStamps* pPeer,
                 std::vector<double>& total, std::vector<Stage>& stages) {
  const int32_t nCode = options.nPort ? 201001 : 0;  // the practice server answers version checks
  std::vector<uint8_t> payload(100, 7);
  for (int i = 1; i <= options.nCount; ++i) {
    KrnTransportHeader header{static_cast<int32_t>(socket.GetSocket()), 0, 1, 0, 0, 0};
    KrnMessage message{}, reply{};
    std::memcpy(message.header + 4, &nCode, 4);
    message.nLength = static_cast<int32_t>(payload.size());
    message.pPayload = payload.data();
    int nTimedOut = 0;
    LONGLONG nStart = PerformanceCounter();
    if (!socket.Request(&header, &message, &reply, &nTimedOut, 10000, 0, 0, 1, nullptr, 0)) {
      std::fprintf(stderr, "request %d failed (timed out: %d)\n", i, nTimedOut);
      return false;
    }
    LONGLONG nEnd = PerformanceCounter();
    FreeMessagePayload(&reply);
    total.push_back(TicksToMs(nStart, nEnd));
    if (options.bStages) AddStages(stages, probe, pPeer, i, nStart, nEnd);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  StartWinsockForTests();
  const Options options = ParseOptions(argc, argv);
  PeerStamps stamps(options.nCount);
  std::unique_ptr<CTestServer> server;
  if (!options.nPort) server = std::make_unique<CTestServer>([&](CTestConnection& c) { AnswerWithStamps(c, stamps); });
  const int nPort = options.nPort ? options.nPort : server->Port();
  CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
  KrnRequestStages probe;
  if (options.bStages) socket.SetStageProbe(&probe);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread receives the socket's events
  if (!socket.Open("127.0.0.1", nPort, 10, nullptr, GetCurrentThreadId(), 0, kGameHello, kGameHelloLength, 10000)) {
    std::fprintf(stderr, "cannot connect to the peer\n");
    return 1;
  }
  std::vector<double> total;
  std::vector<Stage> stages = StageList(options.nPort != 0);
  if (!RunRequests(socket, options, probe, options.nPort ? nullptr : &stamps, total, stages)) return 1;
  long nNotifications = probe.nReadNotifications;
  socket.Close();
  std::printf("synchronous request round trip over %zu requests (ms): p50 %.3f, p90 %.3f, p99 %.3f, max %.3f\n",
              total.size(), Percentile(total, 0.5), Percentile(total, 0.9), Percentile(total, 0.99),
              *std::max_element(total.begin(), total.end()));
  if (options.bStages) PrintStages(stages, total, static_cast<double>(nNotifications) / options.nCount);
  if (options.bCalls) MeasureCallCosts();
  return 0;
}
