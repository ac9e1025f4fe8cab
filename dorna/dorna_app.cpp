#include "dorna/dorna_app.h"

CDornaApp::CDornaApp() : CMJAppMembers("dorna", 21386, 1, 0) {}

bool CDornaApp::InitInstance() {
  SetChairCount(4);
  return CMJGameApp::InitInstance() && CreateMainWindow();
}
