/*
 * Gathers Windows helpers for the network library. It turns the reported OS version into a bit
 * set, fills buffers from UUIDs, checks paths, finds the program's directory and registers the
 * socket window class. It also builds IPv4 socket addresses and probes whether a socket is
 * connected. ComputeConnectTime reads the version bits once and uses them to decide whether to ask
 * the connect-time option, and IsSocketConnected falls back to the peer address when that option
 * gives no answer.
 */
#include "net/win/krn_win_support.h"

#include <rpc.h>

#include <cstring>

#include "net/krn_log.h"

const char kKrnSocketWindowClass[] = "Krn Socket Window";

namespace {

// Maps an NT major/minor pair to one bit: 4 or lower gives 0x10, 5.0 gives 0x20, 5.1 gives 0x40,
// 6.0 gives 0x80 and 6.1 gives 0x100. Any other 5.x or 6.x gives 0, and 7 or above gives
// 0x10000000.
DWORD NtVersionBits(DWORD nMajor, DWORD nMinor) {
  if (nMajor <= 4) return 0x10;
  if (nMajor == 5) return nMinor == 0 ? 0x20 : nMinor == 1 ? 0x40 : 0;
  if (nMajor == 6) return nMinor == 0 ? 0x80 : nMinor == 1 ? 0x100 : 0;
  return 0x10000000;
}

// Supplies the product bits when the extended version query fails. ProductType WINNT gives 0x10000
// and SERVERNT gives 0x40000; any other value, or a key or value that cannot be read, gives 0.
DWORD RegistryProductBits() {
  HKEY hKey;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE,
                    &hKey) != ERROR_SUCCESS)
    return 0;
  char value[80] = {};
  // One byte less than the buffer, so the zero-filled buffer stays terminated for lstrcmpiA.
  DWORD nSize = sizeof value - 1;
  DWORD nBits = 0;
  if (RegQueryValueExA(hKey, "ProductType", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &nSize) ==
      ERROR_SUCCESS) {
    if (lstrcmpiA(value, "WINNT") == 0)
      nBits = 0x10000;
    else if (lstrcmpiA(value, "SERVERNT") == 0)
      nBits = 0x40000;
  }
  RegCloseKey(hKey);
  return nBits;
}

}  // namespace

// Returns 0, leaving *pFlags 0, only when neither version query succeeds.
int GetWindowsVersionFlags(DWORD* pFlags) {
  *pFlags = 0;
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // The extended structure is tried first. If it is refused, the call is repeated with the plain
  // size, and the product type then comes from the registry instead of wProductType.
  bool bExtended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 0;
  if (!bExtended) {
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return 0;
  }
  if (info.dwPlatformId == VER_PLATFORM_WIN32s) {
    *pFlags = 0x1;
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    // Only major version 4 sets a bit here: minors 0, 10 and 90 map to 0x2, 0x4 and 0x8, and any
    // other minor maps to 0.
    if (info.dwMajorVersion == 4)
      *pFlags = info.dwMinorVersion == 0 ? 0x2 : info.dwMinorVersion == 10 ? 0x4 : info.dwMinorVersion == 90 ? 0x8 : 0;
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    *pFlags = NtVersionBits(info.dwMajorVersion, info.dwMinorVersion);
    // wProductType 1, 2 and 3 add 0x20000, 0x80000 and 0x40000; type 3 and the registry's SERVERNT
    // share 0x40000.
    if (bExtended)
      *pFlags |= info.wProductType == 1   ? 0x20000
                 : info.wProductType == 2 ? 0x80000
                 : info.wProductType == 3 ? 0x40000
                                          : 0;
    else
      *pFlags |= RegistryProductBits();
  }
  return 1;
}

// Fills the buffer 16 bytes at a time from fresh UUIDs, taking only what remains at the end: n =
// 20 copies 16 bytes, then 4. Returns 0 only when UuidCreate reports no address. An n of 0 or less
// copies nothing and returns 1.
int FillRandomBytes(uint8_t* pOut, int n) {
  for (int nAt = 0; nAt < n; nAt += 16) {
    UUID uuid;
    if (UuidCreate(&uuid) == RPC_S_UUID_NO_ADDRESS) return 0;
    int nTake = n - nAt < 16 ? n - nAt : 16;
    std::memcpy(pOut + nAt, &uuid, static_cast<size_t>(nTake));
  }
  return 1;
}

// Returns 1 only if the path exists and is of the asked kind. A file when a directory is asked
// for, or the reverse, gives 0, as does a missing path.
int PathExists(const char* pPath, int bDirectory) {
  DWORD nAttributes = GetFileAttributesA(pPath);
  if (nAttributes == INVALID_FILE_ATTRIBUTES) return 0;
  bool bIsDirectory = (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return bDirectory ? bIsDirectory : !bIsDirectory;
}

int GetModuleDirectory(char* pOut) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  ExtractPathParts(path, kPathDrive | kPathDirectory, pOut);
  return 1;
}

int RegisterSocketWindowClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kKrnSocketWindowClass;
  // A class already registered under this name in the module makes RegisterClassA fail, so a
  // second call returns 0.
  return RegisterClassA(&wc) != 0;
}

void UnregisterSocketWindowClass() { UnregisterClassA(kKrnSocketWindowClass, GetModuleHandleA(nullptr)); }

// A null or empty host gives any address. A host longer than 127 characters, or a name with no
// resolved address, fails with WSAEINVAL. A resolved name supplies the 4 bytes of its first
// address.
int MakeSockAddr(const char* pHost, int nPort, sockaddr_in* pAddress) {
  std::memset(pAddress, 0, sizeof *pAddress);
  pAddress->sin_family = AF_INET;
  pAddress->sin_port = htons(static_cast<u_short>(nPort));
  if (!pHost || !*pHost) {
    pAddress->sin_addr.s_addr = htonl(INADDR_ANY);
    return 1;
  }
  if (std::strlen(pHost) > 127) {
    WSASetLastError(WSAEINVAL);
    return 0;
  }
  unsigned long nAddress = inet_addr(pHost);
  if (nAddress == INADDR_NONE) {
    hostent* pEntry = gethostbyname(pHost);
    if (!pEntry || !pEntry->h_addr_list[0]) {
      WSASetLastError(WSAEINVAL);
      return 0;
    }
    std::memcpy(&nAddress, pEntry->h_addr_list[0], 4);
  }
  pAddress->sin_addr.s_addr = nAddress;
  return 1;
}

// Seconds the socket has been connected, or -1 for an invalid or zero handle or a failed query.
// The option itself reports 0xFFFFFFFF (-1) for a socket that has not connected.
int ComputeConnectTime(SOCKET hSocket) {
  if (hSocket == INVALID_SOCKET || hSocket == 0) return -1;
  // The system's version does not change while the program runs: read it once.
  static const DWORD s_nFlags = [] {
    DWORD nFlags = 0;
    return GetWindowsVersionFlags(&nFlags) ? nFlags : 0;
  }();
  // Version bits below 0x10 (the non-NT platform bits, or 0 when the version could not be read)
  // return 1 without asking the socket, so IsSocketConnected reports connected there.
  if (s_nFlags < 0x10) return 1;
  int nSeconds = -1;
  int nSize = sizeof nSeconds;
  if (getsockopt(hSocket, SOL_SOCKET, 0x700C /* SO_CONNECT_TIME */, reinterpret_cast<char*>(&nSeconds), &nSize) != 0)
    return -1;
  return nSeconds;
}

void SetNoDelay(SOCKET hSocket) {
  BOOL bNoDelay = TRUE;
  setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof bNoDelay);
}

LONGLONG PerformanceCounter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

int IsSocketConnected(SOCKET hSocket) {
  if (ComputeConnectTime(hSocket) != -1) return 1;
  // Where the connect-time option is not answered, a known peer address tells the same.
  sockaddr_in peer{};
  int nSize = sizeof peer;
  return hSocket != INVALID_SOCKET && getpeername(hSocket, reinterpret_cast<sockaddr*>(&peer), &nSize) == 0;
}

void KrnLogInitForProgram(const char* pName, unsigned nFlags) {
  char directory[MAX_PATH];
  GetModuleDirectory(directory);
  KrnLogInit(pName, nFlags, directory);
}
