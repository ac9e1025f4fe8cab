/*
 * Runs CProxyConnector against a local scripted server that plays the proxy byte for byte. The
 * same server then plays the target, so the handed-over socket can carry the game hello and one
 * request through CKrnSocket. Each success script reads exactly as many bytes as the client should
 * send, answers, and returns what it read for comparison. Failure scripts answer with refusals,
 * malformed replies or silence, and expect 0 with no socket left. Further tests check that a quit
 * arriving during the wait is posted again, that kProxyNone connects directly, and that a SOCKS4
 * bind hands its accepted connection to another socket without losing data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "net/game_hello.h"
#include "net/win/krn_socket.h"
#include "net/win/krn_win_support.h"
#include "net/win/proxy_socket.h"
#include "tests/net/win/test_peer.h"

namespace {

using Bytes = std::string;

// Returns an empty string when the peer closes before n bytes arrive, so a short read fails the
// comparison with the expected bytes.
Bytes ReadBytes(CTestConnection& c, int n) {
  Bytes out(static_cast<size_t>(n), '\0');
  return c.ReadExactly(&out[0], n) ? out : Bytes();
}

// Reads one byte at a time up to the blank line that ends the headers, so nothing after the
// request is consumed. It also stops at 4096 bytes or when the peer closes.
Bytes ReadHttpRequest(CTestConnection& c) {
  Bytes request;
  char ch;
  while (request.size() < 4096 && c.ReadExactly(&ch, 1)) {
    request += ch;
    if (request.size() >= 4 && request.compare(request.size() - 4, 4, "\r\n\r\n") == 0) break;
  }
  return request;
}

// After the handshake the proxy plays the target: it checks the hello and answers requests.
void ActAsTarget(CTestConnection& c, Bytes& hello) {
  // The hello is read on the same connection after the proxy's reply, so it shows that the
  // client's later bytes reach the target unchanged.
  hello = c.ReadHello();
  AnswerUntilClosed(c, 1);
}

class ProxySocketTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartWinsockForTests(); }
};

struct SuccessCase {
  const char* name;
  int nType;
  const char* pHost;
  const char* pUser;
  const char* pPassword;
  std::function<Bytes(CTestConnection&)> handshake;  // returns what the client sent
  Bytes expected;
};

// A SOCKS5 success reply: version, success, reserved, the given address type and address, then a
// two-byte port.
Bytes Socks5Reply(uint8_t nAddressType, const Bytes& address) {
  return Bytes("\x05\x00\x00", 3) + static_cast<char>(nAddressType) + address + Bytes("\x12\x34", 2);
}

}  // namespace

TEST_F(ProxySocketTest, HandshakesThenTheConnectionTakesOver) {
  const Bytes kTargetPort("\x57\x72", 2);  // 22386
  SuccessCase cases[] = {
      {"SOCKS4", kProxySocks4, "10.1.2.3", nullptr, nullptr,
       [](CTestConnection& c) {
         // 9 bytes: version, command, two port bytes, four address bytes, and the zero that ends
         // an empty user id.
         Bytes sent = ReadBytes(c, 9);
         c.SendBytes(Bytes("\x00\x5A\0\0\0\0\0\0", 8));
         return sent;
       },
       Bytes("\x04\x01", 2) + kTargetPort + Bytes("\x0A\x01\x02\x03\x00", 5)},
      {"SOCKS4A with a name only the proxy knows", kProxySocks4a, "game.invalid", nullptr, nullptr,
       [](CTestConnection& c) {
         Bytes sent = ReadBytes(c, 9 + 13);
         c.SendBytes(Bytes("\x00\x5A\0\0\0\0\0\0", 8));
         return sent;
       },
       Bytes("\x04\x01", 2) + kTargetPort + Bytes("\0\0\0\x01\0game.invalid\0", 18)},
      {"SOCKS5 without authentication, IPv6 reply", kProxySocks5, "10.1.2.3", nullptr, nullptr,
       [](CTestConnection& c) {
         // A 3-byte greeting offering only "no authentication", then a 10-byte connect request: 4
         // fixed bytes, 4 address bytes and 2 port bytes.
         Bytes sent = ReadBytes(c, 3);
         c.SendBytes(Bytes("\x05\x00", 2));
         sent += ReadBytes(c, 10);
         // Address type 4 carries 16 bytes, so the client must skip all of them before the hello
         // goes out.
         c.SendBytes(Socks5Reply(4, Bytes(16, '\x01')));
         return sent;
       },
       Bytes("\x05\x01\x00\x05\x01\x00\x01\x0A\x01\x02\x03", 11) + kTargetPort},
      {"SOCKS5 with user name and password, name reply", kProxySocks5, "10.1.2.3", "user", "secret",
       [](CTestConnection& c) {
         // With a user, the greeting offers two methods, so it is 4 bytes. The sub-negotiation is
         // 13 bytes: version, length, 4 bytes of user, length, 6 bytes of secret. In total, 4 + 13
         // + 8 make the 25 bytes expected before the port.
         Bytes sent = ReadBytes(c, 4);
         c.SendBytes(Bytes("\x05\x02", 2));
         sent += ReadBytes(c, 13);
         c.SendBytes(Bytes("\x01\x00", 2));
         sent += ReadBytes(c, 10);
         // Type 3 is a name preceded by its length byte, 5 for "proxy".
         c.SendBytes(Socks5Reply(3, Bytes("\x05proxy", 6)));
         return sent;
       },
       Bytes("\x05\x02\x02\x00\x01\x04user\x06secret\x05\x01\x00\x01\x0A\x01\x02\x03", 25) + kTargetPort},
      {"HTTP CONNECT with Basic authorisation", kProxyHttp, "10.1.2.3", "user", "secret",
       [](CTestConnection& c) {
         // Only the request up to its blank line is consumed. The expected text carries the same
         // Basic credentials in both Authorization and Proxy-Authorization.
         Bytes sent = ReadHttpRequest(c);
         c.SendBytes("HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n");
         return sent;
       },
       "CONNECT 10.1.2.3:22386 HTTP/1.1\r\nHost: 10.1.2.3:22386\r\n"
       "Authorization: Basic dXNlcjpzZWNyZXQ=\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n"},
  };
  // Each case gets its own server, connector and socket. The server thread writes sent and hello,
  // and they are read only after proxy.Join().
  for (const SuccessCase& c : cases) {
    Bytes sent, hello;
    CTestServer proxy([&](CTestConnection& connection) {
      sent = c.handshake(connection);
      ActAsTarget(connection, hello);
    });
    CProxyConnector connector;
    ASSERT_EQ(connector.ConnectAndWait(c.pHost, 22386, c.nType, "127.0.0.1", proxy.Port(), c.pUser, c.pPassword, 10), 1)
        << c.name;
    CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
    // TakeSocket moves the connected handle into the connection, which then sends the game hello
    // itself.
    ASSERT_EQ(socket.Attach(connector.TakeSocket(), nullptr, GetCurrentThreadId(), 0, kGameHello, kGameHelloLength,
                            10000, nullptr, 0, 5),
              1)
        << c.name;
    KrnTransportHeader header{static_cast<int32_t>(socket.GetSocket()), 0, 1, 0, 0, 0};
    KrnMessage message{}, reply{};
    int nCode = 0x42, nTimedOut = -1;
    // The target answers with the code plus 1, so 0x42 must come back as 0x43.
    std::memcpy(message.header + 4, &nCode, 4);
    EXPECT_EQ(socket.Request(&header, &message, &reply, &nTimedOut, 10000, 0, 0, 1, nullptr, 0), 1) << c.name;
    EXPECT_EQ(MessageCode(reply), 0x43) << c.name;
    FreeMessagePayload(&reply);
    socket.Close();
    connector.Close();  // the handed-over socket is not closed a second time
    // Joining first guarantees the server thread has finished writing sent and hello.
    proxy.Join();
    EXPECT_EQ(sent, c.expected) << c.name;
    // The first four bytes the target read are left out; the rest must equal the game hello.
    EXPECT_EQ(hello.substr(4), Bytes(kGameHello, kGameHelloLength)) << c.name;
  }
}

TEST_F(ProxySocketTest, RefusalsAndSilentProxiesFail) {
  struct Case {
    const char* name;
    int nType;
    std::function<void(CTestConnection&)> script;
    // The limit in seconds passed to ConnectAndWait.
    int nSeconds;
  } cases[] = {
      {"SOCKS4 request rejected", kProxySocks4,
       [](CTestConnection& c) {
         ReadBytes(c, 9);
         // 0x5B replaces the 0x5A of the success replies.
         c.SendBytes(Bytes("\x00\x5B\0\0\0\0\0\0", 8));
       },
       10},
      {"SOCKS5 no acceptable method", kProxySocks5,
       [](CTestConnection& c) {
         ReadBytes(c, 3);
         // 0xFF as the chosen method means none of the offered methods was accepted.
         c.SendBytes(Bytes("\x05\xFF", 2));
       },
       10},
      {"SOCKS5 unknown address type", kProxySocks5,
       [](CTestConnection& c) {
         ReadBytes(c, 3);
         c.SendBytes(Bytes("\x05\x00", 2));
         ReadBytes(c, 10);
         // Address type 7 is not defined by SOCKS5, so the reply cannot be parsed.
         c.SendBytes(Bytes("\x05\x00\x00\x07\x00", 5));
       },
       10},
      {"HTTP 407", kProxyHttp,
       [](CTestConnection& c) {
         ReadHttpRequest(c);
         c.SendBytes("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
       },
       10},
      {"proxy closes at once", kProxySocks5, [](CTestConnection&) {}, 10},
      {"proxy never answers", kProxySocks5,
       [](CTestConnection& c) {
         ReadBytes(c, 3);
         // The server stays silent for 3 s while the connector allows only 1 s, so the failure
         // comes from the connector's own limit.
         Sleep(3000);
       },
       1},
  };
  for (const Case& c : cases) {
    CTestServer proxy(c.script);
    CProxyConnector connector;
    EXPECT_EQ(
        connector.ConnectAndWait("10.1.2.3", 80, c.nType, "127.0.0.1", proxy.Port(), nullptr, nullptr, c.nSeconds), 0)
        << c.name;
    // A failed connect must leave no socket behind.
    EXPECT_EQ(connector.m_hSocket, INVALID_SOCKET) << c.name;
  }
}

TEST_F(ProxySocketTest, Socks4CannotPassAName) {
  CProxyConnector connector;
  // SOCKS4 has room only for an IPv4 address, so the test expects a name to fail.
  EXPECT_EQ(connector.ConnectAndWait("game.invalid", 80, kProxySocks4, "127.0.0.1", 9, nullptr, nullptr, 1), 0);
}

TEST_F(ProxySocketTest, QuitDuringTheWaitIsPostedAgain) {
  CTestServer proxy([](CTestConnection& c) {
    ReadBytes(c, 3);
    Sleep(2000);
  });
  // The quit is queued before the call. The connector's message wait takes it and returns 0, and
  // the test then expects WM_QUIT with code 7 back in the queue, so an outer message loop still
  // sees it.
  PostQuitMessage(7);
  CProxyConnector connector;
  EXPECT_EQ(connector.ConnectAndWait("10.1.2.3", 80, kProxySocks5, "127.0.0.1", proxy.Port(), nullptr, nullptr, 10), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(ProxySocketTest, TypeZeroConnectsDirectly) {
  Bytes hello;
  CTestServer target([&](CTestConnection& c) { hello = c.ReadHello(); });
  CProxyConnector connector;
  // With kProxyNone, the proxy host and port are null and 0, and the connector reaches the target
  // itself.
  ASSERT_EQ(connector.ConnectAndWait("127.0.0.1", target.Port(), kProxyNone, nullptr, 0, nullptr, nullptr, 10), 1);
  CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
  ASSERT_EQ(socket.Attach(connector.TakeSocket(), nullptr, GetCurrentThreadId(), 0, kGameHello, kGameHelloLength, 10000,
                          nullptr, 0, 5),
            1);
  target.Join();
  socket.Close();
  EXPECT_EQ(hello.substr(4), Bytes(kGameHello, kGameHelloLength));
}

namespace {

class BindSocket : public CProxySocket {
 public:
  // Kept exactly as the bind reply gives them, in network byte order, as the checks against htons
  // and inet_addr show.
  unsigned long nAddress = 0;
  unsigned short nPort = 0;
  int nBindReady = 0, nAccepted = 0, nFailed = 0;

 protected:
  void OnProxyFailed(int) override { ++nFailed; }
  void OnBindReady(unsigned long* pAddress, unsigned short* pPort) override {
    nAddress = *pAddress;
    nPort = *pPort;
    ++nBindReady;
  }
  void OnAccept(int) override { ++nAccepted; }
};

class ReceivingSocket : public CAsyncSocket {
 public:
  Bytes received;

 protected:
  // Appends whatever one Receive returns; it runs for each read notification dispatched while
  // messages are pumped.
  void OnReceive(int) override {
    char buffer[64];
    int n = Receive(buffer, sizeof buffer);
    if (n > 0) received.append(buffer, static_cast<size_t>(n));
  }
};

// Dispatches this thread's messages, which carry the asynchronous socket notifications, until
// done() holds or nMs pass. Returns false on timeout.
bool PumpUntil(const std::function<bool()>& done, DWORD nMs) {
  DWORD nStart = GetTickCount();
  while (!done()) {
    if (GetTickCount() - nStart > nMs) return false;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    Sleep(5);
  }
  return true;
}

}  // namespace

TEST_F(ProxySocketTest, Socks4BindHandsTheAcceptedConnectionOver) {
  Bytes sent;
  CTestServer proxy([&](CTestConnection& c) {
    // The bind request is 9 bytes like a connect, but with command 2, as the expected bytes show.
    sent = ReadBytes(c, 9);
    c.SendBytes(Bytes("\x00\x5A\x1F\x90\x0A\x00\x00\x07", 8));  // listening on 10.0.0.7:8080
    c.SendBytes(Bytes("\x00\x5A\0\0\0\0\0\0", 8));              // the peer has connected
    c.SendBytes("data");                                        // and speaks at once
    ReadUntilClosed(c);
  });
  BindSocket bind;
  ASSERT_TRUE(bind.Create());
  bind.SetProxy(kProxySocks4, "127.0.0.1", proxy.Port());
  // The given address appears in the request's four address bytes.
  ASSERT_TRUE(bind.ConnectForBind(inet_addr("10.1.2.3")));
  // Pumping drives the handshake: the first reply leads to OnBindReady and the second to OnAccept.
  ASSERT_TRUE(PumpUntil([&] { return bind.nAccepted || bind.nFailed; }, 10000));
  EXPECT_EQ(bind.nFailed, 0);
  EXPECT_EQ(bind.nBindReady, 1);
  EXPECT_EQ(bind.nPort, htons(8080));
  EXPECT_EQ(bind.nAddress, inet_addr("10.0.0.7"));

  ReceivingSocket connected;
  ASSERT_TRUE(bind.Accept(connected));
  EXPECT_EQ(bind.m_hSocket, INVALID_SOCKET);  // the handle moved: closing bind cannot close it
  bind.Close();
  // Notifications for the moved handle now go to connected, so pumping fills received.
  PumpUntil([&] { return connected.received.size() >= 4; }, 10000);
  EXPECT_EQ(connected.received, "data");  // nothing of it was taken by the handshake
  EXPECT_EQ(sent, Bytes("\x04\x02\0\0\x0A\x01\x02\x03\0", 9));
  connected.Close();
  proxy.Join();
}
