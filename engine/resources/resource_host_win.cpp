#include "engine/resources/resource_host_win.h"

#include <windows.h>

#include "platform/imagekit/image_kit_win.h"

namespace engine {

void WindowsResourceHost::ShowMessage(const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), "", MB_OK);
}

// The main window's loop runs on this thread: its queue gets the quit.
void WindowsResourceHost::PostQuit() { PostQuitMessage(0); }

void WindowsResourceHost::EndProcess(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

void InstallWindowsResourceHost() {
  static WindowsResourceHost host;
  SetResourceHost(host);
  imagekit::InstallGdiMetafiles();
}

}  // namespace engine
