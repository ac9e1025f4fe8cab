// The table scene's server events: what each notification does to the records, the rows,
// the clock, the claim options and the sounds; the payloads the dispatcher or the scene
// refuses; the echo of the player's own moves; and a short hand played through them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/kinds/plane.h"
#include "mahjong/scene/scene_take_steps.h"
#include "tests/mahjong/scene/event_fixture.h"
#include "tests/mahjong/scene/notice_payloads.h"

namespace {

using namespace scene_test;
using mj_notice_test::Bytes;
using mj_notice_test::Payload;

// Character tiles: rank 1-9, copy 0-3.
int Man(int rank, int copy = 0) { return rank - 1 + 9 * copy; }
// Honours: wind or dragon 1-7, copy 0-3.
int Honour(int k, int copy = 0) { return 108 + k - 1 + 7 * copy; }

// Thirteen codes. Man(r, c) is r - 1 + 9c, so Man(1, 2) is 18 and Man(4, 2) is 21; Honour(k, c) is
// 107 + k + 7c, so Honour(5) is 112. The two 1s allow a pung of a third 1, and the 2 and 3 allow a
// chow of a 1.
const std::vector<int> kOwnHand = {Man(1), Man(1, 1), Man(2), Man(3),    Man(4),       Man(5),   Man(6),
                                   Man(7), Man(8),    Man(9), Honour(1), Honour(1, 1), Honour(5)};

// Returns thirteen consecutive codes: Suit(40) is 40 to 52.
std::vector<int> Suit(int first) {
  std::vector<int> v;
  for (int i = 0; i < 13; ++i) v.push_back(first + i);
  return v;
}

// ---- Discards ----

TEST(SceneEvents, DiscardBeforeTheOwnSeatOffersTheClaimsItsFlagsAllow) {
  struct Case {
    const char* name;
    int flags;
    std::vector<int> buttons;  // pung, kong, chow, win, pass
  };
  // Per the case names, flags 0x21 show pung and pass, 0x24 chow and pass, and 0x08 win alone. The
  // flags are keyed by the chair at view 3, the own seat.
  const std::vector<Case> cases = {
      {"pung and pass", 0x21, {1, 0, 0, 0, 1}},
      {"chow and pass", 0x24, {0, 0, 1, 0, 1}},
      {"win only", 0x08, {0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventFixture f;
    f.StartHand(kOwnHand);
    f.host.sounds.clear();
    // Counted before place 0 is filled in, so the later equal count shows the discard came out of
    // place 0 rather than the standing row.
    const int before = f.StandingCount(0);
    // View 0 plays just before the own seat; it drew, then discards the 1 of characters.
    f.Hand(0)[0].bPresent = f.Hand(0)[0].bStanding = 1;
    // Discarded takes the discarding chair, the tile, and a map from chair to claim flags.
    ASSERT_EQ(f.Dispatch(GM_TILE_DISCARDED, Discarded(f.ChairAt(0), Man(1, 2), {{f.ChairAt(3), c.flags}})), 1);

    EXPECT_FALSE(f.Hand(0)[0].bPresent);
    EXPECT_EQ(f.StandingCount(0), before);
    const TileRecord& last = f.T().m_aLastDiscard[0];
    EXPECT_TRUE(last.bPresent);
    EXPECT_EQ(last.nFace, Man(1, 2));
    EXPECT_NE(last.nObject, 0);
    EXPECT_EQ(f.Sounds(29103, 0), 1);
    EXPECT_EQ(f.S().tileVoices, (std::vector<std::pair<int, int>>{{0, Man(1, 2)}}));
    // The discard opens the claim window: the countdown becomes the claim time and the draw phase
    // ends.
    EXPECT_EQ(f.S().Turn().m_nCountdown, kClaimSeconds);
    EXPECT_EQ(f.S().Turn().m_bClaimWindow, 1);
    EXPECT_EQ(f.S().Turn().m_bDrawPhase, 0);
    // clockMoves pairs run in doubled view numbers: (0, 6) moves from view 0, the discarder, to
    // view 3, the own seat that plays next.
    EXPECT_EQ(f.S().clockMoves.back(), std::make_pair(0, 6));
    EXPECT_EQ(f.S().Buttons(), c.buttons);

    // Options 1 to 5 follow the button order pung, kong, chow, win and pass. Each records the
    // discarder's chair and the discarded tile.
    const ClaimOption* o = f.S().ClaimOptions();
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(o[i].nChair, f.ChairAt(0));
      EXPECT_EQ(o[i].nTile, Man(1, 2));
    }
    EXPECT_EQ(o[1].nFound, 2);  // the two 1s of the own hand
    EXPECT_TRUE(std::find(o[1].aFound, o[1].aFound + 2, Man(1)) != o[1].aFound + 2);
    EXPECT_EQ(o[2].nFound, 0);  // no third 1 for a kong
    // The chow option lists the 2-3 pair.
    ASSERT_GE(o[3].nFound, 2);
    // The pair is sorted because the two chow tiles may be listed in either order.
    std::vector<int> pair(o[3].aFound, o[3].aFound + 2);
    std::sort(pair.begin(), pair.end());
    EXPECT_EQ(pair, (std::vector<int>{Man(2), Man(3)}));
  }
}

TEST(SceneEvents, DiscardAfterTheOwnSeatListsNoChowPairsAndWatchersGetNoButtons) {
  EventFixture f;
  f.StartHand(kOwnHand);
  // View 2 plays after the own seat: the buttons follow the flags, but no pair is listed.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.ChairAt(2), Man(4, 1), {{f.ChairAt(3), 0x25}}));
  // Flags 0x25 show the pung, chow and pass buttons. Because view 2 does not play just before the
  // own seat, no chow pair is listed.
  EXPECT_EQ(f.S().Buttons(), (std::vector<int>{1, 0, 1, 0, 1}));
  EXPECT_EQ(f.S().ClaimOptions()[3].nFound, 0);
  // From view 2 (4) to view 1 (2), the seat after the discarder.
  EXPECT_EQ(f.S().clockMoves.back(), std::make_pair(4, 2));

  EventFixture w(0, 1);  // a watcher of chair 0
  w.StartHand(kOwnHand);
  w.Dispatch(GM_TILE_DISCARDED, Discarded(w.ChairAt(2), Man(1, 2), {{w.ChairAt(3), 0x21}}));
  // A watcher sees all five buttons hidden, yet the discard still lands in view 2's last-discard
  // slot.
  EXPECT_EQ(w.S().Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(w.T().m_aLastDiscard[2].bPresent);
}

TEST(SceneEvents, NobodyWhoCouldClaimIsFlaggedSoTheClaimWindowClosesAtOnce) {
  EventFixture f;
  f.StartHand(kOwnHand);
  // With nAnySeatFlagged set, a discard whose flag map is empty leaves m_bClaimWindow at 0.
  f.State().head.nAnySeatFlagged = 1;
  // View 0 discards: the own seat plays next, its countdown drops to 1.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.ChairAt(0), Man(9, 2)));
  EXPECT_EQ(f.S().Turn().m_bClaimWindow, 0);
  EXPECT_EQ(f.S().Turn().m_nCountdown, 1);
  EXPECT_EQ(f.S().Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
  // View 1 discards: the clock points at view 0, the claim time stays.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.ChairAt(1), Man(9, 3)));
  EXPECT_EQ(f.S().Turn().m_bClaimWindow, 0);
  EXPECT_EQ(f.S().Turn().m_nCountdown, kClaimSeconds);
  // The chair at view 1 is flagged (it could pung a discard of view 0): the window stays.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.ChairAt(0), Man(8, 3), {{f.ChairAt(1), 1}}));
  EXPECT_EQ(f.S().Turn().m_bClaimWindow, 1);
}

TEST(SceneEvents, TheOwnDiscardIsSkippedOnceShownAndAppliedWhileTheDrawnTileStillStands) {
  EventFixture f;
  f.StartHand(kOwnHand, Man(5, 1));
  // Shown already: the local discard emptied place 0.
  f.Hand(3)[0].bPresent = 0;
  const std::vector<int> before = f.OwnCodes();
  f.host.sounds.clear();
  // Chair 0 sits at view 3, so this is the own seat's discard.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Man(5, 1)));
  // Because the discard was already shown, the hand, the last-discard slot and the sounds are all
  // left as they were.
  EXPECT_EQ(f.OwnCodes(), before);
  EXPECT_FALSE(f.T().m_aLastDiscard[3].bPresent);
  EXPECT_TRUE(f.host.sounds.empty());

  // Not shown (the server accepted a discard the scene did not lay): applied.
  EventFixture g;
  g.StartHand(kOwnHand, Man(5, 1));
  // The server names Honour(5) while the drawn tile is Man(5, 1). The honour leaves the hand and
  // the drawn tile joins the standing tiles, so the expected hand is kOwnHand without Honour(5)
  // plus Man(5, 1), sorted.
  g.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5)));
  std::vector<int> expected = kOwnHand;
  expected.erase(std::find(expected.begin(), expected.end(), Honour(5)));
  expected.push_back(Man(5, 1));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(g.OwnCodes(), expected);
  EXPECT_FALSE(g.Hand(3)[0].bPresent);
  EXPECT_EQ(g.T().m_aLastDiscard[3].nFace, Honour(5));
  // After the own seat's discard, no claim buttons are shown.
  EXPECT_EQ(g.S().Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
}

// ---- Draws and flowers ----

TEST(SceneEvents, ADrawMovesTheUnclaimedDiscardIntoItsRowAndTakesTheWallTile) {
  EventFixture f;
  f.StartHand(kOwnHand, Man(5, 1));
  f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5)));  // applied: no local discard
  f.host.sounds.clear();
  // Sub-state 2 is set here so the draw can be seen to reset it to 0.
  f.S().Turn().m_nSubState = 2;
  // Drawn takes the chair, the tile and the wall position, here 40.
  ASSERT_EQ(f.Dispatch(GM_TILE_DRAWN, Drawn(f.ChairAt(2), kHiddenTile, 40)), 1);
  EXPECT_FALSE(f.T().m_aLastDiscard[3].bPresent);
  // View 3's pending last discard moves into the first slot of its discard row and gets an entity
  // of its own.
  EXPECT_EQ(f.T().m_aDiscard[3][0].nFace, Honour(5));
  EXPECT_NE(f.T().m_aDiscard[3][0].nObject, 0);
  EXPECT_EQ(f.Sounds(29104, 17), 1);
  EXPECT_TRUE(f.Hand(2)[0].bPresent);
  EXPECT_NE(f.Hand(2)[0].nObject, 0);
  EXPECT_EQ(f.Hand(2)[0].nFace, kHiddenFace);  // a hidden hand keeps its back
  // The wall record at position 40 is cleared and its entity unbound.
  EXPECT_FALSE(f.T().m_aWall[40].bPresent);
  EXPECT_EQ(f.T().m_aWall[40].nObject, 0);
  EXPECT_EQ(f.S().Turn().m_bDrawPhase, 1);
  EXPECT_EQ(f.S().Turn().m_nCountdown, kTurnSeconds);
  // nPointTo is twice the view, as the last test checks, so 4 points at view 2, the drawer.
  EXPECT_EQ(f.S().Turn().nPointTo, 4);
  // The draw closed an open own choice.
  EXPECT_EQ(f.S().GetSubState(), 0);

  // The own draw: shown face up; its echo with place 0 taken changes nothing.
  f.Dispatch(GM_TILE_DRAWN, Drawn(0, Man(9, 1), 41));
  EXPECT_EQ(f.Hand(3)[0].nFace, Man(9, 1));
  EXPECT_FALSE(f.T().m_aWall[41].bPresent);
  // A second own draw while place 0 is still occupied changes neither place 0's face nor wall
  // position 42.
  f.Dispatch(GM_TILE_DRAWN, Drawn(0, Man(8, 1), 42));
  EXPECT_EQ(f.Hand(3)[0].nFace, Man(9, 1));
  EXPECT_TRUE(f.T().m_aWall[42].bPresent);
}

TEST(SceneEvents, AFlowerIsReplacedFromTheWallOrPassesTheTurnWhenTheWallIsEmpty) {
  EventFixture f;
  // The drawn tile 136 gives the own seat a flower to lay.
  f.StartHand(kOwnHand, 136);
  // Flower takes the chair, the flower, its replacement and the wall position the replacement came
  // from.
  f.Dispatch(GM_FLOWER_DONE, Flower(0, 136, Man(9, 2), 50));
  EXPECT_EQ(f.T().m_aFlower[3][0].nFace, 136);
  EXPECT_TRUE(f.T().m_aFlower[3][0].bPresent);
  EXPECT_NE(f.T().m_aFlower[3][0].nObject, 0);
  EXPECT_EQ(f.Hand(3)[0].nFace, Man(9, 2));
  // Fourteen codes: thirteen standing tiles plus the replacement in place 0.
  EXPECT_EQ(f.OwnCodes().size(), 14u);
  EXPECT_FALSE(f.T().m_aWall[50].bPresent);
  EXPECT_EQ(f.S().Turn().m_nCountdown, kTurnSeconds);
  // 6 is view 3 doubled: the own seat keeps the turn after its flower.
  EXPECT_EQ(f.S().Turn().nPointTo, 6);
  EXPECT_EQ(f.S().voices.back(), std::make_pair(3, 13));

  // Another seat's flower without a replacement: the claim time and the next seat.
  f.Dispatch(GM_FLOWER_DONE, Flower(f.ChairAt(1), 137, kNoTile, -1));
  EXPECT_EQ(f.T().m_aFlower[1][0].nFace, 137);
  EXPECT_EQ(f.StandingCount(1), 13);  // a hidden hand is not touched
  EXPECT_EQ(f.S().Turn().m_nCountdown, kClaimSeconds);
  // From view 1 (2) to view 0 (0), the next seat.
  EXPECT_EQ(f.S().clockMoves.back(), std::make_pair(2, 0));
  int wall = 0;
  for (int i = 0; i < 136; ++i) wall += f.T().m_aWall[i].bPresent;
  // The wall held kDealtFrom tiles after the deal; only position 50 was taken, because a wall
  // position of -1 takes none.
  EXPECT_EQ(wall, EventFixture::kDealtFrom - 1);
}

// ---- Melds and the echo of own moves ----

TEST(SceneEvents, AnotherSeatsPungIsLaidAndItsSourceDiscardLeavesTheCentre) {
  EventFixture f;
  f.StartHand(kOwnHand, Man(5, 1));
  f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5)));
  f.S().Turn().m_nSubState = 1;
  // Payload(size, words) writes each int32 at its byte offset; here the claiming chair goes at
  // offset 12 of a 16-byte payload.
  ASSERT_EQ(f.Dispatch(GM_PUNG_CLAIMED, Payload(16, {{12, f.ChairAt(1)}})), 1);
  EXPECT_EQ(f.S().voices.back(), std::make_pair(1, 1));
  // The second argument is the chair the claimed tile came from; chair 0 had discarded Honour(5).
  ASSERT_EQ(f.Dispatch(GM_PUNG_DONE, Meld(f.ChairAt(1), 0, Honour(5), Honour(5, 1), Honour(5, 2))), 1);
  EXPECT_FALSE(f.T().m_aLastDiscard[3].bPresent);
  int laid = 0;
  for (int i = 0; i < kHandRecords; ++i) laid += f.Hand(1)[i].bPresent && f.Hand(1)[i].nMeld == 1;
  EXPECT_EQ(laid, 3);
  // Eleven standing: 13 minus the two hand tiles that joined the claimed discard.
  EXPECT_EQ(f.StandingCount(1), 11);
  EXPECT_EQ(f.S().Turn().nPointTo, 2);
  EXPECT_EQ(f.S().Turn().m_nCountdown, kTurnSeconds);
  EXPECT_EQ(f.S().GetSubState(), 0);
}

TEST(SceneEvents, AnOwnMeldOrFlowerTheSceneLaidIsSkippedOnceAServerMadeOneIsApplied) {
  struct Case {
    const char* name;
    int code;
    Bytes payload;
  };
  const std::vector<Case> cases = {
      {"pung", GM_PUNG_DONE, Meld(0, 3, Man(1, 2), Man(1), Man(1, 1))},
      {"chow", GM_CHOW_DONE, Meld(0, 3, Man(4, 2), Man(2), Man(3))},
      {"exposed kong", GM_EXPOSED_KONG_DONE, Meld(0, 3, Man(1, 2), Man(1), Man(1, 1), Man(1, 3), 60, Man(7, 3))},
      {"flower", GM_FLOWER_DONE, Flower(0, 136, Man(9, 2), 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventFixture f;
    // The flower case starts with 136 drawn so there is a flower to lay; the meld cases pass -1.
    f.StartHand(kOwnHand, c.code == GM_FLOWER_DONE ? 136 : -1);
    const std::vector<int> hand = f.OwnCodes();
    // Marks one expected echo of this code, and the next notice with this code consumes the mark.
    f.S().ExpectOwnEcho(c.code);
    ASSERT_EQ(f.Dispatch(c.code, c.payload), 1);
    EXPECT_EQ(f.OwnCodes(), hand);
    // No own flower was laid, so the first flower slot stays empty even in the flower case.
    EXPECT_FALSE(f.T().m_aFlower[3][0].bPresent);
    // A second one has no mark: a move the server made for the player.
    ASSERT_EQ(f.Dispatch(c.code, c.payload), 1);
    EXPECT_NE(f.OwnCodes(), hand);
    // An echo mark of one kind does not skip another.
    f.S().ExpectOwnEcho(c.code == GM_PUNG_DONE ? GM_CHOW_DONE : GM_PUNG_DONE);
    EXPECT_FALSE(f.S().ConsumeOwnEcho(c.code));
    // A mark whose repeat never came does not outlive the hand.
    f.S().ExpectOwnEcho(c.code);
    // Resetting the table drops any mark that was not consumed.
    f.S().ResetTable();
    EXPECT_FALSE(f.S().ConsumeOwnEcho(c.code));
  }
}

TEST(SceneEvents, KongsLayTheirTilesTakeTheReplacementAndSetTheCountdown) {
  struct Case {
    const char* name;
    int code;
    int startCountdown, countdown;
    int voice;  // -1 none
  };
  // The exposed kong sets the countdown to the turn time. The concealed kong adds three seconds to
  // what was left, so 5 becomes 8.
  const std::vector<Case> cases = {
      {"exposed", GM_EXPOSED_KONG_DONE, 5, kTurnSeconds, -1},
      {"concealed: three seconds more", GM_CONCEALED_KONG_DONE, 5, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventFixture f;
    f.StartHand(kOwnHand, Man(5, 1));
    f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5)));
    f.S().Turn().m_nCountdown = c.startCountdown;
    // Pointing at view 3 first makes the recorded move run from 6 to view 2's 4.
    f.S().Turn().nPointTo = 6;
    const int melder = f.ChairAt(2);
    ASSERT_EQ(f.Dispatch(c.code, Meld(melder, c.code == GM_CONCEALED_KONG_DONE ? melder : 0, Honour(5), Honour(5, 1),
                                      Honour(5, 2), Honour(5, 3), 70, kHiddenTile)),
              1);
    int laid = 0;
    for (int i = 0; i < kHandRecords; ++i) laid += f.Hand(2)[i].bPresent && f.Hand(2)[i].nMeld == 2;
    EXPECT_EQ(laid, 4);
    EXPECT_TRUE(f.Hand(2)[0].bPresent);  // the replacement
    EXPECT_FALSE(f.T().m_aWall[70].bPresent);
    EXPECT_EQ(f.S().Turn().m_nCountdown, c.countdown);
    EXPECT_EQ(f.S().clockMoves.back(), std::make_pair(6, 4));
    // A concealed kong leaves view 3's pending discard present; the exposed kong took it.
    EXPECT_EQ(f.T().m_aLastDiscard[3].bPresent, c.code == GM_CONCEALED_KONG_DONE);
    if (c.voice >= 0) EXPECT_EQ(f.S().voices.back(), std::make_pair(2, c.voice));
  }
}

TEST(SceneEvents, AKongTheOwnSeatMayRobShowsExactlyTheWinAndPassButtons) {
  EventFixture f;
  f.StartHand(kOwnHand);
  f.S().Turn().m_nCountdown = 3;
  // Per the expectations, the word at offset 8 carries the tile that may be robbed, and option 4
  // takes rob kind 2 and chair 2.
  ASSERT_EQ(f.Dispatch(GM_KONG_CLAIMED, Payload(32, {{0, 2}, {4, 2}, {8, Man(1, 3)}, {12, 2}, {16, 8}})), 1);
  EXPECT_EQ(f.S().Buttons(), (std::vector<int>{0, 0, 0, 1, 1}));
  const ClaimOption& win = f.S().ClaimOptions()[4];
  EXPECT_EQ(win.nRobKind, 2);
  EXPECT_EQ(win.nTile, Man(1, 3));
  EXPECT_EQ(win.nChair, 2);
  EXPECT_EQ(win.bEnabled, 1);
  // The countdown of 3 set above gives way to the claim time because the own seat may rob.
  EXPECT_EQ(f.S().Turn().m_nCountdown, kClaimSeconds);
  EXPECT_EQ(f.S().voices.back(), std::make_pair(f.S().ChairToView(2), 7));

  // A kong on a discard without the own flag: its voice only.
  EventFixture g;
  g.StartHand(kOwnHand);
  g.S().Turn().m_nCountdown = 3;
  // Compared with the first payload, the kind word at 12 is 1 and the value 8 sits at offset 20
  // instead of 16. No button shows and the countdown keeps its 3.
  g.Dispatch(GM_KONG_CLAIMED, Payload(32, {{0, 1}, {4, 2}, {8, Man(1, 3)}, {12, 1}, {20, 8}}));
  EXPECT_EQ(g.S().Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(g.S().Turn().m_nCountdown, 3);
  EXPECT_EQ(g.S().voices.back(), std::make_pair(g.S().ChairToView(1), 5));
}

TEST(SceneEvents, ClaimsClearedEndTheCountdownAndChowClaimedSetsTheClaimTime) {
  EventFixture f;
  f.StartHand(kOwnHand);
  f.S().Turn().m_nCountdown = 6;
  f.Dispatch(GM_CLAIMS_CLEARED, Bytes());
  // Clearing the claims stops the countdown at 0 and starts one turn timer.
  EXPECT_EQ(f.S().Turn().m_nCountdown, 0);
  EXPECT_EQ(f.S().turnTimers, 1);
  f.Dispatch(GM_CHOW_CLAIMED, Payload(16, {{12, 3}}));
  EXPECT_EQ(f.S().Turn().m_nCountdown, kClaimSeconds);
  EXPECT_EQ(f.S().voices.back(), std::make_pair(f.S().ChairToView(3), 9));
}

TEST(SceneEvents, AnAddedKongExtendsThePungAndRestartsTheTurnTime) {
  EventFixture f;
  f.StartHand(kOwnHand, Man(5, 1));
  f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5)));
  const int melder = f.ChairAt(2);
  ASSERT_EQ(f.Dispatch(GM_PUNG_DONE, Meld(melder, 0, Honour(5), Honour(5, 1), Honour(5, 2))), 1);
  f.S().Turn().m_nCountdown = 4;
  // The added face Honour(5, 3) comes first, followed by the three pung tiles it extends, the
  // replacement's wall position 80 and a hidden replacement.
  ASSERT_EQ(f.Dispatch(GM_ADDED_KONG_DONE,
                       Meld(melder, melder, Honour(5, 3), Honour(5), Honour(5, 1), Honour(5, 2), 80, kHiddenTile)),
            1);
  int faces = 0;
  for (int i = 0; i < kHandRecords; ++i)
    faces += f.Hand(2)[i].bPresent && f.Hand(2)[i].nMeld != 0 && f.Hand(2)[i].nFace == Honour(5, 3);
  // Exactly one laid record carries the added face, so the pung was extended rather than laid
  // again.
  EXPECT_EQ(faces, 1);
  EXPECT_TRUE(f.Hand(2)[0].bPresent);  // the replacement
  EXPECT_FALSE(f.T().m_aWall[80].bPresent);
  EXPECT_EQ(f.S().Turn().m_nCountdown, kTurnSeconds);
  EXPECT_EQ(f.S().Turn().nPointTo, 4);
}

TEST(SceneEvents, TheDealsEndWithoutAServerLaysTenDemonstrationDiscardsPerSeat) {
  for (int noServer : {0, 1}) {
    SCOPED_TRACE(noServer);
    EventFixture f;
    // With noServer set, the end of the deal lays ten discards in every view; with a server, it
    // lays none.
    f.host.noServer = noServer;
    f.StartHand(kOwnHand);
    for (int v = 0; v < 4; ++v) {
      int n = 0;
      for (int i = 0; i < kDiscardRecords; ++i) n += f.T().m_aDiscard[v][i].bPresent;
      EXPECT_EQ(n, noServer ? 10 : 0) << v;
    }
  }
}

// ---- The own hand, the watcher and the presence ----

TEST(SceneEvents, HandTilesReloadOnlyTheOwnHandSortedWithItsSound) {
  EventFixture f;
  f.StartHand(kOwnHand);
  f.host.sounds.clear();
  std::vector<int> tiles = Suit(40);
  std::reverse(tiles.begin(), tiles.end());
  tiles[0] = Honour(2);
  // The word at offset 4 is the chair and the word at 8 the count; the tile words follow from byte
  // 12, four bytes apart.
  std::map<size_t, int32_t> words = {{4, 1}, {8, 13}};
  for (size_t i = 0; i < tiles.size(); ++i) words[12 + 4 * i] = tiles[i];
  const Bytes other = Payload(12 + 4 * 13, words);
  const std::vector<int> before = f.OwnCodes();
  // Chair 1 is not the own chair, so nothing changes and no sound plays.
  f.Dispatch(GM_HAND_TILES, other);  // another chair's
  EXPECT_EQ(f.OwnCodes(), before);
  EXPECT_TRUE(f.host.sounds.empty());

  words[4] = 0;
  ASSERT_EQ(f.Dispatch(GM_HAND_TILES, Payload(12 + 4 * 13, words)), 1);
  std::sort(tiles.begin(), tiles.end());
  // Compared sorted, because the reload sorts the hand and OwnCodes is checked against sorted
  // lists throughout.
  EXPECT_EQ(f.OwnCodes(), tiles);
  // Sorted: the higher key first.
  for (int i = 2; i <= 13; ++i)
    EXPECT_GE(GetSortKey(f.Hand(3)[i - 1].nFace, SceneTileRules()), GetSortKey(f.Hand(3)[i].nFace, SceneTileRules()));
  EXPECT_EQ(f.Sounds(29102, 0), 1);
}

TEST(SceneEvents, ARefusedWatchHidesTheWatchedHandOnlyForTheAskingWatcher) {
  struct Case {
    const char* name;
    int chair, user, allow;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {"refused", 0, 2001, 0, true},
      {"allowed", 0, 2001, 1, false},
      {"another watcher", 0, 2002, 0, false},
      {"another chair", 1, 2001, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventFixture f(0, 1);
    f.host.userId = 2001;
    f.StartHand(kOwnHand);
    // The watched player had allowed the faces.
    for (int i = 1; i <= 13; ++i) f.Hand(3)[i].nFace = kOwnHand[i - 1];
    f.host.sounds.clear();
    // The chair goes at offset 12, the user at 16 and the allow flag at 20. Only chair 0 with the
    // fixture's user 2001 and allow 0 hides the faces; place 5 is checked as a sample.
    f.Dispatch(GM_WATCH_PERMISSION, Payload(24, {{12, c.chair}, {16, c.user}, {20, c.allow}}));
    EXPECT_EQ(f.Hand(3)[5].nFace == kHiddenFace, c.hidden);
    EXPECT_EQ(f.Sounds(29102, 5), c.hidden ? 1 : 0);
  }
}

TEST(SceneEvents, PresenceLinesNameThePlayerWithoutLettingTheNameRestyleTheLine) {
  EventFixture f;
  f.host.names[2] = "<c=1>bob";
  // Per the chat checks, state 1 writes the returned line, state 2 the left line, and state 3
  // nothing.
  f.Dispatch(GM_PLAYER_PRESENCE, Payload(20, {{12, 2}, {16, 1}}));
  f.Dispatch(GM_PLAYER_PRESENCE, Payload(20, {{12, 2}, {16, 2}}));
  f.Dispatch(GM_PLAYER_PRESENCE, Payload(20, {{12, 2}, {16, 3}}));
  ASSERT_EQ(f.host.chat.size(), 2u);
  EXPECT_EQ(f.host.chat[0].find("<c=255>[系统]<c=4953725>"), 0u);
  EXPECT_NE(f.host.chat[0].find("bob重新回到了游戏!\r\n"), std::string::npos);
  EXPECT_NE(f.host.chat[1].find("bob离开了游戏!\r\n"), std::string::npos);
  // The name's own colour tag never reaches a chat line.
  for (const std::string& line : f.host.chat) EXPECT_EQ(line.find("<c=1>"), std::string::npos) << line;
}

// ---- Start and result ----

TEST(SceneEvents, GameStartResetsTheTableEmptiesTheJournalAndThrowsTheDice) {
  EventFixture f;
  f.StartHand(kOwnHand);
  f.S().DrawScorePanel();
  // The queued message and the discard below give the start notice a journal and a pending discard
  // to clear.
  f.S().QueueGameMessage(GM_DISCARD, nullptr, 0);
  f.Dispatch(GM_TILE_DISCARDED, Discarded(0, Honour(5)));
  StateRecord start;
  std::memset(&start, 0, sizeof start);
  // These arrays are filled with 0xFF bytes rather than 0, so an unused entry does not read as
  // tile code 0.
  std::memset(start.anOwnHand, 0xFF, sizeof start.anOwnHand);
  std::memset(start.anFlower, 0xFF, sizeof start.anFlower);
  start.head.nTurnSeconds = kTurnSeconds;
  start.head.nBanker = 0;
  start.head.nStatus = TABLE_STATUS_PLAYING | TABLE_STATUS_MUST_DISCARD;
  for (int c = 0; c < 4; ++c) start.anHandCount[c] = 13;
  start.anHandCount[0] = 14;
  // Places 0 to 8 hold the 1 to 9 of copy 0 and places 9 to 13 the 1 to 5 of copy 1.
  for (int i = 0; i < 14; ++i) start.anOwnHand[i] = Man(1 + i % 9, i / 9);
  start.anFlowerCount[2] = 1;
  // Chair 2 holds the flower 140; the check below finds it at that chair's view.
  start.anFlower[2][0] = 140;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&start);
  const int dice = f.S().dice;
  ASSERT_EQ(f.Dispatch(GM_GAME_START, Bytes(bytes, bytes + sizeof start)), 1);

  // The start throws the dice once.
  EXPECT_EQ(f.S().dice, dice + 1);
  EXPECT_TRUE(f.S().IsInGame());
  EXPECT_TRUE(f.S().Journal().Records().empty());
  EXPECT_FALSE(f.T().m_aLastDiscard[3].bPresent);
  EXPECT_EQ(f.T().m_aDiscard[3][0].bPresent, 0);
  EXPECT_EQ(f.T().m_aFlower[f.S().ChairToView(2)][0].nFace, 140);
  EXPECT_EQ(f.OwnCodes().size(), 14u);
  // The score panel is hidden as the deal begins.
  EXPECT_FALSE(f.S().FindEntity(f.S().ScorePlane())->IsVisible());
  // The deal ends with the score panel shown.
  f.Run(3000);
  EXPECT_TRUE(f.S().FindEntity(f.S().ScorePlane())->IsVisible());
}

TEST(SceneEvents, ADrawnGameLaysEveryHandFaceUpWithItsSound) {
  EventFixture f;
  f.StartHand(kOwnHand);
  f.Hand(1)[0].bPresent = f.Hand(1)[0].bStanding = 1;  // view 1 holds a drawn tile
  std::vector<int> held = Suit(40);
  held.push_back(60);
  // Result takes the winner, the winning tile, whether it was self-drawn and the four hands in
  // chair order; -1 and -1 make a drawn game.
  ASSERT_EQ(f.Dispatch(GM_GAME_RESULT, ResultBytes(Result(-1, -1, false, {kOwnHand, Suit(72), held, Suit(14)}))), 1);
  EXPECT_EQ(f.Sounds(29106, 0), 1);
  for (int v = 0; v < 4; ++v) {
    int faceUp = 0;
    for (int i = 0; i < kHandRecords; ++i) faceUp += f.Hand(v)[i].bPresent && f.Hand(v)[i].nFaceMode == 1;
    // held has 14 tiles, matching the drawn tile that view 1 holds, so 14 of its records lie face
    // up.
    EXPECT_EQ(faceUp, v == 1 ? 14 : 13) << v;
  }
  EXPECT_FALSE(f.S().IsInGame());
}

TEST(SceneEvents, ASelfDrawnWinShowsTheWinningTileApartAndTheWinEffect) {
  EventFixture f;
  f.StartHand(kOwnHand, Man(9, 1));
  std::vector<int> own = kOwnHand;
  own.push_back(Man(9, 1));
  f.host.sounds.clear();
  f.Dispatch(GM_GAME_RESULT, ResultBytes(Result(0, Man(9, 1), true, {own, Suit(72), Suit(40), Suit(14)})));
  // A won game does not play the drawn-game sound.
  EXPECT_EQ(f.Sounds(29106, 0), 0);
  EXPECT_EQ(f.Hand(3)[0].nFace, Man(9, 1));
  EXPECT_TRUE(f.Hand(3)[0].bPresent);
  int winning = 0;
  for (int i = 1; i < kHandRecords; ++i) winning += f.Hand(3)[i].bPresent && f.Hand(3)[i].nFace == Man(9, 1);
  // The winning tile stands apart in place 0 and appears nowhere among the standing records.
  EXPECT_EQ(winning, 0);
  EXPECT_EQ(f.Sounds(29107, 17), 1);  // the win effect
}

// ---- Payloads that do not fit ----

struct Snapshot {
  SceneTables tables;
  SceneTurnWords turn;
  std::vector<int> buttons;
  explicit Snapshot(EventFixture& f) : tables(f.T()), turn(f.S().Turn()), buttons(f.S().Buttons()) {}
  bool Same(EventFixture& f) const {
    // The comparison is byte-wise, so any change to a field of the tables or turn words fails
    // Same.
    return std::memcmp(&tables, &f.T(), sizeof tables) == 0 && std::memcmp(&turn, &f.S().Turn(), sizeof turn) == 0 &&
           buttons == f.S().Buttons();
  }
};

// All the cases share one fixture, so a refused payload that still changed something would also
// disturb the cases after it.
TEST(SceneEvents, ShortOrOutOfRangePayloadsAreLoggedAndChangeNothing) {
  struct Case {
    std::string name;
    int code;
    Bytes payload;
  };
  std::vector<Case> cases;
  for (const mj_notice_test::Notice& n : mj_notice_test::ValidNotices())
    if (!n.payload.empty())
      cases.push_back({"short " + std::to_string(n.code), n.code, Bytes(n.payload.begin(), n.payload.end() - 1)});
  const std::vector<Case> ranges = {
      {"discard by chair 4", GM_TILE_DISCARDED, Discarded(4, Man(1))},
      {"discard of tile 152", GM_TILE_DISCARDED, Discarded(1, 152)},
      {"draw at wall position 136", GM_TILE_DRAWN, Drawn(1, kHiddenTile, 136)},
      {"draw by chair -1", GM_TILE_DRAWN, Drawn(-1, kHiddenTile, 3)},
      {"33 hand tiles", GM_HAND_TILES, Payload(12 + 4 * 33, {{4, 0}, {8, 33}})},
      {"pung from chair 5", GM_PUNG_DONE, Meld(1, 5, Man(1), Man(1, 1), Man(1, 2))},
      {"kong replacement at -2", GM_ADDED_KONG_DONE, Meld(1, 1, Man(1), Man(1, 1), Man(1, 2), Man(1, 3), -2)},
      {"flower replaced from wall position 136", GM_FLOWER_DONE, Flower(1, 136, kHiddenTile, 136)},
      {"kong claimed of kind 3", GM_KONG_CLAIMED, Payload(32, {{0, 1}, {4, 1}, {8, Man(1)}, {12, 3}})},
      {"presence of chair 7", GM_PLAYER_PRESENCE, Payload(20, {{12, 7}, {16, 1}})},
  };
  cases.insert(cases.end(), ranges.begin(), ranges.end());
  EventFixture f;
  f.StartHand(kOwnHand, Man(5, 1));
  f.host.sounds.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Snapshot before(f);
    const size_t logged = f.hosts.logs.size();
    EXPECT_EQ(f.Dispatch(c.code, c.payload), 0);
    EXPECT_TRUE(before.Same(f));
    EXPECT_EQ(f.hosts.logs.size(), logged + 1);
  }
  // Over all the refused payloads, no sound played and no chat line was written.
  EXPECT_TRUE(f.host.sounds.empty());
  EXPECT_TRUE(f.host.chat.empty());
}

TEST(SceneEvents, ChairsAndTilesTheDispatcherPassesButThisTableCannotPlaceAreRefused) {
  // Three players: chair 3 has no seat, though the options know four chairs.
  EventFixture f;
  // With three chairs set, chair 3 has no view, although the payload checks accept it.
  f.S().SetChairCount(3);
  f.StartHand(kOwnHand, Man(5, 1));
  const std::vector<std::pair<int, Bytes>> cases = {
      {GM_TILE_DISCARDED, Discarded(3, Man(1))},
      {GM_TILE_DRAWN, Drawn(3, kHiddenTile, 5)},
      {GM_PUNG_DONE, Meld(1, 3, Man(1), Man(1, 1), Man(1, 2))},
      {GM_KONG_CLAIMED, Payload(32, {{0, 3}, {4, 3}, {8, Man(1)}, {12, 1}})},
      {GM_FLOWER_DONE, Flower(1, kHiddenTile, kNoTile, -1)},  // no flower to lay
      {GM_PLAYER_PRESENCE, Payload(20, {{12, 3}, {16, 1}})},
  };
  for (const auto& [code, payload] : cases) {
    SCOPED_TRACE(code);
    const Snapshot before(f);
    // These refusals are counted in host.lines and need only add at least one entry.
    const size_t logged = f.host.lines.size();
    EXPECT_EQ(f.Dispatch(code, payload), 0);
    EXPECT_TRUE(before.Same(f));
    EXPECT_GT(f.host.lines.size(), logged);
  }
  EXPECT_TRUE(f.host.chat.empty());
}

// ---- Score panel, dice area, pending drag ----

// Records the text drawn and the style it was drawn in.
class TextRecorder : public engine_test::FakeTextRenderer {
 public:
  struct Drawn {
    int x, y;
    std::string text;
    uint32_t color;
    int size, weight;
    std::string face;
  };
  std::vector<Drawn> drawn;
  void Draw(uint8_t*, int, int, int x, int y, const char* text, int) override {
    // The style is read at each Draw, so each entry keeps the colour, size, weight and face in
    // force at that moment.
    drawn.push_back({x, y, text, style.color, style.size, style.weight, style.face});
  }
};

TEST(SceneEvents, TheScorePanelShowsTheUnitOfTheGameBesideTheClockWithTheBankerMarked) {
  struct Case {
    const char* name;
    int silver;
    const char* text;
  };
  // A point game prints the unit 100 with 分 and a silver game prints 7 with 两.
  for (const Case& c : {Case{"point game", 0, " 100 分"}, Case{"silver game", 1, " 7 两"}}) {
    SCOPED_TRACE(c.name);
    EventFixture f;
    TextRecorder text;
    f.S().SetTextRenderer(&text);
    f.State().head.nSilverGame = c.silver;
    f.State().head.nBanker = 2;
    f.S().DrawScorePanel();
    ASSERT_EQ(text.drawn.size(), 1u);
    EXPECT_EQ(text.drawn[0].text, c.text);
    EXPECT_EQ(text.drawn[0].x, 45);
    EXPECT_EQ(text.drawn[0].y, 50);
    EXPECT_EQ(text.drawn[0].color, 0x00FFFFu);
    EXPECT_EQ(text.drawn[0].size, 16);
    EXPECT_EQ(text.drawn[0].face, "宋体");
    const engine::Entity* plane = f.S().FindEntity(f.S().ScorePlane());
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->IsVisible());
    const SceneRect r = f.S().GetScorePanelRect();
    // The plane sits one pixel past the rect's centre: left 10 and right 20 give x 16.
    EXPECT_EQ(plane->GetX(), (r.left + r.right) / 2 + 1);
    EXPECT_EQ(plane->GetY(), (r.top + r.bottom) / 2 + 1);
    // Chair 2 is the banker, so that chair's view gets seat mark 1.
    EXPECT_EQ(f.S().SeatMarkIds(f.S().ChairToView(2))[0], 1);
    // The icon cell lies left of the text.
    const engine::Plane* pixels = engine::Plane::Of(const_cast<engine::Entity*>(plane));
    // A non-black pixel at (30, 50), left of the text drawn at x 45, shows the icon cell.
    EXPECT_NE(pixels->GetPixel(30, 50) & 0xFFFFFF, 0u);
    f.S().SetTextRenderer(nullptr);
  }
}

TEST(SceneEvents, ScorePanelAndDiceAreasFollowTheCentrePanel) {
  EventFixture f;
  const SceneRect p = f.S().Geometry().GetCentrePanelRect();
  const SceneRect score = f.S().GetScorePanelRect();
  // The score rect is the centre panel with its left edge 85 pixels in. The dice rect is 212 wide
  // and 99 tall and starts 11 below the panel's top, so a panel at (100, 200) gives score left 185
  // and dice (100, 211) to (312, 310).
  EXPECT_EQ(score.left, p.left + 85);
  EXPECT_EQ(score.top, p.top);
  EXPECT_EQ(score.right, p.right);
  EXPECT_EQ(score.bottom, p.bottom);
  const SceneRect dice = f.S().GetDiceRect();
  EXPECT_EQ(dice.left, p.left);
  EXPECT_EQ(dice.top, p.top + 11);
  EXPECT_EQ(dice.right, p.left + 212);
  EXPECT_EQ(dice.bottom, p.top + 11 + 99);
}

TEST(SceneEvents, APendingDragEndsWhereTheCursorIs) {
  EventFixture f;
  f.StartHand(kOwnHand);
  SceneRect own;
  ASSERT_TRUE(f.S().Geometry().GetSeatPanelRect(3, &own));
  // The tile of place 13 is dragged; the cursor rests over the column of place 5.
  DragState& d = f.S().Drag();
  d.m_nDragIndex = 13;
  d.m_nDragFace = f.Hand(3)[13].nFace;
  d.m_bDragging = 1;
  d.m_nDragGrabX = 0;
  const int face = d.m_nDragFace;
  f.host.cursor = true;
  // The cursor sits three pixels into place 5's column (panel left + 1 + nX + 3), and with a grab
  // offset of 0 the drop lands on place 5.
  f.host.cursorX = own.left + 1 + f.Hand(3)[5].nX + 3;
  f.host.cursorY = own.top + 20;
  f.S().FinishPendingDrag();
  EXPECT_EQ(f.Hand(3)[5].nFace, face);
  EXPECT_EQ(d.m_bDragging, 0);
  EXPECT_EQ(d.m_bJustDropped, 1);
  // Finishing the drag also releases the mouse capture.
  EXPECT_EQ(f.host.captureReleased, 1);
  // Without a drag under way nothing moves.
  const std::vector<int> codes = f.OwnCodes();
  const int at5 = f.Hand(3)[5].nFace;
  f.S().FinishPendingDrag();
  EXPECT_EQ(f.Hand(3)[5].nFace, at5);
  EXPECT_EQ(f.OwnCodes(), codes);
}

// ---- A short hand ----

// The start notice of a hand the banker opens: 13 tiles a chair, the banker's 14; the own
// chair 0 holds `own`; the deal's 53 tiles came from the wall's head 83 on.
Bytes StartNotice(int banker, const std::vector<int>& own) {
  StateRecord start;
  std::memset(&start, 0, sizeof start);
  std::memset(start.anOwnHand, 0xFF, sizeof start.anOwnHand);
  std::memset(start.anFlower, 0xFF, sizeof start.anFlower);
  start.head.nTurnSeconds = kTurnSeconds;
  start.head.nClaimSeconds = kClaimSeconds;
  start.head.nPointUnit = 100;
  start.head.nBanker = banker;
  start.head.nCurrentChair = banker;
  start.head.nStatus = TABLE_STATUS_PLAYING | TABLE_STATUS_MUST_DISCARD;
  // The joker fields are -1 here rather than the 0 the memset left.
  start.head.nJokerIndicatorPos = start.head.nJokerIndicatorCard = -1;
  start.head.nJokerId = start.head.nJokerId2 = -1;
  start.head.nWallStart = EventFixture::kDealtFrom;
  for (int c = 0; c < 4; ++c) start.anHandCount[c] = c == banker ? 14 : 13;
  std::copy(own.begin(), own.end(), start.anOwnHand);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&start);
  return Bytes(bytes, bytes + sizeof start);
}

TEST(SceneEvents, AShortHandPlayedThroughTheNotifications) {
  EventFixture f;
  std::vector<int> own = kOwnHand;
  own.push_back(Honour(6));
  ASSERT_EQ(f.Dispatch(GM_GAME_START, StartNotice(0, own)), 1);
  f.Run(3000);  // dice, deal, score panel
  ASSERT_TRUE(f.Hand(3)[0].bPresent);
  EXPECT_EQ(f.OwnCodes().size(), 14u);
  for (int v = 0; v < 3; ++v) EXPECT_EQ(f.StandingCount(v), 13) << v;

  int wall = 0;
  // Each draw takes the next wall position, 0, 1, 2 and so on in call order, so wall ends as the
  // count of tiles drawn.
  auto draw = [&](int chair, int tile) { return f.Dispatch(GM_TILE_DRAWN, Drawn(chair, tile, wall++)); };
  auto discard = [&](int chair, int tile, std::map<int, int32_t> flags = {}) {
    return f.Dispatch(GM_TILE_DISCARDED, Discarded(chair, tile, flags));
  };
  // The banker (the own seat) opens; the next seat draws and discards a 1 the own seat
  // pungs, then discards the white dragon.
  ASSERT_EQ(discard(0, Honour(6)), 1);
  ASSERT_EQ(draw(3, kHiddenTile), 1);
  // Flags 0x21 for chair 0 show pung and pass, as in the first discard test.
  ASSERT_EQ(discard(3, Man(1, 2), {{0, 0x21}}), 1);
  EXPECT_EQ(f.S().Buttons(), (std::vector<int>{1, 0, 0, 0, 1}));
  ASSERT_EQ(f.Dispatch(GM_PUNG_CLAIMED, Payload(16, {{12, 0}})), 1);
  // The pung takes Man(1, 2) from chair 3, plus the two 1s in the own hand.
  ASSERT_EQ(f.Dispatch(GM_PUNG_DONE, Meld(0, 3, Man(1, 2), Man(1), Man(1, 1))), 1);
  EXPECT_EQ(f.S().Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
  ASSERT_TRUE(f.Hand(3)[0].bPresent);  // the claimer holds a tile to play
  ASSERT_EQ(discard(0, Honour(5)), 1);
  // The others play round to the own seat, which draws its winning 7.
  ASSERT_EQ(draw(3, kHiddenTile), 1);
  ASSERT_EQ(discard(3, Honour(2)), 1);
  ASSERT_EQ(draw(2, kHiddenTile), 1);
  ASSERT_EQ(discard(2, Man(4, 2)), 1);
  ASSERT_EQ(draw(1, kHiddenTile), 1);
  ASSERT_EQ(discard(1, Honour(3)), 1);
  ASSERT_EQ(draw(0, Man(7, 1)), 1);
  // 6 is view 3 doubled: the own seat has drawn and is in its draw phase.
  EXPECT_EQ(f.S().Turn().nPointTo, 6);
  EXPECT_EQ(f.S().Turn().m_bDrawPhase, 1);

  // Every discard not claimed went to its row; the pung took the 1.
  auto row = [&](int view) {
    std::vector<int> codes;
    for (int i = 0; i < kDiscardRecords && f.T().m_aDiscard[view][i].bPresent; ++i)
      codes.push_back(f.T().m_aDiscard[view][i].nFace);
    return codes;
  };
  // View 3's row holds its two discards, Honour(6) and Honour(5). Chair 3's Man(1, 2) appears in
  // no row because it was punged.
  EXPECT_EQ(row(3), (std::vector<int>{Honour(6), Honour(5)}));
  EXPECT_EQ(row(2), (std::vector<int>{Honour(2)}));
  EXPECT_EQ(row(1), (std::vector<int>{Man(4, 2)}));
  EXPECT_EQ(row(0), (std::vector<int>{Honour(3)}));
  for (int v = 0; v < 4; ++v) EXPECT_FALSE(f.T().m_aLastDiscard[v].bPresent) << v;
  int laid = 0, present = 0;
  for (int i = 0; i < kHandRecords; ++i) laid += f.Hand(3)[i].bPresent && f.Hand(3)[i].nMeld == 1;
  for (int i = 0; i < 136; ++i) present += f.T().m_aWall[i].bPresent;
  EXPECT_EQ(laid, 3);
  // Five draws took five wall positions, so five fewer than kDealtFrom remain.
  EXPECT_EQ(present, EventFixture::kDealtFrom - wall);
  // kOwnHand without the two 1s laid in the pung and the discarded Honour(5); Honour(6) was added
  // and discarded again.
  std::vector<int> concealed = {Man(2), Man(3), Man(4), Man(5),    Man(6),
                                Man(7), Man(8), Man(9), Honour(1), Honour(1, 1)};
  std::vector<int> held = concealed;
  held.push_back(Man(7, 1));
  std::sort(held.begin(), held.end());
  EXPECT_EQ(f.OwnCodes(), held);

  EXPECT_TRUE(f.Screenshot("scene_events_short_hand_play"));
  // The own seat wins on its drawn tile.
  ASSERT_EQ(f.Dispatch(GM_GAME_RESULT, ResultBytes(Result(0, Man(7, 1), true, {held, Suit(72), Suit(40), Suit(14)}))),
            1);
  EXPECT_EQ(f.Hand(3)[0].nFace, Man(7, 1));
  EXPECT_EQ(f.Sounds(29107, 17), 1);
  EXPECT_FALSE(f.S().IsInGame());
  f.Run(500);
  EXPECT_TRUE(f.Screenshot("scene_events_short_hand"));
  EXPECT_TRUE(f.SaveArea("scene_events_score_panel", f.S().Geometry().GetCentrePanelRect()));
}

// Seats played by the server move at once after the start, while the own table still rolls
// the dice and shows the deal: their moves take their tiles from the dealt hands.
TEST(SceneEvents, MovesNotifiedBeforeTheDealIsShownCountInTheDealtHands) {
  EventFixture f;
  // Slows the dice to 1500 ms so the moves below arrive before the deal is shown.
  f.S().diceMs = 1500;
  int dealsShown = 0;
  f.S().AddDealShownHook([&] { ++dealsShown; });
  ASSERT_EQ(f.Dispatch(GM_GAME_START, StartNotice(3, kOwnHand)), 1);
  f.Run(100);
  // The banker opens with a 9 the next seat pungs; that seat discards, the one after draws.
  ASSERT_EQ(f.Dispatch(GM_TILE_DISCARDED, Discarded(3, Man(9, 3))), 1);
  ASSERT_EQ(f.Dispatch(GM_PUNG_CLAIMED, Payload(16, {{12, 2}})), 1);
  ASSERT_EQ(f.Dispatch(GM_PUNG_DONE, Meld(2, 3, Man(9, 3), Man(9, 1), Man(9, 2))), 1);
  ASSERT_EQ(f.Dispatch(GM_TILE_DISCARDED, Discarded(2, Honour(2))), 1);
  ASSERT_EQ(f.Dispatch(GM_TILE_DRAWN, Drawn(1, kHiddenTile, 0)), 1);
  // After only 100 ms the deal has not been shown, yet every move was still accepted.
  ASSERT_EQ(dealsShown, 0);
  f.Run(6000);
  ASSERT_EQ(dealsShown, 1);

  // Banker chair 3: 14 - 1 discard = 13. Chair 2: 13 - 2 for the pung - 1 discard = 10. Chair 1:
  // 13 + 1 draw = 14. The own chair 0 keeps 13.
  const std::vector<std::pair<int, int>> standing = {{3, 13}, {2, 10}, {1, 14}, {0, 13}};
  for (const auto& [chair, tiles] : standing) EXPECT_EQ(f.StandingCount(f.S().ChairToView(chair)), tiles) << chair;
  int present = 0;
  for (int i = 0; i < 136; ++i) present += f.T().m_aWall[i].bPresent;
  EXPECT_EQ(present, EventFixture::kDealtFrom - 1);
  // The clock points at chair 1's view, doubled, because chair 1 drew last.
  EXPECT_EQ(f.S().Turn().nPointTo, 2 * f.S().ChairToView(1));
  EXPECT_TRUE(f.Screenshot("scene_events_moves_during_the_deal"));
}

}  // namespace
