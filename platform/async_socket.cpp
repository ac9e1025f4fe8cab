/*
 * Wraps a Winsock TCP socket so that its events arrive as virtual calls. Each object lazily
 * creates a hidden message-only window and stores itself in the window's user data. WSAAsyncSelect
 * posts the notification message to that window; WindowProc recovers the object, and Dispatch
 * routes the event by type. Dispatch ignores messages for a socket the object no longer holds, and
 * Detach and Close deselect the events before releasing the handle.
 */
#include "platform/async_socket.h"

namespace {
const char kWindowClass[] = "MJ Async Socket Window";
constexpr UINT kSocketNotify = WM_APP + 0x2B0;

bool RegisterClassOnce() {
  // The class is registered once per process. A failed registration stays 0, and every later
  // EnsureWindow then fails.
  static ATOM s_atom = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassA(&wc);
  }();
  return s_atom != 0;
}
}  // namespace

unsigned long ResolveIPv4(const char* pHost) {
  if (!pHost || !*pHost) return INADDR_NONE;
  unsigned long nAddress = inet_addr(pHost);
  if (nAddress != INADDR_NONE) return nAddress;
  hostent* pEntry = gethostbyname(pHost);
  if (!pEntry || pEntry->h_addrtype != AF_INET || !pEntry->h_addr_list[0]) return INADDR_NONE;
  // Only the first address is taken, after checking that the entry is IPv4.
  return *reinterpret_cast<unsigned long*>(pEntry->h_addr_list[0]);
}

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
  if (m_hWnd) DestroyWindow(m_hWnd);
}

bool CAsyncSocket::EnsureWindow() {
  if (m_hWnd) return true;
  if (!RegisterClassOnce()) return false;
  m_hWnd =
      CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!m_hWnd) return false;
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The class procedure is DefWindowProcA, so each window is subclassed only after its user data
  // holds the object.
  SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CAsyncSocket::WindowProc));
  return true;
}

LRESULT CALLBACK CAsyncSocket::WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  if (nMessage == kSocketNotify) {
    auto* pSocket = reinterpret_cast<CAsyncSocket*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pSocket) pSocket->Dispatch(static_cast<SOCKET>(wParam), lParam);
    return 0;
  }
  return DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

void CAsyncSocket::Dispatch(SOCKET hSocket, LPARAM lParam) {
  if (hSocket != m_hSocket) return;  // a notification still queued for a socket this object gave up
  int nError = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
      OnReceive(nError);
      break;
    case FD_WRITE:
      OnSend(nError);
      break;
    case FD_OOB:
      OnOutOfBandData(nError);
      break;
    case FD_ACCEPT:
      OnAccept(nError);
      break;
    case FD_CONNECT:
      OnConnect(nError);
      break;
    case FD_CLOSE:
      OnClose(nError);
      break;
    default:
      break;
  }
}

// Binds to any local address on nPort. On failure the Winsock error is saved across closesocket,
// and m_hSocket is reset because Attach may already have stored the handle.
BOOL CAsyncSocket::Create(UINT nPort, long nEvents) {
  SOCKET hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (hSocket == INVALID_SOCKET) return FALSE;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<u_short>(nPort));
  if (bind(hSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR || !Attach(hSocket, nEvents)) {
    int nError = WSAGetLastError();
    closesocket(hSocket);
    m_hSocket = INVALID_SOCKET;
    WSASetLastError(nError);
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, long nEvents) {
  m_hSocket = hSocket;
  return AsyncSelect(nEvents);
}

BOOL CAsyncSocket::AsyncSelect(long nEvents) {
  if (!EnsureWindow()) return FALSE;
  return WSAAsyncSelect(m_hSocket, m_hWnd, kSocketNotify, nEvents) == 0;
}

SOCKET CAsyncSocket::Detach() {
  SOCKET hSocket = m_hSocket;
  // Deselecting all events stops new notifications; messages already queued are dropped by
  // Dispatch's handle check.
  if (hSocket != INVALID_SOCKET && m_hWnd) WSAAsyncSelect(hSocket, m_hWnd, 0, 0);  // stop notifications
  m_hSocket = INVALID_SOCKET;
  return hSocket;
}

BOOL CAsyncSocket::Connect(const char* pHost, UINT nPort) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(nPort));
  address.sin_addr.s_addr = ResolveIPv4(pHost);
  if (address.sin_addr.s_addr == INADDR_NONE) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  return ConnectAddress(reinterpret_cast<sockaddr*>(&address), sizeof address);
}

BOOL CAsyncSocket::ConnectAddress(const sockaddr* pAddress, int nLength) {
  // After WSAAsyncSelect the socket is non-blocking, so this usually returns FALSE with
  // WSAEWOULDBLOCK, and the result arrives later as FD_CONNECT.
  return connect(m_hSocket, pAddress, nLength) == 0;
}

int CAsyncSocket::Send(const void* pData, int nLength, int nFlags) {
  return send(m_hSocket, static_cast<const char*>(pData), nLength, nFlags);
}

int CAsyncSocket::Receive(void* pData, int nLength, int nFlags) {
  return recv(m_hSocket, static_cast<char*>(pData), nLength, nFlags);
}

void CAsyncSocket::Close() {
  SOCKET hSocket = Detach();
  if (hSocket != INVALID_SOCKET) closesocket(hSocket);
}

BOOL CAsyncSocket::Listen(int nBacklog) { return listen(m_hSocket, nBacklog) == 0; }

BOOL CAsyncSocket::Accept(CAsyncSocket& connected) {
  SOCKET hSocket = accept(m_hSocket, nullptr, nullptr);
  if (hSocket == INVALID_SOCKET) return FALSE;
  // The accepted socket is attached with all events; if that fails, it is closed and FALSE is
  // returned.
  if (connected.Attach(hSocket)) return TRUE;
  closesocket(hSocket);
  return FALSE;
}
