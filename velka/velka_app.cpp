#include "velka/velka_app.h"

CVelkaApp::CVelkaApp() : CMJAppMembers("velka", 22386, 1, 0) {}

bool CVelkaApp::InitInstance() {
  SetChairCount(4);
  return CMJGameApp::InitInstance() && CreateMainWindow();
}
