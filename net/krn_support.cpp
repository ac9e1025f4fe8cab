/*
 * Small helpers that work only on their arguments, except NextConnectionId, whose process-wide
 * atomic counter hands out 1, 2, 3 and so on to any thread.
 */
#include "net/krn_support.h"

#include <atomic>
#include <cstdio>
#include <cstring>

int PowerOfTwo(int n) {
  int nValue = 1;
  for (int i = 0; i < n && i < 31; ++i) nValue *= 2;
  return nValue;
}

void CopyStringN(char* pTarget, const char* pSource, int n) {
  if (!pTarget || !pSource) return;
  if (n == -1) {
    std::strcpy(pTarget, pSource);
    return;
  }
  // Copies up to and including the terminator, within n characters; a negative n other than -1
  // copies nothing.
  for (int i = 0; i < n; ++i) {
    pTarget[i] = pSource[i];
    if (!pSource[i]) return;
  }
}

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
}  // namespace

void ExtractPathParts(const char* pPath, int nParts, char* pOut) {
  pOut[0] = '\0';
  if (!pPath) return;
  std::string path(pPath);
  if (path.size() >= static_cast<size_t>(kKrnMaxPath)) return;
  // Example: "C:\dir\file.txt" gives drive "C:", directory "\dir\", name "file" and extension
  // ".txt"; a dot before the last separator, as in "a.b/c", is no extension.
  size_t nDrive = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
  size_t nNameStart = nDrive;
  for (size_t i = nDrive; i < path.size(); ++i)
    if (IsSeparator(path[i])) nNameStart = i + 1;
  size_t nDot = path.rfind('.');
  size_t nExtStart = (nDot != std::string::npos && nDot >= nNameStart) ? nDot : path.size();
  std::string out;
  if (nParts & kPathDrive) out += path.substr(0, nDrive);
  if (nParts & kPathDirectory) out += path.substr(nDrive, nNameStart - nDrive);
  if (nParts & kPathName) out += path.substr(nNameStart, nExtStart - nNameStart);
  if (nParts & kPathExtension) out += path.substr(nExtStart);
  // The output is never longer than the path, which is under kKrnMaxPath, so it fits pOut with its
  // terminator.
  std::memcpy(pOut, out.c_str(), out.size() + 1);
}

void AppendHexBytes(const uint8_t* pBytes, int n, std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < n; ++i) {
    text += kDigits[pBytes[i] >> 4];
    text += kDigits[pBytes[i] & 0xF];
  }
}

int EnsureRandomId(char* pText, RandomSource& random) {
  if (pText[0]) return 0;
  uint8_t bytes[32];
  if (!random.FillRandomBytes(bytes, sizeof bytes)) return 0;
  std::string hex;
  AppendHexBytes(bytes, sizeof bytes, hex);
  // Only the first 30 of the 64 hex digits are kept.
  std::memcpy(pText, hex.data(), 30);
  pText[30] = '\0';
  return 1;
}

std::string FormatPeerKey(const char* pAddress, int nPort) {
  char key[160];
  // Cutting the address to 127 characters keeps the key within the buffer.
  std::snprintf(key, sizeof key, "%.127s:%d", pAddress ? pAddress : "", nPort);
  return key;
}

int NextConnectionId() {
  static std::atomic<int> s_nConnections{0};
  return ++s_nConnections;
}
