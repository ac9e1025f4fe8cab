// The scene's image table against the art manifest: every image the scene loads is in the
// manifest under the same alias and colour key, and every picture of the common and style
// folders that the table uses is loaded by the scene. And the skin folder the scene sets.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <set>
#include <string>

#include "engine/engine_util.h"
#include "engine/image_region_list.h"
#include "engine/resources/resource_manager.h"
#include "engine/sound/sound_player.h"
#include "mahjong/scene/scene_resources.h"
#include "tests/mahjong/scene/test_scene.h"
#include "tests/resources/art_manifest.h"
#include "tests/support/test_files.h"

namespace {

using arttest::ArtEntry;

// The manifest is UTF-8, the program's text GBK.
std::string ToGbk(const std::string& utf8) {
  // A failed open returns "?", which then fails the alias comparison instead of crashing. The
  // output buffer has twice the input size plus one. GBK never takes more bytes than UTF-8 for the
  // same text: ASCII stays one byte, and other characters shrink from three bytes to two.
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  std::string in = utf8, out(utf8.size() * 2 + 1, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  const size_t done = iconv(cd, &from, &left, &to, &room);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "?";
  out.resize(out.size() - room);
  return out;
}

// Manifest entries that are neither sounds nor PPS count as pictures; only these are compared with
// the image table.
bool IsPicture(const ArtEntry& e) { return !e.IsSound() && !e.IsPps(); }

// The manifest's pictures of one folder by file name.
std::map<std::string, ArtEntry> Pictures(const std::string& folder) {
  std::map<std::string, ArtEntry> out;
  // The map is keyed by file name, so a later manifest line for the same file replaces an earlier
  // one.
  for (const ArtEntry& e : arttest::ReadManifest(MJ_ART_SOURCE "/manifest.txt"))
    if (e.folder == folder && IsPicture(e)) out[e.file] = e;
  return out;
}

// The table's files of a group, both large strips included.
std::map<std::string, SceneImageFile> TableFiles(bool common) {
  int n = 0;
  // The getter writes the table's element count into `n`.
  const SceneImageFile* files = common ? CommonSceneImages(&n) : StyleSceneImages(&n);
  std::map<std::string, SceneImageFile> out;
  for (int i = 0; i < n; ++i)
    for (bool small : {false, true}) out[SceneImageFileName(files[i], small)] = files[i];
  return out;
}

TEST(SceneImageTable, EqualsTheManifest) {
  struct Group {
    const char* folder;
    bool common;
  };
  // Both style folders are checked against the same style table, so each must ship exactly the
  // pictures that table names.
  for (const Group& g : {Group{"skins/Common", true}, Group{"skins/Classic", false}, Group{"skins/Ivory", false}}) {
    SCOPED_TRACE(g.folder);
    const std::map<std::string, ArtEntry> manifest = Pictures(g.folder);
    const std::map<std::string, SceneImageFile> table = TableFiles(g.common);
    ASSERT_FALSE(manifest.empty());
    for (const auto& [file, f] : table) {
      const auto it = manifest.find(file);
      ASSERT_NE(it, manifest.end()) << file << " is not in the manifest";
      // The manifest alias is UTF-8 and the table's is GBK, so the manifest alias is converted
      // before comparing.
      EXPECT_EQ(ToGbk(it->second.alias), f.alias) << file;
      EXPECT_TRUE(it->second.keyed) << file;
      EXPECT_EQ(it->second.key, f.key) << file;
    }
    // This checks the reverse direction: every picture of the folder in the manifest must come
    // from some table entry.
    for (const auto& [file, e] : manifest) EXPECT_EQ(table.count(file), 1u) << file << " is not loaded by the scene";
  }
}

TEST(SceneImageTable, FillsEveryEntryButTwelveAndTwentyFourOnce) {
  // A multiset counts how often each image entry is filled across both groups, so a duplicate
  // shows up as a count of 2.
  std::multiset<int> entries;
  for (bool common : {true, false}) {
    int n = 0;
    const SceneImageFile* files = common ? CommonSceneImages(&n) : StyleSceneImages(&n);
    for (int i = 0; i < n; ++i) entries.insert(files[i].entry);
  }
  // Every image index below `kImageCount` must be filled exactly once, except 12 and 24, which no
  // table entry fills.
  for (int e = 0; e < kImageCount; ++e) EXPECT_EQ(entries.count(e), e == 12 || e == 24 ? 0u : 1u) << e;
  // A style starts with its table cloth; the large strip follows the screen size.
  int n = 0;
  EXPECT_STREQ(StyleSceneImages(&n)[0].file, "TableCloth0.bmp");
  EXPECT_STREQ(LargeStripFile(true), "mj_large800.bmp");
  EXPECT_STREQ(LargeStripFile(false), "mj_large1024.bmp");
}

TEST(SceneSkinFolder, TakesBareNamesOnly) {
  scene_test::SceneFixture f;
  engine::ResourceManager& resources = f.S().GetResourceManager();
  f.S().SetSkinFolder("Classic");
  const std::string classic = resources.GetBaseDir();
  // The base directory is built with backslashes and ends in a separator.
  const std::string tail = "skins\\Classic\\";  // after the program folder
  ASSERT_GE(classic.size(), tail.size());
  EXPECT_EQ(classic.substr(classic.size() - tail.size()), tail) << classic;
  for (const char* bad : {"", "..", "a\\b", "a/b", "c:", "..\\Common"}) {
    f.S().SetSkinFolder(bad);
    EXPECT_EQ(resources.GetBaseDir(), classic) << bad;
  }
  f.S().SetSkinFolder(nullptr);
  EXPECT_EQ(resources.GetBaseDir(), classic);
  EXPECT_EQ(f.CountLog("皮肤名称错误"), 7);
}

// When the text is shorter than `n`, it is returned whole, so the comparison fails instead of
// `substr` throwing.
std::string Tail(const std::string& text, size_t n) { return text.size() < n ? text : text.substr(text.size() - n); }

// The style's sound folder, which the style's image loading sets first; set here directly,
// as the loading needs the program's skin files.
TEST(SceneSoundFolder, IsTheStylesAndTheMusicIsOpenedThere) {
  scene_test::SceneFixture f;
  // The kernel hands out its sound object through a base pointer. The folder and music getters
  // need the concrete `engine::SoundPlayer`.
  auto* player = dynamic_cast<engine::SoundPlayer*>(f.S().GetKernel().GetSound());
  ASSERT_NE(player, nullptr);
  for (const char* style : {"Classic", "Night"}) {
    SCOPED_TRACE(style);
    f.S().SetSoundFolder(style);
    const std::string folder = std::string("sound\\") + style + "\\";
    EXPECT_EQ(Tail(player->GetSoundFolder(), folder.size()), folder);
    EXPECT_EQ(player->GetSoundFolder(), engine::EngineExeDir() + folder);
    f.S().ToggleMusic();
    // 11 is the length of "default.mp3".
    EXPECT_EQ(Tail(player->GetMusicPath(), folder.size() + 11), folder + "default.mp3");
    f.S().ToggleMusic();
  }
  // Night was set last, so each of the four rejected names below must leave its folder and add one
  // log line.
  const std::string night = player->GetSoundFolder();
  for (const char* bad : {"", "..", "a\\b", "c:"}) {
    f.S().SetSoundFolder(bad);
    EXPECT_EQ(player->GetSoundFolder(), night) << bad;
  }
  EXPECT_EQ(f.CountLog("声音目录名称错误"), 4);
}

// A host whose INI file holds the given keys ("SECTION/Key").
class IniHost : public scene_test::TestHost {
 public:
  std::map<std::string, std::string> ini;
  std::string ReadIniString(const char* section, const char* key, const char* fallback) override {
    const auto it = ini.find(std::string(section) + "/" + key);
    // A key missing from the map yields the caller's fallback, the same as a missing INI file.
    return it == ini.end() ? fallback : it->second;
  }
};

TEST(SceneSkinSettings, ReadsTheIniFileAndTakesDefaultsForBadValues) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> ini;
    std::string styles[3];
    int style, music, robot, logLines;
  };
  // A 256-character name is among the rejected names of the "bad names" case.
  const std::string longName(256, 'a');
  const Case cases[] = {
      {"no INI file", {}, {"Classic", "Classic", "Classic"}, 0, 0, 0, 0},
      {"all set",
       {{"SKIN/Style0", "Classic"},
        {"SKIN/Style1", "Ivory"},
        {"SKIN/Style2", "Night"},
        {"SKIN/Default", "2"},
        {"GAMESET/Music", "1"},
        {"AI/bn_Robot", "1"}},
       {"Classic", "Ivory", "Night"},
       2,
       1,
       1,
       0},
      {"bad names",
       {{"SKIN/Style0", ""}, {"SKIN/Style1", "..\\up"}, {"SKIN/Style2", longName}},
       {"Classic", "Classic", "Classic"},
       0,
       0,
       0,
       3},
      {"paths", {{"SKIN/Style0", "a/b"}, {"SKIN/Style1", "c:"}}, {"Classic", "Classic", "Classic"}, 0, 0, 0, 2},
      {"numbers out of range",
       {{"SKIN/Default", "3"}, {"GAMESET/Music", "-1"}, {"AI/bn_Robot", "2"}},
       {"Classic", "Classic", "Classic"},
       0,
       0,
       0,
       3},
      {"not numbers",
       {{"SKIN/Default", "1x"}, {"GAMESET/Music", ""}, {"AI/bn_Robot", "yes"}},
       {"Classic", "Classic", "Classic"},
       0,
       0,
       0,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniHost host;
    host.ini = c.ini;
    const SceneSkinSettings s = ReadSceneSkinSettings(host);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.styles[i], c.styles[i]) << i;
    EXPECT_EQ(s.style, c.style);
    // `StyleName` must give the style name that `style` selects from `styles`.
    EXPECT_EQ(s.StyleName(), c.styles[c.style]);
    EXPECT_EQ(s.music, c.music);
    EXPECT_EQ(s.robot, c.robot);
    // The period is 2 in every case; none of the given keys changes it.
    EXPECT_EQ(s.autoPlayPeriod, 2);
    // One log line is expected per rejected value; an empty Music value counts as not a number.
    EXPECT_EQ(static_cast<int>(host.lines.size()), c.logLines);
  }
}

TEST(SceneFrameLists, HoldLeftRightMiddleAfterEveryStyleChange) {
  scene_test::SceneFixture f;
  // The six strip pieces as small pictures of distinct widths: entry 44 + k is 10 + k wide.
  const std::string folder = test_support::Env("TEST_TMPDIR");
  ASSERT_FALSE(folder.empty());
  for (int k = 0; k < 6; ++k) {
    const int w = 10 + k, h = 8;
    const std::string path = folder + "/piece" + std::to_string(k) + ".png";
    ASSERT_TRUE(WritePngFile(path, w, h, std::vector<unsigned char>(w * h * 4, 0x80)));
    f.S().Images()[kImageClaimFrames + k] = f.S().LoadImage(path.c_str(), 1, nullptr, 0xFF00FF, 0);
    ASSERT_NE(f.S().Images()[kImageClaimFrames + k], 0u) << path;
  }
  // The lists are created once, then refilled twice to stand for two style changes.
  f.S().CreateFrameLists();
  engine::ResourceManager& memory = f.S().GetResourceManager();
  size_t blocks = 0;
  for (int change = 0; change < 2; ++change) {
    f.S().FillFrameLists();
    // The count after the first fill is the baseline. The second fill must free the old pieces so
    // the count stays the same.
    if (change == 0) blocks = memory.GetMemResCount();
    EXPECT_EQ(memory.GetMemResCount(), blocks);  // the old pieces are freed
    for (const engine::ImageRegionList* list : {f.S().ClaimFrames(), f.S().SystemFrames()}) {
      ASSERT_NE(list, nullptr);
      const std::vector<engine::ImageRegion> pieces = engine::RegionsOf(list);
      ASSERT_EQ(pieces.size(), 3u);
      // The claim frames use pieces 0 to 2 and the system frames pieces 3 to 5. For the system
      // frames, left is 13 wide, right 15 and middle 14: the list holds left, right, middle while
      // the slots run left, middle, right.
      const int first = list == f.S().ClaimFrames() ? 0 : 3;
      EXPECT_EQ(pieces[0].width, 10 + first);      // left
      EXPECT_EQ(pieces[1].width, 10 + first + 2);  // right
      EXPECT_EQ(pieces[2].width, 10 + first + 1);  // middle
      EXPECT_EQ(pieces[0].imageId, f.S().Images()[kImageClaimFrames + first]);
    }
  }
}

}  // namespace
