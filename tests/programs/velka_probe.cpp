// velka with a window on its table for the end-to-end tests: the shipped program's code with
// a scene that, each time it rebuilds the table from a table state (re-entry into a running
// hand, or the refetch after a reply that did not come), appends the rebuilt table's summary
// to "restored-summary.txt" beside the program, one line each, so that a test can set it
// against the server's summary of the chair.
#include <windows.h>

#include <cstdio>
#include <string>

#include "mahjong/scene/scene_summary.h"
#include "velka/velka_app.h"
#include "velka/velka_scene.h"

namespace {

std::string BesideProgram(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

class CProbeScene : public CVelkaScene {
 public:
  using CVelkaScene::CVelkaScene;
  void RestoreTable() override {
    CVelkaScene::RestoreTable();
    if (FILE* f = std::fopen(BesideProgram("restored-summary.txt").c_str(), "ab")) {
      std::fprintf(f, "%s\n", SceneSummaryLine(*this).c_str());
      std::fclose(f);
    }
  }
};

CMJSceneBase* NewProbeScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                            std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CProbeScene(host, std::move(canvas), std::move(buffers));
}

class CProbeApp : public CVelkaApp {
 protected:
  std::unique_ptr<CMJSceneBase> NewScene() override { return MakeScene(&NewProbeScene); }
};

CProbeApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ui::RunApplication(theApp); }
