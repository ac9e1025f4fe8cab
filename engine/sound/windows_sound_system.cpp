/*
 * Forwards SoundSystem calls to mciSendStringA, GetShortPathNameA, sndPlaySoundA and PlaySoundA;
 * UseWindowsSound wires a single system and BASS platform into the process.
 */
#include "engine/sound/windows_sound_system.h"

#include <mmsystem.h>

#include "engine/engine_util.h"
#include "engine/resources/resource_manager.h"
#include "engine/sound/win_bass_platform.h"

namespace engine {

// PlaySoundA with a null sound stops whatever it is playing, including a sound read from resource
// memory.
WindowsSoundSystem::~WindowsSoundSystem() { PlaySoundA(nullptr, nullptr, 0); }

std::uint32_t WindowsSoundSystem::SendMci(const char* command, char* reply, unsigned replyLength) {
  return mciSendStringA(command, reply, replyLength, nullptr);
}

std::string WindowsSoundSystem::ShortPath(const std::string& path) {
  char shortPath[MAX_PATH] = {};
  const DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  // Zero means failure, and a length of at least the buffer size means the buffer was too small;
  // in both cases the given path is returned.
  return length > 0 && length < sizeof shortPath ? std::string(shortPath, length) : path;
}

void WindowsSoundSystem::PlayFileSound(const char* path, unsigned flags) { sndPlaySoundA(path, flags); }

void WindowsSoundSystem::PlayResourceSound(int id, const char* type, unsigned flags) {
  // PlaySoundA looks resources up under the type "WAVE"; the programs keep their sounds
  // under the type the engine names, so those are played from memory.
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = type ? FindResourceA(module, MAKEINTRESOURCEA(id), type) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* wave = loaded ? LockResource(loaded) : nullptr;
  if (wave != nullptr) {
    // Example: kResourceSoundFlags 0x40015 loses the SND_RESOURCE bits 0x40004 and gains
    // SND_MEMORY 0x4, giving 0x15.
    PlaySoundA(static_cast<LPCSTR>(wave), nullptr, (flags & ~SND_RESOURCE) | SND_MEMORY);
    return;
  }
  PlaySoundA(MAKEINTRESOURCEA(id), module, flags);
}

void UseWindowsSound(HWND mainWindow) {
  // These are statics because the sound system and the resource manager keep only their addresses;
  // a later call just updates the main window.
  static WindowsSoundSystem system;
  static WinBassPlatform platform(EngineExeDir());
  platform.SetMainWindow(mainWindow);
  SetProcessSoundSystem(system);
  GetResourceManager().SetBassPlatform(&platform);
}

}  // namespace engine
