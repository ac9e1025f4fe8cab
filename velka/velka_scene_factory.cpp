// velka's table scene.
#include "mahjong/scene/scene_game.h"
#include "velka/velka_app.h"

CMJSceneBase* velka::NewVariantScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                                     std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CMJGameScene(host, std::move(canvas), std::move(buffers));
}
