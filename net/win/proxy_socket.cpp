/*
 * Runs a proxy handshake on top of an asynchronous socket. Connect, ConnectToAddress and
 * ConnectForBind open a TCP connection to the proxy and record the target and the pending
 * operation. On FD_CONNECT, OnConnect hands the operation to CProxyHandshake and sends its first
 * bytes; OnReceive then feeds the proxy's replies to it until it reports connected, accepted, bind
 * ready or failed. Meanwhile user Send and Receive report would-block, and any failure closes the
 * socket and calls OnProxyFailed. CProxyConnector adds two events and a message-pumping wait, so a
 * caller can connect synchronously.
 */
#include "net/win/proxy_socket.h"

#include <cstring>

void CProxySocket::SetProxy(int nType, const char* pHost, int nPort) {
  m_nType = nType;
  m_proxyHost = pHost ? pHost : "";
  m_nProxyPort = nPort;
  // Plain settings drop any earlier credentials; SetProxyWithAuth restores them after calling
  // this.
  m_bCredentials = false;
}

void CProxySocket::SetProxyWithAuth(int nType, const char* pHost, int nPort, const char* pUser, const char* pPassword) {
  SetProxy(nType, pHost, nPort);
  m_user = pUser ? pUser : "";
  m_password = pPassword ? pPassword : "";
  m_bCredentials = true;
}

BOOL CProxySocket::ConnectToProxy() {
  // The socket is non-blocking, so a connect still running returns FALSE with WSAEWOULDBLOCK, and
  // that counts as success here.
  return CAsyncSocket::Connect(m_proxyHost.c_str(), static_cast<UINT>(m_nProxyPort)) ||
         GetLastError() == WSAEWOULDBLOCK;
}

BOOL CProxySocket::ConnectToAddress(const sockaddr* pAddress, int nLength) {
  if (m_nType == kProxyNone) return ConnectAddress(pAddress, nLength);
  if (!ConnectToProxy()) return FALSE;
  // Only an IPv4 address is read from pAddress; the target's name stays empty unless Connect fills
  // it.
  const auto* pInet = reinterpret_cast<const sockaddr_in*>(pAddress);
  m_target = {pInet->sin_addr.s_addr, pInet->sin_port, ""};
  m_nPendingOperation = kProxyOpConnect;
  // Reported like a pending plain connect: FALSE with would-block, while the handshake waits for
  // FD_CONNECT.
  SetLastError(WSAEWOULDBLOCK);
  return FALSE;
}

BOOL CProxySocket::Connect(const char* pHost, UINT nPort) {
  if (m_nType == kProxyNone) return CAsyncSocket::Connect(pHost, nPort);
  unsigned long nAddress = ResolveIPv4(pHost);
  if (nAddress != INADDR_NONE) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(nPort));
    address.sin_addr.s_addr = nAddress;
    BOOL bResult = ConnectToAddress(reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (bResult || GetLastError() == WSAEWOULDBLOCK) m_target.name = pHost;
    return bResult;
  }
  // Only the proxy can resolve the name; SOCKS4 cannot pass one.
  if (m_nType != kProxySocks4a && m_nType != kProxySocks5 && m_nType != kProxyHttp) {
    SetLastError(WSAEINVAL);
    return FALSE;
  }
  if (!ConnectToProxy()) return FALSE;
  // An address of 0 with the name leaves resolution to the proxy, and the port is in network order
  // as in the address path. Unlike that path, this returns TRUE while the proxy connect is still
  // pending.
  m_target = {0, htons(static_cast<u_short>(nPort)), pHost};
  m_nPendingOperation = kProxyOpConnect;
  return TRUE;
}

BOOL CProxySocket::ConnectForBind(unsigned long nPeerAddress) {
  if (!ConnectToProxy()) return FALSE;
  // The target carries only the expected peer's address, with port 0.
  m_target = {nPeerAddress, 0, ""};
  m_nPendingOperation = kProxyOpBind;
  return TRUE;
}

BOOL CProxySocket::Accept(CAsyncSocket& connected) {
  if (m_nType == kProxyNone) return CAsyncSocket::Accept(connected);
  // Through a proxy the connection is this socket, so it is detached and attached to connected
  // with all events, leaving this object without a socket.
  SOCKET hSocket = Detach();
  if (hSocket == INVALID_SOCKET) return FALSE;
  return connected.Attach(hSocket, kAllSocketEvents);
}

int CProxySocket::Send(const void* pData, int nLength, int nFlags) {
  // m_nPendingOperation covers the gap between Connect and FD_CONNECT; InProgress covers the
  // handshake itself.
  if (m_handshake.InProgress() || m_nPendingOperation) {
    SetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Send(pData, nLength, nFlags);
}

int CProxySocket::Receive(void* pData, int nLength, int nFlags) {
  if (m_handshake.InProgress() || m_nPendingOperation) {
    SetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Receive(pData, nLength, nFlags);
}

void CProxySocket::Close() {
  m_handshake.Reset();
  m_nPendingOperation = kProxyOpNone;
  CAsyncSocket::Close();
}

bool CProxySocket::SendAllNow(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return true;
  // Sends once only. A partial send or would-block returns false, and every caller then fails the
  // handshake.
  int n = CAsyncSocket::Send(bytes.data(), static_cast<int>(bytes.size()));
  return n == static_cast<int>(bytes.size());
}

void CProxySocket::Fail() {
  // Read before Close, which resets both the handshake and the pending operation. The handshake's
  // operation wins when it is set.
  int nOperation = m_handshake.Operation() ? m_handshake.Operation() : m_nPendingOperation;
  Close();
  OnProxyFailed(nOperation);
}

void CProxySocket::OnConnect(int nError) {
  int nOperation = m_nPendingOperation;
  // With no pending operation, an error is not reported here at all.
  if (nError) {
    // The proxy (or the direct target) could not be reached.
    if (nOperation) Fail();
    return;
  }
  if (!nOperation) return;
  m_handshake.SetProxy(m_nType, m_user, m_password, m_bCredentials);
  std::vector<uint8_t> first;
  bool bStarted = m_handshake.Begin(nOperation, m_target, first);
  // Cleared before sending and restored on failure, so Fail still names the operation when Begin
  // never started one.
  m_nPendingOperation = kProxyOpNone;
  if (!bStarted || !SendAllNow(first)) {
    m_nPendingOperation = nOperation;
    Fail();
  }
}

void CProxySocket::OnReceive(int nError) {
  if (!m_handshake.InProgress()) return;
  if (nError) {
    Fail();
    return;
  }
  uint8_t piece[512];
  for (;;) {
    size_t nWanted = m_handshake.BytesWanted();
    // Reads no more than the handshake wants, capped at 512 bytes, so bytes the target sends after
    // the reply stay in the socket for the user's Receive. With 10 bytes wanted, 10 are read.
    int n = CAsyncSocket::Receive(piece, static_cast<int>(nWanted < sizeof piece ? nWanted : sizeof piece));
    if (n == SOCKET_ERROR && GetLastError() == WSAEWOULDBLOCK) return;
    // 0 means the proxy closed the connection; it fails the handshake, as does any error other
    // than would-block.
    if (n <= 0) {
      Fail();
      return;
    }
    std::vector<uint8_t> toSend;
    auto status = m_handshake.OnReceived(piece, static_cast<size_t>(n), toSend);
    // Reply bytes go out before the status is acted on, in every case including failure.
    if (!SendAllNow(toSend)) {
      Fail();
      return;
    }
    switch (status) {
      case CProxyHandshake::Status::kContinue:
        continue;
      case CProxyHandshake::Status::kConnected:
        OnProxyConnected();
        return;
      case CProxyHandshake::Status::kAccepted:
        // Reports the incoming connection; the owner's Accept then moves this very socket over.
        OnAccept(0);
        return;
      case CProxyHandshake::Status::kBindReady: {
        unsigned long nAddress = m_handshake.BindAddress();
        unsigned short nPort = m_handshake.BindPort();
        sockaddr_in proxy{};
        int nSize = sizeof proxy;
        // A bound address of 0 is replaced by the proxy's own address, taken from getpeername.
        if (nAddress == 0) {
          if (getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&proxy), &nSize) != 0) {
            Fail();
            return;
          }
          nAddress = proxy.sin_addr.s_addr;
        }
        OnBindReady(&nAddress, &nPort);
        return;
      }
      case CProxyHandshake::Status::kFailed:
        Fail();
        return;
    }
  }
}

// Outside a pending operation or handshake, this override does nothing.
void CProxySocket::OnClose(int nError) {
  // The proxy hung up before the handshake ended.
  if (m_handshake.InProgress() || m_nPendingOperation) Fail();
}

// Auto-reset events that start unsignaled, so each wait consumes one signal.
CProxyConnector::CProxyConnector()
    : m_hConnected(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_hFailed(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

CProxyConnector::~CProxyConnector() {
  Close();
  CloseHandle(m_hConnected);
  CloseHandle(m_hFailed);
}

void CProxyConnector::OnSend(int nError) { ++m_nSendNotifications; }

// A direct connection has no handshake, so the connect result itself signals one of the events.
void CProxyConnector::OnConnect(int nError) {
  if (m_bDirect) {
    SetEvent(nError ? m_hFailed : m_hConnected);
    return;
  }
  CProxySocket::OnConnect(nError);
}

void CProxyConnector::OnProxyFailed(int) { SetEvent(m_hFailed); }

// The base call sends the OnSend(0) notification, counted in m_nSendNotifications, before the
// waiter wakes.
void CProxyConnector::OnProxyConnected() {
  CProxySocket::OnProxyConnected();
  SetEvent(m_hConnected);
}

int CProxyConnector::ConnectAndWait(const char* pHost, int nPort, int nType, const char* pProxyHost, int nProxyPort,
                                    const char* pUser, const char* pPassword, int nSeconds, int) {
  // SOCKS5 and HTTP use credentials only when pUser is given. An unknown type returns 0 before the
  // socket is touched.
  if (nType == kProxyNone)
    SetProxyType(kProxyNone);
  else if (nType == kProxySocks4 || nType == kProxySocks4a ||
           ((nType == kProxySocks5 || nType == kProxyHttp) && !pUser))
    SetProxy(nType, pProxyHost, nProxyPort);
  else if (nType == kProxySocks5 || nType == kProxyHttp)
    SetProxyWithAuth(nType, pProxyHost, nProxyPort, pUser, pPassword);
  else
    return 0;
  // Each call starts from a fresh socket and unsignaled events, so a signal left from an earlier
  // attempt cannot end this wait.
  Close();
  if (!Create(0, kAllSocketEvents)) return 0;
  ResetEvent(m_hConnected);
  ResetEvent(m_hFailed);
  m_nSendNotifications = 0;
  m_bDirect = nType == kProxyNone;
  if (!Connect(pHost, static_cast<UINT>(nPort)) && GetLastError() != WSAEWOULDBLOCK) {
    Close();
    return 0;
  }
  DWORD nStart = GetTickCount();
  DWORD nLimit = static_cast<DWORD>(nSeconds) * 1000;
  HANDLE handles[2] = {m_hConnected, m_hFailed};
  for (;;) {
    MSG msg;
    // The socket's notifications are messages to its hidden window on this thread, and the
    // handshake runs inside them, so the queue must be pumped.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Close();
        PostQuitMessage(static_cast<int>(msg.wParam));  // the application still quits
        return 0;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Unsigned subtraction keeps the elapsed time right across a tick-count wrap. With nSeconds 5,
    // after 1200 ms the wait lasts at most 3800 ms; nSeconds 0 returns 0 after the first pump.
    DWORD nElapsed = GetTickCount() - nStart;
    if (nElapsed >= nLimit) break;
    DWORD nResult = MsgWaitForMultipleObjects(2, handles, FALSE, nLimit - nElapsed, QS_ALLINPUT);
    if (nResult == WAIT_OBJECT_0) return 1;
    if (nResult == WAIT_OBJECT_0 + 1) return 0;  // the socket is already closed
    // WAIT_OBJECT_0 + 2 means new input arrived, so the queue is pumped again. Any other result,
    // including a timeout, closes the socket and returns 0.
    if (nResult != WAIT_OBJECT_0 + 2) break;
  }
  Close();
  return 0;
}
