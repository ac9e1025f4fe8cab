// The GDI table's scene behind the real notification dispatcher: the own chair 0 at a
// four-chair 1024 x 768 table started through the dispatcher, a view that records its claim
// buttons, kong caption and repaints (with the dice they show), the voices played, and a link
// with scripted replies.
#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "mahjong/gdi/gdi_painter.h"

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

inline Bytes KongClaimed(int chair, int tile, int kind) {
  return Payload(sizeof(KongClaimedNotice), {{offsetof(KongClaimedNotice, nChair), chair},
                                             {offsetof(KongClaimedNotice, nSource), chair},
                                             {offsetof(KongClaimedNotice, nTile), tile},
                                             {offsetof(KongClaimedNotice, nKind), kind}});
}
// The start notification as the server sends it for this chair's table state.
inline Bytes StartRecordOf(const TableState& st) {
  StateRecord r;
  std::memset(&r, 0, sizeof r);
  std::memset(r.anFlower, 0xFF, sizeof r.anFlower);
  r.head = st.head;
  std::copy(std::begin(st.anHandCount), std::end(st.anHandCount), r.anHandCount);
  std::copy(std::begin(st.anOwnHand), std::end(st.anOwnHand), r.anOwnHand);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  return Bytes(bytes, bytes + sizeof r);
}

// The dice cells of a painted table: bitmap and cell of each die drawn.
using DiceCells = std::vector<std::pair<int, int>>;
struct DiceSurface : GdiSurface {
  DiceCells cells;
  SceneRect at{};
  void BlitCell(int bitmap, int cell, int x, int y) override {
    if (bitmap < kBmpDice1) return;
    if (cells.empty()) at = SceneRect{x, y, x, y};
    cells.emplace_back(bitmap, cell);
  }
};

// The claim and panel buttons and kong caption as the GDI view shows them, and its repaints
// with the dice each showed.
struct RecordingView : CMJSceneBase::GdiViewPort {
  int enabled[11] = {}, shown[11] = {}, repaints = 0;
  CMJSceneBase* scene = nullptr;
  std::vector<DiceCells> dice;
  SceneRect diceAt{};
  void RepaintTable() override {
    ++repaints;
    DiceSurface painted;
    if (scene) scene->PaintTable(painted);
    if (!painted.cells.empty()) diceAt = painted.at;
    dice.push_back(painted.cells);
  }
  void EnableClaimButton(int button, int on) override {
    if (button >= 1 && button <= 10) enabled[button] = on;
  }
  void CaptureMouse() override {}
  void PlaceClaimButton(int, const SceneRect&) override {}
  void ShowClaimButton(int button, int on) override {
    if (button >= 1 && button <= 10) shown[button] = on;
  }
  void ShowStartButton(int) override {}
  std::string caption = "豆";  // the template's
  std::string KongCaption() override { return caption; }
  void SetKongCaption(const char* text) override { caption = text; }
  std::vector<int> Buttons() const { return {enabled[1], enabled[2], enabled[3], enabled[4], enabled[5]}; }
};

// The voices played as files, each seat's from its own folder (v0\ to v3\).
struct ClockHost : GdiHost {
  using GdiHost::GdiHost;
  int silent = 0;
  std::vector<std::string> voices;
  uint32_t GetClockTimer() override { return 10000; }
  int IsSilent() override { return silent; }
  void PlaySoundFile(const std::string& path) override { voices.push_back(path); }
};

// The own chair 0 (view 3) at a four-chair 1024 x 768 table, 15 s to play, 8 s to claim,
// the banker at chair 1, the dice given; the deal took 83-135 from the wall. The hand
// starts through the dispatcher; the start's waits and voices are cleared. The scene is a
// GdiScene or a table of the test's own derived from it.
template <class Scene>
struct FixtureOf : SceneParts {
  ClockHost gdi{1024, 768};
  DispatchHosts hosts;
  CMJNotifyDispatcher dispatcher{&hosts, &hosts};
  FakeSenders senders;
  RecordingView view;
  std::vector<int> startSleeps;
  Scene s{gdi, NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log};

  explicit FixtureOf(std::array<int, 4> dice = {3, 4, 0, 0}) {
    gdi.options = &hosts.options;
    gdi.senders = &senders;
    hosts.target = &s;
    view.scene = &s;
    s.AttachGdiView(&view);
    for (int v = 0; v < 4; ++v) gdi.sized.Plate(v)->voiceFolder = "v" + std::to_string(v) + "\\";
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
    std::copy(dice.begin(), dice.end(), st.head.anDice);
    EXPECT_EQ(Dispatch(GM_GAME_START, StartRecordOf(st)), 1);
    startSleeps.swap(gdi.sleeps);
    gdi.voices.clear();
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
  int before = s.ViewToChair(0);  // the player before the own seat
  // The own row's standing place of a code, -1 for none.
  int Place(int code) {
    for (int i = 0; i < 18; ++i)
      if (Hand(3)[i].bPresent && Hand(3)[i].bStanding && Hand(3)[i].nFace == code) return i;
    return -1;
  }
  // The previous player's discard with the own claim flags and the others'.
  void Discard(int tile, int own, int others = 0) {
    Bytes b = Discarded(before, tile, own);
    for (int c = 1; c < 4; ++c) std::memcpy(b.data() + 24 + 4 * c, &others, 4);
    ASSERT_EQ(Dispatch(GM_TILE_DISCARDED, b), 1);
  }
  // The own turn with a drawn tile: the previous discard unclaimed, the draw's answer taken.
  void OwnDraw(int tile) {
    Discard(Man(9, 3), 0);
    senders.replies.push_back(TileAnswer(RC_OK, tile, 82));
    Expire();
  }
};
using Fixture = FixtureOf<GdiScene>;

}  // namespace gdi_table_test
