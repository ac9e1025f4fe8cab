// The GDI table's scene behind the real notification dispatcher through a hand: another
// seat's discard offers the claims in the claim buttons, the expired claim window draws
// and the expired turn discards, other seats' draws, melds and kongs change their rows and
// the clock, and the result shows the hands with the win badge. Payloads naming a chair
// outside the table change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

}  // namespace
