// Music through MCI command strings, and effects without BASS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/sound_player.h"
#include "tests/engine/sound/sound_rig.h"

using engine::SoundPlayer;
using Calls = std::vector<std::string>;

namespace {

// Each test gets a fresh SoundRig; SetUp's folder ends in a backslash, so "bgm one.mid" joins to
// the path that the fake system maps to kShort, and the length query is answered with "61234", so
// every command string below carries kShort, not the spaced long name.
class SoundPlayerTest : public ::testing::Test, protected SoundRig {
 protected:
  const std::string kShort = "C:\\GAME\\SOUND\\BGM~1.MID";
  void SetUp() override {
    player.SetSoundFolder("C:\\game\\sound\\");
    system.shortPaths["C:\\game\\sound\\bgm one.mid"] = kShort;
    system.answers["status " + kShort + " length"] = "61234";
  }
  // Moves the recorded calls out and leaves the record empty, so each check sees only the calls
  // made since the previous Take.
  Calls Take() {
    Calls calls;
    calls.swap(system.calls);
    return calls;
  }
};

TEST_F(SoundPlayerTest, OpenPlayCloseSendTheCommandStringsOfTheShortPath) {
  EXPECT_EQ(player.PlayMusic(), 0);  // not open: nothing sent
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(player.OpenMusic("bgm one.mid"), 61234);
  EXPECT_EQ(player.OpenMusic("bgm one.mid"), 61234);  // an open piece is closed first
  EXPECT_EQ(player.PlayMusic(), 1);
  player.CloseMusic();
  player.CloseMusic();  // already closed: nothing
  const std::string s = kShort;
  // Trace: the first open sends open and length; the second open closes before reopening; play
  // adds one command; the first CloseMusic sends close and the second sends nothing, seven calls
  // in all.
  EXPECT_EQ(Take(), (Calls{"mci open " + s, "mci status " + s + " length", "mci close " + s, "mci open " + s,
                           "mci status " + s + " length", "mci play " + s, "mci close " + s}));
  EXPECT_FALSE(player.IsMusicOpen());
}

TEST_F(SoundPlayerTest, FinishedMusicRestartsAtTheNextModeQuery) {
  player.OpenMusic("bgm one.mid");
  player.PlayMusic();
  Take();
  const std::string mode = "mci status " + kShort + " mode";
  for (int i = 0; i < 100; ++i) player.PollMusic();  // the countdown runs out first
  EXPECT_TRUE(Take().empty());
  system.answers["status " + kShort + " mode"] = "playing";
  player.PollMusic();
  EXPECT_EQ(Take(), Calls{mode});
  system.answers["status " + kShort + " mode"] = "Stopped";  // compared case-sensitively
  // After each mode query the countdown starts again, so 101 further polls hold exactly one query;
  // with "Stopped" there is neither a seek nor a play.
  for (int i = 0; i < 101; ++i) player.PollMusic();
  EXPECT_EQ(Take(), Calls{mode});
  system.answers["status " + kShort + " mode"] = "stopped";
  for (int i = 0; i < 101; ++i) player.PollMusic();
  // Only the exact answer "stopped" restarts the piece: the query is followed by a seek to the
  // start and a new play.
  EXPECT_EQ(Take(), (Calls{mode, "mci seek " + kShort + " to start", "mci play " + kShort}));
  player.CloseMusic();
  Take();
  for (int i = 0; i < 300; ++i) player.PollMusic();  // closed: no more queries
  EXPECT_TRUE(Take().empty());
}

TEST_F(SoundPlayerTest, CommandsLongerThanTheBufferAreNotSent) {
  // A 250-character folder makes the commands longer than the player's buffer, so open and play
  // send nothing and the last MCI result is kMciTooLong.
  player.SetSoundFolder(std::string(250, 'd').c_str());
  player.OpenMusic("long name.mid");
  player.PlayMusic();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(player.GetLastMciResult(), SoundPlayer::kMciTooLong);
}

TEST_F(SoundPlayerTest, EffectsWithoutBassUseTheWindowsFunctions) {
  player.PlayFile("C:\\x\\a.wav");
  player.PlayFolderSound("b.wav");
  player.PlayResourceSound(29011, "sound");
  EXPECT_EQ(player.EnableBass(), 0);  // no library platform: stays with Windows
  player.PlayFile("c.wav");
  // Once muted, none of the three following calls reaches the sound system, so the record ends at
  // c.wav.
  player.SetMute(true);
  player.PlayFile("d.wav");
  player.PlayFolderSound("e.wav");
  player.PlayResourceSound(29000, "sound");
  EXPECT_EQ(Take(), (Calls{"sndPlaySound C:\\x\\a.wav 131089", "sndPlaySound C:\\game\\sound\\b.wav 131089",
                           "PlaySound 29011 sound 262165", "sndPlaySound c.wav 131089"}));
}

}  // namespace
