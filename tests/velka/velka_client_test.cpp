// The programs' portable parts: the table options of the settings file (defaults, kept as
// stored, written at exit), the player-details texts with their rates, the end-of-hand chat
// line and the dialect's voice folders.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "velka/player_details_fields.h"
#include "velka/velka_dialog_ids.h"
#include "velka/velka_options.h"
#include "velka/velka_seat_plates.h"

namespace {

// A settings file in memory: section/key → text; integers parsed as the system does.
struct MemoryIni : IniAccess {
  // Keys are joined as "section/key", so a key stored under another section never matches a
  // GAMESET lookup.
  std::map<std::string, std::string> values;
  // Each write is logged as "key=value" in call order, without its section, so a test can check
  // the order of writes.
  std::vector<std::string> writes;
  int GetInt(const char* section, const char* key, int fallback) override {
    auto it = values.find(std::string(section) + "/" + key);
    // A key that is missing gives the caller's fallback, and stored text goes through std::stoi,
    // so "-2" reads as −2.
    return it == values.end() ? fallback : std::stoi(it->second);
  }
  void WriteString(const char* section, const char* key, const std::string& value) override {
    values[std::string(section) + "/" + key] = value;
    writes.push_back(std::string(key) + "=" + value);
  }
};

// Read keeps whatever numbers are stored, including 7 and negatives, and only missing keys take
// the defaults QuickCatch 1, Silence 0 and RejectKanPaiAsk 0. IsQuickCatch is 1 for any nonzero
// value, such as 7 or −2, and 0 only for 0. Write always emits the same three keys in the same
// order.
TEST(GameSetOptions, ReadKeepsTheStoredNumbersAndWritesThemBackInOrder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> file;
    int quickCatch, isQuickCatch, silence, reject;
  };
  const Case cases[] = {
      {"missing file", {}, 1, 1, 0, 0},
      {"all zero",
       {{"GAMESET/QuickCatch", "0"}, {"GAMESET/Silence", "0"}, {"GAMESET/RejectKanPaiAsk", "0"}},
       0,
       0,
       0,
       0},
      {"sevens", {{"GAMESET/QuickCatch", "7"}, {"GAMESET/Silence", "7"}, {"GAMESET/RejectKanPaiAsk", "7"}}, 7, 1, 7, 7},
      {"negative", {{"GAMESET/QuickCatch", "-2"}, {"GAMESET/Silence", "-1"}}, -2, 1, -1, 0},
      {"other section", {{"SKIN/QuickCatch", "0"}}, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    MemoryIni ini;
    ini.values = c.file;
    GameSetOptions options;
    options.Read(ini);
    EXPECT_EQ(options.m_nQuickCatch, c.quickCatch) << c.name;
    EXPECT_EQ(options.IsQuickCatch(), c.isQuickCatch) << c.name;
    EXPECT_EQ(options.m_nSilence, c.silence) << c.name;
    EXPECT_EQ(options.m_nRejectKanPaiAsk, c.reject) << c.name;
    options.Write(ini);
    EXPECT_EQ(ini.writes, (std::vector<std::string>{"QuickCatch=" + std::to_string(c.quickCatch),
                                                    "Silence=" + std::to_string(c.silence),
                                                    "RejectKanPaiAsk=" + std::to_string(c.reject)}))
        << c.name;
  }
}

// A zero-filled record, so every counter is 0 and every text buffer starts empty unless a test
// fills it.
UserRecord Record() {
  UserRecord r;
  std::memset(&r, 0, sizeof r);
  return r;
}

// Returns the text of the field with the given control id. If there is none, it records a
// non-fatal failure and returns an empty text so the test can continue.
std::string FieldText(const std::vector<DetailsField>& fields, int control) {
  for (const DetailsField& f : fields)
    if (f.control == control) return f.text;
  ADD_FAILURE() << "no field " << control;
  return std::string();
}

// In the first case there are 4 games and 2 drops, giving 2/4 = 50.00%, with 3 wins out of 4
// giving 75.00%. With no games the texts are "0.00%" and "100%" whatever the drop count. Three
// INT_MAX counts overflow a 32-bit sum, and the case expects 50.00% for both rates, so the games
// must be summed in 64 bits.
TEST(PlayerDetails, RatesCountGamesIn64Bits) {
  struct Case {
    int32_t won, lost, drawn, dropped;
    const char *dropRate, *winRate;
  };
  const Case cases[] = {
      {3, 1, 0, 2, "50.00%", "75.00%"},
      {0, 0, 0, 0, "0.00%", "100%"},
      {0, 0, 0, 5, "0.00%", "100%"},  // drops without games: still the no-game texts
      {INT_MAX, INT_MAX, 0, INT_MAX, "50.00%", "50.00%"},
      {1, 2, 0, 0, "0.00%", "33.33%"},
  };
  for (const Case& c : cases) {
    UserRecord r = Record();
    r.won = c.won, r.lost = c.lost, r.drawn = c.drawn, r.dropped = c.dropped;
    const auto fields = PlayerDetailsFields(r);
    EXPECT_EQ(FieldText(fields, IDC_DETAILS_DROP_RATE), c.dropRate) << c.won << "/" << c.lost;
    EXPECT_EQ(FieldText(fields, IDC_DETAILS_WIN_RATE), c.winRate) << c.won << "/" << c.lost;
  }
}

// The expected control ids are not in ascending order (1047 comes before 1045), so the list pins
// the fill order itself. Fixed-size texts with no terminator are read up to their buffer size,
// giving 32 characters for the name and 128 for the watched name.
TEST(PlayerDetails, FieldsInFillOrderWithTextsReadWithinTheirBytes) {
  UserRecord r = Record();
  std::memset(r.name, 'n', sizeof r.name);  // no terminator: read within its 32 bytes
  std::strcpy(r.nickname, "nick");
  std::strcpy(r.level, "level");
  std::memset(r.watchedName, 'w', sizeof r.watchedName);
  // A negative silver count is expected to choose the debt wording for the wealth field and to
  // keep its minus sign in the silver text.
  r.silver = -8, r.score = 12, r.experience = 40, r.netSpeed = 3, r.won = 1, r.lost = 2, r.drawn = 3;
  r.friendFlag = 1;
  const auto fields = PlayerDetailsFields(r);
  std::vector<int> order;
  for (const DetailsField& f : fields) order.push_back(f.control);
  EXPECT_EQ(order, (std::vector<int>{1040, 1042, 1043, 1044, 1047, 1049, 1045, 1048, 1046, 1050, 1051, 1052, 1053, 1054,
                                     1055, 1056}));
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_NAME), std::string(32, 'n'));
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_NICKNAME), "nick");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_WEALTH), "负债");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_SILVER), "-8两");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_LEVEL), "level");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_SCORE), "12");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_EXPERIENCE), "40");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_NET_SPEED), "3");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_DRAWS), "3");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_FRIEND), "是");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_UNWELCOME), "");
  EXPECT_EQ(FieldText(fields, IDC_DETAILS_WATCHING), std::string(128, 'w'));
}

// Gives chairs 0–2 plain user names; chair 3's name contains an angle-bracket tag, so the tests
// can see how names with tags are written into a chat line.
struct NameHost : IMJOptionsHost {
  int ScreenWidth() override { return 1024; }
  int ScreenHeight() override { return 768; }
  int IsSmallScreen() override { return 0; }
  std::string SeatDisplayName(int) override { return "display"; }
  std::string SeatUserName(int chair) override { return chair == 3 ? "<c=255>d" : "user" + std::to_string(chair); }
};

// Any positive entry in the winner array counts: chairs 1 and 3 in the first case, and chair 2,
// holding 2, in the second. A −1 names no one. Chair 3's tag comes back with full-width brackets,
// and a drawn outcome ignores the array entirely.
TEST(VelkaOptions, RoundSummaryNamesTheWinnersOrTheDrawnHand) {
  struct Case {
    const char* name;
    int32_t outcome;
    int32_t winners[4];
    const char* line;
  };
  const Case cases[] = {
      {"two winners", 0, {0, 1, 0, 1}, "【第6局】胡：<c=255>user1,＜c=255＞d <>\r\n"},
      {"one winner", 0, {0, 0, 2, 0}, "【第6局】胡：<c=255>user2 <>\r\n"},
      {"no winner", 0, {0, -1, 0, 0}, "【第6局】胡：<c=255> <>\r\n"},
      {"drawn", RESULT_DRAWN, {1, 1, 0, 0}, "【第6局】流局。<>\r\n"},
  };
  for (const Case& c : cases) {
    NameHost host;
    CVelkaGameOptions options(&host);
    options.GetTableState()->head.nRoundNumber = 6;
    HandResultCommon& result = *options.GetHandResult();
    result.table.card.game.nOutcome = c.outcome;
    // The four int32 winner entries are copied in raw, one per chair.
    std::memcpy(result.table.anWinner, c.winners, sizeof c.winners);
    EXPECT_EQ(options.FormatRoundSummary(), c.line) << c.name;
  }
}

TEST(VelkaOptions, UnitsAndBanner) {
  CVelkaGameOptions options;
  EXPECT_EQ(options.GetFanUnitText(), "番");
  EXPECT_EQ(options.GetKongUnitText(), "杠");
  EXPECT_EQ(options.FormatWelcomeBanner(),
            "<e=b,c=10715996> 亲朋接踏至\r\n 好友四方来\r\n Tavrin游戏\r\n 玩我身边的游戏\r\n");
}

// A host that has no seat records, a fixed program folder, zero for every random pick and banker
// and an empty area, so voice folders depend only on the dialect and each plate's voice type.
struct PlatesHost : SeatPlatesHost {
  const UserRecord* SeatRecord(int) override { return nullptr; }
  std::string ExeDir() override { return "C:\\game\\"; }
  std::vector<std::string> ListVoiceFolders() override { return {}; }
  int Random(int) override { return 0; }
  int BankerChair() override { return 0; }
  PlateRect DirectionArea(int) override { return PlateRect{}; }
  void RedrawPlate(CSeatPlates&, int) override {}
};

// Each voice folder is the program folder, then "sound\", then the plate's voice type, then the
// dialect number, then "\". With dialect 1, voice type 0 gives "01" and voice type 1 gives "11";
// dialect −2 gives "0-2", sign included.
TEST(VelkaSeatPlates, VoiceFoldersFollowTheDialectReadOnceAndSavedAtEveryChange) {
  PlatesHost host;
  MemoryIni ini;
  ini.values["GAMESET/Dialect"] = "1";
  CVelkaSeatPlates plates(&host, &ini);
  plates.SetChairCount(4);
  // Plates are reached through their direction, not their chair, so the chair is mapped before the
  // voice type is set.
  plates.Plate(plates.DirectionOfChair(2))->voiceType = 1;
  plates.AssignVoiceFolders();
  EXPECT_EQ(plates.Plate(plates.DirectionOfChair(0))->voiceFolder, "C:\\game\\sound\\01\\");
  EXPECT_EQ(plates.Plate(plates.DirectionOfChair(2))->voiceFolder, "C:\\game\\sound\\11\\");
  ini.values["GAMESET/Dialect"] = "3";  // read once only
  EXPECT_EQ(plates.GetDialect(), 1);
  // SetDialect writes the value to the file right away, even a negative one, and reassigns the
  // folders in the same step.
  plates.SetDialect(-2);
  EXPECT_EQ(ini.values["GAMESET/Dialect"], "-2");
  EXPECT_EQ(plates.Plate(plates.DirectionOfChair(0))->voiceFolder, "C:\\game\\sound\\0-2\\");
  // No file: dialect 0.
  MemoryIni empty;
  CVelkaSeatPlates fresh(&host, &empty);
  EXPECT_EQ(fresh.GetDialect(), 0);
}

}  // namespace
