// The real binding against the stand-in bass.dll of each interface: the calls the library
// receives, and the Windows functions when it does not start.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sound/sound_player.h"
#include "engine/sound/win_bass_platform.h"
#include "engine/sound/windows_sound_system.h"
#include "tests/engine/host_window.h"
#include "tests/engine/sound/sound_rig.h"
#include "tests/support/win_process.h"

using Lines = std::vector<std::string>;

namespace {

// Gives the Windows test the same resource-sound flags the player passes.
unsigned SoundPlayerFlags() { return engine::SoundPlayer::kResourceSoundFlags; }

// MJ_BASS_STUBS is the build folder holding the two stub builds, in bass_new and bass_old. The
// result ends in a backslash.
std::string StubFolder(const char* kind) { return WindowsPath(std::string(MJ_BASS_STUBS) + "/bass_" + kind) + "\\"; }

class BassStub : public ::testing::Test, protected SoundRig {
 protected:
  // The log lives beside the stubs. Its path is handed to the stub DLL through MJ_BASS_STUB_LOG.
  std::string logPath = WindowsPath(std::string(MJ_BASS_STUBS) + "/bass_calls.log");
  HWND window = nullptr;

  // Clears the failure switch, since a nullptr value deletes the variable. Deletes the previous
  // log so StubCalls sees only this test's calls. Makes a real window so Init logs "window". The
  // AddRef pairs with the Release each test makes, which is what logs BASS_Stop and BASS_Free.
  void SetUp() override {
    SetEnvironmentVariableA("MJ_BASS_STUB_LOG", logPath.c_str());
    SetEnvironmentVariableA("MJ_BASS_STUB_FAIL_START", nullptr);
    DeleteFileA(logPath.c_str());
    window = engine_test::CreateClientWindow("BassStubMain", DefWindowProcA, "main", 100, 100);
    manager.AddRef();
  }
  // The window is destroyed even when an assertion ends the test early.
  void TearDown() override { DestroyWindow(window); }
  // A log that was never written opens as an empty stream, giving no lines.
  Lines StubCalls() {
    Lines lines;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// The stub numbers the file sample 1 and the resource sample 2, giving channels 201 and 202. The
// resource comes from the test program's own resources and is logged as a 60-byte memory load.
TEST_F(BassStub, NewInterfacePlaysThroughChannels) {
  engine::WinBassPlatform platform(StubFolder("new"));
  platform.SetMainWindow(window);
  manager.SetBassPlatform(&platform);
  ASSERT_EQ(player.EnableBass(), 1);
  player.PlayFile("C:\\s\\ding.wav");
  player.PlayFile("C:\\s\\ding.wav");
  player.PlayResourceSound(29011, "sound");
  manager.Release();
  EXPECT_EQ(StubCalls(),
            (Lines{"BASS_Init -1 44100 0 window null", "BASS_Start", "BASS_SampleLoad C:\\s\\ding.wav 0 0 3 0x20000",
                   "BASS_SampleGetChannel 1 0", "BASS_ChannelPlay 201 1", "BASS_SampleGetChannel 1 0",
                   "BASS_ChannelPlay 201 1", "BASS_SampleLoad memory 60 0 60 3 0x20000", "BASS_SampleGetChannel 2 0",
                   "BASS_ChannelPlay 202 1", "BASS_Stop", "BASS_Free"}));
  EXPECT_TRUE(system.calls.empty());
}

// Flags 3 mark the old interface. Each play goes through BASS_SamplePlayEx, with the volume 50 the
// test name refers to.
TEST_F(BassStub, OldInterfacePlaysSamplesAtVolume50) {
  engine::WinBassPlatform platform(StubFolder("old"));
  platform.SetMainWindow(window);
  manager.SetBassPlatform(&platform);
  ASSERT_EQ(player.EnableBass(), 1);
  EXPECT_EQ(manager.GetBassFlags(), 3u);
  player.PlayFile("C:\\s\\ding.wav");
  player.PlayFile("C:\\s\\ding.wav");
  manager.Release();
  EXPECT_EQ(StubCalls(), (Lines{"BASS_Init -1 44100 0 window", "BASS_Start",
                                "BASS_SampleLoad C:\\s\\ding.wav 0 0 3 0x20000", "BASS_SamplePlayEx 1 0 -1 50 -101 -1",
                                "BASS_SamplePlayEx 1 0 -1 50 -101 -1", "BASS_Stop", "BASS_Free"}));
}

// A failed Start is followed by Free but not Stop. Both effects then go through the Windows
// functions. The module is unloaded afterwards, so GetModuleHandleA finds nothing.
TEST_F(BassStub, LibraryThatDoesNotStartIsFreedAndEffectsUseWindows) {
  SetEnvironmentVariableA("MJ_BASS_STUB_FAIL_START", "1");
  engine::WinBassPlatform platform(StubFolder("new"));
  platform.SetMainWindow(window);
  manager.SetBassPlatform(&platform);
  EXPECT_EQ(player.EnableBass(), 0);
  player.PlayFile("C:\\s\\ding.wav");
  player.PlayResourceSound(29011, "sound");
  EXPECT_EQ(StubCalls(), (Lines{"BASS_Init -1 44100 0 window null", "BASS_Start", "BASS_Free"}));
  EXPECT_EQ(system.calls, (Lines{"sndPlaySound C:\\s\\ding.wav 131089", "PlaySound 29011 sound 262165"}));
  EXPECT_EQ(GetModuleHandleA((StubFolder("new") + "bass.dll").c_str()), nullptr);
  manager.Release();
}

// The stubs' parent folder holds no bass.dll, so no stub is loaded and the log is never created.
TEST_F(BassStub, FolderWithoutTheLibraryLeavesEffectsWithWindows) {
  engine::WinBassPlatform platform(WindowsPath(MJ_BASS_STUBS) + "\\");
  manager.SetBassPlatform(&platform);
  EXPECT_EQ(player.EnableBass(), 0);
  EXPECT_TRUE(StubCalls().empty());
  manager.Release();
}

// Runs the real Windows sound functions. An unknown MCI alias must come back as a nonzero error
// code rather than a crash.
TEST(WindowsSoundSystem, MciFailuresAndShortPathsComeBackAsValues) {
  engine::WindowsSoundSystem system;
  char reply[260];
  // Filling the buffer with 'x' makes a missing terminator show up as a strlen of 260 or more.
  std::memset(reply, 'x', sizeof reply);
  EXPECT_NE(system.SendMci("status nosuchalias mode", reply, sizeof reply), 0u);
  EXPECT_LT(std::strlen(reply), sizeof reply);  // the reply always ends in a 0
  const std::string dll = StubFolder("new") + "bass.dll";
  const std::string shortPath = system.ShortPath(dll);
  EXPECT_LE(shortPath.size(), dll.size());
  // The short form may equal the long one when the system keeps no short names. Either way it must
  // name the existing file.
  EXPECT_NE(GetFileAttributesA(shortPath.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(system.ShortPath("C:\\no\\such\\file.mid"), "C:\\no\\such\\file.mid");
  system.PlayResourceSound(29011, "sound", SoundPlayerFlags());  // no audio device: must just return
}

}  // namespace
