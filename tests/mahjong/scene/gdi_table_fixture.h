// The GDI table's scene behind the real notification dispatcher: the own chair 0 at a
// four-chair 1024 x 768 table dealt from a table state, a view that records its claim
// buttons, kong caption and repaints, and a link with scripted replies.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "tests/mahjong/scene/event_fixture.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"
#include "tests/mahjong/scene/own_moves_fixture.h"

namespace gdi_table_test {

using namespace scene_test;
using namespace gdi_test;

inline int Man(int rank, int copy = 0) { return rank - 1 + 9 * copy; }
inline int Honour(int k, int copy = 0) { return 108 + k - 1 + 7 * copy; }

inline const std::vector<int> kOwnHand = {Man(1), Man(1, 1), Man(2), Man(3),    Man(4),       Man(5),   Man(6),
                                          Man(7), Man(8),    Man(9), Honour(1), Honour(1, 1), Honour(5)};

inline Bytes Discarded(int chair, int tile, int ownFlags) {
  return Payload(sizeof(TileDiscardedNotice), {{4, chair}, {84, tile}, {24, ownFlags}});
}
inline Bytes Drawn(int chair, int tile, int wall) { return Payload(12, {{0, chair}, {4, tile}, {8, wall}}); }
inline Bytes Meld(int chair, int source, int tile, int a, int b, int c = -1, int wall = 0) {
  return Payload(64, {{12, chair}, {16, source}, {20, tile}, {24, a}, {28, b}, {32, c}, {44, wall}});
}

// The claim buttons as the GDI view shows them, and its repaints.
struct RecordingView : CMJSceneBase::GdiViewPort {
  int enabled[6] = {}, repaints = 0;
  void RepaintTable() override { ++repaints; }
  void EnableClaimButton(int button, int on) override {
    if (button >= 1 && button <= 5) enabled[button] = on;
  }
  void CaptureMouse() override {}
  void PlaceClaimButton(int, const SceneRect&) override {}
  void ShowClaimButton(int, int) override {}
  void ShowStartButton(int) override {}
  std::string caption = "豆";  // the template's
  std::string KongCaption() override { return caption; }
  void SetKongCaption(const char* text) override { caption = text; }
  std::vector<int> Buttons() const { return {enabled[1], enabled[2], enabled[3], enabled[4], enabled[5]}; }
};

struct ClockHost : GdiHost {
  using GdiHost::GdiHost;
  uint32_t GetClockTimer() override { return 10000; }
};

// The own chair 0 (view 3) at a four-chair 1024 x 768 table, 15 s to play, 8 s to claim,
// the banker at chair 1; the deal took 83-135 from the wall.
struct Fixture : SceneParts {
  ClockHost gdi{1024, 768};
  DispatchHosts hosts;
  CMJNotifyDispatcher dispatcher{&hosts, &hosts};
  FakeSenders senders;
  RecordingView view;
  GdiScene s{gdi, NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log};

  Fixture() {
    gdi.options = &hosts.options;
    gdi.senders = &senders;
    hosts.target = &s;
    s.AttachGdiView(&view);
    TableState& st = *hosts.options.GetTableState();
    st.head.nTurnSeconds = kTurnSeconds;
    st.head.nClaimSeconds = kClaimSeconds;
    st.head.nJokerIndicatorPos = st.head.nJokerIndicatorCard = -1;
    st.head.nJokerId = st.head.nJokerId2 = -1;
    std::fill(std::begin(st.anOwnHand), std::end(st.anOwnHand), -1);
    std::copy(kOwnHand.begin(), kOwnHand.end(), st.anOwnHand);
    for (int c = 0; c < 4; ++c) st.anHandCount[c] = 13;
    st.anHandCount[1] = 14;  // the banker's drawn tile
    st.head.nBanker = 1;
    st.head.nCurrentChair = 1;
    st.head.nWallStart = 83;
    s.OnGameStartNotify(nullptr);
  }
  int Dispatch(int code, const Bytes& payload) { return dispatcher.Dispatch(code, payload.data(), payload.size()); }
  TileRecord* Hand(int v) { return s.Tables().m_aHand[v]; }
  int Standing(int v) {
    int n = 0;
    for (int i = 0; i < 14; ++i) n += Hand(v)[i].bPresent && Hand(v)[i].bStanding;
    return n;
  }
  // The clock's countdown runs out.
  void Expire() {
    s.Turn().m_nCountdown = 1;
    s.GdiClockTick();
  }
};

}  // namespace gdi_table_test
