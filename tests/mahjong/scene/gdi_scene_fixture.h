// A scene made straight from the scene base, as the GDI table's test program makes it (the
// variant's counts, view mode 1), with seat plates that report a table view's size and
// options over a table state of the test's making; and chair 0's table state after the
// 60th move of a refereed hand.
#pragma once
#include "mahjong/protocol/mj_game_options.h"
#include "tests/mahjong/scene/test_scene.h"
#include "tests/mahjong/table_state_fixture.h"
#include "tools/referee/referee.h"

namespace gdi_test {

class SizedPlates : public CSeatPlates {
 public:
  SizedPlates(SeatPlatesHost* host, int width, int height) : CSeatPlates(host), w_(width), h_(height) {}
  int GetTableViewWidth() const override { return w_; }
  int GetTableViewHeight() const override { return h_; }

 private:
  int w_, h_;
};

class StateOptions : public CMJGameOptions {
 public:
  TableState state = EmptyTableState();
  TableState* GetTableState() override { return &state; }
};

struct GdiScene : CMJSceneBase {
  using CMJSceneBase::CMJSceneBase;
  int variantObjects = 0;  // calls of CreateVariantObjects
  int GetTileCodeCount() override { return 136; }
  int GetFlowerSlots() override { return 8; }
  void CreateVariantObjects() override { ++variantObjects; }
};

inline TableState MidHandState() {
  CReferee referee(1, 20261215u);
  TableState st{};
  int steps = 0;
  referee.SetStepHook([&] {
    if (++steps == 60) referee.Rules().BuildStartRecord(reinterpret_cast<int32_t*>(&st), sizeof st, 0, 0);
  });
  referee.PlayHand();
  return st;
}

// The host of such a scene: the sized plates, a count of clock timer starts.
class GdiHost : public scene_test::TestHost {
 public:
  GdiHost(int width, int height) : sized(&seats, width, height) {}
  SizedPlates sized;
  int clockStarts = 0;
  CSeatPlates* GetSeatPlates() override { return &sized; }
  uint32_t StartClockTimer() override { return ++clockStarts, 10000; }
};

}  // namespace gdi_test
