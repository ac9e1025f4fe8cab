/*
 * Computes a CRC-32 on a worker thread, either over a copy of a memory block or over a file read
 * in blocks, posting percent positions to a progress bar and the result to the bar's parent.
 * StartJob creates a manual-reset event and the thread; the thread waits on that event, so the
 * job's thread handle is stored before it goes out in WM_CRC_DONE. From then on the thread owns
 * the job and deletes it after posting.
 */
#include "net/win/krn_crc_worker.h"

#include <commctrl.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/krn_message.h"

namespace {

struct CrcJob {
  std::vector<uint8_t> data;  // a copy of the caller's block, or empty for a file
  std::string path;
  HWND hProgress = nullptr;
  HANDLE hThread = nullptr;
  HANDLE hStarted = nullptr;
};

void ReportProgress(HWND hProgress, uint64_t nDone, uint64_t nTotal) {
  // Percent done: 51200 of 102400 bytes gives 50, and a zero total reports 100.
  WPARAM nPercent = nTotal ? static_cast<WPARAM>(nDone * 100 / nTotal) : 100;
  PostMessageA(hProgress, PBM_SETPOS, nPercent, 0);
}

uint32_t CrcOfBlock(const CrcJob& job) {
  uLong crc = crc32(0, Z_NULL, 0);
  for (size_t nAt = 0; nAt < job.data.size(); nAt += kCrcWorkerBlock) {
    // The last piece is the remainder: 250000 bytes are hashed as 102400, 102400 and 45200.
    size_t n = job.data.size() - nAt < kCrcWorkerBlock ? job.data.size() - nAt : kCrcWorkerBlock;
    crc = crc32(crc, job.data.data() + nAt, static_cast<uInt>(n));
    ReportProgress(job.hProgress, nAt + n, job.data.size());
  }
  return static_cast<uint32_t>(crc);
}

uint32_t CrcOfFile(const CrcJob& job) {
  std::FILE* f = std::fopen(job.path.c_str(), "rb");
  // A file that cannot be opened yields a CRC of 0, and WM_CRC_DONE is still posted.
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long nTotal = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::vector<uint8_t> block(kCrcWorkerBlock);
  uLong crc = crc32(0, Z_NULL, 0);
  uint64_t nDone = 0;
  size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
    crc = crc32(crc, block.data(), static_cast<uInt>(n));
    nDone += n;
    // A negative ftell result makes the total equal the bytes done, so each step reports 100.
    ReportProgress(job.hProgress, nDone, nTotal > 0 ? static_cast<uint64_t>(nTotal) : nDone);
  }
  std::fclose(f);
  return static_cast<uint32_t>(crc);
}

DWORD WINAPI CrcThread(void* pParam) {
  CrcJob* pJob = static_cast<CrcJob*>(pParam);
  WaitForSingleObject(pJob->hStarted, INFINITE);  // the handle is known before it is posted
  PostMessageA(pJob->hProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  uint32_t crc = pJob->path.empty() ? CrcOfBlock(*pJob) : CrcOfFile(*pJob);
  PostMessageA(GetParent(pJob->hProgress), WM_CRC_DONE, reinterpret_cast<WPARAM>(pJob->hThread),
               static_cast<LPARAM>(crc));
  CloseHandle(pJob->hStarted);
  delete pJob;
  return crc;
}

HANDLE StartJob(CrcJob* pJob) {
  pJob->hStarted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  pJob->hThread = pJob->hStarted ? CreateThread(nullptr, 0, CrcThread, pJob, 0, nullptr) : nullptr;
  // No thread will take the job, so it is freed here.
  if (!pJob->hThread) {
    if (pJob->hStarted) CloseHandle(pJob->hStarted);
    delete pJob;
    return nullptr;
  }
  // Read before SetEvent: once signalled, the thread may delete the job at any moment.
  HANDLE hThread = pJob->hThread;
  SetEvent(pJob->hStarted);
  return hThread;
}

}  // namespace

uintptr_t ComputeCrc32(const uint8_t* pData, size_t nLength, HWND hProgress) {
  if (!pData || nLength == 0) return 0;
  // Without a window, the two-argument overload's CRC is returned directly, not a thread handle.
  if (!hProgress) return ::ComputeCrc32(pData, nLength);
  auto* pJob = new CrcJob;
  // The copy lets the caller free its block as soon as this returns.
  pJob->data.assign(pData, pData + nLength);
  pJob->hProgress = hProgress;
  return reinterpret_cast<uintptr_t>(StartJob(pJob));
}

HANDLE ComputeFileCrc32(const char* pPath, HWND hProgress) {
  if (!pPath || !hProgress) return nullptr;
  auto* pJob = new CrcJob;
  pJob->path = pPath;
  pJob->hProgress = hProgress;
  return StartJob(pJob);
}
