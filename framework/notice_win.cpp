/*
 * Downloads a notice on a detached thread, which fetches the address over WinInet through
 * ReadNotice, writes the text to the request's local file, records success and posts the record's
 * address to the frame; the frame later reads and deletes that file with TakeNoticeFile.
 */
#include "framework/notice_win.h"

#include <wininet.h>

#include "framework/messages.h"
#include "net/krn_log.h"

namespace {

// Closes its WinInet handle when it leaves scope; in Fetch the file handle is declared last and so
// closes before the session.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

class WinInetSource : public NoticeSource {
 public:
  explicit WinInetSource(HINTERNET file) : file_(file) {}
  long Read(char* buffer, size_t capacity) override {
    DWORD read = 0;
    if (!InternetReadFile(file_, buffer, static_cast<DWORD>(capacity), &read)) return -1;
    return static_cast<long>(read);
  }

 private:
  HINTERNET file_;
};

bool Fetch(const std::string& address, std::string* text) {
  InternetHandle session(InternetOpenA("notice", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.get()) return false;
  DWORD limit = 30000;
  InternetSetOptionA(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &limit, sizeof limit);
  InternetSetOptionA(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &limit, sizeof limit);
  // Always asks the server, writes nothing to the cache, shows no dialogs, sends no cookies and
  // follows no redirects.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTO_REDIRECT;
  InternetHandle file(InternetOpenUrlA(session.get(), address.c_str(), nullptr, 0, flags, 0));
  if (!file.get()) return false;
  WinInetSource source(file.get());
  return ReadNotice(source, text);
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  // OPEN_ALWAYS keeps an existing file, so SetEndOfFile cuts off whatever a longer earlier file
  // left beyond the new text.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size() && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

DWORD WINAPI NoticeDownloadThread(void* parameter) {
  // The heap shared_ptr from StartNoticeDownloadThread is copied and freed, so the record lives at
  // least as long as this thread.
  auto* held = static_cast<std::shared_ptr<NoticeDownload>*>(parameter);
  std::shared_ptr<NoticeDownload> download = *held;
  delete held;
  const std::string address = NoticeAddress(download->request);
  std::string text;
  // Success is recorded before the post, so the frame can read it on WM_NOTICE_READY; a failed
  // fetch still posts, with success left at 0.
  if (!address.empty() && Fetch(address, &text) && WriteWholeFile(download->request.localFile, text))
    InterlockedExchange(&download->success, 1);
  if (IsWindow(download->frame))
    PostMessageA(download->frame, WM_NOTICE_READY, reinterpret_cast<WPARAM>(download.get()), 0);
  return 0;
}

}  // namespace

bool StartNoticeDownloadThread(const std::shared_ptr<NoticeDownload>& download) {
  // The thread takes ownership of this heap reference and frees it; it is freed here only when no
  // thread starts.
  auto* held = new std::shared_ptr<NoticeDownload>(download);
  HANDLE thread = CreateThread(nullptr, 0, NoticeDownloadThread, held, 0, nullptr);
  if (!thread) {
    delete held;
    return false;
  }
  // Closing the handle does not stop the thread, and nothing waits for it.
  CloseHandle(thread);
  return true;
}

bool TakeNoticeFile(const std::string& path, std::string* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE && size <= kNoticeMaxSize;
  if (ok) {
    text->assign(size, '\0');
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, &(*text)[0], size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  // The file is deleted whether or not the read succeeded.
  DeleteFileA(path.c_str());
  return ok;
}
