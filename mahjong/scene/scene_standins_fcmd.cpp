// Stand-ins for the score panel's hiding and the dice throw the buttons call; their real
// versions replace these.
#include "mahjong/scene/scene_game.h"

void CMJGameScene::HideScorePanel() {}
void CMJGameScene::ThrowDice() {}
