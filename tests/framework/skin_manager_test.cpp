// The skin manager on an in-memory file system: loading, listing, menu entries, settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/skin_manager.h"
#include "tests/support/quiet_skin_library.h"

namespace {

// INI values keyed by "file|section|key"; files and folders as plain sets.
class FakeFiles : public SkinFiles {
 public:
  // Lookups go through one combined key, so a value is found only by the exact file, section and
  // key strings.
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> folders;
  std::vector<std::string> files;

  void Set(const std::string& file, const char* section, const char* key, const std::string& value) {
    values[file + "|" + section + "|" + key] = value;
  }
  std::string ReadString(const std::string& file, const char* section, const char* key, const char* fallback,
                         size_t maxChars) override {
    auto it = values.find(file + "|" + section + "|" + key);
    // A missing key gives the fallback, and a stored value is cut to maxChars.
    return it == values.end() ? fallback : it->second.substr(0, maxChars);
  }
  int ReadInt(const std::string& file, const char* section, const char* key, int fallback) override {
    auto it = values.find(file + "|" + section + "|" + key);
    return it == values.end() ? fallback : std::atoi(it->second.c_str());
  }
  void WriteString(const std::string& file, const char* section, const char* key, const std::string& value) override {
    Set(file, section, key, value);
  }
  bool FileExists(const std::string& path) override {
    // Files are matched by exact, case-sensitive path against the list.
    for (const std::string& f : files)
      if (f == path) return true;
    return false;
  }
  // An unknown folder reads as empty, because operator[] inserts an empty list for it.
  std::vector<std::string> SubFolders(const std::string& dir) override { return folders[dir]; }
};

class RecordingLibrary : public QuietSkinLibrary {
 public:
  std::vector<std::string> calls;
  // Calls are logged with a number per call kind. LoadSkin answers 77 so the tests can see its
  // result passed straight through.
  int LoadSkin(const char* path, int flag) override {
    calls.push_back("3 " + std::string(path) + " " + std::to_string(flag));
    return 77;
  }
  int ChangeSkin(const char* path, int flag) override {
    calls.push_back("5 " + std::string(path));
    return 1;
  }
  void RemoveSkin() override { calls.push_back("2"); }
};

const std::string kExe = "C:\\game\\";
const std::string kIni = "C:\\game\\velka.ini";
const std::string kSkin1 = "C:\\game\\skins\\skin1\\skin.ini";
const std::string kBlue = "C:\\game\\skins\\blue\\skin.ini";

class SkinManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only blue and skin1 get a skin.ini, so the folder named empty must never be listed. Only
    // blue has a display name.
    files.folders[kExe + "skins\\"] = {"blue", "empty", "skin1"};
    files.files = {kSkin1, kBlue};
    files.Set(kBlue, "SKIN", "Name", "蓝色");
    manager.SetEnvironment(&files, &library, nullptr, kExe, kIni);
  }
  FakeFiles files;
  RecordingLibrary library;
  CSkinManager manager;
};

TEST_F(SkinManagerTest, AStoredSkinThatExistsIsLoadedAsIs) {
  files.Set(kIni, "SKIN", "Path", kBlue);
  EXPECT_EQ(manager.LoadCurrentSkin(), 77);
  EXPECT_EQ(manager.GetCurrentSkinPath(), kBlue);
  // A stored path that exists is loaded as given, with flag 1. The skin folder is that path
  // without skin.ini.
  EXPECT_EQ(library.calls, std::vector<std::string>{"3 " + kBlue + " 1"});
  EXPECT_EQ(manager.GetSkinFolder(), "C:\\game\\skins\\blue\\");
}

TEST_F(SkinManagerTest, AStoredSkinThatWasDeletedFallsBackToTheDefaultAndStoresIt) {
  files.Set(kIni, "SKIN", "Path", "C:\\game\\skins\\gone\\skin.ini");
  EXPECT_EQ(manager.LoadCurrentSkin(), 77);
  EXPECT_EQ(manager.GetCurrentSkinPath(), kSkin1);
  // skin1 is the one the manager falls back to, even though blue sorts first, and the fallback is
  // written back to the settings file.
  EXPECT_EQ(files.ReadString(kIni, "SKIN", "Path", "", 259), kSkin1);
}

TEST_F(SkinManagerTest, NoSkinAtAllLoadsNothingAndSettingsGiveTheirDefaults) {
  files.files.clear();
  // With no skin.ini anywhere, nothing is loaded and the library is never called.
  EXPECT_EQ(manager.LoadCurrentSkin(), 0);
  EXPECT_TRUE(library.calls.empty());
  EXPECT_EQ(manager.HasSkin(), 0);
  EXPECT_TRUE(manager.Skins().empty());
  EXPECT_TRUE(manager.MenuEntries().empty());
  // Every setting then comes from its built-in default: splitter width 8, advert top 3, and the
  // listed frame colors.
  EXPECT_EQ(manager.GetSplitterVerWidth(), 8);
  EXPECT_EQ(manager.GetAdvertTop(), 3);
  FrameColors colors;
  manager.GetFrameColors(&colors);
  EXPECT_EQ(colors.rightIn, Rgb(212, 208, 200));
  EXPECT_EQ(colors.rightOut, Rgb(255, 255, 255));
  manager.UnloadSkin();
  EXPECT_TRUE(library.calls.empty());  // nothing loaded, nothing removed
}

TEST_F(SkinManagerTest, ListsOnlyFoldersWithASkinIniAndNamesTheMenuEntries) {
  manager.LoadCurrentSkin();
  // Listing keeps only folders with a skin.ini, in order blue then skin1.
  ASSERT_EQ(manager.Skins().size(), 2u);
  EXPECT_EQ(manager.Skins().at(0), kBlue);
  EXPECT_EQ(manager.Skins().at(1), kSkin1);
  // The current skin's id is its index in that list, here 1 for skin1.
  EXPECT_EQ(manager.FindCurrentSkinId(), 1);
  std::vector<SkinMenuEntry> entries = manager.MenuEntries();
  ASSERT_EQ(entries.size(), 2u);
  // Menu ids are 20001 plus the list index. A skin without a name gets the default entry name, and
  // only the current skin is checked.
  EXPECT_EQ(entries[0].id, 20001);
  EXPECT_EQ(entries[0].name, "蓝色");
  EXPECT_FALSE(entries[0].checked);
  EXPECT_EQ(entries[1].id, 20002);
  EXPECT_EQ(entries[1].name, "方案");  // no [SKIN] Name
  EXPECT_TRUE(entries[1].checked);
  // A skin removed since: listing again leaves no stale entry behind.
  files.files = {kSkin1};
  // ListSkins rebuilds the list from scratch rather than adding to it.
  manager.ListSkins();
  EXPECT_EQ(manager.Skins().size(), 1u);
}

TEST_F(SkinManagerTest, ComparesPathsWithoutCaseAndUnloadsThroughTheLibrary) {
  manager.LoadCurrentSkin();
  // Paths compare without regard to letter case, and the answer is 1 or 0.
  EXPECT_EQ(manager.IsCurrentSkin("c:\\GAME\\skins\\SKIN1\\skin.ini"), 1);
  EXPECT_EQ(manager.IsCurrentSkin(kBlue), 0);
  manager.UnloadSkin();
  EXPECT_EQ(library.calls.back(), "2");
  EXPECT_EQ(manager.HasSkin(), 0);
}

TEST_F(SkinManagerTest, ReadsSettingsOfTheCurrentSkinAtEachCall) {
  manager.LoadCurrentSkin();
  files.Set(kSkin1, "FRAMECOLOR", "LeftIn", "  10 20 30 ");
  files.Set(kSkin1, "FRAMECOLOR", "RightOut", "   ");
  files.Set(kSkin1, "BitmapResource", "CommDlgBK", " wait.bmp ");
  files.Set(kSkin1, "SPLITTER", "VerWidth", "12");
  FrameColors colors;
  manager.GetFrameColors(&colors);
  // Color text is trimmed before parsing, and a missing key (leftOut) gives grey 128.
  EXPECT_EQ(colors.leftIn, Rgb(10, 20, 30));
  EXPECT_EQ(colors.leftOut, Rgb(128, 128, 128));
  EXPECT_EQ(colors.rightOut, Rgb(255, 255, 255));  // blanks only: the default
  // Resource names are trimmed and joined to the current skin's folder, and a missing key yields
  // the folder alone.
  EXPECT_EQ(manager.GetBitmapResourcePath("CommDlgBK"), "C:\\game\\skins\\skin1\\wait.bmp");
  EXPECT_EQ(manager.GetJpgResourcePath("Missing"), "C:\\game\\skins\\skin1\\");
  EXPECT_EQ(manager.GetSplitterVerWidth(), 12);
  files.Set(kSkin1, "SPLITTER", "VerWidth", "14");
  // Each getter reads the settings file again, so a changed value shows at once.
  EXPECT_EQ(manager.GetSplitterVerWidth(), 14);  // not cached
  // The icon path is the given skin's folder followed by skin.ico.
  EXPECT_EQ(manager.GetSkinIconPath(kBlue), "C:\\game\\skins\\blue\\skin.ico");
}

// Skins share images through relative names; names that leave the skins for another drive,
// the root or the network give the skin folder alone (no image).
TEST_F(SkinManagerTest, ImageNamesAreRelativeToTheSkinFolder) {
  manager.LoadCurrentSkin();
  const std::string folder = "C:\\game\\skins\\skin1\\";
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"..\\common\\bk.bmp", folder + "..\\common\\bk.bmp"},
      {"../common/bk.bmp", folder + "../common/bk.bmp"},
      {"img\\..\\bk.bmp", folder + "img\\..\\bk.bmp"},
      {"C:\\Windows\\bk.bmp", folder},
      {"c:bk.bmp", folder},
      {"\\bk.bmp", folder},
      {"/bk.bmp", folder},
      {"\\\\server\\share\\bk.bmp", folder},
      {"//server/share/bk.bmp", folder},
  };
  // Both the JPG and bitmap lookups are fed the same name, so each case shows both resolve alike.
  // Relative names, even those with .., are appended verbatim.
  for (const Case& c : cases) {
    files.Set(kSkin1, "JPGResource", "Back", c.name);
    files.Set(kSkin1, "BitmapResource", "CommDlgBK", c.name);
    EXPECT_EQ(manager.GetJpgResourcePath("Back"), c.path) << c.name;
    EXPECT_EQ(manager.GetBitmapResourcePath("CommDlgBK"), c.path) << c.name;
  }
}

}  // namespace
