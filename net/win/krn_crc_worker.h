// CRC-32 of a large block or file on a thread of its own, with progress for a progress
// bar window: PBM_SETRANGE (0 to 100) and PBM_SETPOS (percent) to the window, then
// WM_CRC_DONE to its parent (wparam the thread handle, lparam the CRC). The thread's
// exit code is the CRC too.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr UINT WM_CRC_DONE = 0xADB1;
constexpr size_t kCrcWorkerBlock = 102400;

// Without a window: the CRC at once (0 for no data). With one: starts the worker on a
// copy of the data and returns its thread handle (which the caller closes), or 0.
uintptr_t ComputeCrc32(const uint8_t* pData, size_t nLength, HWND hProgress);
// The same for a file read in blocks; 0 when it cannot be started.
HANDLE ComputeFileCrc32(const char* pPath, HWND hProgress);
