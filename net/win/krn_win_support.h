// The Windows side of the network library's helpers: version flags, random bytes,
// the socket window class, addresses and the connection probe.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "net/krn_support.h"

constexpr UINT WM_NET_EVENT = 0x7E9;
// Events wait in the owner's event queue (CKrnEventQueue): take them all. No parameters.
constexpr UINT WM_NET_EVENTS_READY = 0x7EA;
constexpr UINT WM_SOCKET_NOTIFY = 0x2B11;
constexpr UINT WM_SOCKET_READY_PING = 0x2B12;
extern const char kKrnSocketWindowClass[];  // "Krn Socket Window"

int GetWindowsVersionFlags(DWORD* pFlags);
int FillRandomBytes(uint8_t* pOut, int n);

// Random bytes from UuidCreate.
class CUuidRandomSource : public RandomSource {
 public:
  bool FillRandomBytes(uint8_t* pOut, int n) override { return ::FillRandomBytes(pOut, n) != 0; }
  // Four bytes, the first the lowest; 0 when the system fails.
  uint32_t Next() override {
    uint8_t bytes[4] = {};
    if (!FillRandomBytes(bytes, 4)) return 0;
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
};

int PathExists(const char* pPath, int bDirectory);
int GetModuleDirectory(char* pOut);  // at least MAX_PATH bytes; ends in a backslash
int RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
// Empty host: any address. 0 with WSAEINVAL when a name cannot be resolved.
int MakeSockAddr(const char* pHost, int nPort, sockaddr_in* pAddress);
int ComputeConnectTime(SOCKET hSocket);
int IsSocketConnected(SOCKET hSocket);
// Sends each write at once (no Nagle hold-back): messages go out whole, in one send.
void SetNoDelay(SOCKET hSocket);
// The performance counter's current value (timestamps for latency measurements).
LONGLONG PerformanceCounter();
// Opens the log in the program's directory.
void KrnLogInitForProgram(const char* pName, unsigned nFlags);
