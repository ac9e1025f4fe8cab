// velka's scene drawn into memory: the settlement panel from referee hands and from broken
// records, the buy-horse box, the commands, the dialect button, the dice and auto-play.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "engine/controls/advanced_button.h"
#include "engine/controls/input_state.h"
#include "engine/kinds/keyframe_track.h"
#include "tests/velka/variant_scene_fixture.h"
#include "tools/referee/referee.h"

namespace variant_test {
namespace {

using Fixture = VariantFixture<CVelkaScene, CVelkaGameOptions>;

// Plays referee hands until one whose result passes the test.
template <class Want>
std::vector<int32_t> RefereeResult(int variant, Want want) {
  // A fixed seed makes the referee's hands repeatable, so each run selects the same hand: the
  // first of at most 200 whose result satisfies want.
  CReferee referee(variant, 20261215u);
  for (int hand = 0; hand < 200; ++hand) {
    EXPECT_TRUE(referee.PlayHand());
    // The result words begin with the common header. They are read in place through that view, so
    // want can test the table fields without parsing the whole record.
    const auto* r = reinterpret_cast<const HandResultCommon*>(referee.LastResult().data());
    if (want(*r)) return referee.LastResult();
  }
  // If no hand qualifies, the test is marked failed but keeps running, and the caller gets an
  // empty vector.
  ADD_FAILURE() << "no such hand in 200";
  return {};
}

// Both fields are required. A hand whose first winner is chair 0 is not accepted, even when the
// winner count is positive.
bool Won(const HandResultCommon& r) { return r.table.nWinners > 0 && r.table.nFirstWinner != 0; }
bool IsDrawnHand(const HandResultCommon& r) { return r.table.card.game.nOutcome == RESULT_DRAWN; }

// Store takes a byte count, four per int32_t word. If Store refuses, the ASSERT returns from this
// helper only, and OnGameResult is never called.
void ShowResult(Fixture& f, const std::vector<int32_t>& words) {
  ASSERT_TRUE(f.Store(words.data(), words.size() * 4));
  f.S().OnGameResult(reinterpret_cast<const uint8_t*>(words.data()));
}

TEST(VelkaSettlement, WinFromARefereeHand) {
  Fixture f(0);
  // The silver unit is set before the result arrives, because the panel reads it when it draws the
  // amounts.
  f.options.GetTableState()->head.nSilverUnit = 10;
  const std::vector<int32_t> words = RefereeResult(1, Won);
  ShowResult(f, words);
  const auto& rec = f.options.HandResult();
  // Winner and banker come from the stored copy in the options, which is the record the scene
  // draws from.
  const int winner = rec.header.common.table.nFirstWinner, banker = rec.header.common.table.card.game.nBanker;
  EXPECT_TRUE(f.S().SettlePanel()->IsVisible());
  for (int c = 0; c < 4; ++c) {
    // Only the banker's line gets the suffix. Lines sit 110 px apart from y 60, so chair 3's line
    // is at 390.
    const std::string name = c == banker ? "P" + std::to_string(c) + "(庄)" : "P" + std::to_string(c);
    const RecordingRenderer::Text* line = f.text.Find(name);
    ASSERT_NE(line, nullptr) << name;
    EXPECT_EQ(line->x, 20);
    EXPECT_EQ(line->y, 110 * c + 60);
    // Chair 0 is the own chair in Fixture(0), and only its line uses the highlight colour.
    EXPECT_EQ(line->color, c == 0 ? 0xFF8000u : 0xFFFFFFu);
    EXPECT_EQ(f.S().WinStamp(c)->IsVisible(), rec.players[c].nWinValue > 0) << c;
    // The total, right-aligned at 543.
    const int32_t change = rec.header.common.table.card.game.anSilverResult[c];
    // Positive totals get an explicit plus sign, while negative ones carry their own minus. A zero
    // change shows as 总 0两.
    const std::string total =
        change > 0 ? "总 +" + std::to_string(change) + "两" : "总 " + std::to_string(change) + "两";
    const RecordingRenderer::Text* t = f.text.Find(total);
    ASSERT_NE(t, nullptr) << total;
    // Right alignment is measured at 7 px per byte of the string, so the text's left x plus its
    // byte width lands on 543.
    EXPECT_EQ(t->x + 7 * static_cast<int>(total.size()), 543);
  }
  // The winner's voice; the ranking from the stored copy.
  EXPECT_EQ(f.S().actions.front(), "voice " + std::to_string(f.S().ChairToView(winner)) + " hu1");
  ASSERT_EQ(f.vhost.rankings.size(), 1u);
  // The ranking list holds one entry per shown result, indexed by chair.
  EXPECT_EQ(f.vhost.rankings[0][winner], rec.header.common.table.card.game.anSilverResult[winner]);
  // The winning tile closes the winner's line, 15 px after the hand.
  const auto faces = f.S().DrawnInto(f.S().SettlePanel()->GetId());
  ASSERT_GE(faces.size(), 2u);
  // The source strip has faces 26 px apart, so the source x is the face index times 26.
  EXPECT_EQ(faces.back().sourceX, GetFaceIndex(rec.header.common.table.nWinningTile) * 26);
  EXPECT_EQ(faces.back().x, faces[faces.size() - 2].x + 26 + 15);
  EXPECT_TRUE(f.Screenshot("velka_settlement_win"));
}

TEST(VelkaSettlement, DrawnHandAndWatcherColours) {
  // The second fixture argument is the look-on flag. As a watcher at chair 2, no line gets the
  // own-chair colour, which the white-only check below relies on.
  Fixture f(2, 1);
  const std::vector<int32_t> words = RefereeResult(1, IsDrawnHand);
  ShowResult(f, words);
  // A drawn hand puts 和局 once on each of the four chair lines, all starting at x 240.
  EXPECT_EQ(f.text.Count("和局"), 4);
  EXPECT_EQ(f.text.Find("和局")->x, 240);
  for (const RecordingRenderer::Text& t : f.text.texts) EXPECT_EQ(t.color, 0xFFFFFFu) << t.text;
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(f.S().WinStamp(c)->IsVisible());
  EXPECT_TRUE(f.S().actions.empty());  // no winner, no voice
  EXPECT_TRUE(f.Screenshot("velka_settlement_drawn"));
}

// A made-up result: chair 1 won on chair 3's discard with one kong and eight hand tiles.
VelkaResultRecord OneWinner() {
  VelkaResultRecord r = MadeUpWinRecord<VelkaResultRecord>(
      {1, 1, 3, 40, {0, 1, 2, 3}, {40, 8, 4, 36, 12, 16, 20, 24}, "平胡|碰碰胡|清一色"});
  auto& h = r.header.common;
  // No horse tiles by default; the horse-box cases overwrite the entries they need.
  std::fill(r.header.anHorseTile, r.header.anHorseTile + 4, -1);
  // Cells 0 and 2 are set, so the panel names the first and third entries of the |-separated list.
  r.players[1].anValue[0] = r.players[1].anValue[2] = 1;
  // The payments are ±6 units. With a silver unit of 2 they show as +12两 and -12两.
  r.players[1].nWinPayment = 6;
  r.players[3].nWinPayment = -6;
  r.players[1].nKongs = 1;
  r.players[1].nHorseHits = 2;
  r.players[1].nHorseAmount = 4;
  h.table.card.game.anSilverResult[1] = 10;
  h.table.card.game.anSilverResult[3] = -10;
  return r;
}

TEST(VelkaSettlement, ColumnsKongFourthTileAndNames) {
  Fixture f(1);
  // A unit of 2 turns the ±6 payments into ±12.
  f.options.GetTableState()->head.nSilverUnit = 2;
  VelkaResultRecord r = OneWinner();
  ASSERT_TRUE(f.Store(&r, sizeof r));
  f.S().ShowSettlement(nullptr);
  const auto faces = f.S().DrawnInto(f.S().SettlePanel()->GetId());
  // Background, 4 meld tiles, 7 hand tiles (the winning tile left out), the winning tile.
  ASSERT_EQ(faces.size(), 13u);
  // Twelve tile widths are centred in 486 px: (486 - 312) / 2 = 87. The row sits 85 px below chair
  // 1's line at y 110, giving 195.
  const int x = (486 - 12 * 26) / 2, y = 110 + 85;
  EXPECT_EQ(faces[1].x, x);
  EXPECT_EQ(faces[3].x, x + 52);
  EXPECT_EQ(faces[4].x, x + 26);  // the fourth on the middle tile, raised by the depth
  EXPECT_EQ(faces[4].y, y - 11);
  // The three-place kong row ends at x + 78, and the hand starts 15 px after it.
  EXPECT_EQ(faces[5].x, x + 78 + 15);
  EXPECT_EQ(faces[12].x, faces[11].x + 26 + 15);
  // Names from cell 31 down, 10 px left of the line's centre.
  const RecordingRenderer::Text* third = f.text.Find("清一色");
  const RecordingRenderer::Text* first = f.text.Find("平胡");
  ASSERT_TRUE(third && first);
  // Names are drawn from cell 31 down, so cell 2 (清一色) comes first. Its x is (526 - 312) / 2 - 10
  // = 97.
  EXPECT_EQ(third->x, (526 - 12 * 26) / 2 - 10);
  // The 42 and 28 widths match 14 px per character of the three- and two-character names. With a
  // 15 px gap, 平胡 sits at 154 and the amounts at 154 + 43 = 197.
  EXPECT_EQ(first->x, third->x + 42 + 15);
  // Amount column after the widest name line; silver unit x amount; the banker's horses.
  const int x0 = first->x + 28 + 15;
  EXPECT_EQ(f.text.Find("+12两")->x, x0);
  EXPECT_EQ(f.text.Find("-12两")->x, x0);
  EXPECT_NE(f.text.Find("中马(2) "), nullptr);
  // The kong laid by chair 1 is listed, though its kong amount is zero.
  EXPECT_NE(f.text.Find("杠  0两"), nullptr);  // kongs laid, no kong amount
  EXPECT_NE(f.text.Find("点炮"), nullptr);
  EXPECT_EQ(f.text.Find("P1(庄)")->color, 0xFF8000u);
}

TEST(VelkaSettlement, ResponsiblePayerAndRobbedKongTags) {
  Fixture f(0);
  VelkaResultRecord r = OneWinner();
  // This marks the win as a robbed kong. User 77 maps to chair 2, and both tags then show 承包 in
  // place of the 点炮 tag.
  r.header.common.table.card.game.nOutcome |= RESULT_ROBBED_KONG;
  r.header.common.table.nResponsibleUser = 77;
  f.vhost.userChairs[77] = 2;
  ASSERT_TRUE(f.Store(&r, sizeof r));
  f.S().ShowSettlement(nullptr);
  EXPECT_EQ(f.text.Count("承包"), 2);
  EXPECT_EQ(f.text.Count("点炮"), 0);
}

TEST(VelkaHorseBox, TilesCentredFacesOrBacks) {
  struct Case {
    int count, faces;
    std::vector<int> xs;
  };
  const Case cases[] = {
      {1, 1, {57}}, {4, 1, {18, 44, 70, 96}}, {4, 0, {18, 44, 70, 96}}, {9, 1, {18, 44, 70, 96}}, {-3, 1, {}}};
  for (const Case& c : cases) {
    Fixture f;
    VelkaResultRecord r = OneWinner();
    // Tile 5 is drawn as a face. Tile 300 is skipped, and entries 2 and 3 still hold -1, which
    // draws backs at 70 and 96.
    r.header.anHorseTile[0] = 5;
    r.header.anHorseTile[1] = 300;  // outside the strip: not drawn
    ASSERT_TRUE(f.Store(&r, sizeof r));
    f.options.GetTableState()->nVariantWord = c.count;
    f.S().DrawHorseBox(c.faces);
    const auto drawn = f.S().DrawnInto(f.S().HorseBox()->GetId());
    std::vector<int> xs;
    // Index 0 is the box background, so the loop starts at 1.
    for (size_t i = 1; i < drawn.size(); ++i) {
      xs.push_back(drawn[i].x);
      EXPECT_EQ(drawn[i].y, 41);
      // With faces on, only the first tile drawn (tile 5) shows a face; every later one is a back.
      // With faces off, every tile is a back.
      const bool back = !c.faces || xs.size() >= 2;
      EXPECT_EQ(drawn[i].image, f.S().Image(back ? kImageSide0 + 1 : kImageMiddle0 + 3));
    }
    // Position 44 belongs to tile 300, which was not drawn. It is put back so one list serves
    // every count.
    if (c.faces && c.count > 1) xs.insert(xs.begin() + 1, 44);  // the tile the strip lacks
    EXPECT_EQ(xs, c.xs) << c.count;
    // The box is shown even when no tiles are drawn.
    EXPECT_TRUE(f.S().HorseBox()->IsVisible());
  }
  Fixture f;
  f.options.GetTableState()->nVariantWord = 4;
  VelkaResultRecord r = OneWinner();
  // Four drawable faces, 10 to 13, fill the box for the screenshot.
  std::iota(r.header.anHorseTile, r.header.anHorseTile + 4, 10);
  f.Store(&r, sizeof r);
  f.S().DrawHorseBox(1);
  EXPECT_TRUE(f.Screenshot("velka_horse_box"));
}

// Broken records: nothing read or drawn outside the record, the stated fallbacks.
TEST(VelkaSettlement, BrokenRecords) {
  struct Case {
    const char* name;
    void (*breakIt)(VelkaResultRecord&);
  };
  const Case cases[] = {
      {"hand counts", [](VelkaResultRecord& r) { r.header.common.anHandCount[1] = 1000; }},
      {"negative hand count", [](VelkaResultRecord& r) { r.header.common.anHandCount[1] = -5; }},
      {"meld tiles", [](VelkaResultRecord& r) { r.header.common.anMeldTiles[1] = 1 << 30; }},
      {"tile ids",
       [](VelkaResultRecord& r) {
         r.header.common.anHand[1][0] = 100000;
         r.header.common.melds[1][0].anCard[1] = -7;
         r.header.common.table.nWinningTile = 999;
       }},
      {"names without end",
       [](VelkaResultRecord& r) {
         // The names are filled with no terminator, and every value cell is set, so every cell
         // name is looked up.
         std::memset(r.header.common.szNames, 'A', sizeof r.header.common.szNames);
         std::fill(r.players[1].anValue, r.players[1].anValue + 32, 1);
       }},
      {"chairs",
       [](VelkaResultRecord& r) {
         r.header.common.table.nFirstWinner = 9;
         r.header.common.table.nLosingChair = -4;
         r.header.common.table.card.game.nBanker = 40;
       }},
  };
  for (const Case& c : cases) {
    Fixture f;
    VelkaResultRecord r = OneWinner();
    c.breakIt(r);
    ASSERT_TRUE(f.Store(&r, sizeof r)) << c.name;
    f.S().OnGameResult(reinterpret_cast<const uint8_t*>(&r));
    EXPECT_TRUE(f.S().SettlePanel()->IsVisible()) << c.name;
    // Each face drawn must come from within the strip's first 47 faces, whatever the broken fields
    // hold.
    for (const Drawn& d : f.S().drawn) EXPECT_LE(d.sourceX, 46 * 26) << c.name;
  }
  // A winner outside the table has no voice; the unnamed cells draw nothing.
  Fixture f;
  VelkaResultRecord r = OneWinner();
  r.header.common.table.nFirstWinner = 7;
  // Cell 20 has no name in the list, so setting it draws no name.
  r.players[1].anValue[20] = 1;
  f.Store(&r, sizeof r);
  f.S().OnGameResult(reinterpret_cast<const uint8_t*>(&r));
  EXPECT_TRUE(f.S().actions.empty());
  // Names come from the |-separated list by cell index, and indexes outside it give an empty
  // string.
  EXPECT_EQ(f.S().GetHandTypeName(1), "碰碰胡");
  EXPECT_EQ(f.S().GetHandTypeName(20), "");
  EXPECT_EQ(f.S().GetHandTypeName(-1), "");
  // A payload shorter than its header is refused before the scene sees it.
  EXPECT_FALSE(f.Store(&r, 100));
}

TEST(VelkaCommands, OkDragAndUnknownCodes) {
  Fixture f;
  VelkaResultRecord r = OneWinner();
  f.Store(&r, sizeof r);
  engine::InputState drag;
  drag.dx = 5;
  drag.dy = -3;
  // Hidden: a drag moves nothing.
  EXPECT_EQ(f.S().OnExtraCommand(CMD_SETTLE_DRAG, &drag, 0), 1);
  EXPECT_EQ(f.S().SettlePanel()->GetX(), -100000);
  f.S().ShowSettlement(nullptr);
  // Chair 1 won, so its stamp moves with the panel. Chair 0 lost, and its stamp stays where it
  // was.
  const int px = f.S().SettlePanel()->GetX(), sx = f.S().WinStamp(1)->GetX(), hidden = f.S().WinStamp(0)->GetX();
  EXPECT_EQ(f.S().OnExtraCommand(CMD_SETTLE_DRAG, &drag, 0), 1);
  EXPECT_EQ(f.S().SettlePanel()->GetX(), px + 5);
  EXPECT_EQ(f.S().WinStamp(1)->GetX(), sx + 5);
  EXPECT_EQ(f.S().WinStamp(0)->GetX(), hidden);  // a loser's stamp stays
  // A second OK on the already closed panel is still handled and returns 1.
  for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(f.S().OnExtraCommand(CMD_SETTLE_OK, nullptr, 0), 1);
  EXPECT_FALSE(f.S().SettlePanel()->IsVisible());
  EXPECT_FALSE(f.S().WinStamp(1)->IsVisible());
  EXPECT_FALSE(f.S().HorseBox()->IsVisible());  // no game in progress
  // A code the scene does not know is also reported as handled.
  EXPECT_EQ(f.S().OnExtraCommand(219999, nullptr, 0), 1);
}

TEST(VelkaCommands, RobotPlayClosesThePanelAfterThreeSeconds) {
  for (int robot = 0; robot < 2; ++robot) {
    Fixture f;
    VelkaResultRecord r = OneWinner();
    f.Store(&r, sizeof r);
    f.S().SetRobot(robot);
    // Auto-play is on in both rounds. Only the robot flag decides whether the panel closes by
    // itself.
    f.S().SetAutoPlay(3);
    f.S().ShowSettlement(nullptr);
    // 40 ticks of 100 ms give 4 s, past the 3 s close.
    for (int t = 0; t < 40; ++t) {
      f.source.tick += 100;
      f.S().RenderTick();
      f.S().PumpMessages();
    }
    EXPECT_EQ(f.S().SettlePanel()->IsVisible(), robot == 0) << robot;
  }
}

TEST(VelkaEvents, ReenteringARunningHand) {
  struct Case {
    int resumed, lookOn, running, robot;
    bool box;
    uint32_t autoPlay;
  };
  const Case cases[] = {
      {1, 0, 1, 0, true, 0},   // a person's game: backs in the box, no auto-play
      {1, 0, 1, 1, true, 3},   // a robot plays on
      {0, 1, 1, 1, true, 0},   // a watcher never plays
      {1, 0, 0, 1, false, 0},  // no hand running
      {0, 0, 1, 1, false, 0},  // a fresh start
  };
  for (const Case& c : cases) {
    // The second fixture argument is the look-on flag.
    Fixture f(0, c.lookOn);
    f.vhost.resumed = c.resumed;
    f.options.GetTableState()->head.nStatus = c.running ? TABLE_STATUS_PLAYING : 0;
    f.S().SetRobot(c.robot);
    f.S().OnGameStart();
    EXPECT_EQ(f.S().HorseBox()->IsVisible(), c.box) << c.resumed << c.lookOn << c.running << c.robot;
    EXPECT_EQ(f.S().AutoPlayMode(), c.autoPlay) << c.resumed << c.lookOn << c.running << c.robot;
  }
}

TEST(VelkaScene, DrawsWithTheEngine) {
  // View mode 2: the GDI view is never created for the shipped program.
  Fixture f;
  EXPECT_EQ(f.S().GetViewMode(), 2);
}

TEST(VelkaEvents, ReadyMarksAndPresence) {
  Fixture f;
  f.S().ShowReadyMark(2);
  EXPECT_TRUE(f.S().ReadyMark(2)->IsVisible());
  f.S().OnGameStartNotify(nullptr);
  // The start notice clears every chair's mark, including a mark shown by hand.
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(f.S().ReadyMark(c)->IsVisible());
  f.vhost.names[1] = "<c=1>x";
  // Four presence kinds give three chat lines and one sound. The third line is a fixed message.
  for (int kind : {1, 2, 3, 6}) {
    IdentityRequestBody body{};
    body.id.nChair = 1;
    body.nKind = kind;
    f.S().OnPlayerPresence(reinterpret_cast<const uint8_t*>(&body));
  }
  ASSERT_EQ(f.vhost.chat.size(), 3u);
  EXPECT_EQ(f.vhost.chat[2], "<c=255>闲家跟庄成功!\r\n");
  // The name's markup does not reach the chat line unchanged.
  EXPECT_EQ(f.vhost.chat[0].find("<c=1>x"), std::string::npos);  // the name cannot restyle the line
  ASSERT_EQ(f.vhost.sounds.size(), 1u);
  EXPECT_EQ(f.vhost.sounds[0], std::make_pair(29012, 17));
}

TEST(VelkaDialect, LabelsAndTheCycle) {
  struct Case {
    int start;
    std::vector<int> written;
    const char* label;
  };
  // Presses cycle through 0 to 3 and wrap. Four presses from 1 write 2, 3, 0, 1 and end back on
  // the start's label. An out-of-range -3 writes -2 after one press and shows no label.
  const Case cases[] = {{1, {2, 3, 0, 1}, "广"}, {0, {1, 2, 3, 0}, "普"}, {-3, {-2}, ""}};
  for (const Case& c : cases) {
    Fixture f;
    f.vhost.dialect = c.start;
    f.S().DialectButton()->FitText("", 0, 0, 1, 12);
    f.S().SetDialectLabel(c.start);
    if (c.start == 1) EXPECT_EQ(f.S().DialectButton()->GetTipText(), "广东  话");
    // One CMD_DIALECT press is sent per value the case expects written.
    for (size_t i = 0; i < c.written.size(); ++i) f.S().OnExtraCommand(CMD_DIALECT, nullptr, 0);
    EXPECT_EQ(f.vhost.dialects, c.written);
    EXPECT_STREQ(f.S().DialectButton()->Fields().text, c.label) << c.start;
  }
}

TEST(VelkaDice, TracksAppliesAndTheDealCommand) {
  struct Case {
    int dice[4];
    int sounds;
  };
  // Only values 1 to 6 get a track. The case with all four dice set plays the throw sound twice,
  // and the others once.
  const Case cases[] = {{{3, 5, 0, 0}, 1}, {{6, 1, 2, 4}, 2}, {{0, 7, 0, 0}, 1}, {{-1, 2, 0, 0}, 1}};
  for (const Case& c : cases) {
    Fixture f;
    std::copy(c.dice, c.dice + 4, f.options.GetTableState()->head.anDice);
    f.S().ThrowDice();
    for (int i = 0; i < 4; ++i) {
      const auto& state = engine::KeyframeTrack::Of(f.S().DiceEntity(i))->State();
      const int v = c.dice[i];
      // Odd dice use tracks 6 to 11 and even dice use 0 to 5, picked by value - 1. Die 1 showing 5
      // plays track 10.
      if (v >= 1 && v <= 6)
        EXPECT_EQ(state.segment, f.S().DiceTrack((i % 2 ? 6 : 0) + v - 1)) << i;
      else
        EXPECT_EQ(state.segment, nullptr) << i;
    }
    // Each die the deal used rolls the frames of its value's picture, shown as they play.
    bool rolled[4] = {};
    // Time advances 50 ms a tick until the first command appears, for at most 100 ticks (5 s).
    for (int t = 0; t < 100 && f.S().commands.empty(); ++t) {
      f.source.tick += 50;
      f.S().RenderTick();
      f.S().PumpMessages();
      for (int i = 0; i < 4; ++i) {
        const int v = c.dice[i];
        if (v < 1 || v > 6) continue;
        const auto& state = engine::KeyframeTrack::Of(f.S().DiceEntity(i))->State();
        const uint32_t picture = f.S().Images()[(i % 2 ? 6 : 0) + v - 1];
        // A roll counts only while the nine-key segment shows the value's picture, with the die
        // visible at a positive x.
        const bool nineFrames = state.segment && state.segment->keyCount == 9;
        if (nineFrames && state.imageId == picture && state.x > 0 && f.S().DiceEntity(i)->IsVisible()) rolled[i] = true;
      }
      // The screenshot is taken at tick 3 of the 6, 1, 2, 4 case only.
      if (c.dice[0] == 6 && t == 3) EXPECT_TRUE(f.Screenshot("velka_dice_mid_throw"));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rolled[i], c.dice[i] >= 1 && c.dice[i] <= 6) << i;
    // The throw ends with exactly one deal command.
    EXPECT_EQ(f.S().commands, std::vector<uint32_t>{CMD_DEAL_START});
    int played = 0;
    for (const auto& s : f.vhost.sounds) played += s == std::make_pair(29101, 16);
    EXPECT_EQ(played, c.sounds);
    // Every die is hidden once the deal command has been issued.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.S().DiceEntity(i)->IsVisible()) << i;
  }
}

TEST(VelkaDice, WithoutAServerTheChatShowsTheStoredValues) {
  Fixture f;
  // With no server, the stored values go to chat as comma-separated text, and then each die rolls
  // fresh values.
  f.vhost.noServer = 1;
  const int stored[4] = {3, 5, 0, 0};
  std::copy(stored, stored + 4, f.options.GetTableState()->head.anDice);
  f.S().ThrowDice();
  EXPECT_EQ(f.vhost.chat, std::vector<std::string>{"3,5,0,0\r\n"});
  // Fresh values 1-6 for all four dice: every die plays a track of its own half.
  for (int i = 0; i < 4; ++i) {
    const engine::TrackSegment* segment = engine::KeyframeTrack::Of(f.S().DiceEntity(i))->State().segment;
    bool found = false;
    for (int v = 1; v <= 6; ++v) found |= segment == f.S().DiceTrack((i % 2 ? 6 : 0) + v - 1);
    EXPECT_TRUE(found) << i;
  }
}

TEST(VelkaAutoPlay, WeightsFromTheSettings) {
  Fixture f;
  EXPECT_EQ(f.S().Weights().nJiang, 100);
  // Setting values are parsed and then clamped. 0 is kept, 99999999 is capped at 1000000, and the
  // non-number reads as 0.
  f.vhost.ini["AI/weight_Jiang"] = "0";
  f.vhost.ini["AI/weight_Shun"] = "99999999";
  f.vhost.ini["AI/weight_use"] = "abc";
  f.S().LoadAiWeights();
  EXPECT_EQ(f.S().Weights().nJiang, 0);
  EXPECT_EQ(f.S().Weights().nShun, 1000000);
  EXPECT_EQ(f.S().Weights().nUse, 0);
  // A weight with no setting keeps its default.
  EXPECT_EQ(f.S().Weights().nPnPn, 200);
}

// Lays standing tiles into the own hand row: place 0 the drawn tile when given.
void Stand(Fixture& f, const std::vector<int>& tiles, int drawn) {
  // Row 3 is the own hand. It is cleared over all kHandRecords so nothing from an earlier case
  // remains.
  TileRecord* row = f.S().Tables().m_aHand[3];
  for (int i = 0; i < kHandRecords; ++i) row[i] = TileRecord{};
  if (drawn >= 0) row[0] = variant_test::Placed(drawn, 1, 1);
  // Standing tiles always start at place 1, so with no drawn tile place 0 stays empty.
  for (size_t i = 0; i < tiles.size(); ++i) row[i + 1] = variant_test::Placed(tiles[i], 1, 1);
}

TEST(VelkaAutoPlay, OneActionPerQualifyingTick) {
  enum { W = 1, K = 2, P = 4, C = 8, S = 16 };
  int copies[4];
  // These are the four tile ids of face 11. They fill places 1 to 4, so copies[3] sits at place 4.
  GetFaceCopies(11, copies);
  const std::string kong = "concealed kong " + std::to_string(copies[3]);
  struct Case {
    int buttons;
    int drawn;
    int pointTo;
    int lookOn;
    std::vector<std::string> actions;  // "discard" the position PickAutoDiscard gives
  };
  // When several buttons are offered, win is taken before kong, kong before pung, and pass before
  // chow. With a drawn tile, a kong is followed by its concealed kong and then a discard.
  const Case cases[] = {
      {W | K | S, -1, 0, 0, {"win"}},
      {K | S, -1, 0, 0, {"kong"}},
      {P | C | S, -1, 0, 0, {"pung"}},
      {C | S, -1, 0, 0, {"pass"}},
      {0, -1, 0, 0, {}},      // not the own turn, nothing offered
      {W | S, -1, 0, 1, {}},  // a watcher never acts
      {0, 60, 6, 0, {"discard"}},
      {K, 60, 6, 0, {"kong", kong, "discard"}},
      {K | W, 60, 6, 0, {"win"}},
  };
  for (const Case& c : cases) {
    Fixture f(0, c.lookOn);
    const int order[5] = {CMJGameScene::kButtonWin, CMJGameScene::kButtonKong, CMJGameScene::kButtonPung,
                          CMJGameScene::kButtonChow, CMJGameScene::kButtonPass};  // W K P C S
    // Bit b of buttons enables order[b], matching the W K P C S flags.
    for (int b = 0; b < 5; ++b) f.S().clickable[order[b]] = (c.buttons >> b) & 1;
    f.S().Turn().nPointTo = c.pointTo;
    Stand(f, {copies[0], copies[1], copies[2], copies[3], 40, 50, 70, 80, 90, 100, 110, 120, 130}, c.drawn);
    // The kong button marks every standing tile that cannot be part of a kong.
    if (c.buttons & K && c.drawn >= 0)
      for (int i = 0; i < 14; ++i) f.S().Tables().m_aHand[3][i].bLocked = i != 4;
    std::vector<std::string> want = c.actions;
    // The discard position is computed before the tick, from the same hand the tick will see.
    if (!want.empty() && want.back() == "discard") want.back() += " " + std::to_string(f.S().PickAutoDiscard());
    f.S().AutoPlayTick();
    EXPECT_TRUE(f.S().actions.empty());  // the first tick of the period waits
    f.S().AutoPlayTick();
    EXPECT_EQ(f.S().actions, want) << c.buttons;
  }
}

TEST(VelkaAutoPlay, SceneArraysMatchTheScorer) {
  Fixture f;
  // A fixed seed keeps all 1000 dealt tables repeatable.
  std::mt19937 random(7);
  std::vector<int> deck(136);
  for (int table = 0; table < 1000; ++table) {
    std::iota(deck.begin(), deck.end(), 0);
    std::shuffle(deck.begin(), deck.end(), random);
    SceneTables& t = f.S().Tables();
    t.Clear();
    size_t next = 0;
    // These mirror the scorer's inputs: hand ids with -1 for empty slots, unseen copies per index
    // starting at 4, and counts of laid tiles by suit.
    int hand[kAutoHandSlots], remaining[kAutoIndexCount], suits[kAutoSuitCount] = {};
    std::fill(hand, hand + kAutoHandSlots, -1);
    std::fill(remaining, remaining + kAutoIndexCount, 4);
    auto seen = [&](int tile) { --remaining[CardToIndex(tile, 0)]; };
    // Between 0 and 6 tiles are laid down, taken from the end of the 14 places.
    const int laid = random() % 7;
    for (int i = 0; i < 14; ++i) {
      TileRecord& r = t.m_aHand[3][i];
      r = variant_test::Placed(deck[next++], 1, 1);
      if (i >= 14 - laid) {
        r.bStanding = 0;
        ++suits[CardToIndex(r.nFace, 0) / 10];
      } else {
        hand[i] = r.nFace;
      }
      // Every own tile, standing or laid, counts as seen.
      seen(r.nFace);
    }
    for (int v = 0; v < 3; ++v)
      for (int i = 0; i < static_cast<int>(random() % 12); ++i) {
        // The face mode is random, 0 or 1. Only face-up discards (mode 1) reduce the unseen
        // counts.
        t.m_aDiscard[v][i] = variant_test::Placed(deck[next++], static_cast<int32_t>(random() % 2), 0);
        if (t.m_aDiscard[v][i].nFaceMode == 1) seen(t.m_aDiscard[v][i].nFace);
      }
    // The scene's pick over its tables must equal the scorer's pick over the mirrored arrays with
    // 14 slots.
    ASSERT_EQ(f.S().PickAutoDiscard(), PickAutoDiscard(hand, remaining, suits, f.S().Weights(), 14)) << table;
  }
}

}  // namespace
}  // namespace variant_test
