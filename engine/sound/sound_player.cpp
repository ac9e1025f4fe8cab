/*
 * Plays effects through BASS samples cached by the resource manager, or through the sound system's
 * WAV calls while BASS is not enabled, and plays looping background music by MCI command strings.
 * Music runs OpenMusic, then PlayMusic, then PollMusic on each pump run, which restarts the track
 * once MCI reports it stopped.
 */
#include "engine/sound/sound_player.h"

#include <cstdio>
#include <cstring>

#include "engine/engine_util.h"
#include "engine/game_log.h"

namespace engine {
namespace {

constexpr std::size_t kPathLimit = 259;  // the 260-byte path buffers

}  // namespace

SoundPlayer::SoundPlayer(SoundSystem& system, ResourceManager& resources) : system_(system), resources_(resources) {}

void SoundPlayer::SetSoundFolder(const char* folder) { soundFolder_ = CutGbk(folder ? folder : "", kPathLimit); }

int SoundPlayer::EnableBass() {
  // bassEnabled_ only turns on when the manager hands back a loaded library; a failure leaves the
  // flag as it was.
  if (resources_.LoadBass() == nullptr) return 0;
  bassEnabled_ = true;
  return 1;
}

std::uint32_t SoundPlayer::GetSample(const char* path) {
  if (!bassEnabled_ || path == nullptr) return 0;
  const std::uint32_t sample = resources_.GetSample(path);
  return sample != 0 ? sample : resources_.LoadSampleFile(path);
}

std::uint32_t SoundPlayer::GetResourceSample(int id, const char* type) {
  if (!bassEnabled_ || type == nullptr) return 0;
  char name[260];
  // The cache key joins the id, the type and a ".sound" suffix, so each id and type pair has its
  // own sample.
  std::snprintf(name, sizeof name, "系统音效%d%s%s", id, type, ".sound");
  const std::uint32_t sample = resources_.GetSample(name);
  return sample != 0 ? sample : resources_.LoadResourceSample(id, name, type);
}

void SoundPlayer::PlaySample(std::uint32_t sample) {
  const BassApi& bass = resources_.Bass();
  // With bit 2 of the manager's BASS flags, SamplePlayEx plays at volume_; otherwise a channel is
  // taken from the sample and played from its start.
  if (resources_.GetBassFlags() & 2) {
    if (bass.SamplePlayEx) bass.SamplePlayEx(sample, 0, -1, volume_, -101, -1);
  } else if (bass.SampleGetChannel && bass.ChannelPlay) {
    bass.ChannelPlay(bass.SampleGetChannel(sample, 0), 1);
  }
}

void SoundPlayer::PlayFile(const char* path) {
  if (mute_ || path == nullptr) return;
  if (!bassEnabled_) return system_.PlayFileSound(path, kFileSoundFlags);
  if (const std::uint32_t sample = GetSample(path)) PlaySample(sample);
}

void SoundPlayer::PlayFolderSound(const char* name) {
  if (mute_ || name == nullptr) return;
  // No separator is added, so the folder given to SetSoundFolder must already end in one.
  PlayFile((soundFolder_ + name).c_str());
}

void SoundPlayer::PlayResourceSound(int id, const char* type) {
  if (mute_) return;
  if (!bassEnabled_) return system_.PlayResourceSound(id, type, kResourceSoundFlags);
  if (const std::uint32_t sample = GetResourceSample(id, type)) PlaySample(sample);
}

std::uint32_t SoundPlayer::SendMci(const std::string& command, unsigned replyLength) {
  std::memset(reply_, 0, sizeof reply_);
  // reply_ was cleared first, so a refused command also leaves an empty reply.
  if (command.size() > kPathLimit) return kMciTooLong;
  return system_.SendMci(command.c_str(), reply_, replyLength);
}

int SoundPlayer::OpenMusic(const char* name) {
  if (opened_) CloseMusic();
  // The short form of the path keeps spaces out of the space-separated MCI command.
  musicPath_ = system_.ShortPath(soundFolder_ + (name ? name : ""));
  return OpenMci();
}

int SoundPlayer::OpenMci() {
  if (opened_) return 1;
  lastMciResult_ = SendMci("open " + musicPath_);
  lastMciResult_ = SendMci("status " + musicPath_ + " length", 255);
  // opened_ is set whatever MCI answered; the return is the track length parsed from the status
  // reply.
  opened_ = true;
  return TextToInt(reply_);
}

int SoundPlayer::PlayMusic() {
  if (!opened_) return 0;
  lastMciResult_ = SendMci("play " + musicPath_);
  playing_ = looping_ = true;
  pollCountdown_ = pollInterval_;
  return 1;
}

void SoundPlayer::CloseMusic() {
  if (!opened_) return;
  lastMciResult_ = SendMci("close " + musicPath_);
  opened_ = playing_ = looping_ = false;
}

void SoundPlayer::SeekMusicStart() { lastMciResult_ = SendMci("seek " + musicPath_ + " to start"); }

void SoundPlayer::PollMusic() {
  if (!playing_ || !looping_) return;
  if (pollCountdown_ > 0) {
    --pollCountdown_;
    return;
  }
  // Example: after PlayMusic sets the countdown to 100, calls 1 to 100 only count down, and call
  // 101 queries the mode and restarts the count.
  pollCountdown_ = kPollInterval;
  lastMciResult_ = SendMci("status " + musicPath_ + " mode");
  if (std::strcmp(reply_, "stopped") != 0) return;
  playing_ = false;
  SeekMusicStart();
  PlayMusic();
}

}  // namespace engine
