// dorna's application: velka's application with dorna's name, default port, options and
// scene; the settings file is the one named after dorna.
#pragma once
#include "dorna/dorna_options.h"
#include "velka/velka_app.h"

class CDornaApp : public CVelkaApp {
 public:
  CDornaApp();

 protected:
  std::unique_ptr<CMJSceneBase> NewScene() override;
};

namespace dorna {
// The caller owns the scene.
CMJSceneBase* NewVariantScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                              std::unique_ptr<engine::FrameBuffers> buffers);
}  // namespace dorna
