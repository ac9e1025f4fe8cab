// What the application starts outside itself: other programs and the default browser. A
// seam, so tests see what would be started without starting it.
#pragma once
#include <windows.h>

#include <string>

class ExternalLauncher {
 public:
  virtual ~ExternalLauncher() = default;
  // Starts `exe` itself (never a program named by the command line) with that command line
  // and show-window value.
  virtual bool StartProgram(const std::string& exe, const std::string& commandLine, int show) = 0;
  // Opens a web address in the default browser (the caller checked it is one).
  virtual bool OpenInBrowser(const std::string& address) = 0;
};

// CreateProcess and ShellExecute.
class ShellLauncher : public ExternalLauncher {
 public:
  bool StartProgram(const std::string& exe, const std::string& commandLine, int show) override;
  bool OpenInBrowser(const std::string& address) override;
};

// The block the browser thread hands back with WM_BROWSER_DONE (wparam); the window frees it.
struct BrowserRequest {
  HWND window;
  char address[260];
};

// Starts the browser thread for a web address: it opens the address through the launcher
// and posts WM_BROWSER_DONE with its block to `window`. Returns the block, which the
// receiver of WM_BROWSER_DONE frees (the thread never does: a block whose post failed is
// left, never freed twice); null, with nothing started, when the address is no http or
// https address or does not fit the block. The launcher must outlive the thread.
BrowserRequest* StartBrowserThread(HWND window, const std::string& address, ExternalLauncher* launcher);
