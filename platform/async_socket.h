// A small asynchronous TCP socket: Winsock 1.1 notifications (WSAAsyncSelect) arrive at
// a hidden message-only window on the thread that created the socket and are turned
// into virtual calls. The thread must pump messages for them to arrive.
#pragma once
#include <winsock2.h>
#include <windows.h>

constexpr long kAllSocketEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

class CAsyncSocket {
 public:
  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A new TCP socket bound to the port (0: any) that reports the given events.
  BOOL Create(UINT nPort = 0, long nEvents = kAllSocketEvents);
  // Takes over a socket and selects the events for it.
  BOOL Attach(SOCKET hSocket, long nEvents = kAllSocketEvents);
  // Gives the socket up without closing it: no more notifications reach this object.
  SOCKET Detach();
  BOOL AsyncSelect(long nEvents);

  // Dotted address or host name; FALSE with WSAEWOULDBLOCK while the connect runs on.
  virtual BOOL Connect(const char* pHost, UINT nPort);
  BOOL ConnectAddress(const sockaddr* pAddress, int nLength);
  virtual int Send(const void* pData, int nLength, int nFlags = 0);
  virtual int Receive(void* pData, int nLength, int nFlags = 0);
  virtual void Close();
  BOOL Listen(int nBacklog = 5);
  // Takes the next pending connection into `connected` (which reports all six events).
  virtual BOOL Accept(CAsyncSocket& connected);

  static int GetLastError() { return WSAGetLastError(); }
  static void SetLastError(int nError) { WSASetLastError(nError); }

  SOCKET m_hSocket = INVALID_SOCKET;

 protected:
  virtual void OnReceive(int nError) {}
  virtual void OnSend(int nError) {}
  virtual void OnOutOfBandData(int nError) {}
  virtual void OnAccept(int nError) {}
  virtual void OnConnect(int nError) {}
  virtual void OnClose(int nError) {}

 private:
  static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
  bool EnsureWindow();
  void Dispatch(SOCKET hSocket, LPARAM lParam);

  HWND m_hWnd = nullptr;
};

// Resolves a dotted address or host name (first address); INADDR_NONE when it cannot.
unsigned long ResolveIPv4(const char* pHost);
