// An asynchronous socket that reaches its target through a SOCKS4, SOCKS4A, SOCKS5 or
// HTTP CONNECT proxy. The handshake runs in the socket's own notifications; the
// connector waits for it, pumping messages, and hands the connected socket over.
#pragma once
#include <string>

#include "net/proxy_handshake.h"
#include "platform/async_socket.h"

class CProxySocket : public CAsyncSocket {
 public:
  CProxySocket() = default;
  ~CProxySocket() override = default;

  void SetProxyType(int nType) { m_nType = nType; }
  void SetProxy(int nType, const char* pHost, int nPort);
  void SetProxyWithAuth(int nType, const char* pHost, int nPort, const char* pUser, const char* pPassword);

  virtual BOOL ConnectToAddress(const sockaddr* pAddress, int nLength);
  BOOL Connect(const char* pHost, UINT nPort) override;
  virtual BOOL ConnectForBind(unsigned long nPeerAddress);
  // Through a proxy the bound connection is this very socket: it moves to `connected`.
  BOOL Accept(CAsyncSocket& connected) override;
  // While a handshake runs, user data cannot mix with it: both refuse with would-block.
  int Send(const void* pData, int nLength, int nFlags = 0) override;
  int Receive(void* pData, int nLength, int nFlags = 0) override;
  void Close() override;
  bool HandshakeRunning() const { return m_handshake.InProgress(); }

 protected:
  void OnConnect(int nError) override;
  void OnReceive(int nError) override;
  void OnClose(int nError) override;
  // Called once the socket has been closed after a failed handshake (or proxy connection).
  virtual void OnProxyFailed(int nOperation) = 0;
  virtual void OnBindReady(unsigned long* pAddress, unsigned short* pPort) = 0;
  // The connection through the proxy is up; the socket is writable for the target.
  virtual void OnProxyConnected() { OnSend(0); }

 private:
  BOOL ConnectToProxy();
  void StartOperation(int nOperation, const KrnProxyTarget& target);
  bool SendAllNow(const std::vector<uint8_t>& bytes);
  void Fail();

  int m_nType = kProxyNone;
  std::string m_proxyHost;
  int m_nProxyPort = 0;
  std::string m_user, m_password;
  bool m_bCredentials = false;
  int m_nPendingOperation = kProxyOpNone;  // chosen by Connect, started by OnConnect
  KrnProxyTarget m_target;
  CProxyHandshake m_handshake;
};

class CProxyConnector : public CProxySocket {
 public:
  CProxyConnector();
  ~CProxyConnector() override;

  // Connects to host:port through the proxy (type 0: directly) within nSeconds; pumps
  // the thread's messages meanwhile. A WM_QUIT taken from the queue is posted again.
  virtual int ConnectAndWait(const char* pHost, int nPort, int nType, const char* pProxyHost, int nProxyPort,
                             const char* pUser, const char* pPassword, int nSeconds, int nUnused = 0);
  // Gives the connected socket up for the connection to take over.
  SOCKET TakeSocket() { return Detach(); }

 protected:
  void OnSend(int nError) override;
  void OnConnect(int nError) override;
  void OnProxyFailed(int nOperation) override;
  void OnBindReady(unsigned long*, unsigned short*) override {}
  void OnProxyConnected() override;

 private:
  HANDLE m_hConnected;
  HANDLE m_hFailed;
  int m_nSendNotifications = 0;
  bool m_bDirect = false;
};
