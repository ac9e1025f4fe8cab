/*
 * Checks the wait recognisers of the hand library on written hands. Each recogniser gets the held
 * counts without the winning tile, the tile's card id, up to two joker cards, the rule and
 * hand-type words and a request. On success it returns WIN_FOUND and fills a WinResult with one
 * wait bit, the shape flags and the melds. The tests read which recognisers accept, the order and
 * slots of the recorded melds, and how joker rules and requests (self-drawn, discard, robbing a
 * kong) turn acceptance on or off. The last tests cover the joker edge helpers, honour groups, the
 * masked shape tests and CanWinHandAnyWait.
 */
#include "table/hand_waits.h"

#include <gtest/gtest.h>

#include <vector>

#include "table/hand_melds.h"
#include "table/hand_win.h"
#include "tests/table/hand_test_util.h"

using namespace handtest;

namespace {

constexpr int kJ = RULE_JOKERS;
// In the numbering Cards uses, honour ids start at 108 and copy 0 of the sixth honour is 108 + 6 -
// 1.
const int kGreenJoker = 113;  // joker face 36 (green dragon), written "6z" in hands

using Recogniser = int (*)(const int*, int, int, int, int, int, WinResult*, int);

// Pairs a recogniser with the one wait bit it reports, so WaitBits can check each result on its
// own.
struct Waits {
  const char* name;
  Recogniser test;
  int bit;
};

const Waits kWaits[] = {
    {"joker pair", CanWinJokerPairWait, WAIT_JOKER_PAIR},
    {"pair", CanWinPairWait, WAIT_PAIR},
    {"pung", CanWinPungWait, WAIT_PUNG},
    {"closed", CanWinClosedWait, WAIT_CLOSED},
    {"edge", CanWinEdgeWait, WAIT_EDGE},
    {"two-sided", CanWinTwoSidedWait, WAIT_TWO_SIDED},
};

// The wait bits of every recogniser that accepts the hand.
int WaitBits(const std::string& hand, const std::string& tile, int rule = 0, int handTypes = 0,
             int request = REQ_SELF_DRAWN, int joker = -1) {
  // Only joker1 is set. Each recogniser gets a fresh WinResult, so a refusal must leave its own
  // bit clear and an acceptance must report exactly its bit. The returned union is every wait the
  // hand allows.
  const Counts t = Table(hand);
  int bits = 0;
  for (const Waits& w : kWaits) {
    WinResult r{};
    const int found = w.test(t.data(), Card(tile), joker, -1, rule, handTypes, &r, request);
    if (found) {
      EXPECT_EQ(found, WIN_FOUND);
      EXPECT_EQ(r.nWait, w.bit) << w.name;
      bits |= w.bit;
    } else {
      EXPECT_EQ(r.nWait & w.bit, 0) << w.name;
    }
  }
  return bits;
}

TEST(Waits, WhichRecognisersAcceptAHand) {
  struct Case {
    const char* name;
    const char* hand;
    const char* tile;
    int rule, handTypes, bits;
  };
  // In the pung-or-pair row, taking 5z as the pair leaves a lone 5z beside the 99m pair, so only
  // the pung wait fits. In the last row 34555m splits as 345m plus a pair of 5s either way round,
  // so two recognisers accept. Seven pairs reports a pair wait only when HT_SEVEN_PAIRS is in the
  // hand types.
  const Case cases[] = {
      {"no win, no wait", "123m 456p 789s 234s 5z", "6z", 0, 0, 0},
      {"edge 1-2 on 3", "12m 456p 789s 234s 55z", "3m", 0, 0, WAIT_EDGE},
      {"edge 8-9 on 7", "89m 456p 789s 234s 55z", "7m", 0, 0, WAIT_EDGE},
      {"two-sided 3-4 on 5", "34m 456p 789s 234s 55z", "5m", 0, 0, WAIT_TWO_SIDED},
      {"two-sided 7-8 on 9", "78m 456p 789s 234s 55z", "9m", 0, 0, WAIT_TWO_SIDED},
      {"closed 4-6 on 5", "46m 456p 789s 234s 55z", "5m", 0, 0, WAIT_CLOSED},
      {"pair", "123m 456p 789s 234s 5z", "5z", 0, 0, WAIT_PAIR},
      {"pung or pair", "123m 456p 789s 55z 99m", "5z", 0, 0, WAIT_PUNG},
      {"seven pairs of twelve", "11m 55m 99m 22p 88p 44s 7z", "7z", 0, HT_SEVEN_PAIRS, WAIT_PAIR},
      {"honour chow", "13z 123m 456p 789s 11s", "2z", RULE_HONOUR_CHOW, 0, WAIT_TWO_SIDED},
      {"honour chow off", "13z 123m 456p 789s 11s", "2z", 0, 0, 0},
      {"pair (no second pair needed) or two-sided", "3455m 456p 789s 234s", "5m", 0, 0, WAIT_PAIR | WAIT_TWO_SIDED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WaitBits(c.hand, c.tile, c.rule, c.handTypes), c.bits);
  }
}

// The four held melds come first, with the pair at the front, and the tile's meld comes after
// them. Slots hold faces: 3, 4 and 5 are characters and 35 is 5z.
TEST(Waits, CompletedMeldIsRecordedLast) {
  const Counts t = Table("34m 456p 789s 234s 55z");
  WinResult r{};
  ASSERT_EQ(CanWinTwoSidedWait(t.data(), Card("5m"), -1, -1, 0, 0, &r, REQ_DISCARD), WIN_FOUND);
  ASSERT_EQ(r.nMeldCount, 5);
  EXPECT_EQ(MeldSlots(r.melds[4]), (std::vector<int>{MELD_CHOW, 3, 4, 5, 0}));
  EXPECT_EQ(MeldSlots(r.melds[0]), (std::vector<int>{MELD_PAIR, 35, 35, 0, 0}));
  EXPECT_EQ(r.nFlags, 0);
  EXPECT_EQ(r.nWait, WAIT_TWO_SIDED);
}

// The held 1z and 3z come first and the tile 2z comes last, so an honour chow is recorded
// unsorted.
TEST(Waits, HonourChowRecordsTheOtherFacesThenTheTile) {
  const Counts t = Table("13z 123m 456p 789s 11s");
  WinResult r{};
  ASSERT_EQ(CanWinTwoSidedWait(t.data(), Card("2z"), -1, -1, RULE_HONOUR_CHOW, 0, &r, 0), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 31, 33, 32, 0}));
}

// A joker is recorded as its face negated (-36) in the slot it fills, here the 5 above 3-4. With
// RULE_JOKER_CLOSED_SELF_ONLY this is allowed only when the tile is self-drawn.
TEST(Waits, JokerFillsAClosedWaitOnlyWhereAllowed) {
  const std::string hand = "3m 6z 456p 789s 234s 11z";  // 6z is the joker
  const Counts t = Table(hand);
  WinResult r{};
  ASSERT_EQ(CanWinClosedWait(t.data(), Card("4m"), kGreenJoker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 3, 4, -36, 0}));
  EXPECT_EQ(CanWinClosedWait(t.data(), Card("4m"), kGreenJoker, -1, kJ, 0, &r, REQ_DISCARD), WIN_FOUND);
  EXPECT_EQ(
      CanWinClosedWait(t.data(), Card("4m"), kGreenJoker, -1, kJ | RULE_JOKER_CLOSED_SELF_ONLY, 0, &r, REQ_DISCARD), 0);
  EXPECT_EQ(
      CanWinClosedWait(t.data(), Card("4m"), kGreenJoker, -1, kJ | RULE_JOKER_CLOSED_SELF_ONLY, 0, &r, REQ_SELF_DRAWN),
      WIN_FOUND);
}

// 1m, joker and 3m win only with the joker as the 2, and the edge recogniser refuses that. With 1m
// and 2m really held, the joker pairs the 1z instead and the edge wait stands.
TEST(Waits, EdgeNeedsBothEdgeTilesReallyHeld) {
  const Counts withJoker = Table("1m 6z 456p 789s 234s 11z");
  WinResult r{};
  EXPECT_EQ(CanWinHand(withJoker.data(), Card("3m"), kGreenJoker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(CanWinEdgeWait(withJoker.data(), Card("3m"), kGreenJoker, -1, kJ, 0, &r, REQ_SELF_DRAWN), 0);
  const Counts held = Table("12m 6z 456p 789s 234s 1z");
  EXPECT_EQ(CanWinEdgeWait(held.data(), Card("3m"), kGreenJoker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
}

// Four melds and a lone joker are held, and the 5z pairs with the joker. The self-only rule
// refuses this for a discard, and the no-rob rule refuses it for robbing a kong.
TEST(Waits, JokerStandsInForAPairPartner) {
  const Counts t = Table("123m 456p 789s 234s 6z");
  struct Case {
    int rule, request, expected;
  };
  const Case cases[] = {
      {kJ, REQ_SELF_DRAWN, WIN_FOUND},
      {kJ, REQ_DISCARD, WIN_FOUND},
      {kJ | RULE_JOKER_PAIR_SELF_ONLY, REQ_DISCARD, 0},
      {kJ | RULE_JOKER_PAIR_SELF_ONLY, REQ_SELF_DRAWN, WIN_FOUND},
      {kJ | RULE_NO_JOKER_PAIR_ROB, REQ_ROB_KONG, 0},
  };
  for (const Case& c : cases) {
    WinResult r{};
    EXPECT_EQ(CanWinPairWait(t.data(), Card("5z"), kGreenJoker, -1, c.rule, 0, &r, c.request), c.expected)
        << c.rule << " " << c.request;
  }
}

// On the same hand this recogniser reports WAIT_JOKER_PAIR and records the real 5z first, then the
// joker. It refuses a discarded tile and a call without jokers.
TEST(Waits, JokerPairWaitOnlyForSelfDrawnTiles) {
  const Counts t = Table("123m 456p 789s 234s 6z");
  WinResult r{};
  ASSERT_EQ(CanWinJokerPairWait(t.data(), Card("5z"), kGreenJoker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(r.nWait, WAIT_JOKER_PAIR);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_PAIR, 35, -36, 0, 0}));
  EXPECT_EQ(CanWinJokerPairWait(t.data(), Card("5z"), kGreenJoker, -1, kJ, 0, &r, REQ_DISCARD), 0);
  EXPECT_EQ(CanWinJokerPairWait(t.data(), Card("5z"), -1, -1, 0, 0, &r, REQ_SELF_DRAWN), 0);
}

// With one 5z held, the joker completes the pung. With only two jokers held, the pung is the tile
// plus both jokers, and RULE_JOKER_PUNG_SELF_ONLY refuses that for a discard.
TEST(Waits, PungWaitWithJokers) {
  WinResult r{};
  const Counts one = Table("123m 456p 789s 11s 5z 6z");
  ASSERT_EQ(CanWinPungWait(one.data(), Card("5z"), kGreenJoker, -1, kJ, 0, &r, REQ_DISCARD), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_PUNG, 35, 35, -36, 0}));
  const Counts none = Table("123m 456p 789s 11s 66z");
  EXPECT_EQ(CanWinPungWait(none.data(), Card("5z"), kGreenJoker, -1, kJ, 0, &r, REQ_DISCARD), WIN_FOUND);
  EXPECT_EQ(
      CanWinPungWait(none.data(), Card("5z"), kGreenJoker, -1, kJ | RULE_JOKER_PUNG_SELF_ONLY, 0, &r, REQ_DISCARD), 0);
}

// Here the self-drawn tile is the joker itself. In suited chows and the pair it takes the missing
// face as a positive slot (3, 2, 31). In the honour chow it is recorded as its own face 36. Drawn
// from a discard it is refused. 12m has no gap, so no closed wait exists there.
TEST(Waits, SelfDrawnWildJokerSearches) {
  const Counts t = Table("12m 456p 789s 234s 11z");
  const int joker = kGreenJoker;
  WinResult r{};
  ASSERT_EQ(CanWinEdgeWait(t.data(), joker, joker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 1, 2, 3, 0}));
  EXPECT_EQ(CanWinEdgeWait(t.data(), joker, joker, -1, kJ, 0, &r, REQ_DISCARD), 0);
  EXPECT_EQ(CanWinClosedWait(t.data(), joker, joker, -1, kJ, 0, &r, REQ_SELF_DRAWN), 0);
  const Counts gap = Table("13m 456p 789s 234s 11z");
  ASSERT_EQ(CanWinClosedWait(gap.data(), joker, joker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 1, 2, 3, 0}));
  const Counts single = Table("123m 456p 789s 234s 1z");
  ASSERT_EQ(CanWinPairWait(single.data(), joker, joker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_PAIR, 31, 31, 0, 0}));
  const Counts pair = Table("123m 456p 789s 11s 22z");
  ASSERT_EQ(CanWinPungWait(pair.data(), joker, joker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  const Counts winds = Table("13z 123m 456p 789s 11s");
  ASSERT_EQ(CanWinTwoSidedWait(winds.data(), joker, joker, -1, kJ | RULE_HONOUR_CHOW, 0, &r, REQ_SELF_DRAWN),
            WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 31, 33, 36, 0}));
}

// The held 1z, the held joker and then the discarded 2z, in that order.
TEST(Waits, HonourChowWithAJoker) {
  const Counts t = Table("1z 6z 123m 456p 789s 11s");
  WinResult r{};
  ASSERT_EQ(CanWinTwoSidedWait(t.data(), Card("2z"), kGreenJoker, -1, kJ | RULE_HONOUR_CHOW, 0, &r, REQ_DISCARD),
            WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 31, -36, 32, 0}));
}

TEST(Waits, JokerTileUsedAsItself) {
  // Joker = 5 of characters; a self-drawn 5 completes 3-4 as a real 5 first.
  const Counts t = Table("34m 456p 789s 234s 11z");
  WinResult r{};
  const int rule = kJ | RULE_JOKER_AS_ITSELF;
  // The 5 is recorded as a positive face, so the drawn joker counts as a real tile and not as a
  // wild one.
  ASSERT_EQ(CanWinTwoSidedWait(t.data(), Card("5m"), Card("5m"), -1, rule, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  EXPECT_EQ(MeldSlots(r.melds[r.nMeldCount - 1]), (std::vector<int>{MELD_CHOW, 3, 4, 5, 0}));
  // From another player a joker is never wild: without the as-itself rule, no wait.
  EXPECT_EQ(CanWinTwoSidedWait(t.data(), Card("5m"), Card("5m"), -1, kJ, 0, &r, REQ_DISCARD), 0);
}

// This is the smallest hand: one held joker that the drawn joker pairs, giving a single meld.
TEST(Waits, LoneJokerPairsWithTheWinningJoker) {
  Counts t{};
  t[36] = 1;  // the only tile is a joker
  WinResult r{};
  ASSERT_EQ(CanWinPairWait(t.data(), kGreenJoker, kGreenJoker, -1, kJ, 0, &r, REQ_SELF_DRAWN), WIN_FOUND);
  ASSERT_EQ(r.nMeldCount, 1);
  EXPECT_EQ(MeldSlots(r.melds[0]), (std::vector<int>{MELD_PAIR, 0, -36, 0, 0}));
}

// The low helper answers 1 when the joker is three ranks below the tile in the same suit (3m under
// 6m). The high helper answers 1 when it is three ranks above (9m over 6m), here given as the
// second joker. The low helper answers 0 without RULE_JOKERS or with RULE_JOKER_SUBSTITUTE. The
// high helper answers 0 for a tile of -1.
TEST(EdgeByJoker, ThreeRanksFromAJokerOfTheSuit) {
  const int joker = Card("3m");
  EXPECT_EQ(IsLowEdgeByJoker(Card("6m"), joker, -1, kJ), 1);
  EXPECT_EQ(IsLowEdgeByJoker(Card("6s"), joker, -1, kJ), 0);
  EXPECT_EQ(IsLowEdgeByJoker(Card("6m"), joker, -1, 0), 0);
  EXPECT_EQ(IsLowEdgeByJoker(Card("6m"), joker, -1, kJ | RULE_JOKER_SUBSTITUTE), 0);
  EXPECT_EQ(IsHighEdgeByJoker(Card("6m"), -1, Card("9m"), kJ), 1);
  EXPECT_EQ(IsHighEdgeByJoker(-1, -1, Card("9m"), kJ), 0);
}

// 4-5 is otherwise a two-sided wait on 3 or 6. With 3m as the joker, the 6 is the only real
// completion, and the edge recogniser then accepts it.
TEST(EdgeByJoker, EdgeWaitThroughAJokerRank) {
  // Joker 3m: 4-5 waiting on 6 can only be completed by the 6.
  const Counts t = Table("45m 456p 789s 234s 55z");
  WinResult r{};
  EXPECT_EQ(CanWinEdgeWait(t.data(), Card("6m"), Card("3m"), -1, kJ, 0, &r, REQ_DISCARD), WIN_FOUND);
  EXPECT_EQ(CanWinEdgeWait(t.data(), Card("6m"), -1, -1, 0, 0, &r, REQ_DISCARD), 0);
}

TEST(HonourGroup, MarksHeldOthers) {
  const Counts t = Table("134z 6z");
  int marks[kCountTableSize] = {};
  int first = 0, last = 0;
  EXPECT_EQ(HonourGroupOthers(t.data(), 32, 0, RULE_HONOUR_CHOW, marks, &first, &last), 1);
  EXPECT_EQ(first, 31);
  EXPECT_EQ(last, 34);
  EXPECT_EQ(marks[31] + marks[33] + marks[34], 3);
  int dragonMarks[kCountTableSize] = {};
  EXPECT_EQ(HonourGroupOthers(t.data(), 35, 0, RULE_HONOUR_CHOW, dragonMarks, &first, &last), 0);
  EXPECT_EQ(HonourGroupOthers(t.data(), 35, 1, RULE_HONOUR_CHOW, dragonMarks, &first, &last), 1);
  EXPECT_EQ(HonourGroupOthers(t.data(), 32, 5, 0, marks, &first, &last), 0);
}

// The last argument is a mask. All honours is refused at 2 but found at 0, 1 and 3, and
// two-five-eight is refused at 1 and found at 2. Seven pairs is found only when its bit is in
// handTypes. Each success sets nFlags to the shape's own bit.
TEST(ShapeTests, SetTheirShapeBitAndHonourTheMask) {
  const Counts honours = Table("11223344z 555z 66z");
  WinResult r{};
  EXPECT_EQ(CanWinAllHonours(honours.data(), Card("6z"), -1, -1, 0, HT_ALL_HONOURS, &r, 0, 2), 0);
  for (int mask : {0, 1, 3}) {
    WinResult s{};
    EXPECT_EQ(CanWinAllHonours(honours.data(), Card("6z"), -1, -1, 0, HT_ALL_HONOURS, &s, 0, mask), WIN_FOUND);
    EXPECT_EQ(s.nFlags, HT_ALL_HONOURS);
  }
  const Counts pairs = Table("11m 55m 99m 22p 88p 44s 7z");
  EXPECT_EQ(CanWinSevenPairs(pairs.data(), Card("7z"), -1, -1, 0, HT_SEVEN_PAIRS, &r, 0), WIN_FOUND);
  EXPECT_EQ(r.nFlags, HT_SEVEN_PAIRS);
  EXPECT_EQ(CanWinSevenPairs(pairs.data(), Card("7z"), -1, -1, 0, 0, &r, 0), 0);
  const Counts unrelated = Table("147m 258s 369p 1234z");
  EXPECT_EQ(CanWinThirteenUnrelated(unrelated.data(), Card("5z"), -1, -1, 0, HT_THIRTEEN_UNRELATED, &r, 0), WIN_FOUND);
  EXPECT_EQ(r.nFlags, HT_THIRTEEN_UNRELATED);
  const Counts seven = Table("1234567z 13m 58m 2p 7s");
  EXPECT_EQ(CanWinSevenHonours(seven.data(), Card("9s"), -1, -1, 0, HT_SEVEN_HONOURS, &r, 0), WIN_FOUND);
  const Counts twoFiveEight = Table("258m 258s 258p 22m 55s");
  EXPECT_EQ(CanWinTwoFiveEight(twoFiveEight.data(), Card("8p"), -1, -1, 0, HT_TWO_FIVE_EIGHT, &r, 0, 1), 0);
  EXPECT_EQ(CanWinTwoFiveEight(twoFiveEight.data(), Card("8p"), -1, -1, 0, HT_TWO_FIVE_EIGHT, &r, 0, 2), WIN_FOUND);
  EXPECT_EQ(r.nFlags, HT_TWO_FIVE_EIGHT);
}

// The edge hand is found through the edge recogniser and reports WAIT_EDGE. The seven-honours and
// two-five-eight hands come back with nWait 0 and only their shape flag.
TEST(AnyWait, TriesEveryRecogniserAndShape) {
  WinResult r{};
  EXPECT_EQ(CanWinHandAnyWait(Table("12m 456p 789s 234s 55z").data(), Card("3m"), -1, -1, 0, 0, &r, 0, 0), WIN_FOUND);
  EXPECT_EQ(r.nWait, WAIT_EDGE);
  EXPECT_EQ(CanWinHandAnyWait(Table("123m 456p 789s 234s 5z").data(), Card("6z"), -1, -1, 0, 0, &r, 0, 0), 0);
  // Shapes without a wait: only the shape tests find them; the mask can refuse them.
  const Counts honours = Table("1234567z 13m 58m 2p 7s");
  EXPECT_EQ(CanWinHandAnyWait(honours.data(), Card("9s"), -1, -1, 0, HT_SEVEN_HONOURS, &r, 0, 2), WIN_FOUND);
  EXPECT_EQ(r.nFlags, HT_SEVEN_HONOURS);
  EXPECT_EQ(r.nWait, 0);
  const Counts twoFiveEight = Table("258m 258s 25p 22m 555s");
  EXPECT_EQ(CanWinHandAnyWait(twoFiveEight.data(), Card("8p"), -1, -1, 0, HT_TWO_FIVE_EIGHT, &r, 0, 0), WIN_FOUND);
  EXPECT_EQ(r.nFlags, HT_TWO_FIVE_EIGHT);
  EXPECT_EQ(CanWinHandAnyWait(twoFiveEight.data(), Card("8p"), -1, -1, 0, HT_TWO_FIVE_EIGHT, &r, 0, 1), 0);
}

}  // namespace
