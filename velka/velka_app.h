// velka's application: the program's name, its default server port and version 1.0, and
// the member objects with velka's options.
#pragma once
#include "mahjong/mj_app_members.h"
#include "velka/velka_options.h"

class CVelkaApp : public CMJAppMembers<CVelkaGameOptions> {
 public:
  CVelkaApp();
  bool InitInstance() override;
};
