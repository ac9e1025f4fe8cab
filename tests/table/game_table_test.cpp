// The generic table: users, start refusals, turn order, think times and timed queries.
#include <gtest/gtest.h>

#include "tests/table/table_model_fixture.h"

namespace table_test {
namespace {

// Each test builds its table through Make. random_ is declared before guard_, so it already exists
// when guard_ takes its address and is destroyed after guard_.
class GameTableTest : public ::testing::Test {
 protected:
  std::unique_ptr<CGameTable> Make(int rule = 0) {
    return std::make_unique<CGameTable>(7, -1, 1, 4, rule, 0, 3, seams_.Get());
  }
  ConstantRandom random_{0};
  RandomGuard guard_{&random_};
  Seams seams_;
};

// One row of the start test. Only chair `odd` gets the row's score and silver; every other seated
// chair gets 100 and 1000, which pass every limit the test sets.
struct StartCase {
  const char* name;
  int rule;
  int emptyChair;  // -1: every chair seated
  int optionBits;  // every chair's option word
  int odd;         // chair with the odd score and silver
  int score, silver;
  int expected, expectedChair;
};

TEST_F(GameTableTest, StartGameRefusalsInOrder) {
  // The limits are inclusive. A score of -50 against a minimum of -50 starts, and -51 is refused;
  // 5000 starts, and 5001 is refused. Silver 400 under the minimum of 500 is refused only when the
  // chair's option word marks a silver game and RULE_NO_DEPOSIT_CHECK is off.
  const StartCase cases[] = {
      {"empty chair", 0, 2, 0, 1, 100, 1000, START_EMPTY_CHAIR, 2},
      {"silver below minimum", 0, -1, OPTION_SILVER_GAME, 1, 100, 400, START_SILVER_TOO_LOW, 1},
      {"deposit check off", RULE_NO_DEPOSIT_CHECK, -1, OPTION_SILVER_GAME, 1, 100, 400, 1, -1},
      {"not a silver game", 0, -1, 0, 1, 100, 400, 1, -1},
      {"score below minimum", 0, -1, 0, 3, -51, 1000, START_SCORE_TOO_LOW, 3},
      {"score equal to minimum", 0, -1, 0, 3, -50, 1000, 1, -1},
      {"score above maximum", 0, -1, 0, 2, 5001, 1000, START_SCORE_TOO_HIGH, 2},
      {"score equal to maximum", 0, -1, 0, 2, 5000, 1000, 1, -1},
  };
  for (const StartCase& k : cases) {
    auto table = Make(k.rule);
    for (int c = 0; c < 4; ++c) {
      if (c == k.emptyChair) continue;
      auto user = std::make_unique<CTableUser>();
      user->nUserId = 10 + c;
      user->nScore = c == k.odd ? k.score : 100;
      user->nSilver = c == k.odd ? k.silver : 1000;
      ASSERT_EQ(table->InsertUser(std::move(user), c), 1);
      table->m_anChairOption[c] = k.optionBits;
    }
    StartArgs args;
    args.settings.nMinSilver = 500;
    args.settings.nSilverStakeBase = 1;
    args.settings.nMinScore = -50;
    args.settings.nMaxScore = 5000;
    int out = -1;
    EXPECT_EQ(table->StartGame(&out, args), k.expected) << k.name;
    // A refusal names the offending chair in `out`; a start leaves it at -1.
    EXPECT_EQ(out, k.expectedChair) << k.name;
    // An empty chair stops the start before a hand is counted. The silver and score refusals still
    // leave the count at 1.
    EXPECT_EQ(table->HandCount(), k.emptyChair >= 0 ? 0 : 1) << k.name;
    EXPECT_EQ(table->IsPlaying(), k.expected == 1 ? 1 : 0) << k.name;
  }
}

TEST_F(GameTableTest, StartMakesHandIdAndFirstTurn) {
  auto table = Make();
  SeatFour(*table);
  int out = -1;
  ASSERT_EQ(table->StartGame(&out, OpenStart()), 1);
  // With the random source fixed at 0, the hand id and dice are the same on every run, so they can
  // be spelled out.
  EXPECT_STREQ(table->HandId(), "a0a1a2a3a4a5a6a7a8a9aaabacadae");
  EXPECT_EQ(table->GetCurrentChair(), table->Banker());
  EXPECT_EQ(table->GetFirstHandMark(nullptr, 0), 1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(table->m_anTeam[c], c);
  EXPECT_EQ(table->Die(0), 1);
  EXPECT_EQ(table->Die(3), 1);
}

TEST_F(GameTableTest, InsertUserRefusesTakenIdsAndChairs) {
  auto table = Make();
  auto make = [](int id, int watcher) {
    auto user = std::make_unique<CTableUser>();
    user->nUserId = id;
    user->nWatcher = watcher;
    return user;
  };
  EXPECT_EQ(table->InsertUser(make(1, 0), 0), 1);
  EXPECT_EQ(table->InsertUser(make(1, 0), 1), 0);  // same user id
  EXPECT_EQ(table->InsertUser(make(2, 0), 0), 0);  // chair taken
  EXPECT_EQ(table->InsertUser(make(3, 0), 4), 0);  // no chair 4 at a four-chair table
  EXPECT_EQ(table->InsertUser(nullptr, 1), 0);
  EXPECT_EQ(table->InsertUser(make(4, 1), -1), 1);  // a watcher needs no chair
  EXPECT_EQ(table->IsPlayer(1), 1);
  EXPECT_EQ(table->IsWatcher(1), 0);
  EXPECT_EQ(table->IsWatcher(4), 1);
  EXPECT_EQ(table->FindPlayer(4), nullptr);
  // Removing the player frees chair 0, which the later insert of user 2 relies on.
  table->RemoveUser(1, 1);
  EXPECT_EQ(table->IsPlayer(1), 0);
  EXPECT_EQ(table->UserAt(0), nullptr);
  EXPECT_EQ(table->InsertUser(make(2, 0), 0), 1);  // the chair is free again
  // ResetNewGame empties the chairs and drops the watcher as well.
  table->ResetNewGame();
  EXPECT_EQ(table->UserAt(0), nullptr);
  EXPECT_EQ(table->IsWatcher(4), 0);
}

TEST_F(GameTableTest, TurnOrderRunsThroughDecreasingChairs) {
  auto table = Make();
  // The next chair is one lower, wrapping from 0 to 3; the previous chair is one higher, wrapping
  // from 3 to 0.
  EXPECT_EQ(table->NextChair(0), 3);
  EXPECT_EQ(table->NextChair(3), 2);
  EXPECT_EQ(table->PrevChair(3), 0);
  EXPECT_EQ(table->PrevChair(0), 1);
  for (int c = 0; c < 4; ++c) table->m_anTeam[c] = c % 2;
  EXPECT_EQ(table->CountTeams(), 2);
  EXPECT_EQ(table->CountTeamMembers(1), 2);
  EXPECT_EQ(table->CountTeamMembers(9), 0);
  // With teams c % 2, the search from chair 0 passes chair 3 (team 1) and stops at chair 2 (team
  // 0). Once all four chairs are on team 0, no chair qualifies and the result is -1.
  EXPECT_EQ(table->NextChairOfTeam(0, 0), 2);
  EXPECT_EQ(table->NextChairNotOfTeam(0, 0), 3);
  table->m_anTeam[1] = table->m_anTeam[3] = 0;
  EXPECT_EQ(table->NextChairNotOfTeam(0, 0), -1);
  EXPECT_EQ(table->TeamRelation(2, 2, 5), -5);
}

TEST_F(GameTableTest, ThinkTimeIsBookedWhenTheTurnMoves) {
  auto table = Make();
  seams_.clock.now = 5000;
  table->SetCurrentChair(2);
  seams_.clock.now = 7500;
  EXPECT_EQ(table->SetCurrentChair(2), 2);  // the same chair: nothing changes
  EXPECT_EQ(table->ThinkTime(2), 0);
  EXPECT_EQ(table->ResolveTimedOutChair(1, 3), 1);  // 2500 ms are not more than 3 s
  seams_.clock.now = 7001;
  // A time-out needs strictly more than the limit. At 7001, 2001 ms against 2 s gives the current
  // chair 2; at 7000, exactly 2000 ms gives back the first argument, 1.
  EXPECT_EQ(table->ResolveTimedOutChair(1, 2), 2);
  EXPECT_EQ(table->ResolveTimedOutChair(2, 2), 2);
  seams_.clock.now = 7000;
  EXPECT_EQ(table->ResolveTimedOutChair(1, 2), 1);
  seams_.clock.now = 9000;
  table->SetCurrentChair(1);
  // The think time is counted from 5000, when chair 2 first got the turn, so setting the same
  // chair again at 7500 did not restart it: 9000 - 5000 = 4000.
  EXPECT_EQ(table->ThinkTime(2), 4000);
}

TEST_F(GameTableTest, RequestCountStopsAtTheLimit) {
  auto table = Make();
  // Each chair is allowed three requests, and the fourth is refused. Chair 9 does not exist, so it
  // is refused at once.
  EXPECT_EQ(table->CountChairRequest(1), 1);
  EXPECT_EQ(table->CountChairRequest(1), 1);
  EXPECT_EQ(table->CountChairRequest(1), 1);
  EXPECT_EQ(table->CountChairRequest(1), 0);
  EXPECT_EQ(table->CountChairRequest(9), 0);
}

TEST_F(GameTableTest, WindowsSinceStartAndLeave) {
  auto table = Make();
  SeatFour(*table);
  table->m_anSpareWord[2] = 1;
  table->m_anLeaveTime[1] = 2000;
  seams_.clock.now = 6999;
  // Leaving at 2000 with a 5 s window lasts until just before 7000: 6999 is inside, 7000 is not.
  EXPECT_EQ(table->IsRejoinWindow(1, 5), 1);
  seams_.clock.now = 7000;
  EXPECT_EQ(table->IsRejoinWindow(1, 5), 0);
  EXPECT_EQ(table->IsRejoinWindow(2, 5), 0);  // never left
  seams_.clock.now = 10000;
  int out = -1;
  ASSERT_EQ(table->StartGame(&out, OpenStart()), 1);
  seams_.clock.now = 12999;
  EXPECT_EQ(table->IsWithinSecondsOfStart(3), 1);
  seams_.clock.now = 13000;
  EXPECT_EQ(table->IsWithinSecondsOfStart(3), 0);
  // The start was at 10000 with 3 s, so 12999 is inside and 13000 is not. A zero-second window
  // never holds.
  EXPECT_EQ(table->IsWithinSecondsOfStart(0), 0);
}

TEST_F(GameTableTest, StatusWordAndOutcome) {
  auto table = Make();
  EXPECT_EQ(table->SetMark(), STATUS_MARK);
  // BeginPlay adds STATUS_PLAYING and keeps the mark, and ClearMark drops only the mark.
  EXPECT_EQ(table->BeginPlay(), STATUS_MARK | STATUS_PLAYING);
  EXPECT_EQ(table->ClearMark(), STATUS_PLAYING);
  EXPECT_EQ(table->IsIdle(), 0);
  table->SetOutcomeDecided(0, 1);
  EXPECT_EQ(table->Outcome(), 8);
  table->SetOutcomeDrawn();
  EXPECT_EQ(table->Outcome(), 2);
  // Reset(0) clears both the status word and the outcome.
  table->Reset(0);
  EXPECT_EQ(table->Status(), 0u);
  EXPECT_EQ(table->Outcome(), 0);
}

}  // namespace
}  // namespace table_test
