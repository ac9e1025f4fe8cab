/*
 * Starts programs and opens web addresses through the Windows shell. A web address can also be
 * opened on its own thread, which reports back to a window. The request block is handed from
 * StartBrowserThread to the thread, and then through the posted message to the window.
 */
#include "framework/launcher_win.h"

#include <objbase.h>
#include <shellapi.h>

#include <cstring>
#include <vector>

#include "framework/messages.h"
#include "framework/web_links.h"

bool ShellLauncher::StartProgram(const std::string& exe, const std::string& commandLine, int show) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');  // CreateProcess may write into the command line
  // exe is passed as the application name, so the started program is that file and not the first
  // token of the line.
  if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return false;
  // Both handles are closed at once; the new process runs on without being waited for.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool ShellLauncher::OpenInBrowser(const std::string& address) {
  // The address itself goes to the shell, which hands it to the default browser.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Only a successful CoInitializeEx is balanced, including one that found COM already set up on
  // this thread.
  if (SUCCEEDED(com)) CoUninitialize();
  // ShellExecute reports success as a value above 32.
  return result > 32;
}

namespace {

struct BrowserThreadStart {
  BrowserRequest* request;
  ExternalLauncher* launcher;
};

DWORD WINAPI BrowserThread(void* parameter) {
  // The start block is copied and freed at once; the request block is left for the receiver of
  // WM_BROWSER_DONE.
  BrowserThreadStart start = *static_cast<BrowserThreadStart*>(parameter);
  delete static_cast<BrowserThreadStart*>(parameter);
  start.launcher->OpenInBrowser(start.request->address);
  if (start.request->window)
    PostMessageA(start.request->window, WM_BROWSER_DONE, reinterpret_cast<WPARAM>(start.request), 0);
  return 0;
}

}  // namespace

BrowserRequest* StartBrowserThread(HWND window, const std::string& address, ExternalLauncher* launcher) {
  // A size below 260 leaves room for the terminator that the memcpy below copies.
  if (!launcher || !IsSafeWebAddress(address) || address.size() >= sizeof(BrowserRequest::address)) return nullptr;
  auto* request = new BrowserRequest{};
  request->window = window;
  std::memcpy(request->address, address.c_str(), address.size() + 1);
  auto* start = new BrowserThreadStart{request, launcher};
  HANDLE thread = CreateThread(nullptr, 0, BrowserThread, start, 0, nullptr);
  if (!thread) {
    delete start;
    delete request;
    return nullptr;
  }
  CloseHandle(thread);
  return request;
}
