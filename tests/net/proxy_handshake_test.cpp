/*
 * Drives CProxyHandshake through SOCKS4, SOCKS4a, SOCKS5 and HTTP CONNECT exchanges without a
 * socket. Each test calls SetProxy, then Begin, which fills the first bytes to send and returns
 * false for a target the type cannot pass. The proxy's reply then goes through Receive, which
 * hands over no more than BytesWanted, so bytes after the reply stay unread, as the used counts
 * check. OnReceived returns kContinue while it needs more, kBindReady after a bind's first answer,
 * and kConnected, kAccepted or kFailed at the end. Any further bytes to send come back through its
 * output vector.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/proxy_handshake.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Status = CProxyHandshake::Status;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
std::string S(const Bytes& b) { return {b.begin(), b.end()}; }

// Lays the port out high byte first in memory, whatever the host's byte order. For example, 22386
// becomes 0x57, 0x72.
uint16_t NetPort(int port) {
  uint8_t p[2] = {uint8_t(port >> 8), uint8_t(port)};
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// The four bytes land in memory as a, b, c, d, the order they appear on the wire.
uint32_t NetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  uint8_t p[4] = {a, b, c, d};
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A target has either a name with address 0, or an address with an empty name.
KrnProxyTarget ByName(const std::string& name, int port) { return {0, NetPort(port), name}; }
KrnProxyTarget ByAddress(uint32_t address, int port) { return {address, NetPort(port), ""}; }

// Hands the proxy's bytes over as a socket would: never more than the handshake wants.
// Returns the last status and collects everything the handshake asked to send.
Status Receive(CProxyHandshake& h, const Bytes& reply, Bytes& sent, size_t* pUsed = nullptr) {
  Status status = Status::kContinue;
  size_t at = 0;
  // Stops when the reply is used up or the handshake wants nothing more.
  while (at < reply.size() && h.BytesWanted() > 0) {
    size_t n = std::min(h.BytesWanted(), reply.size() - at);
    Bytes toSend;
    status = h.OnReceived(&reply[at], n, toSend);
    sent.insert(sent.end(), toSend.begin(), toSend.end());
    at += n;
    // Any status other than continuing or bind-ready stops feeding, so the rest of reply stays
    // unread.
    if (status != Status::kContinue && status != Status::kBindReady) break;
  }
  if (pUsed) *pUsed = at;
  return status;
}

}  // namespace

TEST(ProxyHandshake, Socks4) {
  CProxyHandshake h;
  h.SetProxy(kProxySocks4, "", "", false);
  Bytes first, sent;
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByAddress(NetAddress(10, 1, 2, 3), 22386), first));
  // Version 4, command 1, port 0x57 0x72, the four address bytes, then an empty user id ending in
  // 0.
  EXPECT_EQ(first, (Bytes{4, 1, 0x57, 0x72, 10, 1, 2, 3, 0}));
  size_t used = 0;
  // The granted reply, then user data that must stay in the socket.
  EXPECT_EQ(Receive(h, {0, 90, 0, 0, 0, 0, 0, 0, 'u', 's', 'e', 'r'}, sent, &used), Status::kConnected);
  // Only the 8-byte reply is taken; "user" remains for the connection.
  EXPECT_EQ(used, 8u);
  EXPECT_FALSE(h.InProgress());

  // SOCKS4 has no field for a name, so a target without an address is refused.
  ASSERT_FALSE(h.Begin(kProxyOpConnect, ByName("example.org", 80), first));  // SOCKS4 cannot pass names
}

TEST(ProxyHandshake, Socks4aSendsTheNameOnlyWithoutAnAddress) {
  CProxyHandshake h;
  h.SetProxy(kProxySocks4a, "", "", false);
  Bytes first;
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByName("game.example", 80), first));
  EXPECT_EQ(first, (Bytes{4, 1, 0, 80, 0, 0, 0, 1, 0, 'g', 'a', 'm', 'e', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0}));
  KrnProxyTarget both = ByAddress(NetAddress(127, 0, 0, 1), 80);
  both.name = "localhost";
  ASSERT_TRUE(h.Begin(kProxyOpConnect, both, first));
  EXPECT_EQ(first, (Bytes{4, 1, 0, 80, 127, 0, 0, 1, 0}));
}

TEST(ProxyHandshake, Socks4Refusals) {
  // Refusal code 91, and a first byte of 4 instead of 0, both end in kFailed.
  for (Bytes reply : {Bytes{0, 91, 0, 0, 0, 0, 0, 0}, Bytes{4, 90, 0, 0, 0, 0, 0, 0}}) {
    CProxyHandshake h;
    h.SetProxy(kProxySocks4, "", "", false);
    Bytes first, sent;
    ASSERT_TRUE(h.Begin(kProxyOpConnect, ByAddress(NetAddress(1, 2, 3, 4), 1), first));
    EXPECT_EQ(Receive(h, reply, sent), Status::kFailed);
    EXPECT_FALSE(h.InProgress());
  }
}

TEST(ProxyHandshake, Socks4Bind) {
  CProxyHandshake h;
  h.SetProxy(kProxySocks4, "", "", false);
  Bytes first, sent;
  ASSERT_TRUE(h.Begin(kProxyOpBind, ByAddress(NetAddress(1, 2, 3, 4), 21), first));
  // Byte 1 is the command, 2 for a bind.
  EXPECT_EQ(first[1], 2);
  EXPECT_EQ(Receive(h, {0, 90, 0x12, 0x34, 9, 8, 7, 6}, sent), Status::kBindReady);
  EXPECT_EQ(h.BindAddress(), NetAddress(9, 8, 7, 6));
  EXPECT_EQ(h.BindPort(), NetPort(0x1234));
  // The second answer ends the handshake once the peer has connected.
  EXPECT_EQ(Receive(h, {0, 90, 0, 0, 0, 0, 0, 0}, sent), Status::kAccepted);
}

// A bind's two answers may carry any address type; the port ends each, the address is kept
// only when it is IPv4, and nothing past the second answer is taken.
TEST(ProxyHandshake, Socks5BindAnswersOfEveryAddressType) {
  struct Case {
    const char* name;
    Bytes ready, accepted;
    uint32_t address;
  } cases[] = {
      {"IPv4 twice", {5, 0, 0, 1, 9, 8, 7, 6, 0x12, 0x34}, {5, 0, 0, 1, 1, 1, 1, 1, 0, 1}, NetAddress(9, 8, 7, 6)},
      {"a one-letter name, then IPv6",
       {5, 0, 0, 3, 1, 'p', 0x12, 0x34},
       {5, 0, 0, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 1},
       0},
      {"an empty name, then a name", {5, 0, 0, 3, 0, 0x12, 0x34}, {5, 0, 0, 3, 2, 'a', 'b', 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProxyHandshake h;
    h.SetProxy(kProxySocks5, "", "", false);
    Bytes first, sent;
    ASSERT_TRUE(h.Begin(kProxyOpBind, ByAddress(NetAddress(1, 2, 3, 4), 21), first));
    // Method 0 is chosen, so the bind request follows with no authentication round.
    EXPECT_EQ(Receive(h, {5, 0}, sent), Status::kContinue);
    EXPECT_EQ(Receive(h, c.ready, sent), Status::kBindReady);
    EXPECT_EQ(h.BindAddress(), c.address);
    EXPECT_EQ(h.BindPort(), NetPort(0x1234));
    Bytes second = c.accepted;
    second.insert(second.end(), {'u', 's', 'e', 'r'});
    size_t used = 0;
    EXPECT_EQ(Receive(h, second, sent, &used), Status::kAccepted);
    // Taking exactly the answer's length leaves the appended "user" bytes unread, whatever the
    // address type.
    EXPECT_EQ(used, c.accepted.size());
  }
}

TEST(ProxyHandshake, Socks5WithoutCredentials) {
  CProxyHandshake h;
  h.SetProxy(kProxySocks5, "", "", false);
  Bytes first, sent;
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByName("ab.cd", 443), first));
  // With credentials off, only method 0 is offered.
  EXPECT_EQ(first, (Bytes{5, 1, 0}));
  EXPECT_EQ(Receive(h, {5, 0}, sent), Status::kContinue);
  // Address type 3, length 5, the name, then port 443 as 1, 187 (1 * 256 + 187).
  EXPECT_EQ(sent, (Bytes{5, 1, 0, 3, 5, 'a', 'b', '.', 'c', 'd', 1, 187}));
  EXPECT_EQ(Receive(h, {5, 0, 0, 1, 1, 2, 3, 4, 0, 80}, sent), Status::kConnected);
}

TEST(ProxyHandshake, Socks5Credentials) {
  // expectAuth is what should be sent after the method reply. auth is the proxy's answer to it,
  // left empty when no authentication round is reached.
  struct Case {
    const char* name;
    Bytes method;
    Bytes auth;
    Status end;
    Bytes expectAuth;
  } cases[] = {
      {"proxy picks user and password", {5, 2}, {1, 0}, Status::kConnected, {1, 2, 'm', 'e', 3, 'p', 'w', 'd'}},
      {"proxy picks none: credentials never sent", {5, 0}, {}, Status::kConnected, {}},
      {"authentication refused", {5, 2}, {1, 1}, Status::kFailed, {1, 2, 'm', 'e', 3, 'p', 'w', 'd'}},
      {"no acceptable method", {5, 0xFF}, {}, Status::kFailed, {}},
      {"wrong version", {4, 0}, {}, Status::kFailed, {}},
  };
  for (const Case& c : cases) {
    CProxyHandshake h;
    h.SetProxy(kProxySocks5, "me", "pwd", true);
    Bytes first, sent;
    ASSERT_TRUE(h.Begin(kProxyOpConnect, ByAddress(NetAddress(8, 8, 4, 4), 53), first));
    // With credentials on, methods 2 and 0 are both offered.
    EXPECT_EQ(first, (Bytes{5, 2, 2, 0}));
    Status status = Receive(h, c.method, sent);
    if (status == Status::kContinue && !c.auth.empty()) {
      EXPECT_EQ(sent, c.expectAuth) << c.name;
      sent.clear();
      status = Receive(h, c.auth, sent);
    }
    if (status == Status::kContinue) {
      // The connect request: address type 1, the four bytes, then port 0, 53.
      EXPECT_EQ(sent, (Bytes{5, 1, 0, 1, 8, 8, 4, 4, 0, 53})) << c.name;
      status = Receive(h, {5, 0, 0, 1, 0, 0, 0, 0, 0, 0}, sent);
    }
    EXPECT_EQ(status, c.end) << c.name;
  }
}

TEST(ProxyHandshake, Socks5NeedsCredentialsItDoesNotHave) {
  CProxyHandshake h;
  h.SetProxy(kProxySocks5, "", "", false);
  Bytes first, sent;
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByAddress(1, 80), first));
  // The proxy demands method 2, but no credentials were set, so the handshake fails.
  EXPECT_EQ(Receive(h, {5, 2}, sent), Status::kFailed);
}

// The reply length follows byte 3. Type 1 gives 4 + 4 + 2 = 10, a 20-byte name gives 4 + 1 + 20 +
// 2 = 27, and type 4 gives 4 + 16 + 2 = 22. An unknown type or a nonzero status fails after the
// 5-byte head.
TEST(ProxyHandshake, Socks5ReplyLengthFollowsTheAddressType) {
  struct Case {
    const char* name;
    Bytes head;
    size_t total;
    Status end;
  } cases[] = {
      {"IPv4", {5, 0, 0, 1, 0}, 10, Status::kConnected}, {"name of 20 bytes", {5, 0, 0, 3, 20}, 27, Status::kConnected},
      {"IPv6", {5, 0, 0, 4, 0}, 22, Status::kConnected}, {"unknown address type", {5, 0, 0, 9, 0}, 5, Status::kFailed},
      {"refused", {5, 5, 0, 1, 0}, 5, Status::kFailed},
  };
  for (const Case& c : cases) {
    CProxyHandshake h;
    h.SetProxy(kProxySocks5, "", "", false);
    Bytes first, sent;
    ASSERT_TRUE(h.Begin(kProxyOpConnect, ByAddress(1, 80), first));
    ASSERT_EQ(Receive(h, {5, 0}, sent), Status::kContinue);
    Bytes reply = c.head;
    // Three extra bytes check that reading stops exactly at total.
    reply.resize(c.total + 3, 0xAA);  // three bytes of user data after the reply
    size_t used = 0;
    EXPECT_EQ(Receive(h, reply, sent, &used), c.end) << c.name;
    EXPECT_EQ(used, c.total) << c.name;
  }
}

TEST(ProxyHandshake, HttpRequests) {
  CProxyHandshake h;
  h.SetProxy(kProxyHttp, "", "", false);
  Bytes first;
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByName("game.example", 22386), first));
  EXPECT_EQ(S(first), "CONNECT game.example:22386 HTTP/1.1\r\nHost: game.example:22386\r\n\r\n");

  // With authorisation on, both headers are sent even though the user name and password are empty.
  h.SetProxy(kProxyHttp, "", "", true);  // an empty user name still sends both headers
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByAddress(NetAddress(10, 0, 0, 1), 80), first));
  EXPECT_EQ(S(first),
            "CONNECT 10.0.0.1:80 HTTP/1.1\r\nHost: 10.0.0.1:80\r\n"
            "Authorization: Basic Og==\r\nProxy-Authorization: Basic Og==\r\n\r\n");

  // 61 bytes of user, colon and password encode to 84 characters, past the 72 at which
  // EncodeToString breaks. Five line ends show each header stays on one line.
  h.SetProxy(kProxyHttp, std::string(30, 'u'), std::string(30, 'p'), true);
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByName("h", 1), first));
  std::string text = S(first);
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 5u);  // request, host, two authorisations, blank
}

TEST(ProxyHandshake, HttpAnswers) {
  struct Case {
    const char* name;
    std::string answer;
    Status end;
    size_t used;
  } cases[] = {
      {"200 then a blank line", "HTTP/1.1 200 Connection established\r\nVia: x\r\n\r\nDATA", Status::kConnected, 47},
      {"407 fails at its line end", "HTTP/1.1 407 Proxy Authentication Required\r\nX: y\r\n\r\n", Status::kFailed, 44},
      {"fifth character not a slash", "HTTP 200 OK\r\n\r\n", Status::kFailed, 5},
      {"no blank in the status line", "HTTP/1.1\r\n\r\n", Status::kFailed, 10},
      {"not HTTP at all", "SSH-2.0", Status::kFailed, 1},
  };
  // Worked used counts: the 37-byte status line, the 8-byte Via line and the 2-byte blank make 47,
  // with DATA left. A 407 fails at its 44-byte line end. A space as the fifth character fails at
  // 5, and "SSH" fails at its first byte.
  for (const Case& c : cases) {
    CProxyHandshake h;
    h.SetProxy(kProxyHttp, "", "", false);
    Bytes first, sent;
    ASSERT_TRUE(h.Begin(kProxyOpConnect, ByName("x", 1), first));
    size_t used = 0;
    EXPECT_EQ(Receive(h, B(c.answer), sent, &used), c.end) << c.name;
    EXPECT_EQ(used, c.used) << c.name;
  }
}

TEST(ProxyHandshake, EndlessHttpAnswerIsCapped) {
  CProxyHandshake h;
  h.SetProxy(kProxyHttp, "", "", false);
  Bytes first, sent;
  ASSERT_TRUE(h.Begin(kProxyOpConnect, ByName("x", 1), first));
  std::string answer = "HTTP/1.1 200 OK\r\nX: " + std::string(kMaxHttpProxyAnswer, 'a');
  // The headers never end, so reading past kMaxHttpProxyAnswer fails instead of waiting forever.
  EXPECT_EQ(Receive(h, B(answer), sent), Status::kFailed);
}

TEST(ProxyHandshake, RefusesUnsafeOrOversizedTargets) {
  // For each type that sends names, a name with CR LF, a blank, 256 characters or none at all is
  // refused.
  for (int type : {kProxySocks4a, kProxySocks5, kProxyHttp}) {
    CProxyHandshake h;
    h.SetProxy(type, "", "", false);
    Bytes first;
    EXPECT_FALSE(h.Begin(kProxyOpConnect, ByName("evil\r\nX-Injected: 1", 80), first)) << type;
    EXPECT_FALSE(h.Begin(kProxyOpConnect, ByName("a b", 80), first)) << type;
    EXPECT_FALSE(h.Begin(kProxyOpConnect, ByName(std::string(256, 'a'), 80), first)) << type;
    EXPECT_FALSE(h.Begin(kProxyOpConnect, ByName("", 80), first)) << type;
  }
  CProxyHandshake h;
  // A 256-byte user name is also refused before anything is sent.
  h.SetProxy(kProxySocks5, std::string(256, 'u'), "p", true);
  Bytes first;
  EXPECT_FALSE(h.Begin(kProxyOpConnect, ByAddress(1, 80), first));
}
