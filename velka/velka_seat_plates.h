// velka's seat plates: the voice folders follow the player's dialect ("<exe dir>sound\"
// with the seat's voice number and the dialect, "%d%d\"), which the settings file keeps
// under "GAMESET"/"Dialect". Portable: the file is reached through IniAccess.
#pragma once
#include "framework/panes/seat_layout.h"
#include "velka/game_set_options.h"

class CVelkaSeatPlates : public CSeatPlates {
 public:
  CVelkaSeatPlates(SeatPlatesHost* host, IniAccess* ini) : CSeatPlates(host), ini_(ini) {}

  // Read from the file at the first call (default 0), then kept.
  int GetDialect();
  // Stores and saves the dialect, then rebuilds the voice folders.
  void SetDialect(int dialect);
  void AssignVoiceFolders() override;

 private:
  IniAccess* ini_;
  int32_t m_nDialect = -1;  // not read yet
};
