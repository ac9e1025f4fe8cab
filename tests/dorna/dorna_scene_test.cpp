// dorna's scene drawn into memory: the fan settlement from made-up and referee results,
// the prevailing-wind label, and the velka behaviour it keeps.
#include <gtest/gtest.h>

#include "dorna/dorna_options.h"
#include "dorna/rules/dorna_rules.h"
#include "tests/velka/variant_scene_fixture.h"
#include "tools/referee/referee.h"
#include "velka/velka_options.h"

namespace variant_test {
namespace {

using Fixture = VariantFixture<CDornaScene, CDornaGameOptions>;

// Chair 2 won with one kong and eight hand tiles; chair 0 paid 8, chair 1 nothing.
DornaResultRecord OneWinner() {
  // Chair 2 gets two fan cells and a product of 32, which the fan line shows as 5 fan
  // (FanExponent(32)).
  DornaResultRecord r = MadeUpWinRecord<DornaResultRecord>(
      {3, 2, 0, 72, {0, 9, 18, 27}, {72, 36, 40, 44, 48, 52, 56, 60}, "a|b|cc|d|e|ffff"});
  auto& h = r.header.common;
  r.players[2].anValue[2] = r.players[2].anValue[5] = 1;
  r.players[2].nProduct = 32;
  h.table.card.game.anSilverResult[2] = 8;
  h.table.card.game.anSilverResult[0] = -8;
  return r;
}

TEST(DornaSettlement, FanLineNamesAndTotals) {
  struct Case {
    int twelve;
    const char* name;
  };
  // The same record is drawn with the twelve-tile flag off and on. The twelve-tile label appears
  // only when the flag is on, and it pushes the fan total right by its 70-pixel width plus the 15
  // gap.
  for (const Case& c : {Case{0, "plain"}, Case{1, "twelve tiles"}}) {
    Fixture f(2);
    DornaResultRecord r = OneWinner();
    r.header.nTwelveTiles = c.twelve;
    ASSERT_TRUE(f.Store(&r, sizeof r));
    f.S().ShowSettlement(nullptr);
    const auto faces = f.S().DrawnInto(f.S().SettlePanel()->GetId());
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ(faces[1].x, 100) << c.name;  // (486 - 11 x 26) / 2: the kong's fourth not counted
    const RecordingRenderer::Text* cc = f.text.Find("cc");
    const RecordingRenderer::Text* ffff = f.text.Find("ffff");
    ASSERT_TRUE(cc && ffff) << c.name;
    EXPECT_EQ(cc->x, 120);
    EXPECT_EQ(cc->y, 220 + 135);
    // Each name is placed after the previous one's width plus a 15-pixel gap: "cc" is 14 wide and
    // "ffff" is 28.
    EXPECT_EQ(ffff->x, 120 + 14 + 15);
    int fanX = ffff->x + 28 + 15;
    const RecordingRenderer::Text* twelve = f.text.Find("十二张落地");
    EXPECT_EQ(twelve != nullptr, c.twelve == 1) << c.name;
    if (twelve) {
      EXPECT_EQ(twelve->x, fanX);
      fanX += 70 + 15;
    }
    ASSERT_NE(f.text.Find("计 5番"), nullptr);
    EXPECT_EQ(f.text.Find("计 5番")->x, fanX);
    // Totals on every row, right-aligned; the discarder's tag; no silver columns.
    EXPECT_EQ(f.text.Find("+8两")->x, 543 - 28);
    EXPECT_EQ(f.text.Find("-8两")->x, 543 - 28);
    // The two chairs that neither won nor paid show 0.
    EXPECT_EQ(f.text.Count("0两"), 2);
    EXPECT_EQ(f.text.Find("点炮")->y, 110);
    for (const RecordingRenderer::Text& t : f.text.texts) EXPECT_EQ(t.text.find("总"), std::string::npos);
    EXPECT_TRUE(f.S().WinStamp(2)->IsVisible());
    EXPECT_EQ(f.text.Find("P2")->color, 0xFF8000u);
    if (c.twelve) EXPECT_TRUE(f.Screenshot("dorna_settlement_win"));
  }
}

TEST(DornaSettlement, RefereeHandsDrawnAndWon) {
  CReferee referee(2, 20261215u);
  bool drawn = false, won = false;
  // The fixed seed makes the referee's hands repeatable. Hands are played until both a drawn and a
  // won hand have been shown, at most 200. A hand of a kind already seen is skipped without
  // building a scene.
  for (int hand = 0; hand < 200 && !(drawn && won); ++hand) {
    ASSERT_TRUE(referee.PlayHand());
    const std::vector<int32_t>& words = referee.LastResult();
    const auto* r = reinterpret_cast<const HandResultCommon*>(words.data());
    const bool isDrawn = r->table.card.game.nOutcome == RESULT_DRAWN;
    if ((isDrawn && drawn) || (!isDrawn && won)) continue;
    Fixture f;
    // The result is stored by its byte size, four bytes per word.
    ASSERT_TRUE(f.Store(words.data(), words.size() * 4));
    f.S().OnGameResult(reinterpret_cast<const uint8_t*>(words.data()));
    EXPECT_TRUE(f.S().SettlePanel()->IsVisible());
    EXPECT_EQ(f.text.Count("和局"), isDrawn ? 4 : 0);
    int stamps = 0;
    for (int c = 0; c < 4; ++c) stamps += f.S().WinStamp(c)->IsVisible();
    // A won hand shows one stamp per winner. The fan line is checked only for the first winner,
    // from the product the options stored.
    EXPECT_EQ(stamps, isDrawn ? 0 : r->table.nWinners);
    if (!isDrawn)
      EXPECT_NE(f.text.Find(
                    "计 " +
                    std::to_string(FanExponent(f.options.HandResult().players[r->table.nFirstWinner].nProduct)) + "番"),
                nullptr);
    (isDrawn ? drawn : won) = true;
  }
  EXPECT_TRUE(drawn && won);
}

TEST(DornaOptions, StakeLineCountsInFanAsVelkasDoes) {
  CVelkaGameOptions velka;
  CDornaGameOptions dorna;
  // Both variants' options format the same stake line from the round number and point unit.
  for (CMJGameOptions* options : {static_cast<CMJGameOptions*>(&velka), static_cast<CMJGameOptions*>(&dorna)}) {
    TableState& s = *options->GetTableState();
    s.head.nRoundNumber = 2;
    s.head.nPointUnit = 10;
    EXPECT_EQ(options->FormatStakeLine(), "【第2局】庄：<c=255> <>\r\n         番：<c=255>10<> 分\r\n");
  }
}

TEST(DornaWindLabel, NamesThePrevailingWind) {
  struct Case {
    int wind;
    const char* text;
  };
  // Wind 1 to 3 all give the South label. The out-of-range values 4 and -1 draw no text, yet the
  // label stays visible at x 50.
  const Case cases[] = {{0, "东风圈"}, {1, "南风圈"}, {2, "南风圈"}, {3, "南风圈"}, {4, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    Fixture f;
    f.Attach(f.S().WindRoundLabel());
    f.options.GetTableState()->nVariantWord = c.wind;
    f.S().DrawScorePanel();
    EXPECT_TRUE(f.S().WindRoundLabel()->IsVisible());
    EXPECT_EQ(f.S().WindRoundLabel()->GetX(), 50);
    ASSERT_EQ(f.text.texts.size(), c.text ? 1u : 0u) << c.wind;
    if (c.text) EXPECT_EQ(f.text.texts[0].text, c.text);
    if (c.wind == 1) EXPECT_TRUE(f.Screenshot("dorna_wind_label"));
    // Closing the panel hides the label while no game runs.
    f.vhost.gameInProgress = c.wind == 0;
    f.S().OnExtraCommand(CMD_SETTLE_OK, nullptr, 0);
    EXPECT_EQ(f.S().WindRoundLabel()->IsVisible(), c.wind == 0);
  }
}

TEST(DornaScene, RuleWordAndCounts) {
  Fixture f;
  EXPECT_EQ(f.S().GetRuleFlags(), static_cast<int>(0x900C2000u));
  EXPECT_EQ(f.S().GetTileCodeCount(), 136);
  EXPECT_EQ(f.S().GetFlowerSlots(), 8);
  EXPECT_EQ(f.S().HorseBox(), nullptr);
  // The engine table: the GDI view is never created for the shipped program.
  EXPECT_EQ(f.S().GetViewMode(), 2);
}

}  // namespace
}  // namespace variant_test
