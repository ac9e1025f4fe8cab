// velka's table scene.
#include "velka/velka_app.h"
#include "velka/velka_scene.h"

// Uses the constructor's default process clock and log; the caller receives the new scene as a raw
// pointer.
CMJSceneBase* velka::NewVariantScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                                     std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CVelkaScene(host, std::move(canvas), std::move(buffers));
}
