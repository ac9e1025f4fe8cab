/*
 * Finds bass.dll at its full path and reads resources of the running module through the Win32
 * resource calls.
 */
#include "engine/sound/win_bass_platform.h"

namespace engine {

bool WinBassPlatform::LibraryPresent() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path_.c_str(), &found);
  // The search only tests existence; its handle is closed before returning true.
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

void* WinBassPlatform::FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool WinBassPlatform::FindProgramResource(int id, const char* type, const void** bytes, std::uint32_t* size) {
  HMODULE module = GetModuleHandleA(nullptr);
  // Each step runs only when the one before it succeeded, so a null type or a missing resource
  // returns false without touching the outputs.
  HRSRC found = type ? FindResourceA(module, MAKEINTRESOURCEA(id), type) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  *bytes = data;
  *size = SizeofResource(module, found);
  return true;
}

}  // namespace engine
