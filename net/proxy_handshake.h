// The proxy handshakes (SOCKS4, SOCKS4A, SOCKS5 with or without user name and password,
// HTTP CONNECT with or without Basic authorisation) as a state machine without I/O: it
// says what to send, how many bytes to receive next (never more than the reply still
// needs, so no user data is taken from the stream) and how each reply ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum KrnProxyType { kProxyNone = 0, kProxySocks4 = 1, kProxySocks4a = 2, kProxySocks5 = 3, kProxyHttp = 4 };
enum KrnProxyOperation { kProxyOpNone = 0, kProxyOpConnect = 1, kProxyOpBind = 2 };

constexpr size_t kMaxHttpProxyAnswer = 8192;

struct KrnProxyTarget {
  uint32_t nAddress = 0;  // network byte order; 0: send the name instead
  uint16_t nPort = 0;     // network byte order
  std::string name;
};

class CProxyHandshake {
 public:
  enum class Status {
    kContinue,   // keep receiving (and send toSend first when it is not empty)
    kConnected,  // connect operation done: the socket is now the target's
    kBindReady,  // bind: the proxy listens at BindAddress()/BindPort()
    kAccepted,   // bind: the peer has connected through the proxy
    kFailed,
  };

  void SetProxy(int nType, const std::string& user, const std::string& password, bool bCredentials);
  int Type() const { return m_nType; }

  // Starts an operation and gives the first request; false when the target cannot be
  // sent (a name with CR, LF or blanks, a name too long, SOCKS4 without an address).
  bool Begin(int nOperation, const KrnProxyTarget& target, std::vector<uint8_t>& toSend);
  bool InProgress() const { return m_nOperation != kProxyOpNone; }
  int Operation() const { return m_nOperation; }
  int Step() const { return m_nStep; }
  void Reset();

  size_t BytesWanted() const;
  // pData holds at most BytesWanted() bytes.
  Status OnReceived(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& toSend);

  uint32_t BindAddress() const { return m_nBindAddress; }  // network order; 0: the proxy's own
  uint16_t BindPort() const { return m_nBindPort; }

 private:
  Status OnSocks4(std::vector<uint8_t>& toSend);
  Status OnSocks5(std::vector<uint8_t>& toSend);
  Status OnHttp(const uint8_t* pData, size_t nLength);
  Status Fail();
  void Collect(size_t nBytes);
  std::vector<uint8_t> Socks5Request() const;
  std::string HttpRequest() const;
  std::string TargetHost() const;

  int m_nType = kProxyNone;
  std::string m_user, m_password;
  bool m_bCredentials = false;
  int m_nOperation = kProxyOpNone;
  int m_nStep = 0;
  KrnProxyTarget m_target;
  std::vector<uint8_t> m_reply;  // the current reply
  size_t m_nExpected = 0;        // bytes of the current reply
  std::string m_httpAnswer;
  uint32_t m_nBindAddress = 0;
  uint16_t m_nBindPort = 0;
};
