// A probe program at a practice table whose other chairs the server plays, robot mode off: a
// player's clicks alone play its hand. The test reads where a click reaches from the probe's
// log (MJ_TEST_RECTS) and clicks there: start, the toolbar's music, style, a drag, sort,
// auto-play on and off, then every discard and every claim the deal offers, until the hand
// ends. Each click that sends a request is seen in the server's record before the next one.
// At velka's first own turn the server sends notifications with bad payloads, which the
// program logs and drops; the hand plays on.
// Two tables: velka on a shuffled deal, and dorna on a deck file that offers a chow of two
// choices and then a self-drawn win (tests/programs/decks/chow_then_win.ini).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "framework/game_protocol.h"
#include "mahjong/protocol/mj_messages.h"
#include "tests/programs/click_driver.h"
#include "tests/support/practice_control.h"
#include "tests/support/program_folder.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

namespace {

using click_test::Click;
using click_test::ReadLook;
using click_test::TableLook;
using test_support::CountOf;
using test_support::Env;
using test_support::ReadFile;
using test_support::ServerCommand;
using test_support::WriteFile;

// The card id a tile's rectangle names ("tile<place>/<card>"): the three suits hold 36 ids
// each (four copies of nine ranks), the honours follow.
constexpr int kFirstHonour = 108;
int CardOf(const ClickRect& tile) { return std::atoi(tile.name.c_str() + tile.name.find('/') + 1); }

class ClickTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override { ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh"; }

  // The probe under the shipped program's name, with what ships beside it: the same INI
  // file, skin and sounds; its engine frames go to "clicks-<program>-frames".
  void Install(const std::string& program) {
    program_ = program;
    std::string upper = program;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    install_ = ArtefactPath(("clicks-" + program + "-" + std::to_string(GetTickCount()) + "\\").c_str());
    ASSERT_TRUE(InstallProgramCopy(WindowsPath(Env(("MJ_PROGRAM_" + upper).c_str())), install_));
    ASSERT_TRUE(CopyFileA(WindowsPath(Env(("MJ_PROGRAM_" + upper + "_PROBE").c_str())).c_str(),
                          (install_ + program + ".exe").c_str(), FALSE));
    // Robot mode off; two styles to cycle through.
    WriteFile(install_ + program + ".ini", "[AI]\r\nbn_Robot=0\r\n[SKIN]\r\nStyle0=Classic\r\nStyle1=Ivory\r\n");
    log_ = install_ + "rects.txt";
    frames_ = ArtefactPath(("clicks-" + program + "-frames\\").c_str());
    CreateDirectoryA(frames_.c_str(), nullptr);
    DeleteFileA((frames_ + "settlement.png").c_str());
    SetEnvironmentVariableA("MJ_TEST_RECTS", log_.c_str());
    SetEnvironmentVariableA("MJ_TEST_FRAMES", frames_.c_str());
  }

  void TearDown() override {
    SetEnvironmentVariableA("MJ_TEST_RECTS", nullptr);
    SetEnvironmentVariableA("MJ_TEST_FRAMES", nullptr);
    if (HWND frame = Frame()) {  // a program left behind by a failed test
      SaveWindowScreenshot(frame, "clicks-left.png");
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
    }
  }

  HWND Frame() const { return FindWindowA("mj.ui.frame", Title().c_str()); }
  std::string Record() const { return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))); }
  // The client's requests of one code in the server's record.
  size_t Requests(int code) const { return CountOf(Record(), " code=" + std::to_string(code) + " "); }
  // The client's claim, meld and win requests.
  size_t ClaimRequests() const {
    size_t n = 0;
    for (int code : {GM_CLAIM_PUNG, GM_CLAIM_KONG, GM_CLAIM_CHOW, GM_PUNG, GM_CHOW, GM_EXPOSED_KONG, GM_CONCEALED_KONG,
                     GM_ADDED_KONG, GM_WIN})
      n += Requests(code);
    return n;
  }
  TableLook Look() const { return ReadLook(log_); }
  template <typename Fn>
  bool WaitLook(Fn condition, DWORD ms = 10000) {
    return WaitUntil([&] { return condition(Look()); }, ms);
  }
  // Clicks the named rectangle of the newest look; false when it is not there.
  bool ClickNamed(const std::string& name) {
    const TableLook look = Look();
    const ClickRect* r = look.Find(name);
    if (r) Click(view_, *r);
    return r != nullptr;
  }
  void Shot(const std::string& name) {
    SaveWindowScreenshot(frame_, ("clicks-" + program_ + "-" + name + ".png").c_str());
  }

  // The toolbar's buttons, a drag and the sort, each seen in the scene's state or hand.
  void PlayWithTheToolbar() {
    const TableLook before = Look();
    ASSERT_TRUE(ClickNamed("music"));
    EXPECT_TRUE(WaitLook([&](const TableLook& l) { return l.music == !before.music; })) << "music not toggled";
    ASSERT_TRUE(ClickNamed("style"));
    EXPECT_TRUE(WaitLook([&](const TableLook& l) { return l.style != before.style && l.style >= 0; }))
        << "style not changed";
    Shot("style");

    // A tile of the hand (place 0 is the drawn tile's) dragged onto another's place; sort
    // orders the hand, and after another drag it orders it the same again.
    auto dragATile = [&] {
      const TableLook look = Look();
      const auto tiles = look.Tiles();
      ASSERT_GE(tiles.size(), 6u);
      const std::string name = tiles[1]->name;
      click_test::RightDrag(view_, *tiles[1], *tiles[5], [&](int x) {
        WaitLook([&](const TableLook& l) { return l.Find(name) && std::abs(l.Find(name)->CentreX() - x) <= 6; }, 2000);
      });
      EXPECT_TRUE(WaitLook([&](const TableLook& l) {
        return l.Tiles().size() == tiles.size() && l.Faces() != look.Faces();
      })) << "the drag moved nothing: "
          << look.Faces();
    };
    auto sortHand = [&] {
      const std::string before = Look().Faces();
      ASSERT_TRUE(ClickNamed("sort"));
      EXPECT_TRUE(WaitLook([&](const TableLook& l) { return l.Faces() != before; }))
          << "sort changed nothing: " << before;
    };
    dragATile();
    Shot("dragged");
    sortHand();
    const std::string sorted = Look().Faces();
    dragATile();
    sortHand();
    EXPECT_EQ(Look().Faces(), sorted);
    Shot("sorted");

    ASSERT_TRUE(ClickNamed("autoplay"));
    EXPECT_TRUE(WaitLook([](const TableLook& l) { return l.autoPlay > 2; })) << "auto-play not on";
    Shot("autoplay");
    ASSERT_TRUE(ClickNamed("autoplay"));  // any left click ends auto-play
    EXPECT_TRUE(WaitLook([](const TableLook& l) { return l.autoPlay == 0; })) << "auto-play not off";
  }

  // The chow's two tiles among those the scene offers (the others are locked and listed not):
  // the first two of one suit whose ranks lie one or two apart, each clicked once; the scene
  // sends the chow when the second is raised.
  void ChooseChow(const TableLook& look) {
    const auto tiles = look.Tiles();
    for (size_t i = 0; i < tiles.size(); ++i)
      for (size_t k = i + 1; k < tiles.size(); ++k) {
        const int a = CardOf(*tiles[i]), b = CardOf(*tiles[k]);
        if (a >= kFirstHonour || b >= kFirstHonour || a / 36 != b / 36 || a % 9 == b % 9 || std::abs(a % 9 - b % 9) > 2)
          continue;
        const std::string first = tiles[i]->name;
        const int top = tiles[i]->top;
        Click(view_, *tiles[i]);
        EXPECT_TRUE(WaitLook([&](const TableLook& l) { return !l.Find(first) || l.Find(first)->top != top; }, 5000))
            << "the click on " << first << " raised nothing";
        Shot("chow-choice");  // the offered tiles, one of them raised
        const size_t chows = Requests(GM_CHOW);
        ASSERT_TRUE(ClickNamed(tiles[k]->name));
        EXPECT_TRUE(WaitUntil([&] { return Requests(GM_CHOW) > chows; }, 10000)) << "the chow was not sent";
        WaitLook([](const TableLook& l) { return l.sub != 3; });
        return;
      }
    ADD_FAILURE() << "no chow among the offered tiles " << look.Faces();
  }

  // The lobby stand-in starts the program at the chair; clicks play until the hand's result,
  // then the settlement panel is looked at and the program closed; the toolbar is played with
  // at the first own turn when `toolbar`. Returns what was clicked
  // how often ("discard", and the claims).
  std::map<std::string, int> PlayAHand(int chair, bool honoursFirst, bool badNotices = false, bool toolbar = true) {
    std::map<std::string, int> clicked;
    const std::string args = "\"lobby_standin\" game=" + install_ + program_ + ".exe lobby=" + install_ +
                             "lobby record=" + install_ + "lobby.txt title=" + Title() +
                             " port=" + Env("MJ_PRACTICE_PORT") + " chair=" + std::to_string(chair);
    EXPECT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
    EXPECT_TRUE(WaitUntil([&] { return (frame_ = Frame()) != nullptr; })) << "no frame";
    if (!frame_) return clicked;
    ShowWindow(frame_, SW_RESTORE);
    MoveWindow(frame_, 0, 0, 1024, 768, TRUE);
    EXPECT_TRUE(WaitUntil([&] { return (view_ = click_test::FindTableView(frame_)) != nullptr; })) << "no table view";

    EXPECT_TRUE(WaitLook([](const TableLook& l) { return l.Find("start") != nullptr; }, 30000)) << "no start button";
    Shot("entered");
    if (!ClickNamed("start")) return clicked;
    EXPECT_TRUE(WaitUntil([&] { return Record().find("table: hand 1 seed") != std::string::npos; }, 30000))
        << "the click on start began no hand";

    // Until the hand's result: a claim the scene offers is taken (win before kong before pung
    // before chow), a hand that must discard throws its rightmost tile (a flower is laid out),
    // or its rightmost honour when `honoursFirst`.
    bool toolbarDone = false;
    const DWORD deadline = GetTickCount() + 150000;
    while (CountOf(Record(), " digest ") == 0 && GetTickCount() < deadline) {
      const TableLook look = Look();
      if (!look.valid) {
        Sleep(100);
        continue;
      }
      const char* claim = nullptr;
      for (const char* name : {"win", "kong", "pung", "chow"})
        if (!claim && look.Find(name)) claim = name;
      const auto tiles = look.Tiles();
      if (claim && look.sub == 0) {
        const std::string seen = look.Faces();
        const size_t before = ClaimRequests();
        Shot(std::string("offer-") + claim);
        if (!ClickNamed(claim)) continue;
        ++clicked[claim];
        EXPECT_TRUE(WaitUntil([&] { return ClaimRequests() > before; }, 10000))
            << "the click on " << claim << " sent nothing";
        // The offer goes (the request was answered) or the scene asks for the tiles.
        WaitLook([&](const TableLook& l) { return !l.Find(claim) || l.sub != 0 || l.Faces() != seen; });
        continue;
      }
      if (look.sub == 3) {
        ChooseChow(look);
        if (HasFatalFailure()) return clicked;
        continue;
      }
      if (look.point == 6 && look.sub == 0 && tiles.size() % 3 == 2) {
        if (!toolbarDone) {
          toolbarDone = true;
          Shot("own-turn");
          if (badNotices) SendBadNotices(chair);
          if (HasFatalFailure()) return clicked;
          if (toolbar) PlayWithTheToolbar();
          if (HasFatalFailure()) return clicked;
          continue;
        }
        const ClickRect* tile = tiles.back();
        for (const ClickRect* t : tiles)
          if (honoursFirst && CardOf(*t) >= kFirstHonour) tile = t;
        const size_t discards = Requests(GM_DISCARD), flowers = Requests(GM_FLOWER);
        Click(view_, *tile);
        ++clicked["discard"];
        EXPECT_TRUE(WaitUntil([&] { return Requests(GM_DISCARD) > discards || Requests(GM_FLOWER) > flowers; }, 10000))
            << "the click on " << tile->name << " sent nothing";
        WaitLook([&](const TableLook& l) { return l.Tiles().size() != tiles.size(); }, 5000);
        continue;
      }
      Sleep(100);
    }
    Shot("end");
    EXPECT_GT(CountOf(Record(), " digest "), 0u) << "the hand did not end in time";
    EXPECT_TRUE(toolbarDone) << "no own turn came";
    // The settlement panel, shown a while after the result (the probe saves its frame then).
    EXPECT_TRUE(WaitUntil(
        [&] { return GetFileAttributesA((frames_ + "settlement.png").c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000))
        << "no settlement shown";
    Shot("settlement");
    std::ostringstream summary;
    for (const auto& [name, times] : clicked) summary << name << " " << times << "; ";
    std::printf("clicked: %s\n", summary.str().c_str());

    PostMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_EQ(lobby_.Wait(20000), 0) << "the program did not end cleanly";
    return clicked;
  }

  std::string Title() const { return "clicks-" + program_; }

  std::string ProgramLog() const { return ReadGameLog(install_); }

  // Notifications whose payloads break their rules, sent to the player's chair between two
  // moves: each is logged as dropped and changes nothing the hand shows.
  void SendBadNotices(int chair) {
    auto hex = [](std::initializer_list<int32_t> words, size_t bytes) {
      std::string text;
      char pair[3];
      for (int32_t w : words)
        for (int b = 0; b < 4; ++b)
          std::snprintf(pair, sizeof pair, "%02x", (static_cast<uint32_t>(w) >> (8 * b)) & 255u), text += pair;
      text.resize(2 * bytes, '0');
      return text;
    };
    const struct {
      int code;
      std::string payload;
      const char* fault;
    } cases[] = {
        {GM_TILE_DRAWN, hex({chair, 5}, 8), "too short"},
        {GM_TILE_DRAWN, hex({7, 5, 60}, 12), "bad chair"},
        {GM_TILE_DRAWN, hex({chair, 500, 60}, 12), "bad tile"},
        {GM_TILE_DRAWN, hex({chair, 5, 9999}, 12), "bad wall position"},
        {GM_TILE_DISCARDED, hex({1002, -1}, sizeof(TileDiscardedNotice)), "bad chair"},
        {GM_HAND_TILES, hex({1002, chair, kMaxHandTiles + 1}, 12), "bad count"},
        {GM_KONG_CLAIMED, hex({chair, chair, 5, 3}, sizeof(KongClaimedNotice)), "bad kind"},
        {GM_GAME_RESULT, hex({1}, 4), "too short"},
    };
    const std::string faces = Look().Faces();
    for (const auto& c : cases) {
      const std::string line = "notification " + std::to_string(c.code) +
                               " dropped: " + std::to_string(c.payload.size() / 2) + " bytes, " + c.fault;
      const size_t before = CountOf(ProgramLog(), line);
      ASSERT_EQ(ServerCommand("notify-chair " + std::to_string(chair) + " " + std::to_string(c.code) + " " + c.payload),
                "ok");
      EXPECT_TRUE(WaitUntil([&] { return CountOf(ProgramLog(), line) > before; }, 10000)) << "not logged: " << line;
    }
    EXPECT_EQ(Look().Faces(), faces) << "a dropped notification changed the hand";
    EXPECT_NE(Frame(), nullptr);
  }

  std::string program_, install_, log_, frames_;
  ChildProcess lobby_;
  HWND frame_ = nullptr, view_ = nullptr;
};

TEST_F(ClickTable, PlaysAHandByClicks) {
  Install("velka");
  if (HasFatalFailure()) return;
  const auto clicked = PlayAHand(1, false, true);
  EXPECT_GT(clicked.count("discard") ? clicked.at("discard") : 0, 0);
}

// The deck's hand: two honours thrown, the chow of chair 1's 4s chosen by its tiles, then the
// win on the own draw; the server's record shows each request and the win.
TEST_F(ClickTable, ChowsAndWinsByClicks) {
  Install("dorna");
  if (HasFatalFailure()) return;
  // No toolbar play here: the deck's order holds only while the player moves in time.
  auto clicked = PlayAHand(0, true, false, false);
  EXPECT_EQ(clicked["discard"], 2);
  EXPECT_EQ(clicked["chow"], 1);
  EXPECT_EQ(clicked["win"], 1);
  EXPECT_EQ(Requests(GM_CLAIM_CHOW), 1u);
  EXPECT_EQ(Requests(GM_CHOW), 1u);
  EXPECT_EQ(Requests(GM_WIN), 1u);
  const std::string record = Record();
  EXPECT_NE(record.find("chair 0 wins"), std::string::npos) << record;
}

}  // namespace
