// Effects through BASS: loading the library, both interfaces, the sample map, the
// fall-back when the library does not start, and freeing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sound/sound_player.h"
#include "tests/engine/sound/sound_rig.h"

using engine::SoundPlayer;
using Calls = std::vector<std::string>;

namespace {

// Each test runs twice: the parameter true gives the fake platform the old four-argument Init,
// 32-bit SampleLoad and SamplePlayEx, false the five-argument Init, 64-bit SampleLoad and the
// channel functions.
class BassTest : public ::testing::TestWithParam<bool>, protected SoundRig {
 protected:
  // Constructing the fake platform also resets the shared fake call log and sample numbering, so
  // each test starts from handle 1 with an empty log.
  FakeBassPlatform platform{GetParam()};

  // The manager must hold the fake platform before any EnableBass call, or the binding would have
  // no library to find.
  void SetUp() override { manager.SetBassPlatform(&platform); }
  // Swaps the shared log out, leaving it empty, so each check sees only the calls made since the
  // previous Take.
  Calls Take() {
    Calls calls;
    calls.swap(fakebass::S().calls);
    return calls;
  }
  bool Old() const { return GetParam(); }
};

// The fake hands out sample 1 for the first load, so the new interface plays channel 900 + 1 =
// 901. Only one SampleLoad appears between the two plays, because the second PlayFile finds the
// path already in the sample map.
TEST_P(BassTest, SameFileLoadsOnceAndPlaysEachTime) {
  ASSERT_EQ(player.EnableBass(), 1);
  EXPECT_EQ(manager.GetBassFlags(), Old() ? 3u : 1u);
  EXPECT_EQ(Take(), (Calls{Old() ? "Init -1 44100 0 window" : "Init -1 44100 0 window null", "Start"}));
  player.PlayFile("C:\\s\\ding.wav");
  player.PlayFile("C:\\s\\ding.wav");
  const Calls play =
      Old() ? Calls{"SamplePlayEx 1 0 -1 50 -101 -1"} : Calls{"SampleGetChannel 1 0", "ChannelPlay 901 1"};
  // The load's argument list is the same under both interfaces; only the function name differs
  // with the offset width.
  Calls expected{std::string(Old() ? "SampleLoad32" : "SampleLoad64") + " C:\\s\\ding.wav 0 0 3 0x20000"};
  expected.insert(expected.end(), play.begin(), play.end());
  expected.insert(expected.end(), play.begin(), play.end());
  EXPECT_EQ(Take(), expected);
  EXPECT_EQ(manager.GetSample("C:\\s\\ding.wav"), 1u);
  EXPECT_TRUE(system.calls.empty());  // nothing through the Windows functions
}

// The fake resource holds the 7 bytes "RIFFwav", so the memory load logs those bytes with a length
// of 7. Playing the resource twice still leaves a single sample under the system name built from
// the id and type.
TEST_P(BassTest, ResourceSoundsEnterTheSampleMapUnderTheirSystemName) {
  platform.resources[29011] = "RIFFwav";
  player.EnableBass();
  // Discards the Init and Start calls so that front() below is the first load.
  Take();
  player.PlayResourceSound(29011, "sound");
  player.PlayResourceSound(29011, "sound");
  EXPECT_EQ(manager.GetSample("系统音效29011sound.sound"), 1u);
  EXPECT_EQ(Take().front(), std::string(Old() ? "SampleLoad32" : "SampleLoad64") + " memory:RIFFwav 0 7 3 0x20000");
  EXPECT_EQ(manager.GetSampleCount(), 1u);
}

// The fake loader returns 0 for any name containing "missing", so that file never gets a sample.
// The .xyz file and the absent resource id never reach the library, which is why exactly one call
// is logged.
TEST_P(BassTest, EffectsThatCannotLoadStaySilent) {
  player.EnableBass();
  Take();
  player.PlayFile("C:\\s\\missing.wav");     // the library refuses it
  player.PlayFile("C:\\s\\tune.xyz");        // an extension BASS is not asked about
  player.PlayResourceSound(29099, "sound");  // no such resource
  const Calls calls = Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind(Old() ? "SampleLoad32 C:\\s\\missing.wav" : "SampleLoad64 C:\\s\\missing.wav", 0), 0u);
  EXPECT_TRUE(system.calls.empty());  // no fall-back once BASS is on
  EXPECT_EQ(manager.GetSampleCount(), 0u);
}

// Both registrations point at the same 3-byte file "VOX", under the names "voice" and "missing".
TEST_P(BassTest, SoundFilesFallBackToTheRegisteredSoundResource) {
  const std::string folder = restest::TempFolder("bass_sound_resource");
  restest::WriteFile(folder + "voice.bin", {'V', 'O', 'X'});
  manager.RegisterFile((folder + "voice.bin").c_str(), "voice", ".sound", false, false);
  manager.RegisterFile((folder + "voice.bin").c_str(), "missing", ".sound", false, false);
  player.EnableBass();
  Take();
  const std::string load = Old() ? "SampleLoad32 " : "SampleLoad64 ";
  // A path with no extension goes straight to the registered resource. A .sound file that loads is
  // used as it is. One whose load fails, like "missing", is retried from the resource's bytes. A
  // name with no resource stays silent.
  struct Case {
    const char* path;
    Calls loads;
  } cases[] = {
      {"C:\\s\\voice", {load + "memory:VOX 0 3 3 0x20000"}},                // no extension: the resource only
      {"C:\\s\\voice.sound", {load + "C:\\s\\voice.sound 0 0 3 0x20000"}},  // the file loads
      {"C:\\s\\missing.sound", {load + "C:\\s\\missing.sound 0 0 3 0x20000", load + "memory:VOX 0 3 3 0x20000"}},
      {"C:\\s\\other", {}},  // no such resource: silent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    player.PlayFile(c.path);
    Calls calls = Take();
    // Cutting the log to the expected length drops the play calls that follow a successful load,
    // leaving only the loads to compare.
    calls.resize(std::min(calls.size(), c.loads.size()));
    EXPECT_EQ(calls, c.loads);
    // The path enters the sample map exactly when some load succeeded for it.
    EXPECT_EQ(manager.GetSample(c.path) != 0, !c.loads.empty());
  }
  EXPECT_TRUE(system.calls.empty());
}

// When Start fails, the binding frees the library, closes it once and clears the flags. Effects
// then go to the system's sndPlaySound with the flags the player chooses.
TEST_P(BassTest, LibraryThatDoesNotStartLeavesEffectsWithWindows) {
  fakebass::S().startResult = 0;
  EXPECT_EQ(player.EnableBass(), 0);
  EXPECT_EQ(Take(), (Calls{Old() ? "Init -1 44100 0 window" : "Init -1 44100 0 window null", "Start", "Free"}));
  EXPECT_EQ(platform.closed, 1);
  EXPECT_EQ(manager.GetBassFlags(), 0u);
  player.PlayFile("a.wav");
  EXPECT_EQ(system.calls, Calls{"sndPlaySound a.wav 131089"});

  // With both Init and Start failing, the log holds just the Init call, since nothing follows a
  // failed Init.
  fakebass::S().initResult = 0;  // a failed Init is not followed by Free
  EXPECT_EQ(player.EnableBass(), 0);
  EXPECT_EQ(Take().size(), 1u);
}

// An absent library is never opened. A present one missing a required export is opened, then
// closed before any of its functions run. BASS_Stop is removed in both runs, together with each
// interface's play function.
TEST_P(BassTest, MissingOrIncompleteLibraryIsNotUsed) {
  platform.present = false;
  EXPECT_EQ(player.EnableBass(), 0);
  EXPECT_EQ(platform.opened, 0);
  platform.present = true;
  platform.exports.erase(Old() ? "BASS_SamplePlayEx" : "BASS_ChannelPlay");
  if (Old()) platform.exports.erase("BASS_SampleGetChannel");
  platform.exports.erase("BASS_Stop");
  EXPECT_EQ(player.EnableBass(), 0);
  EXPECT_EQ(platform.closed, 1);
  EXPECT_TRUE(Take().empty());  // nothing was called
}

// Releasing after this AddRef logs Stop and Free but no SampleFree, clears bit 0 of the flags and
// leaves the sample map empty.
TEST_P(BassTest, LastReleaseFreesTheLibraryAndEmptiesTheSampleMap) {
  manager.AddRef();
  player.EnableBass();
  player.PlayFile("C:\\s\\ding.wav");
  Take();
  manager.Release();
  EXPECT_EQ(Take(), (Calls{"Stop", "Free"}));
  EXPECT_EQ(platform.closed, 1);
  EXPECT_EQ(manager.GetSampleCount(), 0u);
  EXPECT_EQ(manager.GetBassFlags() & 1u, 0u);
  // The player is not told the library is gone; the call must reach neither BASS nor Windows.
  player.PlayFile("C:\\s\\ding.wav");  // the player still thinks BASS is on: silent, no crash
  EXPECT_TRUE(Take().empty());
}

// The parameter names the generated tests, so failures read as OldInterface or NewInterface rather
// than 0 and 1.
INSTANTIATE_TEST_SUITE_P(Sound, BassTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OldInterface" : "NewInterface"; });

}  // namespace
