// Round-trip latency of synchronous requests on loopback (run under Wine): 2,000 requests
// of 100 bytes; prints p50 and p99. Without arguments an in-process peer (a Wine thread)
// answers; with a port, the practice server listening there (a native program, started with
// --key 4d4a323032366b65795f746573742121) answers version checks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "net/win/krn_socket.h"
#include "net/win/krn_win_support.h"
#include "tests/net/win/test_peer.h"

int main(int argc, char** argv)
{
    StartWinsockForTests();
    const int nExternalPort = argc > 1 ? std::atoi(argv[1]) : 0;
    const int32_t nCode = nExternalPort ? 201001 : 0;  // the practice server answers version checks
    std::unique_ptr<CTestServer> server;
    if (!nExternalPort)
        server = std::make_unique<CTestServer>([](CTestConnection& c) {
            c.ReadHello();
            BOOL bNoDelay = TRUE;
            setsockopt(c.Socket(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&bNoDelay), sizeof bNoDelay);
            AnswerUntilClosed(c, 0);
        });
    const int nPort = nExternalPort ? nExternalPort : server->Port();
    static const char kHello[] = "Hello! Quendaltrove.";
    CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread receives the socket's events
    if (!socket.Open("127.0.0.1", nPort, 10, nullptr, GetCurrentThreadId(), 0, kHello, sizeof kHello, 10000)) {
        std::fprintf(stderr, "cannot connect to the peer\n");
        return 1;
    }
    BOOL bNoDelay = TRUE;
    setsockopt(socket.GetSocket(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&bNoDelay), sizeof bNoDelay);
    std::vector<uint8_t> payload(100, 7);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        KrnTransportHeader header{static_cast<int32_t>(socket.GetSocket()), 0, 1, 0, 0, 0};
        KrnMessage message{}, reply{};
        std::memcpy(message.header + 4, &nCode, 4);
        message.nLength = static_cast<int32_t>(payload.size());
        message.pPayload = payload.data();
        int nTimedOut = 0;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        if (!socket.Request(&header, &message, &reply, &nTimedOut, 10000, 0, 0, 1, nullptr, 0)) {
            std::fprintf(stderr, "request %d failed (timed out: %d)\n", i, nTimedOut);
            return 1;
        }
        QueryPerformanceCounter(&end);
        FreeMessagePayload(&reply);
        samples.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
    }
    socket.Close();
    std::sort(samples.begin(), samples.end());
    std::printf("synchronous request round trip over %zu requests: p50 %.3f ms, p99 %.3f ms\n", samples.size(),
                samples[samples.size() / 2], samples[samples.size() * 99 / 100]);
    return 0;
}
