/*
 * Drives one proxy handshake at a time without doing I/O. Begin resets state, checks the target
 * and returns the first request. The caller then reads BytesWanted() bytes and passes them to
 * OnReceived, which fills m_reply up to m_nExpected and dispatches to the SOCKS4 or SOCKS5 step
 * handler, or hands HTTP answers to OnHttp one byte at a time. m_nStep records which reply is
 * awaited and Collect sets the size of the next one. Connected, accepted and failed outcomes all
 * end in Reset, leaving the object idle.
 */
#include "net/proxy_handshake.h"

#include <cstdio>
#include <cstring>

#include "net/base64.h"

namespace {

// Both values are already in network byte order, so their bytes go out as they lie in memory.
void AppendPortAndAddress(std::vector<uint8_t>& out, uint16_t nPort, uint32_t nAddress) {
  const uint8_t* pPort = reinterpret_cast<const uint8_t*>(&nPort);
  const uint8_t* pAddress = reinterpret_cast<const uint8_t*>(&nAddress);
  out.insert(out.end(), pPort, pPort + 2);
  out.insert(out.end(), pAddress, pAddress + 4);
}

// Reads the two network-order bytes big-endian, which gives the host value on any machine: bytes
// 0x04 0x38 give 1080.
uint16_t HostPort(uint16_t nNetworkPort) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&nNetworkPort);
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Blanks, line breaks and NUL would break the HTTP request line or cut the name short.
bool IsSafeHostName(const std::string& name) {
  return name.find_first_of("\r\n \t") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

void CProxyHandshake::SetProxy(int nType, const std::string& user, const std::string& password, bool bCredentials) {
  m_nType = nType;
  m_user = user;
  m_password = password;
  m_bCredentials = bCredentials;
}

void CProxyHandshake::Reset() {
  m_nOperation = kProxyOpNone;
  m_nStep = 0;
  m_reply.clear();
  m_nExpected = 0;
  m_httpAnswer.clear();
}

CProxyHandshake::Status CProxyHandshake::Fail() {
  Reset();
  return Status::kFailed;
}

void CProxyHandshake::Collect(size_t nBytes) {
  m_reply.clear();
  m_nExpected = nBytes;
}

size_t CProxyHandshake::BytesWanted() const {
  // HTTP answers are read one byte at a time, so the end of the header block is seen before any
  // tunnelled data is taken; SOCKS replies want whatever m_nExpected still lacks.
  if (m_nOperation == kProxyOpNone || m_nStep == 0) return 0;
  if (m_nType == kProxyHttp) return 1;
  return m_nExpected - m_reply.size();
}

std::string CProxyHandshake::TargetHost() const {
  if (!m_target.name.empty()) return m_target.name;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&m_target.nAddress);
  char text[20];
  // The address is in network order, so its memory order is the dotted order.
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
  return text;
}

std::string CProxyHandshake::HttpRequest() const {
  std::string host = TargetHost();
  char line[600];
  std::snprintf(line, sizeof line, "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n", host.c_str(), HostPort(m_target.nPort),
                host.c_str(), HostPort(m_target.nPort));
  std::string request = line;
  if (m_bCredentials) {
    // The same Basic token goes into both an Authorization and a Proxy-Authorization header.
    std::string token = Base64OneLine(m_user + ":" + m_password);
    request += "Authorization: Basic " + token + "\r\n";
    request += "Proxy-Authorization: Basic " + token + "\r\n";
  }
  return request + "\r\n";
}

std::vector<uint8_t> CProxyHandshake::Socks5Request() const {
  // Version 5, command 2 for bind or 1 for connect, reserved 0; then address type 1 with four
  // address bytes, or type 3 with a length byte and the name, which Begin keeps to at most 255
  // bytes.
  std::vector<uint8_t> out{5, static_cast<uint8_t>(m_nOperation == kProxyOpBind ? 2 : 1), 0};
  if (m_target.nAddress) {
    out.push_back(1);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&m_target.nAddress);
    out.insert(out.end(), p, p + 4);
  } else {
    out.push_back(3);
    out.push_back(static_cast<uint8_t>(m_target.name.size()));
    out.insert(out.end(), m_target.name.begin(), m_target.name.end());
  }
  const uint8_t* pPort = reinterpret_cast<const uint8_t*>(&m_target.nPort);
  out.insert(out.end(), pPort, pPort + 2);
  return out;
}

bool CProxyHandshake::Begin(int nOperation, const KrnProxyTarget& target, std::vector<uint8_t>& toSend) {
  Reset();
  toSend.clear();
  if (!IsSafeHostName(target.name) || target.name.size() > 255) return false;
  // A target needs an address or a name, and SOCKS4 cannot carry a name.
  if (target.nAddress == 0 && (target.name.empty() || m_nType == kProxySocks4)) return false;
  m_target = target;
  m_nOperation = nOperation;
  switch (m_nType) {
    case kProxySocks4:
    case kProxySocks4a:
      toSend = {4, static_cast<uint8_t>(nOperation == kProxyOpBind ? 2 : 1)};
      // Without an address, SOCKS4A sends a fixed address value and puts the name after the empty
      // user id.
      AppendPortAndAddress(toSend, target.nPort, target.nAddress ? target.nAddress : 0x01000000u);
      toSend.push_back(0);  // empty user id
      if (!target.nAddress) {
        toSend.insert(toSend.end(), target.name.begin(), target.name.end());
        toSend.push_back(0);
      }
      Collect(8);
      break;
    case kProxySocks5:
      if (m_bCredentials && (m_user.size() > 255 || m_password.size() > 255)) return Reset(), false;
      // The greeting offers user/password (method 2) and no authentication (method 0), or only no
      // authentication.
      toSend = m_bCredentials ? std::vector<uint8_t>{5, 2, 2, 0} : std::vector<uint8_t>{5, 1, 0};
      Collect(2);
      break;
    case kProxyHttp: {
      std::string request = HttpRequest();
      // HTTP needs no Collect, because its answer is gathered in m_httpAnswer.
      toSend.assign(request.begin(), request.end());
      break;
    }
    default:
      return Reset(), false;
  }
  m_nStep = 1;
  return true;
}

CProxyHandshake::Status CProxyHandshake::OnReceived(const uint8_t* pData, size_t nLength,
                                                    std::vector<uint8_t>& toSend) {
  toSend.clear();
  if (m_nOperation == kProxyOpNone) return Status::kContinue;
  if (m_nStep == 0) return Fail();
  if (m_nType == kProxyHttp) return OnHttp(pData, nLength);
  // Bytes beyond the current reply are ignored, since the caller is expected to pass no more than
  // BytesWanted().
  size_t nTake = nLength < BytesWanted() ? nLength : BytesWanted();
  m_reply.insert(m_reply.end(), pData, pData + nTake);
  if (m_reply.size() < m_nExpected) return Status::kContinue;
  return m_nType == kProxySocks5 ? OnSocks5(toSend) : OnSocks4(toSend);
}

CProxyHandshake::Status CProxyHandshake::OnSocks4(std::vector<uint8_t>&) {
  if (m_reply[0] != 0 || m_reply[1] != 90) return Fail();
  // A connect is done after the first reply; a bind gets two, the second (step 2) reporting the
  // accepted peer.
  if (m_nOperation == kProxyOpConnect || m_nStep == 2) {
    bool bBind = m_nStep == 2;
    Reset();
    return bBind ? Status::kAccepted : Status::kConnected;
  }
  // The bind port and address stay in network order, as the reply carries them.
  std::memcpy(&m_nBindPort, &m_reply[2], 2);
  std::memcpy(&m_nBindAddress, &m_reply[4], 4);
  m_nStep = 2;
  Collect(8);
  return Status::kBindReady;
}

CProxyHandshake::Status CProxyHandshake::OnSocks5(std::vector<uint8_t>& toSend) {
  const std::vector<uint8_t>& r = m_reply;
  switch (m_nStep) {
    case 1:  // method choice
      if (r[0] != 5) return Fail();
      // Method 0 needs no login, so the request goes out at once and step 2 is skipped.
      if (r[1] == 0) {
        toSend = Socks5Request();
        m_nStep = 3;
        Collect(5);
        return Status::kContinue;
      }
      if (r[1] != 2 || !m_bCredentials) return Fail();
      toSend = {1, static_cast<uint8_t>(m_user.size())};
      toSend.insert(toSend.end(), m_user.begin(), m_user.end());
      toSend.push_back(static_cast<uint8_t>(m_password.size()));
      toSend.insert(toSend.end(), m_password.begin(), m_password.end());
      m_nStep = 2;
      Collect(2);
      return Status::kContinue;
    case 2:  // authentication answer
      // The second byte is the login status, and 0 means accepted.
      if (r[1] != 0) return Fail();
      toSend = Socks5Request();
      m_nStep = 3;
      Collect(5);
      return Status::kContinue;
    default:  // a request's answer (a bind has two): its length depends on the address type
      if (r[0] != 5 || r[1] != 0) return Fail();
      // Only 5 bytes have been read so far: r[3] gives the address type and, for a name, r[4] its
      // length. The full answer is 10 bytes for IPv4, r[4] + 7 for a name (length 9 gives 16) and
      // 22 for IPv6, and the rest is collected before coming back here.
      if (m_nExpected == 5) {
        if (r[3] == 1)
          m_nExpected = 10;
        else if (r[3] == 3)
          m_nExpected = size_t(r[4]) + 7;
        else if (r[3] == 4)
          m_nExpected = 22;
        else
          return Fail();
        return Status::kContinue;
      }
      // Step 4 means the first bind answer was already handled, so this one reports the accepted
      // peer.
      if (m_nStep == 4) {
        Reset();
        return Status::kAccepted;
      }
      if (m_nOperation == kProxyOpConnect) {
        Reset();
        return Status::kConnected;
      }
      // The port ends every answer; only an IPv4 address is kept (0: the proxy's own).
      m_nBindAddress = 0;
      if (r[3] == 1) std::memcpy(&m_nBindAddress, &r[4], 4);
      std::memcpy(&m_nBindPort, &r[r.size() - 2], 2);
      m_nStep = 4;
      Collect(5);
      return Status::kBindReady;
  }
}

CProxyHandshake::Status CProxyHandshake::OnHttp(const uint8_t* pData, size_t nLength) {
  if (nLength == 0) return Status::kContinue;
  // Only one byte is used, matching a BytesWanted() of 1.
  m_httpAnswer.push_back(static_cast<char>(pData[0]));
  const std::string& a = m_httpAnswer;
  if (a.size() > kMaxHttpProxyAnswer) return Fail();
  // Compares the bytes so far with the same number of leading bytes of "HTTP/", so a wrong prefix
  // fails on its first byte.
  if (a.compare(0, a.size() < 5 ? a.size() : 5, std::string("HTTP/"), 0, a.size() < 5 ? a.size() : 5) != 0)
    return Fail();
  size_t nLineEnd = a.find("\r\n");
  if (nLineEnd != std::string::npos) {
    size_t nBlank = a.find(' ');
    // Once the status line is complete, the status code must start with 2.
    if (nBlank == std::string::npos || nBlank > nLineEnd || a[nBlank + 1] != '2') return Fail();
  }
  // A blank line ends the headers, and nothing after it has been read.
  if (a.size() >= 4 && a.compare(a.size() - 4, 4, "\r\n\r\n") == 0) {
    Reset();
    return Status::kConnected;
  }
  return Status::kContinue;
}
