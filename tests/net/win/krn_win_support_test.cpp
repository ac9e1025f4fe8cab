/*
 * Checks the Windows support helpers: the version flags, random ids built from UUIDs, socket
 * address building, the program directory and path checks, a connection that waits for the
 * server's greeting, and the CRC worker thread. Winsock is started once for the whole suite before
 * any test runs. The CRC test pumps this thread's messages itself, because the worker's result
 * arrives as a window message to the progress window's parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/win/krn_crc_worker.h"
#include "net/win/krn_socket.h"
#include "net/win/krn_win_support.h"
#include "tests/net/win/test_peer.h"

namespace {
class WinSupportTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so every test can open sockets and read
  // WSAGetLastError.
  static void SetUpTestSuite() { StartWinsockForTests(); }
};
}  // namespace

TEST_F(WinSupportTest, VersionFlagsNameAnNtSystem) {
  DWORD nFlags = 0;
  ASSERT_EQ(GetWindowsVersionFlags(&nFlags), 1);
  EXPECT_NE(nFlags & 0x100001F0u, 0u);  // one of the NT version bits
  EXPECT_EQ(nFlags & 0xFu, 0u);         // none of the 9x ones
}

TEST_F(WinSupportTest, RandomIdFromUuids) {
  CUuidRandomSource random;
  char first[32] = "", second[32] = "";
  ASSERT_EQ(EnsureRandomId(first, random), 1);
  ASSERT_EQ(EnsureRandomId(second, random), 1);
  // The id is 30 lowercase hex characters, which fits the 32-byte buffers with room for the
  // terminator; two calls on one source must differ.
  EXPECT_EQ(std::strlen(first), 30u);
  EXPECT_EQ(std::string(first).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_STRNE(first, second);
}

TEST_F(WinSupportTest, SocketAddresses) {
  sockaddr_in address;
  // An empty host maps to INADDR_ANY; the port is stored in network byte order.
  ASSERT_EQ(MakeSockAddr("", 80, &address), 1);
  EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_ANY));
  EXPECT_EQ(address.sin_port, htons(80));
  ASSERT_EQ(MakeSockAddr("127.0.0.1", 22386, &address), 1);
  EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  // A 200-character host is refused with 0, and the last error is set to WSAEINVAL, which is
  // checked next.
  EXPECT_EQ(MakeSockAddr(std::string(200, 'a').c_str(), 1, &address), 0);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  // An invalid handle counts as not connected.
  EXPECT_EQ(IsSocketConnected(INVALID_SOCKET), 0);
}

TEST_F(WinSupportTest, PathsOfTheProgram) {
  char directory[MAX_PATH];
  ASSERT_EQ(GetModuleDirectory(directory), 1);
  size_t n = std::strlen(directory);
  ASSERT_GT(n, 0u);
  // The directory ends in a backslash, so a file name can be appended directly, as the
  // missing-file check below does.
  EXPECT_EQ(directory[n - 1], '\\');
  // The test expects the second argument to choose whether a directory is wanted: the same path
  // passes as a directory but fails as a file.
  EXPECT_EQ(PathExists(directory, 1), 1);
  EXPECT_EQ(PathExists(directory, 0), 0);
  EXPECT_EQ(PathExists((std::string(directory) + "no such file").c_str(), 0), 0);
}

// In greeting-wait mode the connection waits for the server to speak first; its first
// bytes are no record.
TEST_F(WinSupportTest, GreetingWaitMode) {
  // The event is manual-reset and starts unsignalled, so it stays set once the server thread
  // finishes and can still be checked after Close.
  HANDLE hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CTestServer server([&](CTestConnection& c) {
    c.SendBytes("WELCOME");
    AnswerUntilClosed(c, 5);
    SetEvent(hDone);
  });
  CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
  ASSERT_EQ(socket.Open("127.0.0.1", server.Port(), 10, nullptr, GetCurrentThreadId(), 1, nullptr, 0, 10000), 1);
  KrnTransportHeader header{0, 0, 1, 0, 0, 0};
  KrnMessage message{}, reply{};
  int nTimedOut = -1;
  EXPECT_EQ(socket.Request(&header, &message, &reply, &nTimedOut, 10000, 0, 0, 1, nullptr, 0), 1);
  // The request code is 0 because the message is zero-initialised, and the server answers with the
  // code plus 5. A reply of 5 therefore shows the request was taken as a record after the
  // greeting.
  EXPECT_EQ(MessageCode(reply), 5);
  FreeMessagePayload(&reply);
  socket.Close();
  // Closing the socket ends the server's answer loop, and the server then sets the event.
  EXPECT_TRUE(Signalled(hDone));
  CloseHandle(hDone);
}

namespace {
// Written by CrcParentProc when the completion message is dispatched on this thread: the thread
// handle comes in wParam and the CRC in lParam. The wait loop stops once g_crcThread is non-zero.
LPARAM g_crcDone = 0;
WPARAM g_crcThread = 0;
LRESULT CALLBACK CrcParentProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  if (nMessage == WM_CRC_DONE) {
    g_crcThread = wParam;
    g_crcDone = lParam;
    return 0;
  }
  return DefWindowProcA(hWnd, nMessage, wParam, lParam);
}
}  // namespace

TEST_F(WinSupportTest, CrcWorkerReportsToTheProgressWindowsParent) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CrcParentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "CrcTestParent";
  RegisterClassA(&wc);
  HWND hParent =
      CreateWindowExA(0, "CrcTestParent", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  // The worker is given this child window, but the completion message goes to its parent, whose
  // class procedure records it.
  HWND hProgress = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, hParent, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hProgress, nullptr);

  // Three full worker blocks plus 17 bytes, so a final partial block is covered too.
  std::vector<uint8_t> data(3 * kCrcWorkerBlock + 17);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
  // With a null window, the three-argument form returns the CRC directly and must match the
  // two-argument form.
  EXPECT_EQ(ComputeCrc32(data.data(), data.size(), nullptr), ComputeCrc32(data.data(), data.size()));
  // With a window, the return value is the worker thread's handle instead of the CRC.
  HANDLE hThread = reinterpret_cast<HANDLE>(ComputeCrc32(data.data(), data.size(), hProgress));
  ASSERT_NE(hThread, nullptr);
  const DWORD nStart = GetTickCount();
  MSG msg;
  // The parent window belongs to this thread, so only dispatching here delivers WM_CRC_DONE. The
  // DWORD tick difference stays correct across wraparound, and the loop gives up after
  // kTestWaitMs.
  while (g_crcThread == 0 && GetTickCount() - nStart < kTestWaitMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  EXPECT_EQ(reinterpret_cast<HANDLE>(g_crcThread), hThread);
  EXPECT_EQ(static_cast<uint32_t>(g_crcDone), ComputeCrc32(data.data(), data.size()));
  // The thread must have finished, and its exit code carries the same CRC.
  ASSERT_TRUE(Signalled(hThread));
  DWORD nExit = 0;
  GetExitCodeThread(hThread, &nExit);
  EXPECT_EQ(nExit, ComputeCrc32(data.data(), data.size()));
  CloseHandle(hThread);
  DestroyWindow(hParent);
}
