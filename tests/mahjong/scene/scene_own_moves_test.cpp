// The own moves against scripted server answers: what each answer leaves in the records,
// the claim state, the countdown and the clock; the claim buttons' offers; the chow choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>

#include "engine/controls/input_state.h"
#include "engine/kinds/frame_animation.h"
#include "tests/mahjong/scene/own_moves_fixture.h"

namespace scene_test {
namespace {

// UI objects of the claim buttons.
constexpr int kPungUi = 36, kWinUi = 37, kKongUi = 38, kPassUi = 39, kChowUi = 40;
// Alpha values that ButtonAlpha reports for a claim button that is offered (kOn) and one that is
// not (kOff).
constexpr double kOn = 0.8, kOff = 0.3;

// Codes: 0, 9, 18, 27 the first character's copies; 1, 3 the second and fourth
// characters; 4, 13, 22, 31 the fifth's; 136 a flower.
void StandardHand(MoveFixture& f, int drawn = -1) { f.Hand({9, 18, 27, 1, 3, 4, 13, 22, 31, 50, 60, 70, 80}, drawn); }

// A pung of the sixth character (5, 14, 23) laid from chair 2's discard, its fourth
// copy (32) standing in place 0: the pung moved the standing tiles down one place.
void WithExposedPung(MoveFixture& f) {
  // The hand holds 14 and 23 for the pung and 32 as its fourth copy. The Offer call sets up option
  // 1 from chair 2 for code 5, and the single RC_OK reply lets DoPung lay the meld.
  f.Hand({14, 23, 32, 50, 60, 70, 80, 90, 91, 92, 93, 94, 95});
  f.Offer(1, 2, 5, {14, 23});
  f.link.replies.push_back({RC_OK, {}});
  ASSERT_EQ(f.S().DoPung(), 1);
  // Clearing the sent list means callers count only their own requests.
  f.link.sent.clear();
  ASSERT_EQ(f.Own()[0].nFace, 32);
}

// One own move for the table-driven test below: how to build the hand, how to make the move, and
// what a held claim must leave behind.
struct Move {
  const char* name;
  std::function<void(MoveFixture&)> setup;  // leaves the replies to script
  std::function<int(CMJGameScene&)> run;
  // Non-zero only for the added kong, which sends a kong claim before its own request.
  int requests;   // synchronous requests before the move's own (the added kong's claim)
  int heldState;  // the sub-state RC_CLAIM_PENDING holds; 0: not a held claim
  // Zero for draw and discard, which lay nothing whose repeat must be skipped.
  int echo = 0;   // the notification that repeats the move to its maker, skipped once
};

// Pung, exposed kong and chow hold their claim in sub-states 1, 2 and 3; the added kong reuses 2.
// Draw, discard, flower and concealed kong hold none.
const Move kMoves[] = {
    {"draw", [](MoveFixture& f) { StandardHand(f), f.LastDiscard(0, 44); }, [](CMJGameScene& s) { return s.DoDraw(); },
     0, 0},
    {"discard", [](MoveFixture& f) { StandardHand(f, 100); }, [](CMJGameScene& s) { return s.DoDiscard(13); }, 0, 0},
    {"flower", [](MoveFixture& f) { StandardHand(f, 136); }, [](CMJGameScene& s) { return s.DoFlower(0); }, 0, 0,
     GM_FLOWER_DONE},
    {"pung",
     [](MoveFixture& f) {
       StandardHand(f);
       f.Offer(1, 2, 0, {9, 18});
       f.LastDiscard(1, 0);
     },
     [](CMJGameScene& s) { return s.DoPung(); }, 0, 1, GM_PUNG_DONE},
    {"chow",
     [](MoveFixture& f) {
       StandardHand(f);
       f.Offer(3, 1, 2, {1, 3});
       f.LastDiscard(0, 2);
       // A raised tile lets DoChow choose its pair without waiting for the player.
       f.Own()[f.StandingPlace(1)].bRaised = 1;
     },
     [](CMJGameScene& s) { return s.DoChow(); }, 0, 3, GM_CHOW_DONE},
    {"exposed kong",
     [](MoveFixture& f) {
       StandardHand(f);
       f.Offer(2, 2, 0, {9, 18, 27});
       f.LastDiscard(1, 0);
     },
     [](CMJGameScene& s) { return s.DoExposedKong(); }, 0, 2, GM_EXPOSED_KONG_DONE},
    // The concealed kong is chosen with the kong button's choice open, which a refusal closes.
    {"concealed kong", [](MoveFixture& f) { StandardHand(f, 100); },
     [](CMJGameScene& s) {
       s.OnKongButton();
       return s.DoConcealedKong(4);
     },
     0, 0, GM_CONCEALED_KONG_DONE},
    {"added kong", WithExposedPung, [](CMJGameScene& s) { return s.DoAddedKong(32); }, 1, 2, GM_ADDED_KONG_DONE},
};

TEST(SceneOwnMoves, OnlyAnAcceptedMoveChangesTheTableAndAHeldClaimKeepsItsState) {
  for (const Move& m : kMoves) {
    // Besides the three known codes, 12345 is an unknown answer and kLinkFails is a request that
    // never gets a reply.
    for (int answer : {int{RC_OK}, int{RC_CLAIM_PENDING}, int{RC_DISCARD_REFUSED}, 12345, kLinkFails}) {
      SCOPED_TRACE(std::string(m.name) + " answered " + std::to_string(answer));
      MoveFixture f;
      m.setup(f);
      // Countdown and clock pointer get values no move sets itself, so any change made on a
      // refused answer shows up.
      f.S().Turn().m_nCountdown = 10;
      f.S().Turn().nPointTo = 6;
      // Earlier requests (the added kong's claim) are accepted, so only the move's own request
      // meets the answer under test.
      for (int i = 0; i < m.requests; ++i) f.link.replies.push_back(TileAnswer(RC_OK, 0, 0));
      f.link.replies.push_back(TileAnswer(answer, 90, 40));
      // Snapshots of the records and the kong option, compared after a refused move to prove
      // nothing changed.
      const SceneTables before = f.T();
      const ClaimOption kongBefore = f.S().ClaimOptions()[2];

      const int made = m.run(f.S());
      const SceneTurnWords& t = f.S().Turn();
      // Each move sends exactly its earlier requests plus one of its own, whatever the answer.
      EXPECT_EQ(f.link.sent.size(), static_cast<size_t>(m.requests + 1));
      // Only a move the scene laid itself waits for its repeat.
      if (m.echo) {
        // The echo is awaited only after an accepted move, and ConsumeOwnEcho reports it once; the
        // second call finds nothing.
        EXPECT_EQ(f.S().ConsumeOwnEcho(m.echo), answer == RC_OK);
        EXPECT_FALSE(f.S().ConsumeOwnEcho(m.echo));
      }
      // An accepted move clears the claim state and must alter the records.
      if (answer == RC_OK) {
        EXPECT_EQ(made, 1);
        EXPECT_EQ(t.m_nSubState, 0);
        EXPECT_EQ(t.m_bClaimPending, 0);
        EXPECT_NE(std::memcmp(&before, &f.T(), sizeof before), 0);
        continue;
      }
      EXPECT_EQ(made, 0);
      // Only RC_CLAIM_PENDING on a move with a hold state keeps the claim pending; every other
      // answer returns to sub-state 0.
      const bool held = answer == RC_CLAIM_PENDING && m.heldState;
      EXPECT_EQ(t.m_bClaimPending, held ? 1 : 0);
      EXPECT_EQ(t.m_nSubState, held ? m.heldState : 0);
      // Of the held claims, only the added kong restarts the countdown, at the claim length; all
      // others keep the 10 set above.
      EXPECT_EQ(t.m_nCountdown, held && std::string(m.name) == "added kong" ? MoveFixture::kClaim : 10);
      EXPECT_EQ(t.nPointTo, 6);
      EXPECT_EQ(std::memcmp(&before, &f.T(), sizeof before), 0) << "the records are as they were";
      // A held claim may rewrite the kong option (the added kong stores its tile there), so the
      // check applies only when nothing is held.
      if (!held) {
        EXPECT_EQ(std::memcmp(&kongBefore, &f.S().ClaimOptions()[2], sizeof kongBefore), 0);
      }
    }
  }
}

TEST(SceneOwnMoves, DrawTakesTheWallTileAndOffersKongAndWin) {
  MoveFixture f;
  StandardHand(f);
  f.LastDiscard(0, 44);
  // The reply gives tile 90 from wall position 40 and carries the win flag, so the draw should
  // offer a win.
  f.link.replies.push_back(TileAnswer(RC_OK, 90, 40, CLAIM_FLAG_WIN));
  ASSERT_EQ(f.S().DoDraw(), 1);
  const TileRecord& drawn = f.Own()[0];
  EXPECT_EQ(std::vector<int>({drawn.bPresent, drawn.bStanding, drawn.nFace}), std::vector<int>({1, 1, 90}));
  // Only the answered wall position is emptied; its neighbour 41 stays.
  EXPECT_EQ(f.T().m_aWall[40].bPresent, 0);
  EXPECT_EQ(f.T().m_aWall[41].bPresent, 1);
  // Drawing ends the claim window, so view 0's pending discard of 44 moves out of the last-discard
  // spot into place 0 of its discard row.
  EXPECT_EQ(f.T().m_aLastDiscard[0].bPresent, 0);
  EXPECT_EQ(FindLastDiscard(f.T(), 0), 0);
  EXPECT_EQ(f.T().m_aDiscard[0][0].nFace, 44) << "the unclaimed discard joins its row";
  EXPECT_EQ(f.host.sounds.back(), std::make_pair(29104, 17));
  EXPECT_EQ(f.S().ClaimOptions()[4].bEnabled, 1);
  EXPECT_EQ(f.S().ClaimOptions()[4].nTile, 90);
  // The standard hand holds 4, 13, 22 and 31, all four copies of one face, so drawing also offers
  // a kong.
  EXPECT_EQ(f.S().ClaimOptions()[2].bEnabled, 1) << "four copies of the fifth character";
  EXPECT_EQ(f.ButtonAlpha(kWinUi), kOn);
  EXPECT_EQ(f.ButtonAlpha(kKongUi), kOn);
  engine::Entity* moving = f.S().FindEntity(f.S().MovingTileEntity());
  ASSERT_NE(moving, nullptr);
  EXPECT_TRUE(moving->IsVisible());
  // Simulated time advances 10 ms per tick, for up to 100 ticks, until the moving tile's arrival
  // posts CMD_DRAW_DONE.
  for (int i = 0; i < 100 && std::count(f.S().commands.begin(), f.S().commands.end(), CMD_DRAW_DONE) == 0; ++i) {
    f.source.tick += 10;
    f.S().RenderTick();
  }
  EXPECT_EQ(std::count(f.S().commands.begin(), f.S().commands.end(), CMD_DRAW_DONE), 1) << "the tile arrived";
}

TEST(SceneOwnMoves, DrawWithAFlowerInTheHandOffersNeitherKongNorWin) {
  MoveFixture f;
  // The hand holds all four copies of one face and a flower (136). The reply still carries the win
  // flag, but neither offer may appear.
  f.Hand({4, 13, 22, 31, 136, 50, 60});
  f.link.replies.push_back(TileAnswer(RC_OK, 90, 40, CLAIM_FLAG_WIN));
  ASSERT_EQ(f.S().DoDraw(), 1);
  EXPECT_EQ(f.S().ClaimOptions()[2].bEnabled, 0);
  EXPECT_EQ(f.S().ClaimOptions()[4].bEnabled, 0);
  EXPECT_EQ(f.ButtonAlpha(kKongUi), kOff);
  EXPECT_EQ(f.ButtonAlpha(kWinUi), kOff);
}

TEST(SceneOwnMoves, DrawRepliesThatPlaceNothing) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    int made;
  };
  // Tile code 152 is rejected and lays nothing. A wall position of 136 still places the tile but
  // leaves every wall record present.
  const Case cases[] = {
      {"wall exhausted", TileAnswer(RC_NO_TILE, 0, 0), 0},
      {"tile outside 0-151", TileAnswer(RC_OK, 152, 40), 0},
      {"wall position outside the wall", TileAnswer(RC_OK, 90, 136), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFixture f;
    StandardHand(f);
    f.link.replies.push_back(c.reply);
    const SceneTables before = f.T();
    engine::Entity* moving = f.S().FindEntity(f.S().MovingTileEntity());
    // The moving tile's picture before the draw; if it is unchanged, no moving tile was started.
    const engine::FrameAnimationState picture = engine::FrameAnimation::Of(moving)->State();
    EXPECT_EQ(f.S().DoDraw(), c.made);
    for (int p = 0; p < kWallRecords; ++p) EXPECT_EQ(f.T().m_aWall[p].bPresent, before.m_aWall[p].bPresent);
    if (!c.made) {
      EXPECT_EQ(std::memcmp(&before, &f.T(), sizeof before), 0);
      EXPECT_EQ(engine::FrameAnimation::Of(moving)->State().sourceX, picture.sourceX) << "no moving tile";
    }
  }
}

TEST(SceneOwnMoves, DiscardLaysTheTileAndPassesTheTurnOn) {
  MoveFixture f;
  StandardHand(f, 100);
  f.S().Turn().nPointTo = 6;
  f.S().Turn().m_bDrawPhase = 1;
  // With any answer other than RC_OK the scene waits for the server, so the tile 80 in place 13
  // stays standing.
  f.link.replies.push_back({12345, {}});  // any code but RC_OK: the server's notice decides
  ASSERT_EQ(f.S().DoDiscard(13), 0);
  EXPECT_EQ(f.StandingPlace(80), 13);

  ASSERT_EQ(f.S().DoDiscard(13), 1);
  // The own view is 3, so its last-discard marker shows the discarded 80 face up.
  const TileRecord& marker = f.T().m_aLastDiscard[3];
  EXPECT_EQ(std::vector<int>({marker.bPresent, marker.nFace, marker.nFaceMode}), std::vector<int>({1, 80, 1}));
  EXPECT_EQ(f.StandingPlace(80), -1);
  // The drawn 100 leaves place 0 and is sorted into the standing row.
  EXPECT_EQ(f.Own()[0].bPresent, 0) << "the drawn tile joined the hand";
  EXPECT_GE(f.StandingPlace(100), 1);
  const SceneTurnWords& t = f.S().Turn();
  // After the discard, the clock switches to claim time and points at 4, and the draw phase ends.
  EXPECT_EQ(std::vector<int>({t.m_nCountdown, t.nPointTo, t.m_bDrawPhase}),
            std::vector<int>({MoveFixture::kClaim, 4, 0}));
  EXPECT_EQ(f.host.sounds.back(), std::make_pair(29103, 1));
  // One render tick is enough to post the discard's done command.
  f.S().RenderTick();
  EXPECT_EQ(std::count(f.S().commands.begin(), f.S().commands.end(), CMD_DISCARD_DONE), 1);
  // Place 0 is empty after the drawn tile was sorted in, and place 40 lies beyond the row; neither
  // sends anything.
  EXPECT_EQ(f.S().DoDiscard(0), 0) << "an empty place plays nothing";
  EXPECT_EQ(f.S().DoDiscard(40), 0);
}

TEST(SceneOwnMoves, FlowerIsLaidWithOrWithoutAReplacement) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    int made, countdown, pointTo, sleeps;
  };
  // A replacement keeps the turn (turn countdown, pointer 6, one sleep); with no tile left the
  // scene moves to claim time with pointer 4.
  const Case cases[] = {
      {"replaced", TileAnswer(RC_OK, 90, 41, CLAIM_FLAG_WIN), 1, MoveFixture::kTurn, 6, 1},
      {"no tile left", TileAnswer(RC_NO_TILE, 0, 0), 0, MoveFixture::kClaim, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFixture f;
    StandardHand(f, 136);
    f.S().Turn().nPointTo = 6;
    f.link.replies.push_back(c.reply);
    EXPECT_EQ(f.S().DoFlower(0), c.made);
    // The flower is laid out and leaves the hand in both cases, even when the wall has run out.
    EXPECT_EQ(f.T().m_aFlower[3][0].bPresent, 1);
    EXPECT_EQ(f.T().m_aFlower[3][0].nFace, 136);
    EXPECT_EQ(f.StandingPlace(136), -1);
    EXPECT_EQ(f.S().Turn().m_nCountdown, c.countdown);
    EXPECT_EQ(f.S().Turn().nPointTo, c.pointTo);
    EXPECT_EQ(f.host.sleeps.size(), static_cast<size_t>(c.sleeps));
    EXPECT_EQ(f.Own()[0].bPresent, c.made);
    EXPECT_EQ(f.T().m_aWall[41].bPresent, c.made ? 0 : 1);
    EXPECT_EQ(f.S().ClaimOptions()[4].bEnabled, c.made) << "a replacement may win";
  }
}

TEST(SceneOwnMoves, PungLaysTheMeldAndClearsTheDiscard) {
  MoveFixture f;
  StandardHand(f);
  f.Offer(1, 2, 0, {9, 18});
  f.LastDiscard(1, 0);
  // The pointer starts at 2 so that its move to 6, the own turn after a claim, is visible.
  f.S().Turn().nPointTo = 2;
  f.link.replies.push_back({RC_OK, {}});
  ASSERT_EQ(f.S().DoPung(), 1);
  EXPECT_EQ(f.MeldRecords(kMeldPung), 3);
  EXPECT_EQ(f.StandingPlace(9), -1);
  EXPECT_EQ(f.StandingPlace(18), -1);
  EXPECT_EQ(f.T().m_aLastDiscard[1].bPresent, 0);
  EXPECT_EQ(f.S().Turn().m_nCountdown, MoveFixture::kTurn);
  EXPECT_EQ(f.S().Turn().nPointTo, 6);
  // The four copies 4, 13, 22 and 31 still stand, so after the pung the kong option is offered
  // again.
  EXPECT_EQ(f.S().ClaimOptions()[2].bEnabled, 1) << "the kong offer is renewed";
}

TEST(SceneOwnMoves, AClaimWithAFlowerHeldLeavesOnlyTheFlowerPlayable) {
  for (const bool chow : {false, true}) {
    SCOPED_TRACE(chow ? "chow" : "pung");
    MoveFixture f;
    f.Hand({9, 18, 27, 1, 3, 136, 13, 22, 31, 50, 60, 70, 80});
    if (chow) {
      f.Offer(3, 1, 2, {1, 3});
      f.LastDiscard(0, 2);
      f.Own()[f.StandingPlace(1)].bRaised = 1;
    } else {
      f.Offer(1, 2, 0, {9, 18});
      f.LastDiscard(1, 0);
    }
    f.link.replies.push_back({RC_OK, {}});
    ASSERT_EQ(chow ? f.S().DoChow() : f.S().DoPung(), 1);
    // Of the 13 tiles, two go into the meld, leaving 11 standing; of these, only the flower 136
    // may stay unlocked.
    int standing = 0;
    for (int i = 0; i < 14; ++i) {
      const TileRecord& r = f.Own()[i];
      if (!r.bPresent || !r.bStanding) continue;
      ++standing;
      EXPECT_EQ(r.bLocked, r.nFace == 136 ? 0 : 1) << "place " << i << " face " << r.nFace;
    }
    EXPECT_EQ(standing, 11);
  }
}

TEST(SceneOwnMoves, HeldClaimsAreSentAgainAndThenLaid) {
  MoveFixture f;
  StandardHand(f);
  f.Offer(1, 2, 0, {9, 18});
  // The first request is held and the second accepted, so the same DoPung runs twice: once from
  // the player, once as the timer's resend.
  f.link.replies = {{RC_CLAIM_PENDING, {}}, {RC_OK, {}}};
  EXPECT_EQ(f.S().DoPung(), 0);
  EXPECT_EQ(f.S().GetSubState(), 1);
  EXPECT_EQ(f.S().DoPung(), 1) << "the clock expiry sends it again";
  EXPECT_EQ(f.S().GetSubState(), 0);
  EXPECT_EQ(f.S().Turn().m_bClaimPending, 0);
  EXPECT_EQ(f.link.Codes(), std::vector<int>({GM_PUNG, GM_PUNG}));

  MoveFixture k;
  WithExposedPung(k);
  // Replies in order: the kong claim accepted, the added kong held, then the added kong accepted
  // with replacement 90 from wall position 50.
  k.link.replies = {TileAnswer(RC_OK, 0, 0), TileAnswer(RC_CLAIM_PENDING, 0, 0), TileAnswer(RC_OK, 90, 50)};
  EXPECT_EQ(k.S().DoAddedKong(32), 0);
  EXPECT_EQ(k.S().Turn().m_bClaimPending, 1);
  // While held, the kong option remembers the tile 32 to add.
  EXPECT_EQ(k.S().ClaimOptions()[2].nTile, 32);
  EXPECT_EQ(k.S().DoAddedKong(32), 1);
  // The resend skips the claim, so GM_CLAIM_KONG appears only once.
  EXPECT_EQ(k.link.Codes(), std::vector<int>({GM_CLAIM_KONG, GM_ADDED_KONG, GM_ADDED_KONG}))
      << "a held kong was claimed already";
  // The pung's three records and the added 32 make four meld records, and 32 no longer stands.
  EXPECT_EQ(k.MeldRecords(kMeldPung) + k.MeldRecords(kMeldKong), 4);
  EXPECT_EQ(k.StandingPlace(32), -1);
  EXPECT_EQ(k.Own()[0].nFace, 90);
}

// The own standing tiles' click commands, from place 1 on.
std::vector<uint32_t> OwnClicks(MoveFixture& f) {
  // Places 1-17 are walked; a standing tile without an entity slot is skipped, and a control with
  // no click event counts as 0.
  std::vector<uint32_t> clicks;
  for (int i = 1; i < 18; ++i) {
    const TileRecord& r = f.Own()[i];
    const EntitySlot* slot = r.bPresent && r.bStanding ? f.S().GetEntitySlot(r.nObject) : nullptr;
    if (!slot) continue;
    const engine::EngineMessage* click = f.S().ControlOf(slot->nControl)->GetEvent(kEventClick);
    clicks.push_back(click ? click->code : 0);
  }
  return clicks;
}

// A click on the own tile of a place: the command its control posts, through the scene's
// own command path.
void ClickOwnTile(MoveFixture& f, int place) {
  // The tile's slot leads to its control, whose click event holds the command code.
  engine::ControlRecord* control = f.S().ControlOf(f.S().GetEntitySlot(f.Own()[place].nObject)->nControl);
  const engine::EngineMessage* click = control->GetEvent(kEventClick);
  engine::InputState state;
  // Marking the control as hovered lets the command handler tell which tile was clicked; the
  // qualified call runs CMJGameScene's own handler.
  state.hoveredControl = control->controlId;
  f.S().CMJGameScene::OnCommand(click ? click->code : 0, &state, 0);
}

TEST(SceneOwnMoves, KongsLayFourTilesAndTakeTheReplacement) {
  struct Case {
    const char* name;
    std::function<void(MoveFixture&)> setup;  // scripts the replies before the kong's own
    std::function<int(CMJGameScene&)> run;
    // A negative replacement makes the reply carry tile -1, wall position -1 and no win flag.
    int replacement;  // the reply's tile, -1: the wall has run out
    int discardView;  // whose last discard the kong took, -1 none
    int keptTile;     // the drawn tile, which stays in the hand; -1 none
    int sleeps;
    bool clockPlays = false;  // the turn runs out instead of a click on a tile
  };
  auto exposed = [](MoveFixture& f) {
    StandardHand(f);
    f.Offer(2, 2, 0, {9, 18, 27});
    f.LastDiscard(1, 0);
  };
  auto ownTurn = [](MoveFixture& f) {
    StandardHand(f, 100);
    f.S().Turn().nPointTo = 6;
  };
  // A kong chosen with the kong button: the tiles answer a click with the kong until it is laid.
  auto concealedChosen = [](CMJGameScene& s) {
    s.OnKongButton();
    return s.DoConcealedKong(4);
  };
  // Exposed kongs take view 1's discard 0. Concealed and added kongs run on the own turn, where
  // the drawn 100 must stay in the hand. The last case lets the clock, not a click, play the tile.
  const Case cases[] = {
      {"exposed", exposed, [](CMJGameScene& s) { return s.DoExposedKong(); }, 90, 1, -1, 0},
      {"concealed", ownTurn, [](CMJGameScene& s) { return s.DoConcealedKong(4); }, 90, -1, 100, 1},
      {"exposed, the wall out", exposed, [](CMJGameScene& s) { return s.DoExposedKong(); }, -1, 1, -1, 0},
      {"concealed from the choice, the wall out", ownTurn, concealedChosen, -1, -1, 100, 1},
      {"added from the choice, the wall out",
       [](MoveFixture& f) {
         WithExposedPung(f);
         f.link.replies.push_back(TileAnswer(RC_OK, 0, 0));  // the kong's claim
       },
       [](CMJGameScene& s) {
         s.OnKongButton();
         return s.DoAddedKong(32);
       },
       -1, -1, -1, 1},
      {"place 0 holds -1: no discard of -1 by click or clock", exposed,
       [](CMJGameScene& s) { return s.DoExposedKong(); }, -1, 1, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFixture f;
    c.setup(f);
    const bool wallOut = c.replacement < 0;
    // When the wall has a tile, the reply names position 50 and the win flag, so the win offer is
    // expected as well.
    f.link.replies.push_back(TileAnswer(RC_OK, c.replacement, wallOut ? -1 : 50, wallOut ? 0 : CLAIM_FLAG_WIN));
    ASSERT_EQ(c.run(f.S()), 1);
    EXPECT_EQ(f.MeldRecords(kMeldKong), 4);
    const TileRecord& drawn = f.Own()[0];
    // Place 0 stands even when the wall is out, holding face -1.
    EXPECT_EQ(std::vector<int>({drawn.bPresent, drawn.bStanding, drawn.nFace}),
              std::vector<int>({1, 1, c.replacement}));
    EXPECT_EQ(f.T().m_aWall[50].bPresent, wallOut ? 1 : 0);
    EXPECT_EQ(f.host.sleeps.size(), static_cast<size_t>(c.sleeps));
    // Each kong turns the wait cursor on and then off, once.
    EXPECT_EQ(f.host.waitCursor, std::vector<int>({1, 0}));
    if (c.discardView >= 0) {
      EXPECT_EQ(f.T().m_aLastDiscard[c.discardView].bPresent, 0);
    }
    if (c.keptTile >= 0) {
      EXPECT_GE(f.StandingPlace(c.keptTile), 1) << "the drawn tile stays in the hand";
    }
    EXPECT_EQ(f.S().ClaimOptions()[4].bEnabled, wallOut ? 0 : 1);

    // The own turn goes on with a discard, the replacement or none: a click plays the tile.
    const std::vector<uint32_t> clicks = OwnClicks(f);
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks, std::vector<uint32_t>(clicks.size(), CMD_TILE_PLAY));
    f.link.sent.clear();
    // Place 0 holds -1 here. Whether or not it has an entity, clicking it or discarding it must
    // send nothing.
    if (wallOut) {
      // No replacement: its place shows no face and is never played.
      EXPECT_EQ(drawn.nObject, 0) << "an entity shows the missing replacement";
      // Saves an image of the table for the missing-replacement case.
      EXPECT_TRUE(PresentAndSave(f.S(), *f.back, "scene_kong_without_replacement"));
      if (drawn.nObject) ClickOwnTile(f, 0);
      EXPECT_EQ(f.S().DoDiscard(0), 0);
      EXPECT_TRUE(f.link.sent.empty()) << "the missing replacement was discarded";
    }
    // Code 50 from the standard hand is still standing; the clock plays the tile in place 1, whose
    // face is kept for the check below.
    const int place = f.StandingPlace(50), first = f.Own()[1].nFace;
    ASSERT_GE(place, 1);
    if (c.clockPlays) {
      // With the clock timer expired, SetTurnTimers plays the own tile for the player.
      f.host.clockTimer = 1;
      f.S().SetTurnTimers();
    } else {
      ClickOwnTile(f, place);
    }
    ASSERT_EQ(f.link.Codes(), std::vector<int>{GM_DISCARD}) << "no kong asked for";
    // The discard request carries the tile in DiscardBody's anCard word.
    EXPECT_EQ(f.link.sent[0].Word(offsetof(DiscardBody, anCard)), c.clockPlays ? first : 50);
    EXPECT_EQ(f.StandingPlace(-1), -1) << "the missing replacement was sorted into the hand";
  }
  MoveFixture watcher;
  // A watcher has no own moves, so the kong is refused before any request is sent.
  watcher.host.lookOn = 1;
  EXPECT_EQ(watcher.S().DoExposedKong(), 0);
  EXPECT_TRUE(watcher.link.sent.empty());
}

TEST(SceneOwnMoves, AJokerReplacementShowsTheJokerForOneSecond) {
  MoveFixture f;
  f.S().ruleWord = RULE_JOKERS;
  // The indicator card and joker id make code 90 a joker under RULE_JOKERS, which IsJoker
  // confirms.
  f.options.state.head.nJokerIndicatorCard = 60;
  f.options.state.head.nJokerId = 90;
  f.options.state.head.nJokerId2 = -1;
  StandardHand(f, 100);
  ASSERT_TRUE(f.S().IsJoker(90));
  f.link.replies.push_back(TileAnswer(RC_OK, 90, 50));
  ASSERT_EQ(f.S().DoConcealedKong(4), 1);
  EXPECT_EQ(f.Own()[0].bJoker, 1);
  engine::Entity* e = f.S().SlotEntity(f.Own()[0].nObject);
  ASSERT_NE(e, nullptr);
  // The drawn joker's entity shows the joker picture.
  EXPECT_EQ(engine::FrameAnimation::Of(e)->State().imageId, TestScene::kJokerImage);
  f.S().commands.clear();
  int arrived = -1;
  // Ticks in 10 ms steps up to 1.5 s; the release command must arrive between 1000 and 1100 ms, so
  // the joker stays shown for about one second.
  for (int ms = 0; ms <= 1500 && arrived < 0; ms += 10) {
    f.S().RenderTick();
    if (std::count(f.S().commands.begin(), f.S().commands.end(), CMD_RELEASE_DRAWN)) arrived = ms;
    f.source.tick += 10;
  }
  EXPECT_GE(arrived, 1000);
  EXPECT_LE(arrived, 1100);
}

TEST(SceneClaimButtons, OfferedButtonsLookEnabledAndTheKongAndChowFacesReset) {
  MoveFixture f;
  f.S().HideActionButtons(0);
  for (int ui : {kPungUi, kWinUi, kKongUi, kPassUi, kChowUi}) EXPECT_EQ(f.ButtonAlpha(ui), kOff);
  for (int ui : {kKongUi, kChowUi}) {
    engine::ControlRecord* c = f.S().GetKernel().FindControl(f.S().UiObject(ui));
    engine::FrameAnimation* face = engine::FrameAnimation::Of(c->BoundEntity());
    // Moves the kong and chow faces to another source rectangle, so the checks below can see
    // ShowActionButton reset them.
    face->SetImage(face->State().imageId, 200, 0, 40, 40, engine::kNoColor);  // the cancel face
  }
  // Button numbers 1-5 map to their UI objects; index 0 is unused.
  const int uiOf[6] = {0, kPungUi, kKongUi, kChowUi, kWinUi, kPassUi};
  for (int button = 1; button <= 5; ++button) {
    f.S().ShowActionButton(button, 1);
    EXPECT_EQ(f.ButtonAlpha(uiOf[button]), kOn) << button;
  }
  auto faceX = [&](int ui) {
    return engine::FrameAnimation::Of(f.S().GetKernel().FindControl(f.S().UiObject(ui))->BoundEntity())
        ->State()
        .sourceX;
  };
  // Showing a button puts its face back at its own source x: 40 for kong, 80 for chow, 120 for
  // win.
  EXPECT_EQ(faceX(kKongUi), 40);
  EXPECT_EQ(faceX(kChowUi), 80);
  EXPECT_EQ(faceX(kWinUi), 120);
  // Numbers 0 and 6 are outside 1-5 and do not hide the pung button shown above.
  f.S().ShowActionButton(0, 0);
  f.S().ShowActionButton(6, 0);
  EXPECT_EQ(f.ButtonAlpha(kPungUi), kOn) << "other numbers do nothing";
}

TEST(SceneClaimButtons, KongIsOfferedForFourStandingCopiesOrAPungAndItsFourthTile) {
  struct Case {
    const char* name;
    std::function<void(MoveFixture&)> setup;
    int offered;
  };
  const Case cases[] = {
      {"four standing copies", [](MoveFixture& f) { StandardHand(f, 100); }, 1},
      {"a laid pung and its fourth tile", WithExposedPung, 1},
      {"no kong",
       [](MoveFixture& f) {
         f.Hand({1, 2, 3, 50, 60});
       },
       0},
      {"the copies lie in a laid kong",
       [](MoveFixture& f) {
         StandardHand(f, 100);
         f.link.replies.push_back(TileAnswer(RC_OK, 91, 50));
         // The concealed kong lays the four copies as a meld, so no standing copies are left to
         // offer another kong.
         f.S().DoConcealedKong(4);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFixture f;
    c.setup(f);
    f.S().UpdateKongOption();
    EXPECT_EQ(f.S().ClaimOptions()[2].bEnabled, c.offered);
    EXPECT_EQ(f.ButtonAlpha(kKongUi), c.offered ? kOn : kOff);
    if (c.offered) {
      // An offered kong lists the tiles it found.
      EXPECT_GT(f.S().ClaimOptions()[2].nFound, 0);
    }
  }
}

TEST(SceneClaimButtons, RefreshTurnOffersKongAndWinOnlyOnTheOwnTurn) {
  for (int current : {0, 1}) {
    for (int lookOn : {0, 1}) {
      SCOPED_TRACE("current chair " + std::to_string(current) + ", watching " + std::to_string(lookOn));
      MoveFixture f;
      f.host.lookOn = lookOn;
      f.options.state.head.nCurrentChair = current;
      // The hand has four copies, a flower and a drawn 100. Only chair 0 playing, not watching,
      // gets the kong and win offers, and the win offer names tile 100.
      f.options.state.head.nBankerWinFlag = 8;
      f.Hand({4, 13, 22, 31, 136, 50, 60}, 100);
      f.S().ShowActionButton(1, 1);
      f.S().RefreshTurn();
      const int offered = current == 0 && !lookOn;
      // RefreshTurn turns off the pung button shown just before.
      EXPECT_EQ(f.ButtonAlpha(kPungUi), kOff);
      EXPECT_EQ(f.S().ClaimOptions()[2].bEnabled, offered) << "offered although a flower is held";
      EXPECT_EQ(f.S().ClaimOptions()[4].bEnabled, offered);
      EXPECT_EQ(f.S().ClaimOptions()[4].nTile, offered ? 100 : 0);
    }
  }
}

TEST(SceneAutoPlay, EverySecondTickPlaysTheFirstTileOrPasses) {
  struct Case {
    const char* name;
    int drawn, pointTo, lookOn;
    bool passClickable;
    std::vector<int> sent;  // codes after four ticks
    int tile;               // the tile word at 16 (flower) or 104 (discard) of the first request
  };
  const Case cases[] = {
      {"a flower is laid out, then its replacement discarded", 136, 6, 0, false, {GM_FLOWER, GM_DISCARD}, 136},
      {"the drawn tile is discarded: the turn moves on", 100, 6, 0, false, {GM_DISCARD}, 100},
      {"the clock points elsewhere", 100, 2, 0, false, {}, 0},
      {"a claim offer is passed once: passing disables the button", -1, 2, 0, true, {GM_PASS}, 0},
      {"watching", 100, 6, 1, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFixture f;
    StandardHand(f, c.drawn);
    f.host.lookOn = c.lookOn;
    f.S().Turn().nPointTo = c.pointTo;
    // Makes the pass button clickable, so the auto play has a claim to pass.
    if (c.passClickable) f.S().GetKernel().FindControl(f.S().UiObject(kPassUi))->SetEvent(8, 210027, 0, nullptr);
    // Two accepted replies cover the flower and its replacement's discard.
    f.link.replies = {TileAnswer(RC_OK, 90, 40), TileAnswer(RC_OK, 91, 41)};
    // Only every second tick plays, so the first of four ticks sends nothing.
    f.S().AutoPlayTick();
    EXPECT_TRUE(f.link.sent.empty()) << "the first tick waits";
    for (int i = 0; i < 3; ++i) f.S().AutoPlayTick();
    EXPECT_EQ(f.link.Codes(), c.sent);
    if (c.tile) {
      // The flower request carries its tile at byte 16, the discard at byte 104.
      EXPECT_EQ(f.link.sent[0].Word(c.sent[0] == GM_FLOWER ? 16 : 104), c.tile);
    }
  }
}

// The chow choice: the option holds one, two or three pairs for the claimed tile (the third
// character, 2); one raised tile is enough only when there is one pair.
TEST(SceneChowChoice, TheRaisedTilesPickThePair) {
  struct Case {
    const char* name;
    // Each consecutive two codes form one pair that chows the claimed 2.
    std::vector<int> pairs;   // the option's found tiles
    std::vector<int> raised;  // codes raised
    std::vector<int> sent;    // the pair sent, empty: nothing sent
  };
  const Case cases[] = {
      {"one pair, one raised", {1, 3}, {3}, {1, 3}},
      {"one pair, both raised", {1, 3}, {1, 3}, {1, 3}},
      {"two pairs, one raised", {1, 3, 3, 4}, {3}, {}},
      {"two pairs, two raised", {1, 3, 3, 4}, {3, 4}, {3, 4}},
      {"three pairs, two raised", {0, 1, 1, 3, 3, 4}, {0, 1}, {0, 1}},
      {"three raised", {0, 1, 1, 3, 3, 4}, {0, 1, 3}, {}},
      {"two raised that make no chow", {0, 1, 1, 3, 3, 4}, {0, 4}, {}},
      {"nothing raised", {1, 3}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFixture f;
    f.Hand({0, 1, 3, 4, 50, 60, 70, 80, 90, 100, 110, 120, 130});
    ClaimOption& chow = f.S().ClaimOptions()[3];
    // A fresh option with every found slot at -1 holds only the pairs of the case.
    chow = ClaimOption{};
    std::fill(std::begin(chow.aFound), std::end(chow.aFound), -1);
    chow.nChair = 1;
    chow.nTile = 2;
    chow.nFound = static_cast<int>(c.pairs.size());
    std::copy(c.pairs.begin(), c.pairs.end(), chow.aFound);
    f.LastDiscard(0, 2);
    // Sub-state 3 means the chow choice is open, waiting for raised tiles.
    f.S().SetSubState(3);
    for (int code : c.raised) f.Own()[f.StandingPlace(code)].bRaised = 1;
    f.link.replies.push_back({RC_OK, {}});
    // The chow is sent only when the raised tiles name exactly one listed pair; otherwise nothing
    // goes out and the choice stays open.
    EXPECT_EQ(f.S().DoChow(), c.sent.empty() ? 0 : 1);
    if (c.sent.empty()) {
      EXPECT_TRUE(f.link.sent.empty());
      EXPECT_EQ(f.S().GetSubState(), 3) << "the choice stays open";
      continue;
    }
    ASSERT_EQ(f.link.sent.size(), 1u);
    // The sent request carries the chosen pair at bytes 24 and 28.
    EXPECT_EQ(std::vector<int>({f.link.sent[0].Word(24), f.link.sent[0].Word(28)}), c.sent);
    EXPECT_EQ(f.MeldRecords(kMeldChow), 3);
    EXPECT_EQ(f.T().m_aLastDiscard[0].bPresent, 0);
    EXPECT_EQ(f.S().GetSubState(), 0);
    // Laying the chow clears every raised mark in the own row.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(f.Own()[i].bRaised, 0);
  }
}

TEST(SceneChowChoice, Screenshots) {
  MoveFixture f;
  StandardHand(f);
  f.Hand({0, 1, 3, 4, 9, 18, 27, 50, 60, 70, 80, 90, 100});
  f.Offer(3, 1, 2, {0, 1, 1, 3, 3, 4});
  // Option 1 for the same discard, with no found tiles.
  f.Offer(1, 1, 2, {});
  f.LastDiscard(0, 2);
  f.S().HideActionButtons(0);
  f.S().ShowActionButton(3, 1);
  f.S().ShowActionButton(5, 1);
  f.S().SetSubState(3);
  // Of the own tiles, only those in the six found codes stay choosable for the chow.
  RestrictToChowTiles(f.Own(), HandRowShape{}, f.S().ClaimOptions()[3].aFound, 6);
  f.Own()[f.StandingPlace(3)].bRaised = 1;
  // Other views get standing tiles so the screenshot shows a full table.
  for (int v = 0; v < 3; ++v) StandTiles(f.S(), v, 1, 13, 0, 2);
  f.S().ReleaseAllBindings();
  f.S().RefreshScene(100);
  EXPECT_TRUE(f.Screenshot("own_moves_chow_choice"));

  // Raising 4 next to the raised 3 names the pair {3, 4}, so the chow can be laid.
  f.Own()[f.StandingPlace(4)].bRaised = 1;
  f.link.replies.push_back({RC_OK, {}});
  ASSERT_EQ(f.S().DoChow(), 1);
  f.S().RefreshScene(100);
  EXPECT_TRUE(f.Screenshot("own_moves_chow_laid"));
}

}  // namespace
}  // namespace scene_test
