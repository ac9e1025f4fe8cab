/*
 * Drives CKrnSocket against a local CTestServer whose script plays the peer: it reads the hello,
 * reads framed messages, and sends replies, notifications or raw bytes. The socket posts its net
 * events to the test thread, where the tests take them with NextNetEvent and release them with
 * FreeNetEvent. Request sends one message and, when a reply is wanted, waits for the reply with
 * its id, a time-out or a close. Several tests use events and short sleeps to order the server's
 * sends against the client's waits, so late replies, closes and protocol errors arrive at chosen
 * moments.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "net/game_hello.h"
#include "net/win/krn_socket.h"
#include "net/win/krn_win_support.h"
#include "tests/net/win/test_peer.h"

namespace {

class KrnSocketTest : public ::testing::Test {
 protected:
  // Winsock must be started once before the suite makes any socket.
  static void SetUpTestSuite() { StartWinsockForTests(); }

  // A thread has no message queue until it calls a message function. Peeking once creates the
  // queue, so events posted here before the first NextNetEvent are kept.
  void SetUp() override {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread receives the events
  }

  // The game's settings: AES-128, checksum on, chunks of 4000 bytes.
  CKrnSocket m_socket{kTestKey, 128, 0x100, 0, 1, 4000};

  // Passes this thread's id so the socket's events are posted here, along with the game hello that
  // the server reads first.
  int Open(int nPort) {
    return m_socket.Open("127.0.0.1", nPort, 10, nullptr, GetCurrentThreadId(), 0, kGameHello, kGameHelloLength, 10000);
  }

  int Request(int nCode, const std::vector<uint8_t>& payload, bool bWait, KrnMessage* pReply, int* pTimedOut,
              int nTimeoutMs = 10000) {
    // The third field marks whether a reply is wanted; the server scripts read it back as
    // nReplyWanted.
    KrnTransportHeader header{static_cast<int32_t>(m_socket.GetSocket()), 0, bWait ? 1 : 0, 0, 0, 0};
    KrnMessage message{};
    // The code goes into message-header bytes 4 to 7, the same bytes MessageCode reads on the
    // reply.
    std::memcpy(message.header + 4, &nCode, 4);
    message.nLength = static_cast<int32_t>(payload.size());
    message.pPayload = const_cast<uint8_t*>(payload.data());
    // Returns 1 when the request was sent and, if a reply was wanted, answered; 0 otherwise.
    // nTimedOut is 1 when a wait ended without a reply, including when Close ended it.
    return m_socket.Request(&header, &message, pReply, pTimedOut, nTimeoutMs, 0, 0, 1, nullptr, 0);
  }
};

std::vector<uint8_t> Reversed(std::vector<uint8_t> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// Answers every request that wants a reply with its payload reversed.
void EchoScript(CTestConnection& c, std::string* pHello) {
  *pHello = c.ReadHello();
  KrnTransportHeader header;
  std::vector<uint8_t> payload;
  int nCode;
  // Runs until the connection closes. Each reply keeps the request's id and adds 1 to its code, so
  // 0x501 comes back as 0x502.
  while (c.ReadMessage(header, payload, nCode))
    if (header.nReplyWanted) c.SendMessage(kKrnRecordTypeReply, header.nMessageId, nCode + 1, Reversed(payload));
}

}  // namespace

// Payloads of 1, 200 and 9000 bytes make the round trip. After Close the connection id is 0 and
// the socket invalid, and a second Open gets a larger connection id.
TEST_F(KrnSocketTest, HelloAndSynchronousRequests) {
  std::string hello;
  CTestServer server([&](CTestConnection& c) { EchoScript(c, &hello); });
  ASSERT_EQ(Open(server.Port()), 1);
  int nId = m_socket.GetConnectionId();
  EXPECT_GT(nId, 0);
  EXPECT_EQ(m_socket.IsConnected(), 1);

  for (size_t n : {1u, 200u, 9000u}) {  // 9000 bytes go out and come back in fragments
    std::vector<uint8_t> payload(n);
    for (size_t i = 0; i < n; ++i) payload[i] = static_cast<uint8_t>(i * 7);
    KrnMessage reply{};
    int nTimedOut = -1;
    ASSERT_EQ(Request(0x501, payload, true, &reply, &nTimedOut), 1) << n;
    EXPECT_EQ(nTimedOut, 0);
    EXPECT_EQ(MessageCode(reply), 0x502);
    ASSERT_EQ(reply.nLength, static_cast<int>(n));
    EXPECT_EQ(std::vector<uint8_t>(reply.pPayload, reply.pPayload + n), Reversed(payload));
    FreeMessagePayload(&reply);
  }
  m_socket.Close();
  EXPECT_EQ(m_socket.GetConnectionId(), 0);
  EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
  server.Join();
  // The server first sees a 4-byte little-endian length word of 0x15, then the hello bytes.
  EXPECT_EQ(hello, std::string("\x15\0\0\0", 4) + std::string(kGameHello, kGameHelloLength));

  CTestServer again([&](CTestConnection& c) { EchoScript(c, &hello); });
  ASSERT_EQ(Open(again.Port()), 1);
  EXPECT_GT(m_socket.GetConnectionId(), nId);
  m_socket.Close();
}

TEST_F(KrnSocketTest, OpenWithNothingListeningFails) {
  // Binding to port 0 lets the system choose a free port. Reading it back and closing the socket
  // leaves a port where nothing listens.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int nSize = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &nSize);
  closesocket(probe);  // a port where nothing listens
  // Open returns 0 and leaves neither a socket nor a connection id behind.
  EXPECT_EQ(m_socket.Open("127.0.0.1", ntohs(address.sin_port), 2, nullptr, GetCurrentThreadId(), 0, kGameHello,
                          kGameHelloLength, 1000),
            0);
  EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
  EXPECT_EQ(m_socket.GetConnectionId(), 0);
}

TEST_F(KrnSocketTest, TimedOutRequestNeverTakesALateReply) {
  HANDLE hFirstSeen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE hLateSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Request 1 waits only 100 ms and times out. The server sends the late reply to request 1 just
  // before request 2's own reply, and request 2 must take only the reply with its own id.
  CTestServer server([&](CTestConnection& c) {
    c.ReadHello();
    KrnTransportHeader header;
    std::vector<uint8_t> payload;
    int nCode;
    c.ReadMessage(header, payload, nCode);  // request 1: answered too late
    SetEvent(hFirstSeen);
    c.ReadMessage(header, payload, nCode);  // request 2
    // The script takes the ids of successive requests to differ by 1, so this id is the one
    // request 1 used.
    c.SendMessage(kKrnRecordTypeReply, header.nMessageId - 1, 0x111, {1});
    c.SendMessage(kKrnRecordTypeReply, header.nMessageId, 0x222, {2});
    SetEvent(hLateSent);
    ReadUntilClosed(c);
  });
  ASSERT_EQ(Open(server.Port()), 1);
  int nTimedOut = 0;
  KrnMessage reply{};
  EXPECT_EQ(Request(1, {9}, true, &reply, &nTimedOut, 100), 0);
  EXPECT_EQ(nTimedOut, 1);
  ASSERT_TRUE(Signalled(hFirstSeen));
  ASSERT_EQ(Request(2, {9}, true, &reply, &nTimedOut), 1);
  EXPECT_EQ(MessageCode(reply), 0x222);
  FreeMessagePayload(&reply);
  EXPECT_TRUE(Signalled(hLateSent));
  m_socket.Close();
  CloseHandle(hFirstSeen);
  CloseHandle(hLateSent);
}

// The late reply lands in the slot and signals while nobody waits; the next request must
// not take that signal (or the old reply) for its own answer.
TEST_F(KrnSocketTest, LateReplyBetweenRequestsIsNotTakenByTheNext) {
  HANDLE hLateSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE hSecondMayAnswer = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The server holds its late reply until request 1 has timed out, then sends it before reading
  // request 2, so the reply reaches the socket while nobody waits.
  CTestServer server([&](CTestConnection& c) {
    c.ReadHello();
    KrnTransportHeader header;
    std::vector<uint8_t> payload;
    int nCode;
    c.ReadMessage(header, payload, nCode);  // request 1: answered after its time-out
    // If the signal never comes, the server ends without answering.
    if (!Signalled(hSecondMayAnswer)) return;
    c.SendMessage(kKrnRecordTypeReply, header.nMessageId, 0x111, {1});
    SetEvent(hLateSent);
    c.ReadMessage(header, payload, nCode);  // request 2
    Sleep(50);                              // the request is already waiting on the signal the late reply left
    c.SendMessage(kKrnRecordTypeReply, header.nMessageId, 0x222, {2});
    ReadUntilClosed(c);
  });
  ASSERT_EQ(Open(server.Port()), 1);
  int nTimedOut = 0;
  KrnMessage reply{};
  EXPECT_EQ(Request(1, {9}, true, &reply, &nTimedOut, 100), 0);
  EXPECT_EQ(nTimedOut, 1);
  // A rise in ReceivedBytes is the only outward sign that the worker has read the late reply.
  long nBefore = m_socket.ReceivedBytes();
  SetEvent(hSecondMayAnswer);
  ASSERT_TRUE(Signalled(hLateSent));
  const DWORD nStart = GetTickCount();
  while (m_socket.ReceivedBytes() == nBefore && GetTickCount() - nStart < kTestWaitMs)
    Sleep(1);  // the worker has read the late reply
  ASSERT_NE(m_socket.ReceivedBytes(), nBefore);
  Sleep(50);  // and put it into the slot (nothing shows that it has)
  // Request 2 must wait for its own reply, code 0x222 with payload byte 2, and not take the 0x111
  // left behind.
  ASSERT_EQ(Request(2, {9}, true, &reply, &nTimedOut), 1);
  EXPECT_EQ(nTimedOut, 0);
  EXPECT_EQ(MessageCode(reply), 0x222);
  ASSERT_EQ(reply.nLength, 1);
  EXPECT_EQ(reply.pPayload[0], 2);
  FreeMessagePayload(&reply);
  m_socket.Close();
  CloseHandle(hLateSent);
  CloseHandle(hSecondMayAnswer);
}

TEST_F(KrnSocketTest, AsynchronousRequestAndAThousandNotificationsInOrder) {
  // The asynchronous request returns 1 at once with nTimedOut 0. The server then sends 1000
  // notifications with ids 1 to 1000, codes 0x9000 + i and i % 50 bytes, which must come out of
  // NextNetEvent in that order.
  CTestServer server([&](CTestConnection& c) {
    c.ReadHello();
    KrnTransportHeader header;
    std::vector<uint8_t> payload;
    int nCode;
    if (!c.ReadMessage(header, payload, nCode) || header.nReplyWanted) return;
    for (int i = 0; i < 1000; ++i)
      c.SendMessage(kKrnRecordTypeMessage, i + 1, 0x9000 + i, std::vector<uint8_t>(i % 50, 1));
    ReadUntilClosed(c);
  });
  ASSERT_EQ(Open(server.Port()), 1);
  int nTimedOut = -1;
  EXPECT_EQ(Request(0x700, {1, 2, 3}, false, nullptr, &nTimedOut), 1);
  EXPECT_EQ(nTimedOut, 0);
  for (int i = 0; i < 1000; ++i) {
    KrnTransportHeader* pHeader = nullptr;
    KrnMessage* pMessage = nullptr;
    ASSERT_TRUE(NextNetEvent(pHeader, pMessage)) << i;
    EXPECT_EQ(MessageCode(*pMessage), 0x9000 + i);
    EXPECT_EQ(pMessage->nLength, i % 50);
    EXPECT_EQ(pHeader->nConnectionId, m_socket.GetConnectionId());
    // Every 50th notification is empty and must carry a null payload pointer.
    EXPECT_EQ(pMessage->pPayload == nullptr, i % 50 == 0);
    FreeNetEvent(pHeader, pMessage);
  }
  m_socket.Close();
}

TEST_F(KrnSocketTest, CloseFromAnotherThreadWakesAWaitingRequest) {
  HANDLE hRequestSeen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CTestServer server([&](CTestConnection& c) {
    c.ReadHello();
    KrnTransportHeader header;
    std::vector<uint8_t> payload;
    int nCode;
    c.ReadMessage(header, payload, nCode);
    SetEvent(hRequestSeen);
    ReadUntilClosed(c);
  });
  ASSERT_EQ(Open(server.Port()), 1);
  int nResult = -1, nTimedOut = -1;
  // The request runs on another thread with an INFINITE wait. Close from this thread must end it
  // with result 0 and nTimedOut 1.
  std::thread requester([&] { nResult = Request(3, {3}, true, nullptr, &nTimedOut, INFINITE); });
  EXPECT_TRUE(Signalled(hRequestSeen));
  m_socket.Close();  // the request waits with no time-out: only the close can end it
  requester.join();
  EXPECT_EQ(nResult, 0);
  EXPECT_EQ(nTimedOut, 1);
  CloseHandle(hRequestSeen);
}

// A server that closes the link ends a request waiting for its reply at once (no reply can
// come), unless the reply came first; the socket then says the link is down.
TEST_F(KrnSocketTest, ServerCloseEndsAWaitingRequestAfterAnyReplyThatCameFirst) {
  for (const bool replyFirst : {false, true}) {
    // With replyFirst false the server reads the request and closes, so the wait ends with 0. With
    // it true the reply arrives before the close, and the request returns 1 with code 3 + 1.
    CTestServer server([&](CTestConnection& c) {
      c.ReadHello();
      KrnTransportHeader header;
      std::vector<uint8_t> payload;
      int nCode;
      if (c.ReadMessage(header, payload, nCode) && replyFirst)
        c.SendMessage(kKrnRecordTypeReply, header.nMessageId, nCode + 1, payload);
    });
    ASSERT_EQ(Open(server.Port()), 1);
    EXPECT_EQ(m_socket.IsLinkDown(), 0);
    KrnMessage reply{};
    int nTimedOut = -1;
    EXPECT_EQ(Request(3, {7}, true, &reply, &nTimedOut, INFINITE), replyFirst ? 1 : 0) << replyFirst;
    if (replyFirst) EXPECT_EQ(MessageCode(reply), 4);
    FreeMessagePayload(&reply);
    KrnTransportHeader* pHeader = nullptr;
    KrnMessage* pMessage = nullptr;
    // Either way a link event follows, with code 1 for a close.
    ASSERT_TRUE(NextNetEvent(pHeader, pMessage));
    EXPECT_EQ(MessageCode(*pMessage), 1) << "the link event closed";
    FreeNetEvent(pHeader, pMessage);
    // IsLinkDown stays 1 until Close resets it, and requests made in the meantime return 0 without
    // waiting.
    EXPECT_EQ(m_socket.IsLinkDown(), 1);
    EXPECT_EQ(Request(3, {7}, true, nullptr, &nTimedOut, INFINITE), 0) << "a later request waits for nothing";
    m_socket.Close();
    EXPECT_EQ(m_socket.IsLinkDown(), 0);
    while (NextNetEvent(pHeader, pMessage, 50)) FreeNetEvent(pHeader, pMessage);  // of this connection
  }
}

TEST_F(KrnSocketTest, ServerCloseAndProtocolErrorsAreLinkEvents) {
  // The server keeps the connection open until the test has seen the link event.
  HANDLE hSeen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Blocks the script until hSeen is set, so the server's close cannot overtake the link event the
  // test is waiting for.
  auto holdOpen = [hSeen](CTestConnection&) { Signalled(hSeen); };
  struct Case {
    const char* name;
    std::function<void(CTestConnection&)> script;
    // The expected link event code: 1 when the server closes, 2 for a protocol error.
    int nCode;
  } cases[] = {
      {"server closes", [](CTestConnection& c) { c.ReadHello(); }, 1},
      {"length word 0",
       [&](CTestConnection& c) {
         c.ReadHello();
         c.SendBytes(std::string("\0\0\0\0\1", 5));
         holdOpen(c);
       },
       2},
      // The bad record and the close can arrive in one read: the error still comes first.
      {"length word 0, then close at once",
       [](CTestConnection& c) {
         c.ReadHello();
         c.SendBytes(std::string("\0\0\0\0\1", 5));
       },
       2},
      {"bad checksum",
       [&](CTestConnection& c) {
         c.ReadHello();
         std::string record(64, '\0');
         record[0] = 60;  // n: a 4-byte chunk
         record[4] = 1;
         record[12] = 1;  // checksum present, and wrong
         record[28] = 1;
         record[32] = 1;
         // Data length 4 = 60 - 56, so framing, type, id and fragment are all valid and only the
         // checksum fails.
         record[56] = 4;
         c.SendBytes(record);
         holdOpen(c);
       },
       2},
      {"reply nobody asked for",
       [&](CTestConnection& c) {
         c.ReadHello();
         c.SendMessage(kKrnRecordTypeReply, 1, 5, {1});
         holdOpen(c);
       },
       2},
  };
  for (const Case& c : cases) {
    // Reset for each case, so this case's holdOpen waits for this case's signal.
    ResetEvent(hSeen);
    CTestServer server(c.script);
    ASSERT_EQ(Open(server.Port()), 1) << c.name;
    KrnTransportHeader* pHeader = nullptr;
    KrnMessage* pMessage = nullptr;
    ASSERT_TRUE(NextNetEvent(pHeader, pMessage)) << c.name;
    EXPECT_EQ(MessageCode(*pMessage), c.nCode) << c.name;
    // Link events carry no payload and the connection id of the link that ended.
    EXPECT_EQ(pMessage->nLength, 0);
    EXPECT_EQ(pHeader->nConnectionId, m_socket.GetConnectionId()) << c.name;
    FreeNetEvent(pHeader, pMessage);
    SetEvent(hSeen);
    m_socket.Close();
    // Drain what else arrived for this connection.
    while (NextNetEvent(pHeader, pMessage, 50)) FreeNetEvent(pHeader, pMessage);
  }
  CloseHandle(hSeen);
}

TEST_F(KrnSocketTest, ReplyDeliveredOneByteAtATime) {
  // The true passed to SendMessage makes this reply arrive a byte at a time. The worker must
  // reassemble it across many reads before the waiting request gets all 300 bytes.
  CTestServer server([&](CTestConnection& c) {
    c.ReadHello();
    KrnTransportHeader header;
    std::vector<uint8_t> payload;
    int nCode;
    while (c.ReadMessage(header, payload, nCode))
      c.SendMessage(kKrnRecordTypeReply, header.nMessageId, 0x77, std::vector<uint8_t>(300, 0xAB), true);
  });
  ASSERT_EQ(Open(server.Port()), 1);
  KrnMessage reply{};
  int nTimedOut = -1;
  ASSERT_EQ(Request(4, {4}, true, &reply, &nTimedOut), 1);
  EXPECT_EQ(reply.nLength, 300);
  EXPECT_EQ(reply.pPayload[299], 0xAB);
  FreeMessagePayload(&reply);
  m_socket.Close();
}

// A worker caught inside a handler does not hold Close for ever: Close gives up after its
// bounded waits, and the worker, once free, ends by itself.
TEST_F(KrnSocketTest, CloseGoesOnWhenTheWorkerDoesNotEnd) {
  // Overrides OnReadable so the worker's first call records its own thread handle, signals
  // hEntered and blocks on hGate for up to 30 s. Every later call returns 1 at once.
  class StuckSocket : public CKrnSocket {
   public:
    using CKrnSocket::CKrnSocket;
    HANDLE hEntered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hGate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hWorker = nullptr;

   protected:
    int OnReadable() override  // the worker's first look at the socket never returns until let go
    {
      if (!hWorker) {
        // GetCurrentThread returns a pseudo-handle, so it is duplicated into a real handle with
        // SYNCHRONIZE that the test can wait on for the worker's exit.
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &hWorker, SYNCHRONIZE, FALSE, 0);
        SetEvent(hEntered);
        WaitForSingleObject(hGate, 30000);
      }
      return 1;
    }
  } socket{kTestKey, 128, 0x100, 0, 1, 4000};
  CTestServer server([](CTestConnection& c) { c.ReadHello(); });
  ASSERT_EQ(socket.Open("127.0.0.1", server.Port(), 10, nullptr, GetCurrentThreadId(), 0, kGameHello, kGameHelloLength,
                        10000),
            1);
  ASSERT_EQ(WaitForSingleObject(socket.hEntered, 10000), WAIT_OBJECT_0);
  std::atomic<bool> bClosed{false};
  // Close runs on its own thread so the test can see whether it returns while the worker is still
  // blocked.
  std::thread closer([&] {
    socket.Close();
    bClosed = true;
  });
  for (int i = 0; i < 1000 && !bClosed; ++i)  // 10 s, well past Close's bounds
    Sleep(10);
  const bool bReturned = bClosed;
  // Opening the gate lets the worker leave OnReadable, after which it must end on its own.
  SetEvent(socket.hGate);
  closer.join();
  EXPECT_TRUE(bReturned) << "Close waited for the worker without limit";
  EXPECT_EQ(WaitForSingleObject(socket.hWorker, 10000), WAIT_OBJECT_0) << "the freed worker did not end";
  server.Join();
  for (HANDLE h : {socket.hEntered, socket.hGate, socket.hWorker}) CloseHandle(h);
}
