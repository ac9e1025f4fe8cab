// Both programs, started without the lobby's command line, ask whether to start the
// lobby: No ends the program, Yes starts the program "lqmt.ini" names, then ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"

namespace {

using test_support::ReadFile;

// Returns the variable as a Windows path, or an empty string when it is unset, which SetUp turns
// into a failed assertion.
std::string EnvPath(const char* name) {
  const char* v = std::getenv(name);
  return v ? WindowsPath(v) : std::string();
}

std::string LqmtIniPath() {
  char dir[MAX_PATH] = {0};
  GetSystemDirectoryA(dir, MAX_PATH);
  return std::string(dir) + "\\lqmt.ini";
}

// `name` is the caption the box must show and prefixes the artefact names; `env` names the
// variable holding that program's executable.
struct Program {
  const char* name;
  const char* env;
};

class LobbyPrompt : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    exe_ = EnvPath(GetParam().env);
    ASSERT_FALSE(exe_.empty()) << GetParam().env << " is not set";
    lobbyLog_ = ArtefactPath((std::string(GetParam().name) + "-lobby.log").c_str());
    // Removed first, so that a log found later can only come from a lobby started during this
    // case.
    DeleteFileA(lobbyLog_.c_str());
    SetEnvironmentVariableA("MJ_LOBBY_LOG", lobbyLog_.c_str());
    WritePrivateProfileStringA("SYSTEM", "ExePath", EnvPath("MJ_LOBBY_STANDIN").c_str(), LqmtIniPath().c_str());
  }

  // Starts the program with no lobby fields and returns its question box.
  HWND StartAndFindBox(const char* commandLine) {
    EXPECT_TRUE(child_.Start(exe_, commandLine));
    // Waits up to 20 s for a dialog-class window of the child; null when none shows.
    return WaitForWindow(child_.id, "#32770", 20000);
  }

  std::string exe_, lobbyLog_;
  ChildProcess child_;
};

TEST_P(LobbyPrompt, NoEndsTheProgramWithoutTheLobby) {
  HWND box = StartAndFindBox("\"C:\\Games\\program.exe\"");
  ASSERT_NE(box, nullptr);
  // The message box keeps its question in the control with id 0xFFFF.
  EXPECT_EQ(DialogItemText(box, 0xFFFF), "该程序必须从游戏大厅中启动,是否启动游戏大厅？");
  char caption[64] = {0};
  GetWindowTextA(box, caption, sizeof caption);
  EXPECT_STREQ(caption, GetParam().name);
  EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
  EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
  Sleep(300);  // let the box paint before the screenshot
  EXPECT_TRUE(SaveWindowScreenshot(box, (std::string(GetParam().name) + "-lobby-question.png").c_str()));
  SendMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
  EXPECT_EQ(child_.Wait(20000), 0);
  // A short pause after the exit, so that a lobby started late has had time to write its log.
  Sleep(200);
  EXPECT_EQ(GetFileAttributesA(lobbyLog_.c_str()), INVALID_FILE_ATTRIBUTES) << "the lobby was started";
}

TEST_P(LobbyPrompt, YesStartsTheLobbyNamedInLqmtIni) {
  HWND box = StartAndFindBox("\"1|host|2|3|4|5|6|7\"");  // eight fields are not enough
  ASSERT_NE(box, nullptr);
  SendMessageA(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
  EXPECT_EQ(child_.Wait(20000), 0);
  std::string log;
  for (int i = 0; i < 200 && log.empty(); ++i, Sleep(50)) log = ReadFile(lobbyLog_);
  EXPECT_EQ(log.rfind("started [", 0), 0u) << log;
}

// Each case's name ends in the program's name, e.g.
// "Programs/LobbyPrompt.NoEndsTheProgramWithoutTheLobby/velka".
INSTANTIATE_TEST_SUITE_P(Programs, LobbyPrompt,
                         ::testing::Values(Program{"velka", "MJ_PROGRAM_VELKA"}, Program{"dorna", "MJ_PROGRAM_DORNA"}),
                         [](const ::testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });

}  // namespace
