// What the sound player needs of the Windows multimedia functions: MCI command strings,
// short path names and the two ways of playing a WAV sound. The real one is Windows-only
// (windows_sound_system.h); tests record the calls.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;
  // mciSendStringA without a callback window; the answer (at most replyLength - 1 bytes
  // and a 0) goes to `reply`. Returns the MCI result, 0 on success.
  virtual std::uint32_t SendMci(const char* command, char* reply, unsigned replyLength) = 0;
  // GetShortPathNameA; the path itself when it has no short form.
  virtual std::string ShortPath(const std::string& path) = 0;
  // sndPlaySoundA(path, flags).
  virtual void PlayFileSound(const char* path, unsigned flags) = 0;
  // PlaySoundA of the program's resource of that numeric id (the engine names its type).
  virtual void PlayResourceSound(int id, const char* type, unsigned flags) = 0;
};

// The process's sound system: the one installed, else a silent one (every MCI command
// fails, nothing plays).
SoundSystem& ProcessSoundSystem();
void SetProcessSoundSystem(SoundSystem& system);

}  // namespace engine
