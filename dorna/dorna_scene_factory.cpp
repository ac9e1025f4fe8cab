// dorna's table scene.
#include "dorna/dorna_app.h"
#include "dorna/dorna_scene.h"

// Builds dorna's scene on the constructor's default clock and log, the process-wide ones.
CMJSceneBase* dorna::NewVariantScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                                     std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CDornaScene(host, std::move(canvas), std::move(buffers));
}
