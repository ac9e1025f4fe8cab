#include "net/win/krn_socket.h"

#include <cstring>
#include <vector>

#include "net/krn_log.h"
#include "net/krn_support.h"
#include "net/win/krn_win_support.h"

struct KrnPeer {
  std::atomic<int> nClosing{0};
  // Auto reset: a reply (or, waiting for a greeting, data) came. The wait that sees it
  // consumes it, so a request needs no reset of its own; a late reply to an earlier
  // request wakes the next one, which finds another id in the slot and waits on.
  HANDLE hReplyEvent = nullptr;
  CRITICAL_SECTION slotLock;
  KrnMessage reply{};       // the reply slot
  int nReplyId = 0;         // id of the reply in the slot, 0: empty
  CKrnRecordReader reader;  // receive buffer, message and reply reassembly
  std::atomic<int> nMessageIds{0};
  std::atomic<int> nSequence{0};

  explicit KrnPeer(int nLargestChunk) : reader(nLargestChunk) { InitializeCriticalSection(&slotLock); }
  ~KrnPeer() {
    if (hReplyEvent) CloseHandle(hReplyEvent);
    FreeMessagePayload(&reply);
    DeleteCriticalSection(&slotLock);
  }
};

namespace {

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
  ~CriticalSectionLock() { LeaveCriticalSection(&m_cs); }

 private:
  CRITICAL_SECTION& m_cs;
};

class CallerCount {
 public:
  explicit CallerCount(std::atomic<int>& n, bool bCounted = true) : m_n(n), m_bCounted(bCounted) {
    if (m_bCounted) ++m_n;
  }
  ~CallerCount() {
    if (m_bCounted) --m_n;
  }

 private:
  std::atomic<int>& m_n;
  const bool m_bCounted;
};

void CloseHandleAndClear(HANDLE& h) {
  if (h) CloseHandle(h);
  h = nullptr;
}

void SetBlocking(SOCKET hSocket, bool bBlocking) {
  u_long nNonBlocking = bBlocking ? 0 : 1;
  ioctlsocket(hSocket, FIONBIO, &nNonBlocking);
}

}  // namespace

CKrnSocket::CKrnSocket(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags, int nChecksum,
                       int nLargestChunk)
    : m_pKey(pKey),
      m_nKeyBits(nKeyBits),
      m_nCipherFlags(nCipherFlags),
      m_nCompressionFlags(nCompressionFlags),
      m_nChecksum(nChecksum),
      m_nLargestChunk(nLargestChunk > 0 && nLargestChunk <= kKrnMaxChunk ? nLargestChunk : kKrnMaxChunk) {
  InitializeCriticalSection(&m_peerLock);
  InitializeCriticalSection(&m_sendLock);
}

CKrnSocket::~CKrnSocket() {
  // A worker still running would use this object after it is gone.
  if (m_hWorker || m_hSocket != INVALID_SOCKET) Close();
  RemoveAllPeers();
  DeleteCriticalSection(&m_sendLock);
  DeleteCriticalSection(&m_peerLock);
}

KrnFilterParams CKrnSocket::Params(int nCipherOverride, int nCompressionOverride) const {
  return {m_pKey, m_nKeyBits, nCipherOverride ? nCipherOverride : m_nCipherFlags,
          nCompressionOverride ? nCompressionOverride : m_nCompressionFlags};
}

int CKrnSocket::SetFilterParams(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags) {
  m_pKey = pKey;
  m_nKeyBits = nKeyBits;
  m_nCipherFlags = nCipherFlags;
  m_nCompressionFlags = nCompressionFlags;
  return 1;
}

int CKrnSocket::IsConnected() { return IsSocketConnected(m_hSocket); }

int CKrnSocket::Bind(const char* pAddress, int nPort) {
  sockaddr_in address;
  return m_hSocket != INVALID_SOCKET && MakeSockAddr(pAddress, nPort, &address) &&
         bind(m_hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

int CKrnSocket::Open(const char* pAddress, int nPort, int nConnectSeconds, HWND hOwner, DWORD nOwnerThread,
                     int nGreetingWait, const void* pHello, int nHelloLength, int nGreetingWaitMs, int) {
  SOCKET hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (hSocket == INVALID_SOCKET) return 0;
  return OpenSocket(hSocket, hOwner, nOwnerThread, nGreetingWait, pHello, nHelloLength, nGreetingWaitMs, pAddress,
                    nPort, nConnectSeconds, 0);
}

int CKrnSocket::Attach(SOCKET hSocket, HWND hOwner, DWORD nOwnerThread, int nGreetingWait, const void* pHello,
                       int nHelloLength, int nGreetingWaitMs, const char* pAddress, int nPort, int nConnectSeconds) {
  if (hSocket == INVALID_SOCKET) return 0;
  // A socket from an asynchronous owner may still be non-blocking: the hello goes out blocking.
  SetBlocking(hSocket, true);
  return OpenSocket(hSocket, hOwner, nOwnerThread, nGreetingWait, pHello, nHelloLength, nGreetingWaitMs, pAddress,
                    nPort, nConnectSeconds, 1);
}

int CKrnSocket::OpenSocket(SOCKET hSocket, HWND hOwner, DWORD nOwnerThread, int nGreetingWait, const void* pHello,
                           int nHelloLength, int nGreetingWaitMs, const char* pAddress, int nPort, int nConnectSeconds,
                           int bConnected) {
  m_hOwner = hOwner;
  m_nOwnerThread = nOwnerThread;
  m_nGreetingWait = nGreetingWait;
  m_hQuit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_hLinkDown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_hWritable = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_hSocket = hSocket;
  m_nConnectionId = NextConnectionId();
  m_bPeerClosed = false;
  m_gauge = std::make_shared<CKrnEventGauge>(m_nEventLimit, [this] { WakeReader(); });
  RegisterEventGauge(m_nConnectionId, m_gauge);

  if (!m_hQuit || !m_hLinkDown || !m_hWritable || !m_hReady || !Connect(pAddress, nPort, nConnectSeconds, bConnected) ||
      !AddPeer(pAddress, nPort)) {
    Close();
    return 0;
  }
  SetNoDelay(m_hSocket);
  m_bLinkUp = true;
  if (!nGreetingWait && !SendRaw(pHello, nHelloLength)) {
    Close();
    return 0;
  }
  m_hWorker = CreateThread(nullptr, 0, &CKrnSocket::WorkerEntry, this, 0, &m_nWorkerId);
  if (!m_hWorker || !WaitWorkerReady()) {
    Close();
    return 0;
  }
  if (nGreetingWait && !WaitGreeting(nGreetingWaitMs)) {
    Close();  // a failed open leaves the object closed, whatever the reason
    return 0;
  }
  return 1;
}

int CKrnSocket::Connect(const char* pAddress, int nPort, int nSeconds, int bConnected) {
  if (bConnected) return 1;
  sockaddr_in address;
  if (!MakeSockAddr(pAddress, nPort, &address)) return 0;
  SetBlocking(m_hSocket, false);
  bool bUp = connect(m_hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!bUp && WSAGetLastError() == WSAEWOULDBLOCK) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(m_hSocket, &writable);
    FD_SET(m_hSocket, &failed);
    timeval limit{nSeconds, 0};
    if (select(0, nullptr, &writable, &failed, &limit) > 0 && FD_ISSET(m_hSocket, &writable)) {
      int nError = 0, nSize = sizeof nError;
      getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&nError), &nSize);
      bUp = nError == 0;
    }
  }
  SetBlocking(m_hSocket, true);
  return bUp ? 1 : 0;
}

int CKrnSocket::Close() {
  if (m_gauge) {
    // Events still queued for the owner are freed later, long after this connection.
    m_gauge->Detach();
    UnregisterEventGauge(m_nConnectionId);
  }
  if (m_hQuit) SetEvent(m_hQuit);
  if (m_hWorker) {
    PostThreadMessageA(m_nWorkerId, WM_QUIT, 0, 0);
    // The worker waits on the quit event too, and normally ends at once; one held up
    // inside a handler gets a while longer, then the close goes on without it.
    if (WaitForSingleObject(m_hWorker, 200) == WAIT_TIMEOUT) {
      KrnLogWrite("socket close: the worker thread is still running after 200 ms");
      if (WaitForSingleObject(m_hWorker, 3000) == WAIT_TIMEOUT)
        KrnLogWrite("socket close: going on without the worker thread");
    }
    CloseHandleAndClear(m_hWorker);
  }
  if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
  m_hSocket = INVALID_SOCKET;
  m_bLinkUp = false;
  m_nConnectionId = 0;
  m_nReadEvents = 0;
  m_nReceivedTotal = 0;
  m_bCloseReported = false;
  MarkPeersClosing();
  // Requesters still inside leave at once: their waits include the quit event.
  for (int i = 0; m_nCallersInside.load() > 0; ++i) {
    if (i == 300) {
      KrnLogWrite("socket close: a request is still running after 3 s; going on");
      break;
    }
    Sleep(10);
  }
  CloseHandleAndClear(m_hWritable);
  CloseHandleAndClear(m_hQuit);
  CloseHandleAndClear(m_hLinkDown);
  CloseHandleAndClear(m_hReady);
  RemoveAllPeers();
  m_nCallersInside = 0;
  m_gauge.reset();  // the worker and the requesters are gone
  return 1;
}

DWORD WINAPI CKrnSocket::WorkerEntry(void* pThis) {
  static_cast<CKrnSocket*>(pThis)->WorkerMain();
  return 0;
}

int CKrnSocket::WaitWorkerReady() {
  // The worker sets the ready event once its window receives the socket's notifications;
  // a worker that gives up ends its thread instead.
  HANDLE handles[2] = {m_hReady, m_hWorker};
  return WaitForMultipleObjects(2, handles, FALSE, 5000) == WAIT_OBJECT_0 ? 1 : 0;
}

void CKrnSocket::WorkerMain() {
  RegisterSocketWindowClass();  // fails harmlessly when the program registered it
  HWND hWindow = CreateWindowExA(0, kKrnSocketWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  if (!hWindow) return;
  if (WSAAsyncSelect(m_hSocket, hWindow, WM_SOCKET_NOTIFY, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    DestroyWindow(hWindow);
    return;
  }
  m_hWindow = hWindow;
  // Bytes or a close that came before the selection may never be notified: look once.
  WakeReader();
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
  SetEvent(m_hReady);
  // Drain the queue before each wait: the wait wakes only for messages that are new.
  for (bool bRunning = true; bRunning;) {
    while (bRunning && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT)
        bRunning = false;
      else if (msg.message == WM_SOCKET_NOTIFY && msg.hwnd == m_hWindow)
        OnSocketNotify(msg.lParam);
      else {
        if (msg.message == WM_SOCKET_READY_PING) SetEvent(m_hReady);
        DispatchMessageA(&msg);
      }
    }
    if (bRunning && MsgWaitForMultipleObjects(1, &m_hQuit, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + 1)
      bRunning = false;
  }
  m_hWindow = nullptr;
  WSAAsyncSelect(m_hSocket, hWindow, 0, 0);
  DestroyWindow(hWindow);
}

void CKrnSocket::OnSocketNotify(LPARAM lParam) {
  if (WSAGETSELECTERROR(lParam) != 0)
    OnError();
  else if (WSAGETSELECTEVENT(lParam) == FD_READ) {
    if (m_pStages) {
      m_nNotifiedAt = PerformanceCounter();
      ++m_pStages->nReadNotifications;
    }
    OnReadable();
  } else if (WSAGETSELECTEVENT(lParam) == FD_WRITE)
    SetEvent(m_hWritable);
  else if (WSAGETSELECTEVENT(lParam) == FD_CLOSE) {
    // What the server sent before it closed is read first, and the close reported after it,
    // when the reading ends; a paused read gets there once the owner has caught up.
    m_bPeerClosed = true;
    OnReadable();
  }
}

// Asks the worker to read: the same notification the socket gives when bytes come.
void CKrnSocket::WakeReader() {
  if (HWND hWindow = m_hWindow.load())
    PostMessageA(hWindow, WM_SOCKET_NOTIFY, m_hSocket, WSAMAKESELECTREPLY(FD_READ, 0));
}

bool CKrnSocket::MustPauseReading() {
  if (!m_gauge || m_nRepliesAwaited.load() > 0 || !m_gauge->PauseIfFull()) return false;
  if (m_nRepliesAwaited.load() == 0) return true;  // a release of the backlog wakes us
  m_gauge->Resume();                               // a request began meanwhile: its reply must be read
  return false;
}

int CKrnSocket::OnReadable() {
  std::shared_ptr<KrnPeer> peer = FindPeer(nullptr, 0);
  std::vector<uint8_t> piece(static_cast<size_t>(GetReadChunkSize()));
  bool bEnded = false, bPaused = false, bFirst = true;
  int nResult = 1;
  for (;;) {
    // The owner is that far behind: leave the bytes in the socket, so TCP pushes the server
    // back; the owner freeing its backlog wakes this read again.
    if ((bPaused = MustPauseReading())) break;
    int n = recv(m_hSocket, reinterpret_cast<char*>(piece.data()), static_cast<int>(piece.size()), 0);
    bEnded = n == 0;
    if (n <= 0) break;
    m_nReceivedTotal += n;
    // A protocol error is reported before the close that may come in the same read.
    if (!HandleReceived(peer.get(), piece.data(), n, bFirst)) {
      nResult = 0;
      OnError();
    }
    bFirst = false;
    // A short read took all there was. Asking again would only cost a failed call: each
    // read re-arms the notification, so bytes (or a close) that come later are notified.
    // After the server's close no notification comes: read on to the end of the stream.
    if (n < static_cast<int>(piece.size()) && !m_bPeerClosed) break;
  }
  // The server's orderly close may show only as a read of 0 bytes.
  if (bEnded || (m_bPeerClosed && !bPaused)) OnClose();
  return nResult;
}

int CKrnSocket::HandleReceived(KrnPeer* pPeer, const uint8_t* pData, int nLength, bool bFirstOfEvent) {
  if (!pPeer || nLength <= 0 || OnRawData(pPeer, pData, nLength)) return 1;
  if (bFirstOfEvent && ++m_nReadEvents == 1 && m_nGreetingWait) {
    SetEvent(pPeer->hReplyEvent);  // the greeting is not a record
    return 1;
  }
  if (pPeer->reader.Failed()) return 1;  // its error was reported; nothing after it is read
  m_pReadingPeer = pPeer;
  KrnLinkError error = pPeer->reader.Feed(pData, static_cast<size_t>(nLength), *this);
  m_pReadingPeer = nullptr;
  if (error == KrnLinkError::kNone) return 1;
  KrnLogWrite("record error %d on connection %d", static_cast<int>(error), GetConnectionId());
  return 0;
}

bool CKrnSocket::OnMessageData(const uint8_t* pData, size_t nLength) {
  KrnTransportHeader* pHeader;
  KrnMessage* pMessage;
  if (!UnpackMessage(pData, nLength, &pHeader, &pMessage, Params(), m_nLargestChunk)) return false;
  PostNetEvent(pHeader, pMessage);
  return true;
}

bool CKrnSocket::OnReplyData(const uint8_t* pData, size_t nLength) {
  KrnTransportHeader* pHeader;
  KrnMessage* pMessage;
  if (!m_pReadingPeer || !UnpackMessage(pData, nLength, &pHeader, &pMessage, Params(), m_nLargestChunk)) return false;
  KrnPeer& peer = *m_pReadingPeer;
  {
    CriticalSectionLock lock(peer.slotLock);
    FreeMessagePayload(&peer.reply);
    CopyMessage(peer.reply, *pMessage);
    peer.nReplyId = pHeader->nMessageId;
  }
  FreeNetEvent(pHeader, pMessage);
  if (m_pStages) {
    m_pStages->nNotified = m_nNotifiedAt;
    m_pStages->nReplied = PerformanceCounter();
  }
  SetEvent(peer.hReplyEvent);
  return true;
}

void CKrnSocket::PostNetEvent(KrnTransportHeader* pHeader, KrnMessage* pMessage) {
  // One receiver owns the records: the window when there is one, else the thread.
  TrackNetEvent(pHeader, pMessage);
  if (m_gauge) m_gauge->Add();  // before the post: the receiver may free it at once
  if (m_eventQueue) {
    if (!m_eventQueue->Push(pHeader, pMessage)) return;  // a wake-up is on its way
    if (m_hOwner)
      PostMessageA(m_hOwner, WM_NET_EVENTS_READY, 0, 0);
    else if (m_nOwnerThread)
      PostThreadMessageA(m_nOwnerThread, WM_NET_EVENTS_READY, 0, 0);
    return;
  }
  bool bPosted = false;
  if (m_hOwner)
    bPosted = PostMessageA(m_hOwner, WM_NET_EVENT, reinterpret_cast<WPARAM>(pHeader),
                           reinterpret_cast<LPARAM>(pMessage)) != 0;
  else if (m_nOwnerThread)
    bPosted = PostThreadMessageA(m_nOwnerThread, WM_NET_EVENT, reinterpret_cast<WPARAM>(pHeader),
                                 reinterpret_cast<LPARAM>(pMessage)) != 0;
  if (!bPosted) FreeNetEvent(pHeader, pMessage);
}

void CKrnSocket::PostLinkEvent(int nCode) {
  auto* pHeader = new KrnTransportHeader{static_cast<int32_t>(m_hSocket), 0, 0, GetConnectionId(), 0, 0};
  auto* pMessage = new KrnMessage{};
  KrnStore32(pMessage->header + 4, static_cast<uint32_t>(nCode));
  PostNetEvent(pHeader, pMessage);
}

void CKrnSocket::OnError() {
  MarkLinkDown();
  PostLinkEvent(2);
}

void CKrnSocket::OnClose() {
  MarkLinkDown();
  if (!m_bCloseReported.exchange(true)) PostLinkEvent(1);
}

// After a close or a broken stream no reply can come: a request waiting for one ends now,
// not at its time-out, and so does every later one.
void CKrnSocket::MarkLinkDown() {
  if (m_hLinkDown) SetEvent(m_hLinkDown);
}

int CKrnSocket::IsLinkDown() const {
  return m_hSocket != INVALID_SOCKET && m_hLinkDown && WaitForSingleObject(m_hLinkDown, 0) == WAIT_OBJECT_0 ? 1 : 0;
}

int CKrnSocket::SendAll(CKrnBuffer& buffer) {
  int nSent = 0;
  while (buffer.Size() > 0) {
    int n = send(m_hSocket, reinterpret_cast<const char*>(buffer.Data()), static_cast<int>(buffer.Size()), 0);
    if (n == SOCKET_ERROR) {
      if (WSAGetLastError() != WSAEWOULDBLOCK || !m_hQuit || !m_hWritable) break;
      HANDLE handles[2] = {m_hQuit, m_hWritable};
      if (WaitForMultipleObjects(2, handles, FALSE, 1000) != WAIT_OBJECT_0 + 1) break;
      continue;
    }
    buffer.Drop(static_cast<size_t>(n));
    nSent += n;
  }
  return nSent;
}

int CKrnSocket::SendRaw(const void* pData, int nLength) {
  if (nLength < 0 || (nLength > 0 && !pData)) return 0;
  CKrnBuffer buffer;
  uint8_t word[4];
  KrnStore32(word, static_cast<uint32_t>(nLength));
  buffer.Append(word, 4);
  buffer.Append(pData, static_cast<size_t>(nLength));
  return SendAll(buffer) == nLength + 4 ? 1 : 0;
}

int CKrnSocket::WaitGreeting(int nMs) {
  std::shared_ptr<KrnPeer> pPeer = FindPeer(nullptr, 0);
  return pPeer && WaitForSingleObject(pPeer->hReplyEvent, static_cast<DWORD>(nMs)) == WAIT_OBJECT_0 ? 1 : 0;
}

int CKrnSocket::AddPeer(const char* pAddress, int nPort) {
  auto peer = std::make_shared<KrnPeer>(m_nLargestChunk);
  peer->hReplyEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!peer->hReplyEvent) return 0;
  peer->reader.SetIdentity(static_cast<int>(m_hSocket), GetConnectionId());
  CriticalSectionLock lock(m_peerLock);
  m_peers[FormatPeerKey(pAddress, nPort)] = std::move(peer);
  return 1;
}

std::shared_ptr<KrnPeer> CKrnSocket::FindPeer(const char* pAddress, int nPort) {
  CriticalSectionLock lock(m_peerLock);
  if (pAddress && *pAddress) {
    auto it = m_peers.find(FormatPeerKey(pAddress, nPort));
    if (it != m_peers.end()) return it->second;
  }
  return m_peers.empty() ? nullptr : m_peers.begin()->second;
}

void CKrnSocket::MarkPeersClosing() {
  CriticalSectionLock lock(m_peerLock);
  for (auto& entry : m_peers) ++entry.second->nClosing;
}

void CKrnSocket::RemoveAllPeers() {
  CriticalSectionLock lock(m_peerLock);
  m_peers.clear();
}

int CKrnSocket::Request(KrnTransportHeader* pHeader, const KrnMessage* pMessage, KrnMessage* pReply, int* pTimedOut,
                        int nTimeoutMs, int nCipherOverride, int nCompressionOverride, int nChecksum,
                        const char* pAddress, int nPort) {
  CallerCount inside(m_nCallersInside);
  int nIgnored = 0;
  int& nTimedOut = pTimedOut ? *pTimedOut : nIgnored;
  nTimedOut = 0;
  std::shared_ptr<KrnPeer> pPeer = FindPeer(pAddress, nPort);
  if (!pPeer || pPeer->nClosing.load() > 0 || !pHeader || !pMessage) return 0;
  CKrnBuffer chunks;
  if (!EncodeMessage(*pMessage, Params(nCipherOverride, nCompressionOverride), m_nLargestChunk, chunks)) return 0;
  int nReplyWanted = pHeader->nReplyWanted ? 1 : 0;
  int nMessageId = ++pPeer->nMessageIds;
  if (nReplyWanted) {
    {
      CriticalSectionLock lock(pPeer->slotLock);
      FreeMessagePayload(&pPeer->reply);
      pPeer->nReplyId = 0;
    }
    pPeer->reader.ExpectReply(nMessageId);
  }
  // The reply comes behind whatever the server sent before it: the worker reads on, whatever
  // the owner's backlog, while a request waits (the owner is the one waiting).
  CallerCount awaiting(m_nRepliesAwaited, nReplyWanted != 0);
  if (nReplyWanted && m_gauge) m_gauge->Resume();
  if (!SendMessageRecords(*pPeer, chunks, nMessageId, nReplyWanted, nChecksum)) return 0;
  if (!nReplyWanted) return 1;
  if (m_pStages) m_pStages->nSent = PerformanceCounter();
  int nReplied = WaitForReply(*pPeer, nMessageId, pReply, nTimeoutMs);
  if (m_pStages) m_pStages->nWoken = PerformanceCounter();
  if (nReplied) return 1;
  nTimedOut = 1;
  return 0;
}

int CKrnSocket::SendMessageRecords(KrnPeer& peer, CKrnBuffer& chunks, int nMessageId, int nReplyWanted, int nChecksum) {
  // The connect-time probe costs a system call per message; the link is known to be up
  // from a successful open until Close.
  if (m_hSocket == INVALID_SOCKET || !m_bLinkUp) return 0;
  // Records of one message stay together on the stream even with several requesters.
  CriticalSectionLock lock(m_sendLock);
  CKrnBuffer wire;
  KrnRecordOptions options{kKrnRecordTypeMessage, nMessageId, nReplyWanted, nChecksum == 1 || m_nChecksum};
  if (ComposeRecords(chunks, options, peer.nSequence, wire) <= 0) return 0;
  int nTotal = static_cast<int>(wire.Size());
  int nSent = SendAll(wire);
  if (nSent > 0 && nSent < nTotal) OnError();  // part of a record went out: the stream is broken
  return nSent == nTotal ? 1 : 0;
}

int CKrnSocket::WaitForReply(KrnPeer& peer, int nMessageId, KrnMessage* pReply, int nTimeoutMs) {
  DWORD nStart = GetTickCount();
  // A reply read just before the link closed comes before the close.
  HANDLE handles[3] = {m_hQuit, peer.hReplyEvent, m_hLinkDown};
  for (;;) {
    DWORD nElapsed = GetTickCount() - nStart;
    DWORD nLeft = nElapsed >= static_cast<DWORD>(nTimeoutMs) ? 0 : nTimeoutMs - nElapsed;
    if (WaitForMultipleObjects(3, handles, FALSE, nLeft) != WAIT_OBJECT_0 + 1) return 0;
    CriticalSectionLock lock(peer.slotLock);
    if (peer.nReplyId == nMessageId) {
      if (pReply) CopyMessage(*pReply, peer.reply);
      FreeMessagePayload(&peer.reply);
      peer.nReplyId = 0;
      return 1;
    }
  }
}
