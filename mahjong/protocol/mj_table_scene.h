// What the application, the dispatcher and the connection need of the table scene: its
// event handlers, its journal, its view mode and layout words, and the rebuild after a
// resume. The scene classes implement it.
#pragma once
#include "mahjong/protocol/game_journal.h"
#include "mahjong/protocol/mj_notify_host.h"

class IMJTableScene : public IMJSceneEvents, public IGameJournal {
 public:
  // 1 the GDI table view, any other value the engine's; every shipped scene answers 2.
  virtual int GetViewMode() = 0;
  virtual void SetChairCount(int count) = 0;
  virtual void SetLayoutWord2(int value) = 0;
  virtual void SetLayoutWord3(int value) = 0;
  virtual void ResetTable() = 0;
  virtual void RestoreTable() = 0;
  // 100 rebuilds everything.
  virtual void RefreshScene(int what) = 0;
};
