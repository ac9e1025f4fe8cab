// bass.dll of a folder (the program's own in the programs), loaded by its full path so
// that no other folder's copy is picked up, and the program's resources.
#pragma once

#include <windows.h>

#include <string>

#include "engine/sound/bass_api.h"

namespace engine {

class WinBassPlatform : public BassPlatform {
 public:
  explicit WinBassPlatform(std::string folder) : path_(std::move(folder) + "bass.dll") {}
  void SetMainWindow(HWND window) { window_ = window; }
  bool LibraryPresent() override;
  void* OpenLibrary() override { return LoadLibraryA(path_.c_str()); }
  void* FindExport(void* library, const char* name) override;
  void CloseLibrary(void* library) override { FreeLibrary(static_cast<HMODULE>(library)); }
  void* MainWindow() override { return window_; }
  bool FindProgramResource(int id, const char* type, const void** bytes, std::uint32_t* size) override;

 private:
  std::string path_;
  HWND window_ = nullptr;
};

}  // namespace engine
