// The engine scene plays the seats' voices through the engine's sound player.
#include "engine/sound/sound_player.h"
#include "mahjong/scene/scene_game.h"

void CMJGameScene::PlayVoicePath(const std::string& path) {
  if (auto* player = dynamic_cast<engine::SoundPlayer*>(GetKernel().GetSound())) player->PlayFile(path.c_str());
}
