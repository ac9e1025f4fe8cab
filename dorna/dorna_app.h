// dorna's application: the program's name, its default server port and version 1.0, and
// the member objects with dorna's options.
#pragma once
#include "dorna/dorna_options.h"
#include "mahjong/mj_app_members.h"

class CDornaApp : public CMJAppMembers<CDornaGameOptions> {
 public:
  CDornaApp();
  bool InitInstance() override;
};
