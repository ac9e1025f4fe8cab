// Both programs carry the framework's dialogs and menus and the 25 placeholder sounds.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/resource.h"
#include "tests/support/win_process.h"

namespace {

// The parameter names an environment variable holding a program's path, and a missing variable
// stops the test there.
class ProgramResources : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* path = std::getenv(GetParam());
    ASSERT_NE(path, nullptr) << GetParam();
    // Loading as a data file maps the program only to read its resources, without running its
    // code.
    module_ = LoadLibraryExA(WindowsPath(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << path;
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // The resource's bytes, or null.
  const char* Find(int id, LPCSTR type, DWORD* size) {
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (!found) return nullptr;
    *size = SizeofResource(module_, found);
    return static_cast<const char*>(LockResource(LoadResource(module_, found)));
  }
  HMODULE module_ = nullptr;
};

TEST_P(ProgramResources, HoldTheFrameworkDialogsAndMenus) {
  DWORD size = 0;
  EXPECT_NE(Find(IDD_WAIT_BAR, RT_DIALOG, &size), nullptr);
  EXPECT_NE(Find(IDD_TIMED_MSG, RT_DIALOG, &size), nullptr);
  EXPECT_NE(Find(IDR_SKIN_MENU, RT_MENU, &size), nullptr);
}

TEST_P(ProgramResources, HoldTwentyFiveWaveSounds) {
  int count = 0;
  // Sound ids 29000-29015 (16) and 29100-29108 (9) must exist, making 25; every id between them
  // must be absent.
  for (int id = 29000; id <= 29108; ++id) {
    DWORD size = 0;
    const char* wave = Find(id, "SOUND", &size);
    bool expected = id <= 29015 || id >= 29100;
    EXPECT_EQ(wave != nullptr, expected) << id;
    if (!wave) continue;
    ++count;
    // A canonical WAV header is 44 bytes. The file must be at least that long before RIFF at
    // offset 0 and WAVE at offset 8 are checked.
    ASSERT_GT(size, 44u);
    EXPECT_EQ(std::memcmp(wave, "RIFF", 4), 0) << id;
    EXPECT_EQ(std::memcmp(wave + 8, "WAVE", 4), 0) << id;
  }
  EXPECT_EQ(count, 25);
}

// Each suite runs once per program, with the environment variable name as its parameter.
INSTANTIATE_TEST_SUITE_P(Both, ProgramResources, ::testing::Values("MJ_PROGRAM_VELKA", "MJ_PROGRAM_DORNA"));

}  // namespace
