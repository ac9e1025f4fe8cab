// Connects through real proxy servers started by run_with_real_proxies.sh (their ports
// come in environment variables) to a loopback target, then hands the socket to the
// connection and exchanges one request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/game_hello.h"
#include "net/win/krn_socket.h"
#include "net/win/krn_win_support.h"
#include "net/win/proxy_socket.h"
#include "tests/net/win/test_peer.h"
#include "tests/support/test_files.h"

namespace {

using test_support::Env;

// Starts Winsock once for the suite; RoundTrip holds the shared path of the success tests.
class RealProxyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartWinsockForTests(); }

  // One request through the proxy; the target answers with the code plus one.
  void RoundTrip(int nType, const std::string& proxyPort, const char* pUser, const char* pPassword) {
    // An empty port means the environment variable is unset. The test then fails with a pointer to
    // the script instead of going on with port 0 from atoi.
    ASSERT_FALSE(proxyPort.empty()) << "run through run_with_real_proxies.sh";
    std::string hello;
    CTestServer target([&](CTestConnection& c) {
      hello = c.ReadHello();
      AnswerUntilClosed(c, 1);
    });
    CProxyConnector connector;
    // The target is on loopback, so the connector passes an address and never a name.
    ASSERT_EQ(connector.ConnectAndWait("127.0.0.1", target.Port(), nType, "127.0.0.1", std::atoi(proxyPort.c_str()),
                                       pUser, pPassword, 10),
              1);
    CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
    ASSERT_EQ(socket.Attach(connector.TakeSocket(), nullptr, GetCurrentThreadId(), 0, kGameHello, kGameHelloLength,
                            10000, nullptr, 0, 5),
              1);
    // 5000 bytes of payload go out, and the reply must carry a 5000-byte body back.
    std::vector<uint8_t> payload(5000, 0x3C);
    KrnTransportHeader header{0, 0, 1, 0, 0, 0};
    KrnMessage message{}, reply{};
    int nCode = 0x10, nTimedOut = -1;
    std::memcpy(message.header + 4, &nCode, 4);
    message.nLength = static_cast<int32_t>(payload.size());
    message.pPayload = payload.data();
    EXPECT_EQ(socket.Request(&header, &message, &reply, &nTimedOut, 10000, 0, 0, 1, nullptr, 0), 1);
    // The request code 0x10 plus one.
    EXPECT_EQ(MessageCode(reply), 0x11);
    EXPECT_EQ(reply.nLength, 5000);
    FreeMessagePayload(&reply);
    socket.Close();
    target.Join();
    // Compared after Join, once the target thread has stored the hello; its first four bytes are
    // left out.
    EXPECT_EQ(hello.substr(4), std::string(kGameHello, kGameHelloLength));
  }
};

}  // namespace

// These tests run only under the script; without its variables, RoundTrip fails on the empty port.
TEST_F(RealProxyTest, DanteSocks4) { RoundTrip(kProxySocks4, Env("MJ_SOCKS_PORT"), nullptr, nullptr); }

TEST_F(RealProxyTest, DanteSocks5) { RoundTrip(kProxySocks5, Env("MJ_SOCKS_PORT"), nullptr, nullptr); }

TEST_F(RealProxyTest, DanteSocks5WithUser) {
  std::string user = Env("MJ_DANTE_USER"), password = Env("MJ_DANTE_PASSWORD");
  // Tests that need a SOCKS5 user are skipped when the script provides none.
  if (user.empty()) GTEST_SKIP() << "needs a SOCKS5 user (see run_with_real_proxies.sh)";
  RoundTrip(kProxySocks5, Env("MJ_SOCKS_AUTH_PORT"), user.c_str(), password.c_str());
}

TEST_F(RealProxyTest, DanteRefusesAWrongSocks5Password) {
  std::string user = Env("MJ_DANTE_USER");
  if (user.empty()) GTEST_SKIP() << "needs a SOCKS5 user (see run_with_real_proxies.sh)";
  CProxyConnector connector;
  // A wrong password must make ConnectAndWait return 0 within its 10-second limit.
  EXPECT_EQ(connector.ConnectAndWait("127.0.0.1", 9, kProxySocks5, "127.0.0.1",
                                     std::atoi(Env("MJ_SOCKS_AUTH_PORT").c_str()), user.c_str(), "wrong", 10),
            0);
}

TEST_F(RealProxyTest, DanteRefusesSocks5WithoutTheUser) {
  CProxyConnector connector;
  // Null user and password offer no credentials to the port that requires a user, which must also
  // fail.
  EXPECT_EQ(connector.ConnectAndWait("127.0.0.1", 9, kProxySocks5, "127.0.0.1",
                                     std::atoi(Env("MJ_SOCKS_AUTH_PORT").c_str()), nullptr, nullptr, 10),
            0);
}

TEST_F(RealProxyTest, TinyproxyHttpConnectWithBasicAuthorisation) {
  std::string user = Env("MJ_HTTP_USER"), password = Env("MJ_HTTP_PASSWORD");
  // Unset variables give empty credentials, not null ones.
  RoundTrip(kProxyHttp, Env("MJ_HTTP_PORT"), user.c_str(), password.c_str());
}

TEST_F(RealProxyTest, TinyproxyRefusesAWrongPassword) {
  // The wrong password must make the HTTP CONNECT fail and ConnectAndWait return 0.
  CProxyConnector connector;
  EXPECT_EQ(connector.ConnectAndWait("127.0.0.1", 9, kProxyHttp, "127.0.0.1", std::atoi(Env("MJ_HTTP_PORT").c_str()),
                                     "mjuser", "wrong", 10),
            0);
}
