/*
 * Keeps the process's sound system as a pointer in a function-local static that starts at a silent
 * implementation, so ProcessSoundSystem can be used before anything is installed.
 */
#include "engine/sound/sound_system.h"

namespace engine {
namespace {

class SilentSoundSystem : public SoundSystem {
 public:
  std::uint32_t SendMci(const char*, char* reply, unsigned replyLength) override {
    if (replyLength > 0) reply[0] = 0;
    return 1;
  }
  std::string ShortPath(const std::string& path) override { return path; }
  void PlayFileSound(const char*, unsigned) override {}
  void PlayResourceSound(int, const char*, unsigned) override {}
};

SoundSystem*& Installed() {
  static SilentSoundSystem silent;
  static SoundSystem* system = &silent;
  return system;
}

}  // namespace

SoundSystem& ProcessSoundSystem() { return *Installed(); }
// Only the address is kept, so the installed system must outlive every player that uses it.
void SetProcessSoundSystem(SoundSystem& system) { Installed() = &system; }

}  // namespace engine
