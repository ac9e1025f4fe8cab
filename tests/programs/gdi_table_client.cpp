// A test program (never installed): velka's application with a scene of the scene base, so
// that its start-up takes view mode 1 from the scene and the frame shows the GDI table view.
#include "tests/programs/gdi_table_scene.h"
#include "velka/velka_app.h"

namespace {

class CGdiTableApp : public CVelkaApp {
 protected:
  std::unique_ptr<CMJSceneBase> NewScene() override { return MakeScene(&NewGdiTableScene); }
};

CGdiTableApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ui::RunApplication(theApp); }
