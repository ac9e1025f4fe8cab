// dorna's table scene.
#include "dorna/dorna_app.h"
#include "mahjong/scene/scene_game.h"

CMJSceneBase* dorna::NewVariantScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                                     std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CMJGameScene(host, std::move(canvas), std::move(buffers));
}
