// velka's application: the program's name, its default server port and version 1.0.
#pragma once
#include "mahjong/mj_game_app.h"

class CVelkaApp : public CMJGameApp {
 public:
  CVelkaApp() : CMJGameApp("velka", 22386, 1, 0) {}
  bool InitInstance() override { return CMJGameApp::InitInstance() && CreateMainWindow(); }
};
