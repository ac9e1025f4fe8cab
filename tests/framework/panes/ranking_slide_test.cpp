/*
 * Exercises four pane helpers: the ranking rows, cutting names to a pixel width, the slide-in
 * pop-up motion, and pane size and address checks. Ranking rows keep a replaced amount and an
 * accumulated total per row, and any missing index reads back as row 0. Name cutting measures
 * through a caller-given width function and cuts double-byte text only at character starts. A
 * slide motion reports each tick's step, and a SlideOnceFlags object shared by every motion makes
 * the half and two-thirds hooks fire once per run.
 */
#include <gtest/gtest.h>

#include "framework/panes/pane_rules.h"
#include "framework/web_links.h"
#include "framework/panes/ranking_rows.h"
#include "framework/panes/slide_motion.h"

namespace {

TEST(Ranking, AmountsReplaceAndTotalsAccumulate) {
  RankingRows rows;
  for (const char* name : {"a", "b", "c", "d", "e"}) rows.AddRow(name, 0, 0);
  // At most four rows are kept, so the fifth AddRow has no effect.
  EXPECT_EQ(rows.Count(), 4) << "a fifth row is ignored";
  const int32_t first[4] = {10, -5, -5, 0}, second[4] = {3, 3, -6, 0};
  rows.Update(first);
  // Row 1 starts at 0 and gains -5, so after one update its amount and total read the same;
  // SilverText adds the unit to each.
  EXPECT_EQ(SilverText(rows.GetRow(1).amount) + SilverText(rows.GetRow(1).total), "-5两-5两");
  rows.Update(second);
  // Amounts take the second array as is, while totals add both arrays: 10+3=13, -5+3=-2 and
  // -5-6=-11.
  const int32_t amounts[4] = {3, 3, -6, 0}, totals[4] = {13, -2, -11, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows.GetRow(i).amount, amounts[i]) << i;
    EXPECT_EQ(rows.GetRow(i).total, totals[i]) << i;
  }
  EXPECT_EQ(rows.GetRow(4).name, "a") << "an index without a row gives row 0";
  EXPECT_FALSE(rows.SetRow(4, 1, 1));
  EXPECT_TRUE(rows.SetRow(3, 7, 8));
  EXPECT_EQ(rows.GetRow(3).total, 8);
}

TEST(Ranking, UpdatesTouchOnlyExistingRows) {
  RankingRows rows;
  // GetRow returns a row even when none was added, and that row has an empty name.
  EXPECT_EQ(rows.GetRow(0).name, "");
  rows.AddRow("only", 0, 0);
  const int32_t amounts[4] = {1, 2, 3, 4};
  // Only the first of the four amounts has a row to land in, so the single total becomes 0 + 1.
  rows.Update(amounts);
  EXPECT_EQ(rows.Count(), 1);
  EXPECT_FALSE(rows.SetRow(1, 5, 5));
  EXPECT_EQ(rows.GetRow(0).total, 1);
}

// Six pixels a byte.
int Width(const std::string& text) { return int(text.size()) * 6; }

TEST(NameCutting, LongNamesLoseTwoBytesAStepAndEndInDots) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"abcdefghijklmno", "abcdefghijklmno"},   // 90 px
      {"abcdefghijklmnop", "abcdefghijkl..."},  // 96 px: 14 + 3 bytes are still too wide
      {"一二三四五六七八", "一二三四五六..."},  // 16 bytes, cut by whole characters
      {"a一二三四五六七八", "a一二三四五..."},  // a lone first byte stays whole
  };
  // A width equal to the limit counts as too wide. Sixteen bytes (96 px) go to 14 + 3 dots (102
  // px) and then to 12 + 3 (90 px). The 17-byte mixed name goes to 15 + 3 (108 px), then 13 + 3
  // (96 px), then 11 + 3 (84 px).
  for (const Case& c : cases) EXPECT_EQ(ShortenName(c.name, 96, Width), c.shown) << c.name;
  // Nothing narrow enough: the name goes entirely, leaving the dots.
  EXPECT_EQ(ShortenName("abcdef", 10, Width), "...");
}

TEST(NameCutting, GbkTailsAreCutAtCharacterBoundaries) {
  // CutGbkTail removes at least the given number of bytes and widens the cut to a character start.
  // Cutting 1 byte drops the whole last pair, and cutting 3 from "ab" plus one pair drops the pair
  // and "b".
  std::string text = "ab\xB0\xA1\xB0\xA1";
  CutGbkTail(&text, 1);
  EXPECT_EQ(text, "ab\xB0\xA1");
  CutGbkTail(&text, 3);
  EXPECT_EQ(text, "a");
  std::string dangling = "x\xB0";  // a lead byte with nothing after it counts as one byte
  EXPECT_EQ(GbkCharStarts(dangling), (std::vector<size_t>{0, 1}));
}

TEST(SlideMotion, RisesIn24StepsStaysThenSinks) {
  SlideOnceFlags once;
  SlideMotion m;
  // LeftEdge(1024, 0) gives 814, which is 210 px in from the right edge. A 120 px pane rising over
  // 24 ticks shows 5 px more each tick, so half height (60 px) is reached at tick 12.
  m.Start(SlideMotion::LeftEdge(1024, 0), 740, 200, 120);
  EXPECT_EQ(m.Left(), 814);
  int steps = 0, risenHalfAt = 0;
  SlideTick t;
  do {
    t = m.Tick(&once);
    ++steps;
    if (t.risenHalf) risenHalfAt = steps;
  } while (t.step == SlideStep::Moved && steps < 100);
  EXPECT_EQ(t.step, SlideStep::FullyRisen);
  EXPECT_EQ(steps, 24);
  EXPECT_EQ(risenHalfAt, 12);
  m.StartSinking();
  int twoThirdsAt = 0, halfAt = 0;
  steps = 0;
  do {
    t = m.Tick(&once);
    ++steps;
    // Sinking also moves 5 px a tick, so the two-thirds hook fires at 80 px (tick 8) and the half
    // hook at 60 px (tick 12).
    if (t.sunkToTwoThirds) twoThirdsAt = m.VisibleHeight();
    if (t.sunkToHalf) halfAt = m.VisibleHeight();
    if (t.step == SlideStep::Moved) {
      EXPECT_EQ(m.VisibleHeight(), 120 - 5 * steps);
    }
  } while (t.step == SlideStep::Moved && steps < 100);
  EXPECT_EQ(t.step, SlideStep::FullySunk);
  EXPECT_EQ(steps, 24);
  EXPECT_EQ(twoThirdsAt, 80);
  EXPECT_EQ(halfAt, 60);

  // The hooks fire once per run, whichever pop-up passes first.
  SlideMotion again;
  again.Start(0, 740, 200, 120);
  // The shared flags already carry the first run's half-risen hook, so 30 ticks, more than the 24
  // a full rise needs, never report it again.
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(again.Tick(&once).risenHalf);
}

TEST(SlideMotion, EachPopupOnScreenMovesTheNextOneLeft) {
  // Each further index moves the pane 10 px left, so a 1000 px screen gives 790, 780 and 770.
  EXPECT_EQ(SlideMotion::LeftEdge(1000, 0) - SlideMotion::LeftEdge(1000, 1), 10);
  EXPECT_EQ(SlideMotion::LeftEdge(1000, 2), 770);
}

TEST(PaneRules, SizeIsKeptOnlyWhenNewAndNonZero) {
  PaneSize size;
  // Store refuses a zero width or height and a size equal to the one it holds, and returns true
  // only when it stores. The 30050 check shows that 30 x 50 survived the refused calls.
  EXPECT_FALSE(size.Store(0, 50));
  EXPECT_TRUE(size.Store(30, 50));
  EXPECT_FALSE(size.Store(30, 50));
  EXPECT_FALSE(size.Store(40, 0));
  EXPECT_EQ(size.width * 1000 + size.height, 30050);
  EXPECT_TRUE(size.Store(31, 50));
}

TEST(PaneRules, AppAddressesAndWebAddresses) {
  std::string rest;
  for (const char* a : {"app:go", "APP:go", "aPp:go"}) {
    // The prefix matches in any letter case, but only at the very start and with its colon; rest
    // receives whatever follows the colon.
    EXPECT_TRUE(IsAppUrl(a, &rest)) << a;
    EXPECT_EQ(rest, "go");
  }
  for (const char* a : {"ap:go", "app", "http://app:1/", " app:x"}) EXPECT_FALSE(IsAppUrl(a, &rest)) << a;
  // Only http and https, in any case and with a non-empty host, are accepted; other schemes, an
  // empty host, spaces, line breaks and empty text are refused.
  for (const char* a : {"http://x/a.htm", "HTTPS://x"}) EXPECT_TRUE(IsSafeWebAddress(a)) << a;
  for (const char* a : {"file:///c:/x", "http://", "javascript:x", "http://a b", "http://a\r\nb", ""})
    EXPECT_FALSE(IsSafeWebAddress(a)) << a;
}

}  // namespace
