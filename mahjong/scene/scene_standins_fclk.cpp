// Stand-ins for the toolbar's auto-play switch and the drag's finish the clock's expiry
// calls; the real ones replace them.
#include "mahjong/scene/scene_game.h"

void CMJGameScene::ToggleAutoPlay() { m_nTimeouts = m_nTimeouts > 3 ? 0 : 3; }
void CMJGameScene::FinishPendingDrag() {}
