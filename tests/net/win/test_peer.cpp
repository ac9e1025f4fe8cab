/*
 * Serves as a loopback TCP peer for the Windows socket tests. CTestConnection reads through its
 * own buffer (m_received, consumed up to m_nReadAt), so ReadExactly, ReadHello and ReadMessage all
 * take bytes from one stream in order. ReadMessage cuts length-prefixed records and feeds them to
 * m_reader, whose sink keeps the first whole message. SendMessage encodes and frames with the
 * shared m_sequence. CTestServer listens on an ephemeral loopback port, and a thread accepts one
 * connection and runs the script on it. NextNetEvent pumps this thread's queue until WM_NET_EVENT
 * arrives.
 */
#include "tests/net/win/test_peer.h"

#include <algorithm>
#include <cstring>

#include "net/win/krn_win_support.h"

const uint8_t kTestKey[16] = {0x4D, 0x4A, 0x32, 0x30, 0x32, 0x36, 0x6B, 0x65,
                              0x79, 0x5F, 0x74, 0x65, 0x73, 0x74, 0x21, 0x21};

// Every encode and unpack in these tests builds its params from kTestKey through this one
// function, so both ends of a connection agree.
KrnFilterParams TestParams() { return {kTestKey, 128, 0x100, 0}; }

// Refills from a single recv whenever the buffer is used up. It returns false when the peer closes
// or fails before n bytes arrive, and bytes already copied into p for this call stay there.
bool CTestConnection::ReadExactly(void* p, int n) {
  uint8_t* pOut = static_cast<uint8_t*>(p);
  while (n > 0) {
    if (m_nReadAt == m_received.size()) {
      // Whatever has arrived in one read: a record costs one call, not two.
      m_received.resize(16384);
      int got = recv(m_socket, reinterpret_cast<char*>(m_received.data()), static_cast<int>(m_received.size()), 0);
      // SOCKET_ERROR and 0 both leave an empty buffer, which keeps m_nReadAt == size true, so the
      // next call tries recv again.
      m_received.resize(got > 0 ? static_cast<size_t>(got) : 0);
      m_nReadAt = 0;
      if (got <= 0) return false;
    }
    // For example, asking for 10 bytes with 6 left takes those 6 now, and the loop refills for the
    // last 4.
    size_t nTake = std::min(static_cast<size_t>(n), m_received.size() - m_nReadAt);
    std::memcpy(pOut, m_received.data() + m_nReadAt, nTake);
    m_nReadAt += nTake;
    pOut += nTake;
    n -= static_cast<int>(nTake);
  }
  return true;
}

// send may accept fewer bytes than asked, so this loops until all are out. An error or zero return
// gives false.
bool CTestConnection::SendBytes(const void* p, int n) {
  const char* pIn = static_cast<const char*>(p);
  while (n > 0) {
    int sent = send(m_socket, pIn, n, 0);
    if (sent <= 0) return false;
    pIn += sent;
    n -= sent;
  }
  return true;
}

std::string CTestConnection::ReadHello() {
  int32_t n = 0;
  // The length word is taken in host order and must lie in 0..1000. The returned string keeps
  // those 4 bytes in front, so callers can compare the whole record as it was sent.
  if (!ReadExactly(&n, 4) || n < 0 || n > 1000) return "";
  std::string hello(static_cast<size_t>(n), '\0');
  ReadExactly(&hello[0], n);
  return std::string(reinterpret_cast<char*>(&n), 4) + hello;
}

namespace {
// Sink that unpacks and copies out the first whole message; any reply data reports failure.
class Collector : public IKrnRecordSink {
 public:
  bool bGot = false;
  KrnTransportHeader header{};
  std::vector<uint8_t> payload;
  int nCode = 0;
  bool OnMessageData(const uint8_t* p, size_t n) override {
    KrnTransportHeader* pHeader;
    KrnMessage* pMessage;
    if (!UnpackMessage(p, n, &pHeader, &pMessage, TestParams(), kKrnMaxChunk)) return false;
    header = *pHeader;
    payload.assign(pMessage->pPayload, pMessage->pPayload + pMessage->nLength);
    nCode = MessageCode(*pMessage);
    bGot = true;
    // Runs only after header and payload have been copied, since it releases what UnpackMessage
    // produced.
    FreeNetEvent(pHeader, pMessage);
    return true;
  }
  bool OnReplyData(const uint8_t*, size_t) override { return false; }
};
}  // namespace

bool CTestConnection::ReadMessage(KrnTransportHeader& header, std::vector<uint8_t>& payload, int& nCode) {
  Collector collector;
  // One record at a time: bytes after this message stay in the connection's read buffer.
  while (!collector.bGot) {
    uint8_t word[4];
    if (!ReadExactly(word, 4)) return false;
    int32_t n = KrnLoad32(word);
    // A length that is zero, negative or larger than one chunk plus record overhead is treated as
    // a broken stream.
    if (n <= 0 || n > kKrnMaxChunk + kKrnRecordOverhead) return false;
    std::vector<uint8_t> record(word, word + 4);
    // Feed gets the record with its own length word in front: 4 + n bytes.
    record.resize(static_cast<size_t>(n) + 4);
    if (!ReadExactly(record.data() + 4, n) ||
        m_reader.Feed(record.data(), record.size(), collector) != KrnLinkError::kNone)
      return false;
  }
  header = collector.header;
  payload = collector.payload;
  nCode = collector.nCode;
  return true;
}

bool CTestConnection::SendMessage(int nType, int nId, int nCode, const std::vector<uint8_t>& payload,
                                  bool bByteByByte) {
  KrnMessage message{};
  // The code goes into bytes 4..7 of the message header, the same place MessageCode reads it from.
  std::memcpy(message.header + 4, &nCode, 4);
  message.nLength = static_cast<int32_t>(payload.size());
  message.pPayload = const_cast<uint8_t*>(payload.data());
  CKrnBuffer chunks, wire;
  if (!EncodeMessage(message, TestParams(), kKrnMaxChunk, chunks) ||
      ComposeRecords(chunks, {nType, nId, 0, true}, m_sequence, wire) <= 0)
    return false;
  if (!bByteByByte) return SendBytes(wire.Data(), static_cast<int>(wire.Size()));
  SetNoDelay(m_socket);
  for (size_t i = 0; i < wire.Size(); ++i) {
    if (!SendBytes(wire.Data(i), 1)) return false;
    // Pauses after bytes 0, 16, 32 and so on.
    if (i % 16 == 0) Sleep(1);  // let the bytes arrive in separate reads
  }
  return true;
}

void CTestConnection::Close() {
  if (m_socket != INVALID_SOCKET) closesocket(m_socket);
  m_socket = INVALID_SOCKET;
}

// The zeroed address has port 0, so bind takes a free port, and getsockname reads which one was
// chosen. The thread accepts a single connection, runs the script and closes it.
CTestServer::CTestServer(Script script) : m_script(std::move(script)) {
  m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int nSize = sizeof address;
  getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &nSize);
  m_nPort = ntohs(address.sin_port);
  listen(m_listener, 5);
  m_thread = std::thread([this] {
    SOCKET s = accept(m_listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;
    CTestConnection connection(s);
    m_script(connection);
    connection.Close();
  });
}

void CTestServer::Join() {
  if (m_thread.joinable()) m_thread.join();
}

CTestServer::~CTestServer() {
  closesocket(m_listener);  // ends an accept that never got a connection
  Join();
}

// Dispatches every other queued message while it waits. Elapsed time uses unsigned tick
// differences; with nMs 10000 and 3000 gone, it waits up to 7000 more for any input.
bool NextNetEvent(KrnTransportHeader*& pHeader, KrnMessage*& pMessage, DWORD nMs) {
  DWORD nStart = GetTickCount();
  MSG msg;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_NET_EVENT) {
        pHeader = reinterpret_cast<KrnTransportHeader*>(msg.wParam);
        pMessage = reinterpret_cast<KrnMessage*>(msg.lParam);
        return true;
      }
      DispatchMessageA(&msg);
    }
    DWORD nElapsed = GetTickCount() - nStart;
    if (nElapsed >= nMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, nMs - nElapsed, QS_ALLINPUT);
  }
}

// Reads bytes 4..7 of the header in host order, as SendMessage writes them.
int MessageCode(const KrnMessage& message) {
  int nCode;
  std::memcpy(&nCode, message.header + 4, 4);
  return nCode;
}

void StartWinsockForTests() {
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  RegisterSocketWindowClass();
}

void ReadUntilClosed(CTestConnection& c) {
  KrnTransportHeader header;
  std::vector<uint8_t> payload;
  int nCode;
  while (c.ReadMessage(header, payload, nCode)) {
  }
}

void AnswerUntilClosed(CTestConnection& c, int nCodeDelta) {
  KrnTransportHeader header;
  std::vector<uint8_t> payload;
  int nCode;
  // Each reply copies the request's id and payload. Send failures are not checked; the loop ends
  // when ReadMessage fails.
  while (c.ReadMessage(header, payload, nCode))
    c.SendMessage(kKrnRecordTypeReply, header.nMessageId, nCode + nCodeDelta, payload);
}
