// The engine's sounds. Background music goes through MCI command strings and loops by
// polling its mode; short effects go through BASS once the scene has enabled it (and the
// library loaded and started), otherwise through sndPlaySoundA (files) and PlaySoundA
// (resources of the program). The ResourceManager owns the BASS library and the map of
// loaded samples. One player lives in each engine kernel. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game_kernel.h"
#include "engine/resources/resource_manager.h"
#include "engine/sound/sound_system.h"

namespace engine {

class SoundPlayer : public SoundPort {
 public:
  static constexpr unsigned kFileSoundFlags = 0x20011;      // file name, asynchronous, no stop
  static constexpr unsigned kResourceSoundFlags = 0x40015;  // resource, asynchronous, no stop
  static constexpr int kPollInterval = 100;                 // pump runs between mode queries
  static constexpr int kOldInterfaceVolume = 50;
  static constexpr std::uint32_t kMciTooLong = 0xFFFFFFFFu;  // result of a command not sent

  explicit SoundPlayer(SoundSystem& system = ProcessSoundSystem(), ResourceManager& resources = GetResourceManager());

  void SetSoundFolder(const char* folder);
  const std::string& GetSoundFolder() const { return soundFolder_; }
  int EnableBass();
  void DisableBass() override { bassEnabled_ = false; }
  bool IsBassEnabled() const { return bassEnabled_; }
  void SetMute(bool mute) { mute_ = mute; }

  // Effects.
  void PlayFile(const char* path);
  void PlayFolderSound(const char* name) override;
  void PlayResourceSound(int id, const char* type) override;
  std::uint32_t GetSample(const char* path);
  std::uint32_t GetResourceSample(int id, const char* type);

  // Music. CloseMusic's MCI result is kept as the last result.
  int OpenMusic(const char* name);
  int PlayMusic();
  void CloseMusic() override;
  void SeekMusicStart();
  void PollMusic() override;
  std::uint32_t GetLastMciResult() const { return lastMciResult_; }
  bool IsMusicOpen() const { return opened_; }
  bool IsMusicPlaying() const { return playing_; }
  const std::string& GetMusicPath() const { return musicPath_; }

 private:
  int OpenMci();
  // Commands longer than the 260-byte buffer are not sent.
  std::uint32_t SendMci(const std::string& command, unsigned replyLength = sizeof reply_);
  void PlaySample(std::uint32_t sample);

  SoundSystem& system_;
  ResourceManager& resources_;
  char reply_[260] = {};
  bool opened_ = false, playing_ = false, looping_ = false;
  int volume_ = kOldInterfaceVolume;
  int pollInterval_ = kPollInterval;
  int pollCountdown_ = 0;
  std::uint32_t lastMciResult_ = 0;
  bool mute_ = false;
  std::string musicPath_;
  std::string soundFolder_;
  bool bassEnabled_ = false;
};

}  // namespace engine
