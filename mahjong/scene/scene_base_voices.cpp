// The seats' voices: action words ("peng0" ...) and the name of every discarded tile, played
// from the speaking seat's voice folder.
#include <cstdio>

#include "framework/panes/seat_layout.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_rows.h"

namespace {

constexpr size_t kMaxVoicePath = 259;  // a path buffer of 260 characters

}  // namespace

const char* CMJSceneBase::GetActionVoice(int action) {
  // Stems ending in 0 are the own player's, those ending in 1 or 2 a notified seat's.
  static const char* const kStems[] = {"peng0", "peng1", "gang0", "gang1", "gang0", "gang2", "gang0",
                                       "gang2", "chi0",  "chi1",  "hu0",   "hu1",   "hua0",  "hua1"};
  return action >= 0 && action < static_cast<int>(sizeof kStems / sizeof kStems[0]) ? kStems[action] : "";
}

std::string CMJSceneBase::GetVoiceFolder(int view) {
  CSeatPlates* plates = host_.GetSeatPlates();
  const SeatPlate* plate = plates && view >= 0 && view < kSceneViews ? plates->Plate(view) : nullptr;
  return plate ? plate->voiceFolder : std::string();
}

// The tile's sort key is the number of its voice file.
int CMJSceneBase::GetTileVoiceNumber(int code) { return GetSortKey(code, RowSettings().rules); }

void CMJSceneBase::PlayVoiceFile(int view, const std::string& file) {
  if (host_.IsSilent()) return;
  const std::string path = GetVoiceFolder(view) + file;
  if (path.size() > kMaxVoicePath) {
    host_.Log("voice path too long: " + path.substr(0, 64));
    return;
  }
  PlayVoicePath(path);
}

void CMJSceneBase::PlayVoice(int view, const char* stem) {
  if (stem && *stem) PlayVoiceFile(view, std::string(stem) + ".wav");
}

void CMJSceneBase::PlayTileVoice(int view, int code) {
  if (!IsTileCode(code)) return;
  char name[16];
  std::snprintf(name, sizeof name, "%d.wav", GetTileVoiceNumber(code));
  PlayVoiceFile(view, name);
}
