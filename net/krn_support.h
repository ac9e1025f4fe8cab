// Small helpers of the network library that other subsystems share: strings, paths,
// hex text, random ids and peer keys. No platform calls: random bytes come through a seam.
#pragma once
#include <cstdint>
#include <string>

#include "base/random_source.h"

int PowerOfTwo(int n);

// n = -1 copies the whole zero-terminated source; otherwise at most n characters,
// without a terminator when the source is longer.
void CopyStringN(char* pTarget, const char* pSource, int n);

enum KrnPathPart { kPathDrive = 1, kPathDirectory = 2, kPathName = 4, kPathExtension = 8 };
constexpr int kKrnMaxPath = 260;
// Writes the parts of the path selected by nParts, in drive-directory-name-extension
// order, into pOut (at least kKrnMaxPath bytes). Longer paths give an empty output.
void ExtractPathParts(const char* pPath, int nParts, char* pOut);

// Appends each byte as two lower-case hex digits.
void AppendHexBytes(const uint8_t* pBytes, int n, std::string& text);

// An empty text (at least 31 bytes of room) gets 30 random lower-case hex digits: 1.
// A non-empty text is left as it is: 0. A failing source leaves the text empty: 0.
int EnsureRandomId(char* pText, RandomSource& random);

std::string FormatPeerKey(const char* pAddress, int nPort);

// Process-wide connection counter: 1, 2, 3, ...
int NextConnectionId();
