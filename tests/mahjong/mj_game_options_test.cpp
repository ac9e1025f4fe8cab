// The options' getters over a stored table state and hand result, the game-start mapping
// byte for byte, the clamped storage of a hand result, the stake line and the pane metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "mahjong/protocol/mj_options_storage.h"

namespace {

struct FakeHost : IMJOptionsHost {
  int width = 1024, height = 768, small = 0;
  std::string banker = "east";
  int ScreenWidth() override { return width; }
  int ScreenHeight() override { return height; }
  int IsSmallScreen() override { return small; }
  std::string SeatDisplayName(int chair) override { return chair == 2 ? banker : "other"; }
};

// velka's fan unit, as the variant's options give it.
struct FanOptions : CMJOptionsStorage<VelkaResultRecord> {
  using CMJOptionsStorage::CMJOptionsStorage;
  std::string GetFanUnitText() override { return "番"; }
};

using VelkaOptions = CMJOptionsStorage<VelkaResultRecord>;
using DornaOptions = CMJOptionsStorage<DornaResultRecord>;

// Status 0x101 reads as both running and discard pending, and status 0x1 as not pending. Joker
// indicator -1 means none, while tile 0 counts as an indicator. anRuleBit[1] = 1 drives
// IsRuleBit30, and the zero anRuleBit[0] drives IsRuleBit29. Dice are filled as i + 3, giving 3,
// 4, 5, 6.
TEST(MJGameOptions, GettersReadTheTableState) {
  FakeHost host;
  VelkaOptions options(&host);
  TableState& s = *options.GetTableState();
  s.head.nStatus = 0x101;
  s.head.nJokerIndicatorCard = -1;
  s.head.nBanker = 2;
  s.head.nTurnSeconds = 20;
  s.head.nClaimSeconds = 15;
  s.head.anRuleBit[1] = 1;
  for (int i = 0; i < 4; ++i) s.head.anDice[i] = i + 3;
  std::fill(std::begin(s.anOwnHand), std::end(s.anOwnHand), -1);
  EXPECT_EQ(options.IsGameRunning(), 1);
  EXPECT_EQ(options.IsDiscardPending(), 1);
  EXPECT_EQ(options.HasJokerIndicator(), 0);
  EXPECT_EQ(options.GetBankerChair(), 2);
  EXPECT_EQ(options.GetTurnSeconds(), 20);
  EXPECT_EQ(options.GetClaimSeconds(), 15);
  EXPECT_EQ(options.IsRuleBit29(), 0);
  EXPECT_EQ(options.IsRuleBit30(), 1);
  int dice[4];
  options.GetDiceValues(dice);
  EXPECT_EQ(dice[0], 3);
  EXPECT_EQ(dice[3], 6);
  int hand[32];
  // With every own-hand entry at -1, the getter counts no tiles.
  EXPECT_EQ(options.GetOwnHandTiles(hand), 0);  // a record made without hand tiles

  s.head.nStatus = 0x1;
  s.head.nJokerIndicatorCard = 0;
  // The count stops at the first -1, so tiles 5, 0 and 77 give 3, with tile 0 counted as a real
  // tile. The copy still holds the -1 that follows.
  s.anOwnHand[0] = 5, s.anOwnHand[1] = 0, s.anOwnHand[2] = 77;
  EXPECT_EQ(options.IsDiscardPending(), 0);
  EXPECT_EQ(options.HasJokerIndicator(), 1);
  EXPECT_EQ(options.GetOwnHandTiles(hand), 3);
  EXPECT_EQ(hand[2], 77);
  EXPECT_EQ(hand[3], -1);
  options.SetStatusWord(0);
  EXPECT_EQ(options.IsGameRunning(), 0);
}

// A bare CMJGameOptions has no table state: it hands out null, every getter answers 0, and
// StoreStartRecord refuses. A fresh VelkaOptions starts with round and winner at 0.
TEST(MJGameOptions, WithoutRecordsEveryGetterIsZero) {
  FakeHost host;
  CMJGameOptions bare(&host);
  int hand[32];
  EXPECT_EQ(bare.GetTableState(), nullptr);
  EXPECT_EQ(bare.IsGameRunning(), 0);
  EXPECT_EQ(bare.HasJokerIndicator(), 0);
  EXPECT_EQ(bare.GetBankerChair(), 0);
  EXPECT_EQ(bare.IsDrawnHand(), 0);
  EXPECT_EQ(bare.GetOwnHandTiles(hand), 0);
  EXPECT_EQ(bare.GetChairTiles(0, hand), 0);
  EXPECT_FALSE(bare.StoreStartRecord(nullptr, 0));
  VelkaOptions fresh(&host);
  EXPECT_EQ(fresh.GetRoundNumber(), 0);
  EXPECT_EQ(fresh.GetWinnerChair(), 0);
}

// The table state is prefilled with 0xEE so any byte the store leaves alone still shows 0xEE. Body
// bytes follow i * 7 + 1, so neighbouring bytes differ and a piece shifted by even one byte fails.
TEST(MJGameOptions, StartRecordLandsByteForByte) {
  VelkaOptions options;
  auto* state = reinterpret_cast<uint8_t*>(options.GetTableState());
  for (size_t i = 0; i < sizeof(TableState); ++i) state[i] = 0xEE;
  std::vector<uint8_t> body(952);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7 + 1);
  ASSERT_TRUE(options.StoreStartRecord(body.data(), body.size()));

  // body offset, bytes, table-state offset
  const struct {
    // The six pieces move 196 + 16 + 128 + 576 + 16 + 4 = 936 body bytes; bytes 936 to 951 of the
    // 952-byte body land nowhere. For example, body byte 196 lands at table-state byte 4852.
    size_t from, bytes, to;
  } pieces[] = {{0, 196, 0}, {196, 16, 4852}, {212, 128, 4868}, {340, 576, 4228}, {916, 16, 4804}, {932, 4, 5028}};
  // This maps each table-state byte to the body byte expected there, or -1 where the store must
  // not write.
  std::vector<int> source(sizeof(TableState), -1);
  for (const auto& p : pieces)
    for (size_t k = 0; k < p.bytes; ++k) source[p.to + k] = static_cast<int>(p.from + k);
  for (size_t i = 0; i < sizeof(TableState); ++i) {
    const uint8_t want = source[i] < 0 ? 0xEE : body[static_cast<size_t>(source[i])];
    ASSERT_EQ(state[i], want) << "table-state byte " << i;
  }
  // 935 bytes is one short of the 936 the pieces read, so the store refuses.
  EXPECT_FALSE(options.StoreStartRecord(body.data(), 935));
}

// Filler bytes run i % 251 + 1, so none of them is zero and zeroed bytes in the stored record show
// what was cleared. The count word and the RESULT_SELF_DRAWN flag word are then written over the
// filler.
std::vector<uint8_t> ResultPayload(size_t headerSize, size_t entrySize, int32_t count, size_t entries) {
  std::vector<uint8_t> payload(headerSize + entries * entrySize);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i % 251 + 1);
  std::memcpy(&payload[kResultEntryCountAt], &count, 4);
  int32_t flags = RESULT_SELF_DRAWN;
  std::memcpy(&payload[0], &flags, 4);
  return payload;
}

// The stored entry count is the announced count held to 0..4 and then to the entries actually
// sent. For example, count 7 with 4 sent stores 4, and count 4 with 2 sent stores 2. Those bytes
// are copied, and the rest of the 0x5A-prefilled record must come out zero.
TEST(MJGameOptions, HandResultStoresTheAnnouncedEntriesThatFit) {
  constexpr size_t H = sizeof(DornaHandResult), E = sizeof(DornaPlayerResult);
  const struct {
    const char* name;
    int32_t count;
    size_t sent;
    int stored;
  } cases[] = {
      {"all four", 4, 4, 4},        {"count above four", 7, 4, 4}, {"fewer sent than announced", 4, 2, 2},
      {"negative count", -1, 4, 0}, {"no entries", 0, 0, 0},
  };
  for (const auto& c : cases) {
    DornaOptions options;
    std::memset(&options.HandResult(), 0x5A, sizeof(DornaResultRecord));
    const auto payload = ResultPayload(H, E, c.count, c.sent);
    ASSERT_TRUE(options.StoreHandResult(payload.data(), payload.size())) << c.name;
    const auto* stored = reinterpret_cast<const uint8_t*>(&options.HandResult());
    EXPECT_EQ(std::memcmp(stored, payload.data(), H + c.stored * E), 0) << c.name;
    for (size_t i = H + c.stored * E; i < sizeof(DornaResultRecord); ++i)
      ASSERT_EQ(stored[i], 0) << c.name << " byte " << i;
    EXPECT_EQ(options.IsSelfDrawnWin(), 1) << c.name;
    EXPECT_EQ(options.IsDrawnHand(), 0) << c.name;
  }
  DornaOptions options;
  const auto header = ResultPayload(H, E, 4, 0);
  // A payload one byte shorter than the header is refused.
  EXPECT_FALSE(options.StoreHandResult(header.data(), H - 1));
}

// The byte count follows the announced entries: two entries give 2132 + 2 * 180 = 2492. A count of
// 5 gives SIZE_MAX, and a 100-byte length still gives 728.
TEST(MJGameOptions, HandResultBytesCountsTheAnnouncedEntries) {
  VelkaOptions options;
  const auto two = ResultPayload(sizeof(VelkaHandResult), sizeof(VelkaPlayerResult), 2, 2);
  EXPECT_EQ(options.HandResultBytes(two.data(), two.size()), 2132u + 2 * 180);
  const auto five = ResultPayload(sizeof(VelkaHandResult), sizeof(VelkaPlayerResult), 5, 4);
  EXPECT_EQ(options.HandResultBytes(five.data(), five.size()), SIZE_MAX);
  EXPECT_EQ(options.HandResultBytes(two.data(), 100), 728u);
}

// The chair's count word is ignored. Chair 1's list ends at its first -1 after five tiles, yet
// tiles[6] shows the entry after that end is copied too. Chair 2 has no -1, so it gives all 32
// tiles. Chair 3 starts with -1 and gives 0, as does chair 4, which is out of range.
TEST(MJGameOptions, ChairTilesOfTheResultCountUpToTheFirstEmptyEntry) {
  VelkaOptions options;
  HandResultCommon& r = options.HandResult().header.common;
  // The count word says nothing of the list: the first -1 ends it.
  r.anHandCount[1] = 40;
  std::fill(r.anHand[1], r.anHand[1] + 32, -1);
  for (int i = 0; i < 5; ++i) r.anHand[1][i] = 9 + i;
  r.anHand[1][6] = 20;  // after the end
  r.anHandCount[2] = -3;
  for (int i = 0; i < 32; ++i) r.anHand[2][i] = i;
  int tiles[32];
  EXPECT_EQ(options.GetChairTiles(1, tiles), 5);
  EXPECT_EQ(tiles[0], 9);
  EXPECT_EQ(tiles[6], 20);
  EXPECT_EQ(options.GetChairTiles(2, tiles), 32);
  std::fill(r.anHand[3], r.anHand[3] + 32, -1);
  EXPECT_EQ(options.GetChairTiles(3, tiles), 0);
  EXPECT_EQ(options.GetChairTiles(4, tiles), 0);
  EXPECT_EQ(tiles[0], -1);
  EXPECT_EQ(options.GetChairValue(-1), 0);
}

// The banker's '<' and '>' come out as fullwidth ＜ and ＞, so the name cannot open a colour tag
// inside the line. Setting nSilverGame swaps the point unit with 分 for the silver unit with 两.
TEST(MJGameOptions, StakeLineNamesTheBankerSafely) {
  FakeHost host;
  host.banker = "a<c=1>b";
  FanOptions options(&host);
  TableState& s = *options.GetTableState();
  s.head.nRoundNumber = 3;
  s.head.nBanker = 2;
  s.head.nPointUnit = 10;
  s.head.nSilverUnit = 250;
  EXPECT_EQ(options.FormatStakeLine(), "【第3局】庄：<c=255>a＜c=1＞b <>\r\n         番：<c=255>10<> 分\r\n");
  s.head.nSilverGame = 1;
  EXPECT_EQ(options.FormatStakeLine(), "【第3局】庄：<c=255>a＜c=1＞b <>\r\n         番：<c=255>250<> 两\r\n");
  EXPECT_EQ(options.GetKongUnitText(), "杠");
  EXPECT_EQ(VelkaOptions(&host).GetFanUnitText(), "");
}

// At 1024x768 on a normal screen the panes are 796, 128, 200 and 36. At 800x600 on a small screen
// they shrink to 612, 100 and 120. The operate pane doubles to 72 when layout word 3 is 2, and
// three chairs give a 104-pixel player pane.
TEST(MJGameOptions, PaneMetricsFollowTheScreen) {
  FakeHost host;
  VelkaOptions options(&host);
  EXPECT_EQ(options.GetTablePaneWidth(), 796);
  EXPECT_EQ(options.GetAdvertPaneHeight(), 128);
  EXPECT_EQ(options.GetPlayerPaneHeight(), 200);
  EXPECT_EQ(options.GetOperatePaneHeight(), 36);
  EXPECT_EQ(options.GetPlateWidth(), 250);
  EXPECT_EQ(options.GetPlateHeight(), 24);
  host.width = 800, host.height = 600, host.small = 1;
  EXPECT_EQ(options.GetTablePaneWidth(), 612);
  EXPECT_EQ(options.GetAdvertPaneHeight(), 100);
  EXPECT_EQ(options.GetPlayerPaneHeight(), 120);
  EXPECT_EQ(options.GetOperatePaneHeight(), 36);
  options.SetLayoutWord3(2);
  EXPECT_EQ(options.GetOperatePaneHeight(), 72);
  options.SetChairCount(3);
  EXPECT_EQ(options.GetPlayerPaneHeight(), 104);
}

}  // namespace
