// Feeds a proxy's replies to the handshake as a socket would (never more than it wants, in
// pieces of the input's choosing), for every proxy type and operation. Whatever the proxy
// answers, the handshake ends or asks for more, and never wants more than the reply's cap.
// Input: a setup byte (type, operation, credentials, target by name), a piece size byte,
// then the proxy's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/proxy_handshake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t setup = data[0];
  const size_t piece = data[1] % 16 + 1;
  data += 2, size -= 2;
  CProxyHandshake h;
  h.SetProxy(kProxySocks4 + setup % 4, "user", "secret", (setup & 8) != 0);
  const KrnProxyTarget target =
      setup & 16 ? KrnProxyTarget{0, 0x5257, "game.example"} : KrnProxyTarget{0x0100000A, 0x5257, ""};
  std::vector<uint8_t> toSend;
  if (!h.Begin(setup & 32 ? kProxyOpBind : kProxyOpConnect, target, toSend)) return 0;
  size_t at = 0;
  size_t answered = 0;
  while (at < size && h.InProgress()) {
    const size_t wanted = h.BytesWanted();
    if (wanted == 0) break;
    if (wanted > kMaxHttpProxyAnswer + 512) std::abort();
    // The reply's bytes in a block of exactly their size.
    const size_t n = std::min({wanted, piece, size - at});
    std::vector<uint8_t> bytes(data + at, data + at + n);
    const CProxyHandshake::Status status = h.OnReceived(bytes.data(), n, toSend);
    at += n;
    answered += n;
    if (h.Type() == kProxyHttp && status == CProxyHandshake::Status::kContinue && answered > kMaxHttpProxyAnswer)
      std::abort();  // the HTTP answer is capped
    if (status == CProxyHandshake::Status::kFailed || status == CProxyHandshake::Status::kConnected ||
        status == CProxyHandshake::Status::kAccepted)
      break;
  }
  return 0;
}
