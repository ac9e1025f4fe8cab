// The GDI table's scene behind the real notification dispatcher through a hand: the start
// rolls the dice over the table before the deal, another seat's discard offers the claims in
// the claim buttons, the expired claim window draws and the expired turn discards, other
// seats' draws, melds and kongs change their rows and the clock, each notification and own
// move speaks its seat's voice, and the result shows the hands with the win badge. Payloads
// naming a chair outside the table change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/mahjong/scene/gdi_table_fixture.h"

namespace {

using namespace scene_test;
using namespace gdi_test;
using namespace gdi_table_test;

TEST(GdiNotices, TheDealShowsEverySeatFromTheBankerThenStartsTheClock) {
  Fixture f;
  const int banker = f.s.ChairToView(1);
  for (int v = 0; v < 4; ++v) EXPECT_EQ(f.Standing(v), v == banker ? 14 : 13) << v;
  std::vector<int> own;
  for (int i = 1; i < 14; ++i) own.push_back(f.Hand(3)[i].nFace);
  std::vector<int> dealt = kOwnHand;
  std::sort(own.begin(), own.end());
  std::sort(dealt.begin(), dealt.end());
  EXPECT_EQ(own, dealt);
  int wall = 0;
  for (int p = 0; p < 136; ++p) wall += f.s.Tables().m_aWall[p].bPresent;
  EXPECT_EQ(wall, 83);
  // Each hand shown with its sound played to the end.
  EXPECT_EQ(std::count(f.gdi.sounds.begin(), f.gdi.sounds.end(), std::make_pair(29102, 0)), 4);
  EXPECT_EQ(f.s.RW_GetPointTo(), 2 * banker);
  EXPECT_EQ(f.gdi.clockStarts, 1);
}

// The first die's value v rolls in strip DICE<v>, the second's in DICE<v + 6>; both lie
// still over the table's centre while the hands are dealt and go with the dealt table.
TEST(GdiNotices, TheStartRollsTheDiceOverTheCentreAndDealsUnderThem) {
  constexpr int kNone = -1;
  struct Case {
    std::array<int, 4> dice;
    std::vector<std::array<int, 2>> strips;  // per roll, the two dice's bitmaps
  };
  const Case cases[] = {
      {{2, 5, 6, 1}, {{kBmpDice1 + 1, kBmpDice1 + 10}, {kBmpDice1 + 5, kBmpDice1 + 6}}},
      {{1, 6, 3, 0}, {{kBmpDice1, kBmpDice1 + 11}}},  // a second pair needs both dice
      {{7, 2, 0, 0}, {{kNone, kBmpDice1 + 7}}},       // a value beyond 6 is not drawn
      {{0, 0, 0, 0}, {{kNone, kNone}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dice[0] * 1000 + c.dice[1] * 100 + c.dice[2] * 10 + c.dice[3]);
    Fixture f(c.dice);
    std::vector<DiceCells> want;
    std::vector<int> waits;
    for (const auto& roll : c.strips) {
      if (!waits.empty()) waits.push_back(400);
      for (int frame = 0; frame < 9; ++frame) {
        DiceCells cells;
        for (int strip : roll)
          if (strip != kNone) cells.emplace_back(strip, frame);
        want.push_back(cells);
        waits.push_back(60);
      }
      waits.push_back(600);
    }
    const std::vector<DiceCells>& shown = f.view.dice;
    ASSERT_GT(shown.size(), want.size() + 1);
    EXPECT_EQ(std::vector<DiceCells>(shown.begin(), shown.begin() + want.size()), want);
    for (size_t i = want.size(); i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i], want.back()) << i;
    EXPECT_TRUE(shown.back().empty());
    ASSERT_GE(f.startSleeps.size(), waits.size());
    EXPECT_EQ(std::vector<int>(f.startSleeps.begin(), f.startSleeps.begin() + waits.size()), waits);
    // Each roll rattles once, before the first hand is dealt.
    const auto& sounds = f.gdi.sounds;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::make_pair(29101, 1)), static_cast<long>(c.strips.size()));
    const auto deal = std::find(sounds.begin(), sounds.end(), std::make_pair(29102, 0));
    EXPECT_EQ(std::find(deal, sounds.end(), std::make_pair(29101, 1)), sounds.end());
  }
  // 212 x 99 over the centre panel of the 1024 x 768 table.
  Fixture f;
  EXPECT_EQ(f.view.diceAt.left, 406);
  EXPECT_EQ(f.view.diceAt.top, 305);
}

TEST(GdiNotices, ADiscardBeforeTheOwnSeatOffersClaimsThenExpiriesDrawAndDiscard) {
  Fixture f;
  const int before = f.s.ViewToChair(0);  // the player before the own seat
  ASSERT_EQ(f.Dispatch(GM_TILE_DISCARDED, Discarded(before, Man(1, 2), 0x21)), 1);
  EXPECT_EQ(f.view.Buttons(), (std::vector<int>{1, 0, 0, 0, 1}));
  EXPECT_EQ(f.s.ClaimOptions()[1].nFound, 2);
  const TileRecord& spot = f.s.Tables().m_aLastDiscard[0];
  EXPECT_TRUE(spot.bPresent);
  EXPECT_EQ(spot.nFace, Man(1, 2));
  EXPECT_EQ(f.s.RW_GetPointTo(), 6);  // the clock hand stepped round to the own seat
  EXPECT_FALSE(f.gdi.sleeps.empty());
  EXPECT_EQ(f.s.Turn().m_nCountdown, kClaimSeconds);

  // Nobody claims: the window runs out and the own draw takes wall position 82.
  f.senders.replies.push_back(TileAnswer(RC_OK, Honour(5, 1), 82));
  f.Expire();
  ASSERT_EQ(f.senders.Codes(), std::vector<int>{GM_DRAW});
  EXPECT_EQ(f.Hand(3)[0].nFace, Honour(5, 1));
  EXPECT_TRUE(f.Hand(3)[0].bPresent);
  EXPECT_FALSE(f.s.Tables().m_aWall[82].bPresent);
  EXPECT_FALSE(spot.bPresent);
  EXPECT_EQ(f.s.Tables().m_aDiscard[0][0].nFace, Man(1, 2));
  EXPECT_EQ(f.view.Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));

  // The turn runs out: the drawn tile is discarded, and the server's notice of it is not
  // laid a second time.
  f.senders.replies.push_back({RC_OK, {}});
  f.Expire();
  ASSERT_EQ(f.senders.Codes(), (std::vector<int>{GM_DRAW, GM_DISCARD}));
  EXPECT_EQ(f.senders.sent[1].Word(offsetof(DiscardBody, anCard)), Honour(5, 1));
  EXPECT_FALSE(f.Hand(3)[0].bPresent);
  EXPECT_EQ(f.Standing(3), 13);
  EXPECT_EQ(f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5, 1), 0)), 1);
  EXPECT_EQ(f.Standing(3), 13);
  EXPECT_EQ(f.s.Tables().m_aLastDiscard[3].nFace, Honour(5, 1));
}

TEST(GdiNotices, OtherSeatsDrawMeldAndKong) {
  Fixture f;
  const int c0 = f.s.ViewToChair(0), c1 = f.s.ViewToChair(1);
  f.Dispatch(GM_TILE_DISCARDED, Discarded(c1, Man(5, 1), 0));
  // The next player draws: the discard joins view 1's row, the clock moves to him.
  ASSERT_EQ(f.Dispatch(GM_TILE_DRAWN, Drawn(c0, kHiddenTile, 80)), 1);
  EXPECT_EQ(f.s.Tables().m_aDiscard[1][0].nFace, Man(5, 1));
  EXPECT_FALSE(f.s.Tables().m_aWall[80].bPresent);
  EXPECT_TRUE(f.Hand(0)[0].bPresent);
  EXPECT_EQ(f.s.RW_GetPointTo(), 0);
  EXPECT_EQ(f.s.Turn().m_nCountdown, kTurnSeconds);

  // View 1 pungs view 0's discard: two standing tiles leave his row, the spot empties.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(c0, Man(3, 1), 0));
  const int standing = f.Standing(1);
  ASSERT_EQ(f.Dispatch(GM_PUNG_DONE, Meld(c1, c0, Man(3, 1), Man(3, 2), Man(3, 3))), 1);
  EXPECT_EQ(f.Standing(1), standing - 2);
  EXPECT_FALSE(f.s.Tables().m_aLastDiscard[0].bPresent);
  EXPECT_EQ(f.s.RW_GetPointTo(), 2);
  // His added kong keeps the clock running 3 seconds longer.
  f.s.Turn().m_nCountdown = 5;
  ASSERT_EQ(f.Dispatch(GM_ADDED_KONG_DONE, Meld(c1, c1, Man(3), Man(3, 1), Man(3, 2), Man(3, 3), 10)), 1);
  EXPECT_EQ(f.s.Turn().m_nCountdown, 8);
  EXPECT_FALSE(f.s.Tables().m_aWall[10].bPresent);

  // A kong the own seat may rob opens only the win button.
  ASSERT_EQ(f.Dispatch(GM_KONG_CLAIMED,
                       Payload(sizeof(KongClaimedNotice), {{offsetof(KongClaimedNotice, nChair), c1},
                                                           {offsetof(KongClaimedNotice, nSource), c1},
                                                           {offsetof(KongClaimedNotice, nTile), Man(3)},
                                                           {offsetof(KongClaimedNotice, nKind), KONG_OF_OWN_TILES},
                                                           {offsetof(KongClaimedNotice, anClaimFlags), 0x8}})),
            1);
  EXPECT_EQ(f.view.Buttons(), (std::vector<int>{0, 0, 0, 1, 0}));
}

TEST(GdiNotices, ClaimsClearedEndOnlyTheOwnClaimWindow) {
  Fixture f;
  // Outside the own window (the clock at another seat) nothing changes.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.s.ViewToChair(1), Man(9, 1), 0));
  ASSERT_EQ(f.Dispatch(GM_CLAIMS_CLEARED, Payload(16)), 1);
  EXPECT_EQ(f.s.Turn().m_nCountdown, kClaimSeconds);
  EXPECT_TRUE(f.senders.sent.empty());
  // In it, the own draw follows at once.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.s.ViewToChair(0), Man(9, 2), 0));
  f.senders.replies.push_back(TileAnswer(RC_OK, Man(2, 1), 82));
  ASSERT_EQ(f.Dispatch(GM_CLAIMS_CLEARED, Payload(16)), 1);
  EXPECT_EQ(f.senders.Codes(), std::vector<int>{GM_DRAW});
  EXPECT_EQ(f.Hand(3)[0].nFace, Man(2, 1));
}

TEST(GdiNotices, TheResultShowsTheHandsAndTheWinBadgeInTheWinnersSpot) {
  Fixture f;
  std::vector<int> held = kOwnHand;
  held.push_back(Man(9, 1));
  std::vector<std::vector<int>> hands(4, std::vector<int>{Man(2, 2), Man(2, 3), Man(4, 2)});
  const int winner = f.s.ViewToChair(1);
  hands[0] = held;
  ASSERT_EQ(f.Dispatch(GM_GAME_RESULT, ResultBytes(Result(winner, Man(4, 2), false, hands))), 1);
  const TileRecord& badge = f.s.Tables().m_aLastDiscard[1];
  EXPECT_TRUE(badge.bPresent);
  EXPECT_TRUE(badge.bWinMark);
  EXPECT_FALSE(f.s.Tables().m_aLastDiscard[0].bWinMark);
  EXPECT_EQ(std::count(f.gdi.sounds.begin(), f.gdi.sounds.end(), std::make_pair(29106, 0)), 1);
  EXPECT_EQ(f.Hand(0)[1].nFaceMode, 1);  // the other hands lie face up
  // The clock stops counting: no expiry plays for the player after the hand.
  EXPECT_EQ(f.s.Turn().m_nCountdown, 0);
  f.s.GdiClockTick();
  EXPECT_TRUE(f.senders.sent.empty());
}

TEST(GdiNotices, ChairsOutsideTheTableChangeNothing) {
  Fixture f;
  const SceneTables before = f.s.Tables();
  EXPECT_EQ(f.s.OnTileDiscarded(Discarded(6, Man(1, 2), 0).data()), 0);
  EXPECT_EQ(f.s.OnTileDrawn(Drawn(5, kHiddenTile, 3).data()), 0);
  EXPECT_EQ(f.s.OnPungDone(Meld(9, 0, Man(3), Man(3, 1), Man(3, 2)).data()), 0);
  EXPECT_EQ(f.s.OnTileDrawn(Drawn(1, kHiddenTile, 170).data()), 0);  // past the wall
  EXPECT_EQ(std::memcmp(&before, &f.s.Tables(), sizeof before), 0);
  EXPECT_EQ(f.gdi.lines.size(), 4u);
}

// Another seat's moves speak in his voice; the moves a voice was already heard for (the
// claim before a meld, the kong claim before an exposed or added kong) and draws are silent.
TEST(GdiNotices, EachNotificationSpeaksTheSeatsVoice) {
  const CMJSeatMap seats(0, 4);
  const int c0 = seats.ViewToChair(0), c1 = seats.ViewToChair(1), c2 = seats.ViewToChair(2);
  struct Case {
    int code;
    Bytes payload;
    const char* voice;  // null: none
  };
  const Case cases[] = {
      {GM_TILE_DISCARDED, Discarded(c1, Man(5, 1), 0), "v1\\5.wav"},
      {GM_TILE_DISCARDED, Discarded(c2, Honour(7, 2), 0), "v2\\37.wav"},
      {GM_FLOWER_DONE, Payload(28, {{12, c2}, {16, 140}, {20, Man(2, 1)}, {24, 82}}), "v2\\hua1.wav"},
      {GM_PUNG_CLAIMED, Payload(16, {{12, c1}}), "v1\\peng1.wav"},
      {GM_CHOW_CLAIMED, Payload(16, {{12, c0}}), "v0\\chi1.wav"},
      {GM_KONG_CLAIMED, KongClaimed(c1, Man(3), KONG_ON_DISCARD), "v1\\gang2.wav"},
      {GM_KONG_CLAIMED, KongClaimed(c2, Man(3), KONG_OF_OWN_TILES), "v2\\gang2.wav"},
      {GM_CONCEALED_KONG_DONE, Meld(c2, c2, Man(7), Man(7, 1), Man(7, 2), Man(7, 3), 10), "v2\\gang1.wav"},
      {GM_EXPOSED_KONG_DONE, Meld(c1, c0, Man(7), Man(7, 1), Man(7, 2), Man(7, 3), 10), nullptr},
      {GM_ADDED_KONG_DONE, Meld(c1, c1, Man(7), Man(7, 1), Man(7, 2), Man(7, 3), 10), nullptr},
      {GM_PUNG_DONE, Meld(c1, c0, Man(3, 1), Man(3, 2), Man(3, 3)), nullptr},
      {GM_CHOW_DONE, Meld(c1, c0, Man(3, 1), Man(4, 2), Man(5, 3)), nullptr},
      {GM_TILE_DRAWN, Drawn(c0, kHiddenTile, 80), nullptr},
      {GM_HAND_TILES, Payload(HandTilesNoticeSize(1), {{4, 0}, {8, 1}, {12, Man(2)}}), nullptr},
      {GM_TILE_DISCARDED, Discarded(6, Man(1, 2), 0), nullptr},  // no such seat
  };
  for (const Case& c : cases) {
    for (int silent : {0, 1}) {
      Fixture f;
      f.gdi.silent = silent;
      f.Dispatch(c.code, c.payload);
      const std::vector<std::string> want =
          c.voice && !silent ? std::vector<std::string>{c.voice} : std::vector<std::string>{};
      EXPECT_EQ(f.gdi.voices, want) << c.code << " silent " << silent;
    }
  }
}

// The own discard names its tile, the own flower and the win button speak the own words; a
// watcher's win button says nothing.
TEST(GdiNotices, OwnMovesSpeakTheOwnVoice) {
  Fixture f;
  f.senders.replies.push_back({RC_OK, {}});
  const int tile = f.Hand(3)[1].nFace;
  ASSERT_EQ(f.s.DoDiscardGdi(1), 1);
  ASSERT_EQ(f.gdi.voices.size(), 1u);
  EXPECT_EQ(f.gdi.voices[0], "v3\\" + std::to_string(f.s.GetTileVoiceNumber(tile)) + ".wav");

  TileRecord& drawn = f.Hand(3)[0];
  drawn.nFace = 140;
  drawn.bPresent = drawn.bStanding = 1;
  f.senders.replies.push_back(TileAnswer(RC_OK, Man(2, 1), 82));
  ASSERT_EQ(f.s.DoFlowerGdi(0), 1);
  f.s.DoWin();  // spoken even when no win is open
  EXPECT_EQ(f.gdi.voices, (std::vector<std::string>{f.gdi.voices[0], "v3\\hua0.wav", "v3\\hu0.wav"}));

  f.gdi.lookOn = 1;
  f.s.DoWin();
  EXPECT_EQ(f.gdi.voices.size(), 3u);
}

// A watcher's refused look: the watched hand's faces go, the table repaints and 29102 sounds;
// an allowed answer, another chair's and another watcher's answers change nothing.
TEST(GdiNotices, AWatchersRefusedLookHidesTheWatchedFacesAgain) {
  Fixture f;
  f.gdi.lookOn = 1;
  auto answer = [](int chair, int asker, int allow) {
    return Payload(
        sizeof(WatchAnswerBody),
        {{12, chair}, {offsetof(WatchAnswerBody, nAsker), asker}, {offsetof(WatchAnswerBody, nAllow), allow}});
  };
  auto faces = [&] {
    int n = 0;
    for (int i = 0; i < kHandRecords; ++i) n += f.Hand(3)[i].bPresent && f.Hand(3)[i].nFace != kHiddenFace;
    return n;
  };
  auto refusedSounds = [&] { return std::count(f.gdi.sounds.begin(), f.gdi.sounds.end(), std::make_pair(29102, 5)); };
  ASSERT_EQ(faces(), 13);
  for (const Bytes& other : {answer(0, 0, 1), answer(1, 0, 0), answer(0, 9, 0)}) {
    f.Dispatch(GM_WATCH_PERMISSION, other);
    EXPECT_EQ(faces(), 13);
  }
  const int repaints = f.view.repaints;
  f.Dispatch(GM_WATCH_PERMISSION, answer(0, 0, 0));
  EXPECT_EQ(faces(), 0);
  EXPECT_GT(f.view.repaints, repaints);
  EXPECT_EQ(refusedSounds(), 1);
  f.Dispatch(GM_WATCH_PERMISSION, answer(0, 0, 0));  // nothing shown any more: no sound
  EXPECT_EQ(refusedSounds(), 1);
}

// A hand whose first turn is the own seat's: the start offers its concealed kong and the
// banker's win; not when another chair begins, nor to a watcher.
TEST(GdiNotices, TheStartOffersTheOwnFirstTurnsKongAndWin) {
  for (int current : {0, 1}) {
    for (int lookOn : {0, 1}) {
      SCOPED_TRACE("current chair " + std::to_string(current) + ", watching " + std::to_string(lookOn));
      Fixture f;
      f.gdi.lookOn = lookOn;
      TableState& st = *f.hosts.options.GetTableState();
      st.head.nBanker = st.head.nCurrentChair = current;
      st.head.nBankerWinFlag = 8;
      const std::vector<int> own = {Man(1), Man(1, 1), Man(1, 2), Man(1, 3), Man(2), Man(3),    Man(4),
                                    Man(5), Man(6),    Man(7),    Man(8),    Man(9), Honour(1), Honour(1, 1)};
      std::fill(std::begin(st.anOwnHand), std::end(st.anOwnHand), -1);
      std::copy(own.begin(), own.end() - (current == 0 ? 0 : 1), st.anOwnHand);
      for (int c = 0; c < 4; ++c) st.anHandCount[c] = c == current ? 14 : 13;
      EXPECT_EQ(f.Dispatch(GM_GAME_START, StartRecordOf(st)), 1);
      const int offered = current == 0 && !lookOn;
      EXPECT_EQ(f.s.ClaimOptions()[CMJSceneBase::kButtonKong].bEnabled, offered);
      EXPECT_EQ(f.s.ClaimOptions()[CMJSceneBase::kButtonWin].bEnabled, offered);
    }
  }
}

}  // namespace
