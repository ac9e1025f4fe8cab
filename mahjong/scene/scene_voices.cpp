// The seats' voices: action words ("peng0" ...) and the name of every discarded tile,
// played from the speaking seat's voice folder through the engine's sound player.
#include <cstdio>

#include "engine/sound/sound_player.h"
#include "framework/panes/seat_layout.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_hand_rows.h"

namespace {

constexpr size_t kMaxVoicePath = 259;

}  // namespace

const char* CMJGameScene::GetActionVoice(int action) {
  // Stems ending in 0 are the own player's, those ending in 1 or 2 a notified seat's.
  static const char* const kStems[] = {"peng0", "peng1", "gang0", "gang1", "gang0", "gang2", "gang0",
                                       "gang2", "chi0",  "chi1",  "hu0",   "hu1",   "hua0",  "hua1"};
  return action >= 0 && action < static_cast<int>(sizeof kStems / sizeof kStems[0]) ? kStems[action] : "";
}

std::string CMJGameScene::GetVoiceFolder(int view) {
  CSeatPlates* plates = host_.GetSeatPlates();
  const SeatPlate* plate = plates && IsSceneView(view) ? plates->Plate(view) : nullptr;
  return plate ? plate->voiceFolder : std::string();
}

int CMJGameScene::GetTileVoiceNumber(int code) { return GetSortKey(code, RowSettings().rules); }

void CMJGameScene::PlayVoiceFile(int view, const std::string& file) {
  if (host_.IsSilent()) return;
  const std::string path = GetVoiceFolder(view) + file;
  if (path.size() > kMaxVoicePath) {
    host_.Log("voice path too long: " + path.substr(0, 64));
    return;
  }
  if (auto* player = dynamic_cast<engine::SoundPlayer*>(GetKernel().GetSound())) player->PlayFile(path.c_str());
}

void CMJGameScene::PlayVoice(int view, const char* stem) {
  if (stem && *stem) PlayVoiceFile(view, std::string(stem) + ".wav");
}

void CMJGameScene::PlayTileVoice(int view, int code) {
  if (code < 0 || code > kLastTileCode) return;
  char name[16];
  std::snprintf(name, sizeof name, "%d.wav", GetTileVoiceNumber(code));
  PlayVoiceFile(view, name);
}
