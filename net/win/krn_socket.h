// One TCP connection of the network library: connects (or takes over a socket a proxy
// handshake connected), sends the raw hello, runs a worker thread whose hidden window
// receives the socket's notifications, and hands complete messages to its owner as
// WM_NET_EVENT heap records. Requests that want a reply block their caller until the
// reply, the time-out or Close.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/krn_event_gauge.h"
#include "net/krn_event_queue.h"
#include "net/krn_message.h"
#include "net/krn_record_codec.h"

struct KrnPeer;

// QueryPerformanceCounter stamps of the last synchronous request's way through the socket,
// filled only while a probe is set (latency measurements).
struct KrnRequestStages {
  LONGLONG nSent = 0;           // the request's records were written to the socket
  LONGLONG nNotified = 0;       // the worker took the read notification that brought the reply
  LONGLONG nReplied = 0;        // the reply was in the slot, just before the requester was signalled
  LONGLONG nWoken = 0;          // the requester was back from its wait
  long nReadNotifications = 0;  // read notifications the worker has taken (running count)
};

class CKrnSocket : private IKrnRecordSink {
 public:
  CKrnSocket(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags, int nChecksum,
             int nLargestChunk);
  virtual ~CKrnSocket();
  CKrnSocket(const CKrnSocket&) = delete;
  CKrnSocket& operator=(const CKrnSocket&) = delete;

  virtual int Open(const char* pAddress, int nPort, int nConnectSeconds, HWND hOwner, DWORD nOwnerThread,
                   int nGreetingWait, const void* pHello, int nHelloLength, int nGreetingWaitMs, int nUnused = 0);
  virtual int Close();
  virtual int Attach(SOCKET hSocket, HWND hOwner, DWORD nOwnerThread, int nGreetingWait, const void* pHello,
                     int nHelloLength, int nGreetingWaitMs, const char* pAddress, int nPort, int nConnectSeconds);
  virtual int Request(KrnTransportHeader* pHeader, const KrnMessage* pMessage, KrnMessage* pReply, int* pTimedOut,
                      int nTimeoutMs, int nCipherOverride, int nCompressionOverride, int nChecksum,
                      const char* pAddress, int nPort);
  virtual SOCKET GetSocket() const { return m_hSocket; }
  virtual int GetConnectionId() const { return m_nConnectionId.load(); }
  virtual int SetConnectionId(int nId) { return m_nConnectionId.exchange(nId); }
  virtual int IsConnected();
  // 1 once the server closed the link or the stream broke, until Close.
  int IsLinkDown() const;
  virtual int SetFilterParams(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags);
  // Binds the socket to a local address (empty: any) and port; 1 on success.
  virtual int Bind(const char* pAddress, int nPort);

  // Bytes received since the connection opened (reset by Close).
  long ReceivedBytes() const { return m_nReceivedTotal; }
  // Events handed to the owner and not yet freed at which the worker stops reading (set
  // before Open). A request waiting for its reply keeps the reading going.
  void SetEventLimit(int nLimit) { m_nEventLimit = nLimit; }
  static constexpr int kDefaultEventLimit = 256;
  // Set before Open: events go into the queue, and the owner is woken by WM_NET_EVENTS_READY
  // when it was empty, instead of one WM_NET_EVENT each.
  void SetEventQueue(std::shared_ptr<CKrnEventQueue> queue) { m_eventQueue = std::move(queue); }
  // Events handed to the owner and not yet freed.
  int EventsOutstanding() const { return m_gauge ? m_gauge->Outstanding() : 0; }
  // Set before Open and cleared after Close: the worker writes into it.
  void SetStageProbe(KrnRequestStages* pStages) { m_pStages = pStages; }

 protected:
  virtual int OpenSocket(SOCKET hSocket, HWND hOwner, DWORD nOwnerThread, int nGreetingWait, const void* pHello,
                         int nHelloLength, int nGreetingWaitMs, const char* pAddress, int nPort, int nConnectSeconds,
                         int bConnected);
  virtual int Connect(const char* pAddress, int nPort, int nSeconds, int bConnected);
  // Reads what has arrived and hands it on; reports a protocol error itself (0).
  virtual int OnReadable();
  virtual void OnError();
  virtual void OnClose();
  void MarkLinkDown();
  virtual int SendAll(CKrnBuffer& buffer);
  virtual int SendRaw(const void* pData, int nLength);
  virtual int GetReadChunkSize() const { return 4096; }
  // Sees received bytes before they are buffered; nonzero: consumed here.
  virtual int OnRawData(KrnPeer* pPeer, const uint8_t* pData, int nLength) { return 0; }

 private:
  static DWORD WINAPI WorkerEntry(void* pThis);
  void WorkerMain();
  void OnSocketNotify(LPARAM lParam);
  int WaitWorkerReady();
  int WaitGreeting(int nMs);
  int AddPeer(const char* pAddress, int nPort);
  // A reference that keeps the peer alive while its user works, even across Close.
  std::shared_ptr<KrnPeer> FindPeer(const char* pAddress, int nPort);
  void MarkPeersClosing();
  void RemoveAllPeers();
  void PostLinkEvent(int nCode);
  int HandleReceived(KrnPeer* pPeer, const uint8_t* pData, int nLength, bool bFirstOfEvent);
  bool MustPauseReading();
  void WakeReader();
  void PostNetEvent(KrnTransportHeader* pHeader, KrnMessage* pMessage);
  KrnFilterParams Params(int nCipherOverride = 0, int nCompressionOverride = 0) const;
  int SendMessageRecords(KrnPeer& peer, CKrnBuffer& chunks, int nMessageId, int nReplyWanted, int nChecksum);
  int WaitForReply(KrnPeer& peer, int nMessageId, KrnMessage* pReply, int nTimeoutMs);

  bool OnMessageData(const uint8_t* pData, size_t nLength) override;
  bool OnReplyData(const uint8_t* pData, size_t nLength) override;

  SOCKET m_hSocket = INVALID_SOCKET;
  std::atomic<int> m_nConnectionId{0};
  const uint8_t* m_pKey;
  int m_nKeyBits;
  int m_nCipherFlags;
  int m_nCompressionFlags;
  int m_nChecksum;
  int m_nLargestChunk;
  int m_nGreetingWait = 0;
  HWND m_hOwner = nullptr;
  DWORD m_nOwnerThread = 0;
  HANDLE m_hWorker = nullptr;
  DWORD m_nWorkerId = 0;
  HANDLE m_hQuit = nullptr;
  HANDLE m_hLinkDown = nullptr;  // manual reset: set by a close or error of the link
  HANDLE m_hWritable = nullptr;
  HANDLE m_hReady = nullptr;
  std::atomic<HWND> m_hWindow{nullptr};
  int m_nEventLimit = kDefaultEventLimit;
  std::shared_ptr<CKrnEventQueue> m_eventQueue;
  std::shared_ptr<CKrnEventGauge> m_gauge;  // the owner's backlog of this connection's events
  std::atomic<int> m_nRepliesAwaited{0};    // requests waiting for their reply
  bool m_bPeerClosed = false;               // FD_CLOSE came: read to the end of the stream
  long m_nReadEvents = 0;
  std::atomic<long> m_nReceivedTotal{0};  // written by the worker, read by any thread
  CRITICAL_SECTION m_peerLock;
  CRITICAL_SECTION m_sendLock;
  std::map<std::string, std::shared_ptr<KrnPeer>> m_peers;
  std::atomic<int> m_nCallersInside{0};
  KrnPeer* m_pReadingPeer = nullptr;          // the peer whose bytes the worker is handling
  std::atomic<bool> m_bLinkUp{false};         // connected by a successful open, until Close
  std::atomic<bool> m_bCloseReported{false};  // the closed event goes out once
  KrnRequestStages* m_pStages = nullptr;
  LONGLONG m_nNotifiedAt = 0;  // when the worker took the read notification it is handling
};
