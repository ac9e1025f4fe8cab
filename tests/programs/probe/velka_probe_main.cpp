// velka's program library with the probe's test switches (probe_switch.h). Its scene tells
// the switches each time it rebuilds the table from a table state.
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"
#include "velka/velka_scene.h"

namespace {

class CProbeScene : public CVelkaScene {
 public:
  using CVelkaScene::CVelkaScene;
  void RestoreTable() override {
    CVelkaScene::RestoreTable();
    ProbeTableRestored(*this);
  }
};

CMJSceneBase* NewProbeScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                            std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CProbeScene(host, std::move(canvas), std::move(buffers));
}

class CProbeApp : public WithProbeSounds<CVelkaApp> {
 protected:
  std::unique_ptr<CMJSceneBase> NewScene() override { return MakeScene(&NewProbeScene); }
};

CProbeApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunProbe(theApp); }
