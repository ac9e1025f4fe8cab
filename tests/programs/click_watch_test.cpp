// A watcher played by clicks: velka's probe watches chair 0, whose player is a probe in robot
// mode; the server plays the other chairs. The watcher's table, as its MJ_TEST_RECTS log names
// it, shows the watched hand's backs only and never a claim button. Its
// watch button, clicked until the server has two requests, asks twice; the player allows one
// through its request pop-up (the faces shown) and refuses the other (the faces hidden again,
// with sound 29102 in the MJ_TEST_SOUNDS log). The watcher's engine frames (the programs'
// windows overlap) go to "click-watch-frames": dealt (backs), watch (faces), refused.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_records.h"
#include "tests/programs/click_driver.h"
#include "tests/support/practice_control.h"
#include "tests/support/program_folder.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/watch_request_popup.h"
#include "tests/support/win_process.h"

namespace {

using click_test::Click;
using click_test::ReadLook;
using click_test::TableLook;
using test_support::AnswerWatchRequest;
using test_support::CountOf;
using test_support::Env;
using test_support::kWatchAgreeLink;
using test_support::kWatchRefuseLink;
using test_support::ReadFile;
using test_support::WatchRequestPopups;
using test_support::WriteFile;

constexpr int kWatcherUser = 1020, kPlayerUser = 1011;

// What the hand of the look shows: -1 no tiles, 0 backs only, 1 faces only, 2 a mix.
int HandShows(const TableLook& look) {
  int backs = 0, faces = 0;
  for (const ClickRect* t : look.Tiles())
    ++(std::atoi(t->name.c_str() + t->name.find('/') + 1) == kHiddenFace ? backs : faces);
  if (backs + faces == 0) return -1;
  return faces == 0 ? 0 : backs == 0 ? 1 : 2;
}

class ClickWatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override { ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh"; }

  void TearDown() override {
    SetEnvironmentVariableA("MJ_TEST_RECTS", nullptr);
    SetEnvironmentVariableA("MJ_TEST_FRAMES", nullptr);
    SetEnvironmentVariableA("MJ_TEST_SOUNDS", nullptr);
    // Neither waits for the hand's end: both programs go with the test.
    for (const char* title : {"click-watch-player", "click-watch-watcher"})
      if (HWND frame = FindWindowA("mj.ui.frame", title)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(frame, &pid);
        if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
      }
  }

  // velka's probe in a copy of its own, started at chair 0 by a lobby stand-in.
  HWND Start(ChildProcess& lobby, const std::string& role, bool watcher) {
    const std::string folder =
        ArtefactPath(("click-watch-" + role + "-" + std::to_string(GetTickCount()) + "\\").c_str());
    EXPECT_TRUE(InstallProgramCopy(WindowsPath(Env("MJ_PROBE_VELKA")), folder));
    WriteFile(folder + "velka.ini", watcher ? "[AI]\r\nbn_Robot=0\r\n" : "[AI]\r\nbn_Robot=1\r\n");
    const std::string title = "click-watch-" + role;
    std::ostringstream args;
    args << "\"lobby_standin\" game=" << folder << "velka_probe.exe lobby=" << folder << "lobby record=" << folder
         << "lobby.txt title=" << title << " port=" << Env("MJ_PRACTICE_PORT")
         << " user=" << (watcher ? kWatcherUser : kPlayerUser) << " chair=0"
         << (watcher ? " lookon=1" : " watcher=" + std::to_string(kWatcherUser));
    EXPECT_TRUE(lobby.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args.str()));
    HWND frame = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (frame = FindWindowA("mj.ui.frame", title.c_str())) != nullptr; }, 60000))
        << role << ": no frame";
    return frame;
  }

  std::string Record() const { return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))); }
  template <typename Fn>
  bool WaitLook(Fn condition, DWORD ms = 20000) {
    return WaitUntil([&] { return condition(ReadLook(rects_)); }, ms);
  }
  bool Answered(int allow) {
    const std::string line =
        "watch answer chair 0 asker " + std::to_string(kWatcherUser) + " allow " + std::to_string(allow);
    return WaitUntil([&] { return Record().find(line) != std::string::npos; });
  }

  std::string rects_;
  ChildProcess watcherLobby_, playerLobby_;
};

TEST_F(ClickWatch, BacksOnlyThenConsentShowsTheFacesAndRefusalHidesThem) {
  rects_ = ArtefactPath("click-watch-rects.txt");
  const std::string sounds = ArtefactPath("click-watch-sounds.txt"), frames = ArtefactPath("click-watch-frames\\");
  DeleteFileA(rects_.c_str());
  DeleteFileA(sounds.c_str());
  CreateDirectoryA(frames.c_str(), nullptr);
  for (const char* frame : {"dealt.png", "watch.png", "refused.png"}) DeleteFileA((frames + frame).c_str());
  SetEnvironmentVariableA("MJ_TEST_RECTS", rects_.c_str());
  SetEnvironmentVariableA("MJ_TEST_FRAMES", frames.c_str());
  SetEnvironmentVariableA("MJ_TEST_SOUNDS", sounds.c_str());
  const auto framed = [&](const char* name) {
    return WaitUntil([&] { return GetFileAttributesA((frames + name).c_str()) != INVALID_FILE_ATTRIBUTES; });
  };
  HWND watcher = Start(watcherLobby_, "watcher", true);
  SetEnvironmentVariableA("MJ_TEST_RECTS", nullptr);
  SetEnvironmentVariableA("MJ_TEST_FRAMES", nullptr);
  SetEnvironmentVariableA("MJ_TEST_SOUNDS", nullptr);
  HWND player = Start(playerLobby_, "player", false);
  ASSERT_FALSE(HasFailure());
  HWND view = click_test::FindTableView(watcher);
  ASSERT_NE(view, nullptr);

  ASSERT_TRUE(WaitLook([](const TableLook& l) { return HandShows(l) >= 0 && l.Find("watch"); }, 90000))
      << "the watcher shows no hand to ask for";
  EXPECT_EQ(HandShows(ReadLook(rects_)), 0) << "the watcher sees faces unasked";

  // The button greys out for a while after a request: the player clicks again until the
  // server has both.
  const std::string ask = " code=" + std::to_string(GM_ASK_WATCH_CARDS) + " ";
  for (size_t asked = 1; asked <= 2; ++asked)
    EXPECT_TRUE(WaitUntil(
        [&] {
          if (const ClickRect* button = ReadLook(rects_).Find("watch")) Click(view, *button);
          return WaitUntil([&] { return CountOf(Record(), ask) >= asked; }, 2000);
        },
        40000))
        << "request " << asked << " not sent";
  DWORD playerId = 0;
  GetWindowThreadProcessId(player, &playerId);
  std::vector<HWND> popups;
  ASSERT_TRUE(WaitUntil([&] { return (popups = WatchRequestPopups(playerId)).size() >= 2; }))
      << "the player shows " << popups.size() << " of 2 requests";

  AnswerWatchRequest(popups[0], kWatchAgreeLink);
  EXPECT_TRUE(Answered(1)) << "no consent sent";
  EXPECT_TRUE(WaitLook([](const TableLook& l) { return HandShows(l) == 1; })) << "consent shows no faces";
  EXPECT_TRUE(framed("watch.png"));

  AnswerWatchRequest(popups[1], kWatchRefuseLink);
  EXPECT_TRUE(Answered(0)) << "no refusal sent";
  EXPECT_TRUE(WaitLook([](const TableLook& l) { return HandShows(l) == 0; })) << "the refusal leaves the faces";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(sounds).find(" 29102 5") != std::string::npos; }))
      << "the refusal played no 29102";
  EXPECT_TRUE(framed("refused.png"));

  // No look the watcher logged, from table entry on, held a claim button.
  std::istringstream looks(ReadFile(rects_));
  int looked = 0;
  for (std::string line; std::getline(looks, line);) {
    if (line.rfind("rects ", 0) != 0) continue;
    ++looked;
    for (const char* claim : {" pung=", " chow=", " kong=", " win=", " pass="})
      EXPECT_EQ(line.find(claim), std::string::npos) << "the watcher was offered " << claim << ": " << line;
  }
  EXPECT_GT(looked, 1);
}

}  // namespace
