// The Windows paths that tests make for host paths (the artefact and scratch folders take
// the prefix's short drives, and a short path names the same file as its long Z: form), INI
// values read whole, and host programs started under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

namespace {

std::string Backslashed(std::string path) {
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
}

TEST(WindowsPath, ArtefactAndScratchFoldersTakeTheirShortDrives) {
  const std::string artefacts = MJ_ARTEFACTS, scratch = MJ_TEST_TMP_ROOT;
  const struct {
    std::string host, windows;
  } cases[] = {
      {artefacts, "T:\\"},
      {artefacts + "/paths/a.txt", "T:\\paths\\a.txt"},
      {scratch + "/support_process_win_test/b.txt", "S:\\support_process_win_test\\b.txt"},
      {artefacts + "-other/c.txt", "Z:" + artefacts + "-other\\c.txt"},  // a neighbour named alike
      {"/usr/bin/xwd", "Z:\\usr\\bin\\xwd"},
      {"relative/d.txt", "relative\\d.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsPath(c.host), Backslashed(c.windows)) << c.host;
}

TEST(WindowsPath, AShortPathNamesTheSameFileAsItsLongForm) {
  for (const std::string root : {std::string(MJ_ARTEFACTS), std::string(MJ_TEST_TMP_ROOT)}) {
    const std::string host = root + "/support-paths-" + std::to_string(GetCurrentProcessId()) + ".txt";
    const std::string zPath = Backslashed("Z:" + host);
    ASSERT_NE(WindowsPath(host), zPath);
    test_support::WriteFile(WindowsPath(host), "written short");
    EXPECT_EQ(test_support::ReadFile(zPath), "written short") << host;
    DeleteFileA(zPath.c_str());
  }
}

// An INI value comes whole, past the length of a Windows path.
TEST(IniString, ALongValueComesWhole) {
  const std::string ini = WindowsPath(std::string(MJ_TEST_TMP_ROOT) + "/support_process_win_test/long.ini");
  CreateDirectoryA(WindowsPath(std::string(MJ_TEST_TMP_ROOT) + "/support_process_win_test").c_str(), nullptr);
  for (size_t length : {size_t(0), size_t(MAX_PATH - 2), size_t(MAX_PATH - 1), size_t(MAX_PATH), size_t(700)}) {
    const std::string value(length, 'v');
    ASSERT_TRUE(WritePrivateProfileStringA("SYSTEM", "ExePath", value.c_str(), ini.c_str()));
    EXPECT_EQ(IniString(ini, "SYSTEM", "ExePath"), value) << length;
  }
  EXPECT_EQ(IniString(ini, "SYSTEM", "NoSuchKey"), "");
}

// Leaves `h` all over the stack below the caller, where a call's uninitialised fields find it.
__attribute__((noinline)) void SprayStack(HANDLE h) {
  volatile HANDLE spray[16384];
  for (volatile HANDLE& slot : spray) slot = h;
}

// Wine gives no handles for a host program (it leaves what its stack held in the thread's
// field): starting one leaves this process's own handles as they were.
TEST(RunHostProgram, LeavesTheTestsOwnHandlesOpen) {
  for (int run = 0; run < 4; ++run) {
    HANDLE own = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const std::string done = HostScratchPath("host-run");
    SprayStack(own);
    ASSERT_TRUE(
        RunHostProgram("\"" + WindowsPath("/bin/sh") + "\" -c \"touch '" + done + "'\"", {WindowsPath(done)}, 20000));
    DeleteFileA(WindowsPath(done).c_str());
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(own, &flags)) << "a handle of the test's own was closed";
    CloseHandle(own);
  }
}

}  // namespace
