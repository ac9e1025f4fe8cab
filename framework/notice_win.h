// Notice downloads on their own short-lived threads: the notice file is fetched over HTTP
// (WinInet), kept only when it is a notice, written to its local file, and the record goes
// back to the frame with WM_NOTICE_READY.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "framework/notice.h"

struct NoticeDownload {
  HWND frame = nullptr;
  volatile LONG success = 0;  // set by the download thread before it posts
  NoticeRequest request;
};

// Starts the thread; it holds its own reference to the record, so the frame may drop the
// record (or be destroyed) while the transfer runs. False when no thread could start.
bool StartNoticeDownloadThread(const std::shared_ptr<NoticeDownload>& download);

// Reads the whole local notice file and deletes it; false when it cannot be read.
bool TakeNoticeFile(const std::string& path, std::string* text);
