// velka's probe at a practice table whose other chairs the server plays, robot mode off: a
// player's clicks alone play its hand. The test reads where a click reaches from the probe's
// log (MJ_TEST_RECTS) and clicks there: start, the toolbar's music, style, a drag, sort,
// auto-play on and off, then every discard and every claim the deal offers, until the hand
// ends. Each click that sends a request is seen in the server's record before the next one.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "mahjong/mj_messages.h"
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
using test_support::WriteFile;

class ClickTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    install_ = ArtefactPath(("clicks-" + std::to_string(GetTickCount()) + "\\").c_str());
    // The probe under the shipped program's name, with what ships beside it: the same INI
    // file, skin and sounds.
    ASSERT_TRUE(InstallProgramCopy(WindowsPath(Env("MJ_PROGRAM_VELKA")), install_));
    ASSERT_TRUE(CopyFileA(WindowsPath(Env("MJ_PROGRAM_VELKA_PROBE")).c_str(), (install_ + "velka.exe").c_str(), FALSE));
    // Robot mode off; two styles to cycle through.
    WriteFile(install_ + "velka.ini", "[AI]\r\nbn_Robot=0\r\n[SKIN]\r\nStyle0=Classic\r\nStyle1=Ivory\r\n");
    log_ = install_ + "rects.txt";
    SetEnvironmentVariableA("MJ_TEST_RECTS", log_.c_str());
  }

  void TearDown() override {
    SetEnvironmentVariableA("MJ_TEST_RECTS", nullptr);
    if (HWND frame = Frame()) {  // a program left behind by a failed test
      SaveWindowScreenshot(frame, "clicks-left.png");
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
    }
  }

  HWND Frame() const { return FindWindowA("mj.ui.frame", kTitle); }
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
  void Shot(const std::string& name) { SaveWindowScreenshot(frame_, ("clicks-" + name + ".png").c_str()); }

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

  static constexpr const char* kTitle = "clicks-velka";
  std::string install_, log_;
  ChildProcess lobby_;
  HWND frame_ = nullptr, view_ = nullptr;
};

TEST_F(ClickTable, PlaysAHandByClicks) {
  const std::string args = "\"lobby_standin\" game=" + install_ + "velka.exe lobby=" + install_ +
                           "lobby record=" + install_ + "lobby.txt title=" + kTitle +
                           " port=" + Env("MJ_PRACTICE_PORT");
  ASSERT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
  ASSERT_TRUE(WaitUntil([&] { return (frame_ = Frame()) != nullptr; })) << "no frame";
  ShowWindow(frame_, SW_RESTORE);
  MoveWindow(frame_, 0, 0, 1024, 768, TRUE);
  ASSERT_TRUE(WaitUntil([&] { return (view_ = click_test::FindTableView(frame_)) != nullptr; })) << "no table view";

  ASSERT_TRUE(WaitLook([](const TableLook& l) { return l.Find("start") != nullptr; }, 30000)) << "no start button";
  Shot("entered");
  ASSERT_TRUE(ClickNamed("start"));
  ASSERT_TRUE(WaitUntil([&] { return Record().find("table: hand 1 seed") != std::string::npos; }, 30000))
      << "the click on start began no hand";

  // Until the hand's result: a claim the scene offers is taken (win before kong before pung
  // before chow), a hand that must discard throws its rightmost tile (a flower is laid out).
  std::map<std::string, int> clicked;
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
      ASSERT_TRUE(ClickNamed(claim));
      ++clicked[claim];
      EXPECT_TRUE(WaitUntil([&] { return ClaimRequests() > before; }, 10000))
          << "the click on " << claim << " sent nothing";
      // The offer goes (the request was answered) or the scene asks for the tiles.
      WaitLook([&](const TableLook& l) { return !l.Find(claim) || l.sub != 0 || l.Faces() != seen; });
      continue;
    }
    if (look.sub == 3 && tiles.size() >= 2) {  // the chow's two tiles: the offered ones only take clicks
      Click(view_, *tiles[0]);
      WaitLook(
          [&](const TableLook& l) {
            return l.Tiles().size() != tiles.size() || l.sub != 3 || l.Faces() != look.Faces();
          },
          2000);
      continue;
    }
    if (look.point == 6 && look.sub == 0 && tiles.size() % 3 == 2) {
      if (!toolbarDone) {
        toolbarDone = true;
        Shot("own-turn");
        PlayWithTheToolbar();
        if (HasFatalFailure()) return;
        continue;
      }
      const size_t discards = Requests(GM_DISCARD), flowers = Requests(GM_FLOWER);
      Click(view_, *tiles.back());
      ++clicked["discard"];
      EXPECT_TRUE(WaitUntil([&] { return Requests(GM_DISCARD) > discards || Requests(GM_FLOWER) > flowers; }, 10000))
          << "the click on " << tiles.back()->name << " sent nothing";
      WaitLook([&](const TableLook& l) { return l.Tiles().size() != tiles.size(); }, 5000);
      continue;
    }
    Sleep(100);
  }
  Shot("end");
  ASSERT_GT(CountOf(Record(), " digest "), 0u) << "the hand did not end in time";
  EXPECT_TRUE(toolbarDone) << "no own turn came";
  EXPECT_GT(clicked["discard"], 0);
  std::ostringstream summary;
  for (const auto& [name, times] : clicked) summary << name << " " << times << "; ";
  std::printf("clicked: %s\n", summary.str().c_str());

  PostMessageA(frame_, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0) << "the program did not end cleanly";
}

}  // namespace
