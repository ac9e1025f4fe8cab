// Stand-in for the drag's finish the clock's expiry calls; the real one replaces it.
#include "mahjong/scene/scene_game.h"

void CMJGameScene::FinishPendingDrag() {}
