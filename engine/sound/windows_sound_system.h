// The Windows multimedia functions behind SoundSystem, and the set-up that gives the
// programs real sounds: this system for every new player, and bass.dll from <exe dir>.
#pragma once

#include <windows.h>

#include "engine/sound/sound_system.h"

namespace engine {

class WindowsSoundSystem : public SoundSystem {
 public:
  // An asynchronous sound reads its wave from our memory: stop it before that goes away
  // (a sound still playing at process exit crashes the playing thread under Wine).
  ~WindowsSoundSystem() override;
  std::uint32_t SendMci(const char* command, char* reply, unsigned replyLength) override;
  std::string ShortPath(const std::string& path) override;
  void PlayFileSound(const char* path, unsigned flags) override;
  void PlayResourceSound(int id, const char* type, unsigned flags) override;
};

// Installs the Windows sound system for new players and the BASS platform of <exe dir>
// (with this main window) in the process's resource manager.
void UseWindowsSound(HWND mainWindow);

}  // namespace engine
