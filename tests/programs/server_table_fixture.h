// The base of the tests that play at a table the practice server holds (run through
// with_practice_server.sh): Winsock for the server's control port, the server's table and
// record, program copies in folders of their own started by the lobby stand-in, and every
// program such a test started and left behind on failing ended, its frame pictured first.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/practice_control.h"
#include "tests/support/program_folder.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

class ServerTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void TearDown() override {
    for (const std::string& title : titles_) {
      HWND frame = Frame(title);
      if (!frame) continue;
      SaveWindowScreenshot(frame, (title + "-left.png").c_str());
      EndWindowProcess(frame);
    }
  }

  // The server's table: its variant, hand count and program; the test fails when it plays none.
  void ReadTable() { ASSERT_EQ(test_support::ReadServerTable(&table_), ""); }

  // A copy of the program the variable names, with what ships beside it, in `folder` (a
  // Windows path ending in a backslash): the program writes its INI file, logs and temp files
  // beside itself.
  static void InstallProgram(const char* variable, const std::string& folder) {
    ASSERT_TRUE(InstallProgramCopy(WindowsPath(test_support::Env(variable)), folder)) << variable;
  }

  // Starts the program `exe` through a lobby stand-in of its own at the server's port: the
  // stand-in keeps its files in "<folder>lobby" and records what the program tells the lobby
  // in `record`, the frame is titled `title`; `more` adds the stand-in's further words.
  bool StartThroughLobby(ChildProcess& lobby, const std::string& exe, const std::string& folder,
                         const std::string& record, const std::string& title, const std::string& more = "") {
    titles_.push_back(title);
    const std::string args = "\"lobby_standin\" game=" + exe + " lobby=" + folder + "lobby record=" + record +
                             " title=" + title + " port=" + test_support::Env("MJ_PRACTICE_PORT") + more;
    return lobby.Start(WindowsPath(test_support::Env("MJ_LOBBY_STANDIN")), args);
  }

  static HWND Frame(const std::string& title) { return FindWindowA("mj.ui.frame", title.c_str()); }
  static std::string ServerRecord() {
    return test_support::ReadFile(WindowsPath(test_support::Env("MJ_PRACTICE_RECORD")));
  }

  test_support::ServerTable table_;

 private:
  std::vector<std::string> titles_;  // of the programs started, for the tear-down
};
