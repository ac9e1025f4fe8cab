/*
 * Tests the win analysis: full-hand checks, shape-only checks, the special shapes, and the helpers
 * that record, count and merge melds. Each test builds a tile-count table from a short string with
 * Table and runs the analysis. It then reads the recorded melds back through MeldSlots. In those
 * slots suits sit at faces 1–9, 11–19 and 21–29 and honours from 31, so "1z" is 31 and "5p" is 25.
 * Results prefilled by Sentinel show whether a call wrote to the WinResult at all or left it
 * untouched.
 */
#include "table/hand_win.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "table/hand_melds.h"
#include "table/hand_shapes.h"
#include "tests/table/hand_test_util.h"

using namespace handtest;

namespace {

// Rule word passed wherever jokers take part; the joker tests OR further joker rule bits onto it.
constexpr int kJ = RULE_JOKERS;
// Passed as joker1 or joker2; a slot a joker fills reads back as the negated face, so this card
// shows up as -35.
const int kRedJoker = 112;    // red dragon (35)
const int kGreenJoker = 113;  // green dragon (36)

using Melds = std::vector<std::vector<int>>;

// Converts only the first nMeldCount entries, so unused meld entries never take part in a
// comparison.
Melds MeldsOf(const WinResult& r) {
  Melds melds;
  for (int i = 0; i < r.nMeldCount; ++i) melds.push_back(MeldSlots(r.melds[i]));
  return melds;
}

// An empty tile string becomes -1, which the analysis treats as no tile. The defaults give no
// rules, no hand types, a self-drawn request and no jokers.
int Win(const std::string& hand, const std::string& tile, WinResult* r, int rule = 0, int handTypes = 0,
        int request = REQ_SELF_DRAWN, int joker1 = -1, int joker2 = -1) {
  const Counts t = Table(hand);
  return CanWinHand(t.data(), tile.empty() ? -1 : Card(tile), joker1, joker2, rule, handTypes, r, request);
}

// Fills every byte with one nonzero value, so a memcmp against a copy shows whether a call wrote
// anything into the result.
WinResult Sentinel() {
  WinResult r;
  std::memset(&r, 0x5A, sizeof r);
  return r;
}

// Melds come out in the reverse of the order found. The chow 1-2-3m is found first and so is
// stored last, while the pair 31 is stored first.
TEST(CanWinHand, StandardHandRecordsMeldsLastFoundFirst) {
  WinResult r = Sentinel();
  ASSERT_EQ(Win("123m 456m 789m 123s 1z", "1z", &r), WIN_FOUND);
  const Melds expected = {{MELD_PAIR, 31, 31, 0, 0},
                          {MELD_CHOW, 11, 12, 13, 0},
                          {MELD_CHOW, 7, 8, 9, 0},
                          {MELD_CHOW, 4, 5, 6, 0},
                          {MELD_CHOW, 1, 2, 3, 0}};
  EXPECT_EQ(MeldsOf(r), expected);
  // Every word the analysis does not fill is cleared.
  WinResult clean;
  // Zeroed, with only the count and the five melds copied in, so equality proves the analysis
  // overwrote every other sentinel byte with zero.
  std::memset(&clean, 0, sizeof clean);
  clean.nMeldCount = 5;
  std::memcpy(clean.melds, r.melds, sizeof clean.melds);
  EXPECT_EQ(std::memcmp(&clean, &r, sizeof r), 0);
}

TEST(CanWinHand, RefusedRequestsLeaveTheResultAlone) {
  struct Case {
    int rule, request;
  };
  // Each rule refuses only its own request kind, returns 0 and leaves the sentinel bytes intact.
  for (const Case& c : {Case{RULE_NO_DISCARD_WIN, REQ_DISCARD}, Case{RULE_NO_ROB_KONG, REQ_ROB_KONG}}) {
    WinResult r = Sentinel();
    const WinResult before = r;
    EXPECT_EQ(Win("123m 456m 789m 123s 1z", "1z", &r, c.rule, 0, c.request), 0);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
  }
  WinResult r{};
  // RULE_NO_DISCARD_WIN does not block a rob-kong request.
  EXPECT_EQ(Win("123m 456m 789m 123s 1z", "1z", &r, RULE_NO_DISCARD_WIN, 0, REQ_ROB_KONG), WIN_FOUND);
}

// 111222333m reads as three chows or as three pungs; getting pungs back shows pungs are tried
// first.
TEST(CanWinHand, SetsAreTriedBeforeChows) {
  WinResult r{};
  ASSERT_EQ(Win("111222333m 5p", "5p", &r), WIN_FOUND);
  const Melds expected = {
      {MELD_PAIR, 25, 25, 0, 0}, {MELD_PUNG, 3, 3, 3, 0}, {MELD_PUNG, 2, 2, 2, 0}, {MELD_PUNG, 1, 1, 1, 0}};
  EXPECT_EQ(MeldsOf(r), expected);
}

TEST(CanWinHand, CasesThatWinOrNot) {
  struct Case {
    const char* name;
    const char* hand;
    const char* tile;
    int rule, handTypes, expected;
  };
  // Each row pairs a hand and a drawn tile with the rule and hand-type bits it needs, so the
  // special shapes win only while their HT_ bit is set.
  const Case cases[] = {
      {"quads and chows need no pair", "1111m 2222p 345s 67s", "8s", 0, 0, WIN_FOUND},
      {"four quads and a pair", "1111m 2222s 3333p 4444z 5z", "5z", 0, 0, WIN_FOUND},
      {"one tile short", "123m 456m 789m 12s 1z", "1z", 0, 0, 0},
      {"two pairs", "11m 22p 345s 678s 99s", "9s", 0, 0, 0},
      {"honour chow off", "123z 567z 123m 456m 7m", "7m", 0, 0, 0},
      {"honour chows on", "123z 567z 123m 456m 7m", "7m", RULE_HONOUR_CHOW, 0, WIN_FOUND},
      {"any three winds", "134z 567z 123m 456m 7m", "7m", RULE_HONOUR_CHOW, 0, WIN_FOUND},
      {"seven pairs need the hand type", "11m 55m 99m 22p 88p 44s 7z", "7z", 0, 0, 0},
      {"seven pairs", "11m 55m 99m 22p 88p 44s 7z", "7z", 0, HT_SEVEN_PAIRS, WIN_FOUND},
      {"twelve tiles in six pairs", "11m 55m 99m 22p 88p 4s", "4s", 0, HT_SEVEN_PAIRS, WIN_FOUND},
      {"thirteen unrelated", "147m 258s 369p 1234z", "5z", 0, HT_THIRTEEN_UNRELATED, WIN_FOUND},
      {"thirteen unrelated, neighbours", "147m 258s 368p 1234z", "5z", 0, HT_THIRTEEN_UNRELATED, 0},
      {"seven honours ignore the rest", "1234567z 13m 58m 2p 7s", "9s", 0, HT_SEVEN_HONOURS, WIN_FOUND},
      {"all honours in no sets", "11223344z 555z 66z", "6z", 0, HT_ALL_HONOURS, WIN_FOUND},
      {"all honours off", "11223344z 555z 66z", "6z", 0, 0, 0},
      {"two-five-eight", "258m 258s 258p 22m 55s", "8p", 0, HT_TWO_FIVE_EIGHT, WIN_FOUND},
      {"two-five-eight with a 3", "258m 258s 258p 22m 35s", "8p", 0, HT_TWO_FIVE_EIGHT, 0},
  };
  for (const Case& c : cases) {
    // Labels any failure with the row's name, since the rows share one loop.
    SCOPED_TRACE(c.name);
    WinResult r{};
    EXPECT_EQ(Win(c.hand, c.tile, &r, c.rule, c.handTypes), c.expected);
  }
}

TEST(CanWinHand, SpecialShapesRecordTheirMelds) {
  WinResult r{};
  // Seven pairs with a quad: 9999m stands in for two pairs and is recorded as a single MELD_QUAD,
  // giving six melds for 14 tiles.
  ASSERT_EQ(Win("11m 55m 9999m 22p 88p 4s", "4s", &r, 0, HT_SEVEN_PAIRS), WIN_FOUND);
  const Melds pairs = {{MELD_PAIR, 1, 1, 0, 0},   {MELD_PAIR, 5, 5, 0, 0},   {MELD_QUAD, 9, 9, 9, 9},
                       {MELD_PAIR, 14, 14, 0, 0}, {MELD_PAIR, 22, 22, 0, 0}, {MELD_PAIR, 28, 28, 0, 0}};
  EXPECT_EQ(MeldsOf(r), pairs);
  EXPECT_EQ(r.nFlags, 0);  // only the shape-restricted tests set the shape bit
  // r is reused without a reset; the all-honours shape records one meld carrying no tiles.
  ASSERT_EQ(Win("11223344z 555z 66z", "6z", &r, 0, HT_ALL_HONOURS), WIN_FOUND);
  EXPECT_EQ(MeldsOf(r), (Melds{{MELD_ALL_HONOURS, 0, 0, 0, 0}}));
}

TEST(CanWinHand, ShapeRequestRestrictsTheAnalysis) {
  WinResult r{};
  // A shape bit in the request limits the analysis to that shape, so a plain standard hand is
  // refused here.
  EXPECT_EQ(Win("123m 456m 789m 123s 1z", "1z", &r, 0, HT_SEVEN_PAIRS, REQ_SELF_DRAWN | HT_SEVEN_PAIRS), 0);
  // Seven pairs takes precedence when several shape bits are asked.
  EXPECT_EQ(
      Win("11m 55m 99m 22p 88p 44s 7z", "7z", &r, 0, HT_SEVEN_PAIRS | HT_ALL_HONOURS, HT_ALL_HONOURS | HT_SEVEN_PAIRS),
      WIN_FOUND);
  EXPECT_EQ(Win("11223344z 555z 66z", "6z", &r, 0, HT_SEVEN_PAIRS | HT_ALL_HONOURS, HT_ALL_HONOURS | HT_SEVEN_PAIRS),
            0);
}

TEST(CanWinHand, WildJokerFinishesAnEightNineChow) {
  WinResult r{};
  // The drawn 5z is the joker card. It completes 89m as a chow, and the joker's slot reads -35.
  ASSERT_EQ(Win("123s 456s 789p 11z 89m", "5z", &r, kJ, 0, REQ_SELF_DRAWN, kRedJoker), WIN_FOUND);
  const Melds expected = {{MELD_PAIR, 31, 31, 0, 0},
                          {MELD_CHOW, 27, 28, 29, 0},
                          {MELD_CHOW, 14, 15, 16, 0},
                          {MELD_CHOW, 11, 12, 13, 0},
                          {MELD_CHOW, 8, 9, -35, 0}};
  EXPECT_EQ(MeldsOf(r), expected);
}

TEST(CanWinHand, JokerFromAnotherPlayer) {
  WinResult r{};
  // Joker = 5 of characters; the hand needs the 5 as itself.
  const int five = 4;
  // A joker taken from a discard cannot win here without RULE_JOKER_AS_ITSELF.
  EXPECT_EQ(Win("123m 46m 789s 111p 2z", "5m", &r, kJ, 0, REQ_DISCARD, five), 0);
  ASSERT_EQ(Win("123m 46m 789s 111p 2z", "5m", &r, kJ | RULE_JOKER_AS_ITSELF, 0, REQ_DISCARD, five),
            0);  // no pair for the 2z: as itself the hand does not win
  // As itself the 5m fills 46m, so no slot holds a joker and CountJokerSlots gives 0.
  ASSERT_EQ(Win("123m 46m 789s 111p 22z", "5m", &r, kJ | RULE_JOKER_AS_ITSELF, 0, REQ_DISCARD, five), WIN_FOUND);
  EXPECT_EQ(CountJokerSlots(&r), 0);
  // Self-drawn, the joker may still be wild after the as-itself try fails.
  ASSERT_EQ(Win("123m 789s 111p 22z 99p", "5m", &r, kJ | RULE_JOKER_AS_ITSELF, 0, REQ_SELF_DRAWN, five), WIN_FOUND);
  EXPECT_EQ(CountJokerSlots(&r), 1);
}

TEST(CheckHandShape, JokersAloneDecomposeIntoPungsAndOnePair) {
  const Counts empty{};
  struct Case {
    int jokers, expected;
  };
  // With no tiles held, joker counts 1, 4 and 7 fail while 2, 3, 5 and 6 win. Three jokers make a
  // pung with no pair.
  const Case cases[] = {{1, 0}, {2, WIN_FOUND}, {3, WIN_FOUND}, {4, 0}, {5, WIN_FOUND}, {6, WIN_FOUND}, {7, 0}};
  for (const Case& c : cases) {
    WinResult r{};
    EXPECT_EQ(CheckHandShape(empty.data(), c.jokers, 0, kRedJoker, -1, 0, kJ, 0, &r, 0), c.expected) << c.jokers;
  }
  WinResult r{};
  // Two jokers in pool 1 and three in pool 2 give five: one pung and one pair.
  ASSERT_EQ(CheckHandShape(empty.data(), 2, 3, kRedJoker, kGreenJoker, 0, kJ, 0, &r, 0), WIN_FOUND);
  // Three jokers first: two from pool 1 (the smaller), one from pool 2; replaying those
  // counts names pool 2's face first. Then the pair from pool 2.
  const Melds expected = {{MELD_PAIR, -36, -36, 0, 0}, {MELD_PUNG, -36, -35, -35, 0}};
  EXPECT_EQ(MeldsOf(r), expected);
}

TEST(CheckHandShape, FlowerRefusesWithoutClearing) {
  Counts t = Table("123m 456m 789m 123s 11z");
  // Index 41 holds a flower; its presence makes the shape check refuse before it writes to r.
  t[41] = 1;
  WinResult r = Sentinel();
  const WinResult before = r;
  EXPECT_EQ(CheckHandShape(t.data(), 0, 0, -1, -1, 0, 0, 0, &r, 0), 0);
  EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
}

TEST(CheckHandShape, BadCountsAreRefused) {
  WinResult r{};
  Counts t = Table("123m 456m 789m 123s 11z");
  t[40] = 0;
  // Besides the stray index-0 tiles, index 40 is zeroed.
  t[0] = 2;  // tiles at index 0 name no face and can never be placed
  EXPECT_EQ(CheckHandShape(t.data(), 0, 0, -1, -1, 0, 0, 0, &r, 0), 0);
  t = Table("123m 456m 789m 123s 11z");
  // Negative counts in the table must be refused.
  t[5] = -1;
  t[6] = -1;
  EXPECT_EQ(CheckHandShape(t.data(), 0, 0, -1, -1, 0, 0, 0, &r, 0), 0);
  t = Table("123m");
  // A huge count must be refused by the seven-pairs path as well.
  t[3] = INT_MAX;
  EXPECT_EQ(CheckHandShape(t.data(), 0, 0, -1, -1, 0, 0, HT_SEVEN_PAIRS, &r, 0), 0);
  // Negative joker counts, and counts whose sum would overflow, are both refused.
  EXPECT_EQ(CheckHandShape(Table("11m").data(), -3, 0, -1, -1, 0, kJ, 0, &r, 0), 0);
  EXPECT_EQ(CheckHandShape(Table("11m").data(), INT_MAX, INT_MAX, -1, -1, 0, kJ, 0, &r, 0), 0);
  // Hands past the largest analysed size, even when their melds would fit.
  EXPECT_EQ(CheckHandShape(Table("111222333m 444555666p 777s").data(), 0, 0, -1, -1, 0, 0, 0, &r, 0), 0);
  EXPECT_EQ(CheckHandShape(Table("111222333m 444555666p 77s").data(), 0, 0, -1, -1, 0, 0, 0, &r, 0), WIN_FOUND);
  Counts big{};
  // 72 tiles in total: four of each face in two suits, far past the size limit.
  for (int i = 1; i <= 9; ++i) big[i] = big[10 + i] = 4;
  EXPECT_EQ(CheckHandShape(big.data(), 0, 0, -1, -1, 0, 0, 0, &r, 0), 0);
}

TEST(CanWinHand, BadTileIdsCountAsNoTile) {
  WinResult r{};
  const Counts t = Table("123m 456m 789m 123s 11z");
  // Out-of-range or negative tile ids, and joker ids 200 and 300, all count as no tile, so the 14
  // counts alone decide the result.
  for (int tile : {-1, 152, 100000, -50, INT_MIN, INT_MAX}) {
    EXPECT_EQ(CanWinHand(t.data(), tile, -1, -1, 0, 0, &r, 0), WIN_FOUND) << tile;
    EXPECT_EQ(CanWinHand(t.data(), tile, 200, 300, kJ | RULE_JOKER_SUBSTITUTE, 0, &r, 0), WIN_FOUND) << tile;
  }
}

TEST(Substitute, ThirteenUnrelatedRetriesWithTheWhiteDragonBack) {
  // Joker = 5 of characters; the white dragon was moved onto the joker's face.
  Counts t = Table("147m 258s 369p 1234z");
  t[5] = 1;  // 147m plus a 5 at the joker face: 4 and 5 are neighbours
  WinResult r{};
  // With a 5 at the joker face, 4m and 5m are neighbours, so the plain check fails. The substitute
  // variant retries and wins, but only when RULE_JOKER_SUBSTITUTE is set.
  EXPECT_EQ(IsThirteenUnrelatedShape(t.data(), 0, 0, 5, 0, 0, kJ | RULE_JOKER_SUBSTITUTE, HT_THIRTEEN_UNRELATED, &r),
            0);
  EXPECT_EQ(
      IsThirteenUnrelatedWithSubstitute(t.data(), 0, 0, 5, 0, 0, kJ | RULE_JOKER_SUBSTITUTE, HT_THIRTEEN_UNRELATED, &r),
      WIN_FOUND);
  EXPECT_EQ(IsThirteenUnrelatedWithSubstitute(t.data(), 0, 0, 5, 0, 0, kJ, HT_THIRTEEN_UNRELATED, &r), 0);
}

TEST(Shapes, SevenHonoursFillsMissingFacesWithJokers) {
  WinResult r{};
  const Counts t = Table("12345z 11m 99p 5s 7s");
  // 12345z leaves two honour faces missing: two jokers fill them, one is too few, and
  // RULE_NO_JOKER_HONOUR forbids jokers there.
  EXPECT_EQ(IsSevenHonoursShape(t.data(), 2, 0, 35, 0, 0, kJ, HT_SEVEN_HONOURS, &r), WIN_FOUND);
  EXPECT_EQ(IsSevenHonoursShape(t.data(), 1, 0, 35, 0, 0, kJ, HT_SEVEN_HONOURS, &r), 0);
  EXPECT_EQ(IsSevenHonoursShape(t.data(), 2, 0, 35, 0, 0, kJ | RULE_NO_JOKER_HONOUR, HT_SEVEN_HONOURS, &r), 0);
}

TEST(Shapes, SevenPairsWithJokersRecordJokerSlots) {
  WinResult r{};
  // Twelve tiles plus 2 jokers make 14; the single 5m pairs with one joker, and the triple becomes
  // a quad with the other.
  const Counts t = Table("11m 5m 999m 22p 88p 4s");  // 5m single, 9m triple: two jokers needed
  EXPECT_EQ(IsSevenPairsShape(t.data(), 1, 0, 35, 0, 0, kJ, HT_SEVEN_PAIRS, &r), 0);
  ASSERT_EQ(IsSevenPairsShape(t.data(), 2, 0, 35, 0, 0, kJ, HT_SEVEN_PAIRS, &r), 0);  // 13+2=15
  const Counts u = Table("11m 5m 999m 22p 88p");
  // Two jokers with the 12 tiles of u give 14, so this call wins.
  ASSERT_EQ(IsSevenPairsShape(u.data(), 2, 0, 35, 0, 0, kJ, HT_SEVEN_PAIRS, &r), WIN_FOUND);
  const Melds expected = {{MELD_PAIR, 1, 1, 0, 0},
                          {MELD_PAIR, 5, -35, 0, 0},
                          {MELD_QUAD, 9, 9, 9, -35},
                          {MELD_PAIR, 22, 22, 0, 0},
                          {MELD_PAIR, 28, 28, 0, 0}};
  EXPECT_EQ(MeldsOf(r), expected);
}

// AppendMeld takes kind, face 4, the two pool counts, the two joker faces, a position and a
// variant. Combinations it cannot build still add a meld, but with all slots zero, as for a pung
// of three jokers or chow variant 3.
TEST(Melds, AppendMeldSlotTables) {
  struct Case {
    int kind, jokers1, jokers2, pos, variant;
    std::vector<int> slots;
  };
  // Joker faces: pool 1 = 35, pool 2 = 36; d = 4.
  const Case cases[] = {
      {MELD_QUAD, 0, 0, 0, 0, {4, 4, 4, 4}},     {MELD_QUAD, 1, 0, 0, 0, {4, 4, 4, -35}},
      {MELD_QUAD, 1, 1, 0, 0, {4, 4, 4, 0}},     {MELD_PUNG, 0, 0, 0, 0, {4, 4, 4, 0}},
      {MELD_PUNG, 0, 1, 0, 0, {4, 4, -36, 0}},   {MELD_PUNG, 1, 1, 0, 0, {4, -35, -36, 0}},
      {MELD_PUNG, 3, 0, 0, 0, {0, 0, 0, 0}},     {MELD_PAIR, 1, 0, 0, 0, {4, -35, 0, 0}},
      {MELD_PAIR, 1, 1, 0, 0, {-35, -36, 0, 0}}, {MELD_CHOW, 0, 0, 0, 0, {4, 5, 6, 0}},
      {MELD_CHOW, 0, 0, 2, 1, {4, 6, 7, 0}},     {MELD_CHOW, 0, 0, 1, 2, {4, 5, 7, 0}},
      {MELD_CHOW, 0, 0, 0, 3, {0, 0, 0, 0}},     {MELD_CHOW, 1, 0, 2, 0, {4, 5, -35, 0}},
      {MELD_CHOW, 1, 0, 2, 1, {4, -35, 7, 0}},   {MELD_CHOW, 0, 1, 1, 0, {4, -36, 6, 0}},
      {MELD_CHOW, 1, 0, 1, 2, {4, -35, 7, 0}},   {MELD_CHOW, 1, 0, 0, 7, {-35, 4, 5, 0}},
      {MELD_CHOW, 1, 0, 1, 1, {0, 0, 0, 0}},     {MELD_CHOW, 1, 1, 2, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    WinResult r{};
    // The return value is the new meld count.
    EXPECT_EQ(AppendMeld(&r, c.kind, 4, c.jokers1, c.jokers2, 35, 36, c.pos, c.variant), 1);
    EXPECT_EQ(MeldSlots(r.melds[0]), (std::vector<int>{c.kind, c.slots[0], c.slots[1], c.slots[2], c.slots[3]}))
        << c.kind << " " << c.jokers1 << c.jokers2 << " p" << c.pos << " v" << c.variant;
  }
}

TEST(Melds, AFullResultTakesNoMoreMelds) {
  WinResult r = Sentinel();
  // Eight melds fills the result. AppendMeld and AppendJokerMeld return the count unchanged, and
  // nothing spills into anSpare.
  r.nMeldCount = 8;
  const int32_t spare = r.anSpare[0];
  EXPECT_EQ(AppendMeld(&r, MELD_PUNG, 1, 0, 0, 0, 0, 0, 0), 8);
  EXPECT_EQ(AppendJokerMeld(&r, MELD_PUNG, 3, 0, 35, 0), 8);
  EXPECT_EQ(AppendMeldSlots(&r, MELD_CHOW, 1, 2, 3, 0), 1);
  EXPECT_EQ(r.nMeldCount, 8);
  EXPECT_EQ(r.anSpare[0], spare);
  r.nMeldCount = -5;
  // A negative count is returned unchanged and no meld is added.
  EXPECT_EQ(AppendMeld(&r, MELD_PUNG, 1, 0, 0, 0, 0, 0, 0), -5);
}

TEST(Melds, JokerMeldsAndCounts) {
  WinResult r{};
  // A joker pair from one joker in each pool reads -35 and -36, while a chow made only of jokers
  // reads all zero.
  AppendJokerMeld(&r, MELD_PAIR, 1, 1, 35, 36);
  AppendJokerMeld(&r, MELD_CHOW, 1, 0, 35, 36);
  AppendMeld(&r, MELD_QUAD, 9, 0, 0, 0, 0, 0, 0);
  AppendMeld(&r, MELD_PUNG, 5, 1, 0, 5, 0, 0, 0);  // joker 5 standing in for a 5
  EXPECT_EQ(MeldSlots(r.melds[0]), (std::vector<int>{MELD_PAIR, -35, -36, 0, 0}));
  EXPECT_EQ(MeldSlots(r.melds[1]), (std::vector<int>{MELD_CHOW, 0, 0, 0, 0}));
  EXPECT_EQ(CountQuadMelds(&r), 1);
  // Three joker slots: two in the pair, one in the pung whose joker face is 5.
  EXPECT_EQ(CountJokerSlots(&r), 3);
  // The pair reads as 35, 36: not valid as themselves, so the whole count is 0.
  EXPECT_EQ(CountJokerMeldsAsThemselves(&r, 112, 113, kJ), 0);
  WinResult s{};
  AppendMeld(&s, MELD_PUNG, 5, 1, 0, 5, 0, 0, 0);
  AppendMeld(&s, MELD_CHOW, 3, 1, 0, 5, 0, 2, 1);  // 3, joker(5), 6: not a chow as itself
  // The joker read as a 5 turns 3, 5, 6 into an invalid chow, so the whole count is 0.
  EXPECT_EQ(CountJokerMeldsAsThemselves(&s, 4, -1, kJ), 0);
  WinResult u{};
  AppendMeld(&u, MELD_PUNG, 5, 1, 0, 5, 0, 0, 0);
  AppendMeld(&u, MELD_CHOW, 3, 1, 0, 5, 0, 2, 0);  // 3, 4, joker(5)
  AppendMeld(&u, MELD_PAIR, 7, 0, 0, 5, 0, 0, 0);
  // Pung and chow both hold joker slots and read validly as themselves; the pair holds no joker,
  // so the count is 2.
  EXPECT_EQ(CountJokerMeldsAsThemselves(&u, 4, -1, kJ), 2);
}

TEST(Melds, MeldValidAsThemselves) {
  struct Case {
    std::vector<int> meld;
    int valid;
  };
  // A negative slot counts as its own face, chow order does not matter, 9-11-12 crosses suits, a
  // quad needs its fourth slot, and an unknown kind is refused.
  const Case cases[] = {
      {{MELD_CHOW, 3, -4, 5, 0}, 1},           {{MELD_CHOW, 3, 5, 4, 0}, 1}, {{MELD_CHOW, 9, 11, 12, 0}, 0},
      {{MELD_PUNG, 7, 7, -7, 0}, 1},           {{MELD_PUNG, 7, 7, 8, 0}, 0}, {{MELD_PAIR, -9, 9, 0, 0}, 1},
      {{MELD_QUAD, 2, 2, 2, -2}, 1},           {{MELD_QUAD, 2, 2, 2, 0}, 0}, {{16, 1, 1, 1, 1}, 0},
      {{MELD_CHOW, INT_MIN, 70, -1000, 0}, 0},
  };
  for (const Case& c : cases) {
    WinMeld meld{c.meld[0], {c.meld[1], c.meld[2], c.meld[3], c.meld[4]}, {0, 0}};
    EXPECT_EQ(IsMeldValidAsThemselves(&meld, -1, -1, 0), c.valid);
  }
}

TEST(Melds, MergeOrsWordsAndAddsCells) {
  WinResult a{}, b{};
  a.nFlags = 1, b.nFlags = 4, a.nWait = 0x10, b.nWait = 0x100, b.anWord[1] = 8;
  a.anValue[3] = 2, b.anValue[3] = 5, b.anCount[31] = 7, a.nMeldCount = 2, b.nMeldCount = 3;
  // Flags, wait and words are ORed into a, value and count cells are added, and a keeps its own
  // meld count.
  MergeWinResult(&a, &b);
  EXPECT_EQ(a.nFlags, 5);
  EXPECT_EQ(a.nWait, 0x110);
  EXPECT_EQ(a.anWord[1], 8);
  EXPECT_EQ(a.anValue[3], 7);
  EXPECT_EQ(a.anCount[31], 7);
  EXPECT_EQ(a.nMeldCount, 2);
}

}  // namespace
