// Loopback peers for the socket tests: a small blocking TCP server on 127.0.0.1 that
// runs one script per accepted connection on its own thread.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/krn_message.h"
#include "net/krn_record_codec.h"

extern const uint8_t kTestKey[16];
KrnFilterParams TestParams();

class CTestConnection {
 public:
  explicit CTestConnection(SOCKET s) : m_socket(s) {}
  bool ReadExactly(void* p, int n);
  bool SendBytes(const void* p, int n);
  bool SendBytes(const std::string& s) { return SendBytes(s.data(), static_cast<int>(s.size())); }
  // Reads the raw hello record: [int32 len][len bytes].
  std::string ReadHello();
  // Reads records until one message is complete; false when the stream ends or breaks.
  bool ReadMessage(KrnTransportHeader& header, std::vector<uint8_t>& payload, int& nCode);
  // Frames and sends a message or reply; bytes one at a time when asked.
  bool SendMessage(int nType, int nId, int nCode, const std::vector<uint8_t>& payload, bool bByteByByte = false);
  void Close();
  SOCKET Socket() const { return m_socket; }

 private:
  SOCKET m_socket;
  CKrnRecordReader m_reader;
  std::vector<uint8_t> m_received;  // read from the socket, not yet taken from m_nReadAt on
  size_t m_nReadAt = 0;
  std::atomic<int> m_sequence{0};
};

class CTestServer {
 public:
  using Script = std::function<void(CTestConnection&)>;
  explicit CTestServer(Script script);
  ~CTestServer();
  int Port() const { return m_nPort; }
  // Waits until the script of the last connection has ended.
  void Join();

 private:
  SOCKET m_listener = INVALID_SOCKET;
  int m_nPort = 0;
  Script m_script;
  std::thread m_thread;
};

// WSAStartup (Winsock 1.1) and the socket window class, once per test program.
void StartWinsockForTests();
// Reads messages until the client closes.
void ReadUntilClosed(CTestConnection& c);
// Answers every message with a reply of the same id and payload, code + nCodeDelta.
void AnswerUntilClosed(CTestConnection& c, int nCodeDelta);

// Every wait of a test is bounded: one that runs out fails the test instead of hanging it.
constexpr DWORD kTestWaitMs = 10000;
// True when the event (or thread) is signalled within kTestWaitMs.
inline bool Signalled(HANDLE hObject) { return WaitForSingleObject(hObject, kTestWaitMs) == WAIT_OBJECT_0; }

// Waits for the next WM_NET_EVENT posted to this thread (up to nMs); false on none.
bool NextNetEvent(KrnTransportHeader*& pHeader, KrnMessage*& pMessage, DWORD nMs = 10000);
int MessageCode(const KrnMessage& message);
