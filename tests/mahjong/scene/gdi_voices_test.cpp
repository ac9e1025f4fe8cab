// The scene base's voices, as the GDI table plays them: the action's stem or the tile's
// number as a file of the seat's voice folder, handed to the host's file player; nothing
// while the sound is off, for an action without a stem, or for a path too long to build.
#include <gtest/gtest.h>

#include "tests/mahjong/scene/gdi_scene_fixture.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

class VoiceHost : public GdiHost {
 public:
  using GdiHost::GdiHost;
  int silent = 0;
  std::vector<std::string> files;
  int IsSilent() override { return silent; }
  void PlaySoundFile(const std::string& path) override { files.push_back(path); }
};

struct Fixture : SceneParts {
  VoiceHost voices{1024, 768};
  GdiScene s{voices, NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log};
  Fixture() {
    voices.sized.Plate(1)->voiceFolder = "C:\\mj\\Sound\\woman\\";
    voices.sized.Plate(3)->voiceFolder = "C:\\mj\\Sound\\man\\";
  }
};

TEST(GdiVoices, ActionsPlayTheirStemsFromTheSeatsFolder) {
  struct Case {
    int view, action;
    const char* file;  // null: nothing played
  };
  const Case cases[] = {
      {3, 0, "C:\\mj\\Sound\\man\\peng0.wav"},
      {1, 1, "C:\\mj\\Sound\\woman\\peng1.wav"},
      {3, 2, "C:\\mj\\Sound\\man\\gang0.wav"},
      {3, 4, "C:\\mj\\Sound\\man\\gang0.wav"},  // the kong buttons
      {1, 3, "C:\\mj\\Sound\\woman\\gang1.wav"},
      {1, 5, "C:\\mj\\Sound\\woman\\gang2.wav"},
      {1, 6, "C:\\mj\\Sound\\woman\\gang0.wav"},
      {1, 7, "C:\\mj\\Sound\\woman\\gang2.wav"},
      {3, 8, "C:\\mj\\Sound\\man\\chi0.wav"},
      {1, 11, "C:\\mj\\Sound\\woman\\hu1.wav"},
      {1, 13, "C:\\mj\\Sound\\woman\\hua1.wav"},
      {3, 14, nullptr},
      {3, -1, nullptr},
      {2, 0, "peng0.wav"},  // a seat without a voice pack
  };
  for (const Case& c : cases) {
    Fixture f;
    f.s.PlayVoice(c.view, f.s.GetActionVoice(c.action));
    const std::vector<std::string> expected = c.file ? std::vector<std::string>{c.file} : std::vector<std::string>{};
    EXPECT_EQ(f.voices.files, expected) << c.view << " " << c.action;
  }
}

TEST(GdiVoices, TilesPlayTheirNumbers) {
  Fixture f;
  f.s.PlayTileVoice(3, 0);    // 1 of characters
  f.s.PlayTileVoice(1, 135);  // the last honour
  f.s.PlayTileVoice(3, 200);  // a hidden tile has no voice
  f.s.PlayTileVoice(3, -1);
  EXPECT_EQ(f.voices.files, (std::vector<std::string>{"C:\\mj\\Sound\\man\\1.wav", "C:\\mj\\Sound\\woman\\37.wav"}));
}

TEST(GdiVoices, SilenceAndOverlongPathsOpenNoFile) {
  Fixture f;
  f.voices.silent = 1;
  f.s.PlayVoice(3, f.s.GetActionVoice(2));
  f.s.PlayTileVoice(3, 4);
  EXPECT_TRUE(f.voices.files.empty());
  f.voices.silent = 0;
  f.voices.sized.Plate(1)->voiceFolder = std::string(255, 'x') + "\\";
  f.s.PlayVoice(1, "peng1");
  EXPECT_TRUE(f.voices.files.empty());
  ASSERT_EQ(f.voices.lines.size(), 1u);
  EXPECT_EQ(f.voices.lines[0].rfind("voice path too long: ", 0), 0u);
}

}  // namespace
