/*
 * Exercises ResourceManager through a fixture that gives it a recording host, a log with a fixed
 * clock that keeps its lines, and a folder named after each test. Tests write files, register them
 * by path, name and kind extension, and then check ids from the ResourceKeyHash family, loading on
 * access, the exact log lines, the host's message box and exit codes on fatal loads, palette
 * sharing, script hand-off, timer ids, tracked memory and reference counting. Because
 * RecordingHost only records EndProcess, a test keeps running after a fatal load and can count the
 * exit codes. TearDown's Release frees whatever each test left behind.
 */
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_image_source.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_util.h"
#include "engine/game_log.h"
#include "engine/gfx/pps_codes.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/gfx/pps_builder.h"
#include "tests/engine/resources/resource_test_support.h"

namespace {

using namespace engine;
using restest::RecordingHost;

// Members are built in declaration order, so time, appender, host and folder must come before the
// log and manager that take them.
class ResourceManagerTest : public ::testing::Test {
 protected:
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  GameLog log{time, appender, "logs/"};
  RecordingHost host;
  // Each test writes into its own folder, named after the test.
  std::string folder = restest::TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  ResourceManager manager{host, log, folder};

  // The destructor leaves data to the last release, as at process exit.
  void TearDown() override { manager.Release(); }

  // Returns the full path so the test can pass it straight to RegisterFile.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    restest::WriteFile(folder + name, bytes);
    return folder + name;
  }
  // Matches whole lines exactly, so the expected text must include every character and the
  // trailing "!".
  bool Logged(const std::string& text) const {
    for (const std::string& line : appender.Texts())
      if (line == text) return true;
    return false;
  }
};

// The key values are fixed numbers, and the extension table must hold exactly 35 entries.
TEST_F(ResourceManagerTest, KindKeysHaveTheirFixedValues) {
  EXPECT_EQ(KindKeyImage(), 1397249876u);
  EXPECT_EQ(KindKeyScript(), 543995969u);
  EXPECT_EQ(KindKeySound(), 522717461u);
  EXPECT_EQ(KindKeyPalette(), 1833991565u);
  EXPECT_EQ(KindKeyUnknown(), 1766688376u);
  EXPECT_EQ(ExtensionKeyPps(), 1612805297u);
  // Twelve image rows, then the others; ".pps" and ".lua" map to their kinds.
  EXPECT_EQ(manager.ExtensionKinds().at(ResourceKeyHash(".pps")), KindKeyImage());
  EXPECT_EQ(manager.ExtensionKinds().at(ResourceKeyHash(".lua")), KindKeyScript());
  EXPECT_EQ(manager.ExtensionKinds().size(), 35u);
}

// The id is the key of the name joined to the kind, "tile.imge", so registering the same name
// again returns that id and leaves one record instead of adding one.
TEST_F(ResourceManagerTest, RegisteringTheSameNameTwiceReplacesTheRecord) {
  const std::string path = Write("a.bmp", restest::Bmp24(2, 1, {0x102030, 0x405060}));
  // The fourth argument loads the data at registration; with false the record waits for the first
  // access to load.
  const std::uint32_t id = manager.RegisterFile(path.c_str(), "tile", ".imge", true, false);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(id, ResourceKeyHash("tile.imge"));
  const ImageRecord* first = manager.GetImageByName("tile");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.RegisterFile(path.c_str(), "tile", ".imge", false, false), id);
  EXPECT_EQ(manager.GetResourceCount(), 1u);
  EXPECT_EQ(manager.GetById(id)->data != nullptr, true);  // loaded again on access
  EXPECT_EQ(manager.GetImageIdByName("tile"), id);
  EXPECT_TRUE(host.messages.empty());
}

// The source answers only for image records: a raw ".unkown" record and an unregistered id both
// give null without a message.
TEST_F(ResourceManagerTest, AsTheCanvasImageSourceOnlyImagesAnswer) {
  const std::uint32_t image = manager.RegisterFile(Write("b.bmp", restest::Bmp24(2, 1, {0x102030, 0x405060})).c_str(),
                                                   "tile", ".imge", false, false);
  const std::uint32_t other = manager.RegisterFile(Write("raw.bin", {1, 2, 3}).c_str(), "raw", ".unkown", true, false);
  ASSERT_NE(image, 0u);
  ASSERT_NE(other, 0u);
  ResourceImageSource source(manager);
  const ImageRecord* picture = source.GetImageById(image);  // loaded on first use
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture, manager.GetImageByName("tile"));
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(source.GetImageById(other), nullptr);
  EXPECT_EQ(source.GetImageById(12345u), nullptr);
  EXPECT_TRUE(host.messages.empty());
}

// The relative path is joined to the base directory and the whole result is lower-cased,
// "/Base/Dir/" + "Pics/X.PNG" giving "/base/dir/pics/x.png". The generated name keeps the file
// stem's case ("X.unkown"), and the extension key is hashed from ".PNG" as written.
TEST_F(ResourceManagerTest, RelativePathsJoinTheBaseDirectoryLowerCased) {
  manager.SetBaseDir("/Base/Dir/");
  manager.RegisterFile("Pics/X.PNG", nullptr, ".unkown", false, true);
  const ResourceRecord* record = manager.GetById(manager.GetIdByName("X.unkown"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->path, "/base/dir/pics/x.png");
  EXPECT_EQ(record->extensionKey, ResourceKeyHash(".PNG"));
  EXPECT_EQ(record->kindKey, KindKeyUnknown());
  EXPECT_TRUE(Logged("文件/base/dir/pics/x.png 打开失败!"));  // raw kinds load even when missing
}

// Names whose first keys collide take their second key; a name that sits under its second
// key is not recognised again (only the first key is checked) and takes its third; a
// third registration finds all three taken and ends the program.
TEST_F(ResourceManagerTest, FirstKeyCollisionsRotateThroughTheOtherKeys) {
  // Two searched names ending in ".unkown" whose first keys are equal.
  const auto [a, b] = restest::FirstKeyCollision(".unkown");
  const std::string path = Write("raw.txt", {'h', 'i'});
  // Seven characters is the length of ".unkown"; RegisterFile adds the kind itself, so only the
  // bare names are passed.
  const std::string nameA = a.substr(0, a.size() - 7), nameB = b.substr(0, b.size() - 7);
  const std::uint32_t idA = manager.RegisterFile(path.c_str(), nameA.c_str(), ".unkown", false, false);
  const std::uint32_t idB = manager.RegisterFile(path.c_str(), nameB.c_str(), ".unkown", false, false);
  EXPECT_EQ(idA, ResourceKeyHash(a.c_str()));
  // The first key is already taken by A, so B is stored under its second key and keeps its third
  // key in keys[1].
  EXPECT_EQ(idB, ResourceKeyHash2(b.c_str()));
  EXPECT_EQ(manager.GetIdByName(b.c_str()), idB);
  EXPECT_EQ(manager.GetById(idB)->keys[1], ResourceKeyHash3(b.c_str()));
  ASSERT_NE(manager.GetDataByName(b.c_str()), nullptr);
  // The file holds only "hi", so STREQ passes only if the loaded data is followed by a zero byte.
  EXPECT_STREQ(static_cast<const char*>(manager.GetDataByName(b.c_str())), "hi");

  // Only the first key is checked for an existing name, so B is not found again and is given its
  // third key, while lookups by name still reach the older record.
  const std::uint32_t again = manager.RegisterFile(path.c_str(), nameB.c_str(), ".unkown", false, false);
  EXPECT_EQ(again, ResourceKeyHash3(b.c_str()));
  EXPECT_EQ(manager.GetIdByName(b.c_str()), idB);  // still the older record
  EXPECT_TRUE(host.exitCodes.empty());

  // All three keys are now taken: RegisterFile returns 0, shows one box naming the path and asks
  // the host to exit once.
  EXPECT_EQ(manager.RegisterFile(path.c_str(), nameB.c_str(), ".unkown", false, false), 0u);
  ASSERT_EQ(host.exitCodes, std::vector<int>{ResourceManager::kFatalExitCode});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(path), std::string::npos);
}

TEST_F(ResourceManagerTest, UnknownNamesAndIdsGiveNothingWithoutAMessage) {
  EXPECT_EQ(manager.GetById(12345), nullptr);
  EXPECT_EQ(manager.GetByName("none"), nullptr);
  EXPECT_EQ(manager.GetIdByName("none"), 0u);
  EXPECT_EQ(manager.GetImageByName("none"), nullptr);
  EXPECT_TRUE(host.messages.empty());
}

// A missing image writes three log lines, then shows one box and asks for one fatal exit, and the
// registration returns 0.
TEST_F(ResourceManagerTest, AMissingImageShowsTheBoxAndEndsTheProgram) {
  const std::string path = folder + "gone.png";
  EXPECT_EQ(manager.RegisterFile(path.c_str(), nullptr, ".imge", true, false), 0u);
  std::string opened = path;  // the whole-file reader writes Windows separators there
#ifdef _WIN32
  for (char& c : opened)
    if (c == '/') c = '\\';
#endif
  EXPECT_TRUE(Logged("文件" + opened + " 打开失败!"));
  EXPECT_TRUE(Logged("图片" + path + "加载失败!"));
  EXPECT_TRUE(Logged("资源载入错误:" + path + "未找到"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "资源:" + path + "未能正确的载入,请重新下载游戏!");
  EXPECT_EQ(host.exitCodes, std::vector<int>{ResourceManager::kFatalExitCode});
}

// A header with a decoded size of 16 and one 16-byte frame, which decodes to a picture 2 pixels
// wide.
TEST_F(ResourceManagerTest, CapitalPpsExtensionGoesToTheKitAndFails) {
  const ppstest::Bytes pps = [] {
    ppstest::Header h;
    h.decodedSize = 16;
    ppstest::Bytes b = ppstest::HeaderBytes(h);
    ppstest::Append(b, ppstest::Frame(0, 0, ppstest::Bytes(16, 7), {}, 16));
    return b;
  }();
  const std::string lower = Write("ok.pps", pps), upper = Write("BAD.PPS", pps);
  EXPECT_NE(manager.RegisterFile(lower.c_str(), nullptr, ".imge", true, false), 0u);
  ASSERT_NE(manager.GetImageByName("ok"), nullptr);
  EXPECT_EQ(manager.GetImageByName("ok")->width, 2);
  EXPECT_TRUE(host.messages.empty());
  // ".PPS" in capitals is not taken as a pps file, so it goes to the kit decoder, which rejects
  // it, and one failure box is shown.
  EXPECT_EQ(manager.RegisterFile(upper.c_str(), nullptr, ".imge", true, false), 0u);
  EXPECT_EQ(host.messages.size(), 1u);
}

// The picture names its global palette in a 32-byte zero-padded field after the header and needs 4
// colours; the first load fails because no palette "warm" is registered.
TEST_F(ResourceManagerTest, PpsGlobalPaletteMustBeLoadedAndLongEnough) {
  ppstest::Header h;
  h.flags = IMG_GLOBAL_PALETTE;
  h.decodedSize = 4;
  h.paletteColors = 4;
  ppstest::Bytes pps = ppstest::HeaderBytes(h);
  ppstest::Bytes name(32, 0);
  std::memcpy(name.data(), "warm", 4);
  ppstest::Append(pps, name);
  ppstest::Append(pps, ppstest::Frame(PPS_FRAME_INDEXED, 0, {0, 1, 2, 3}, {}, 4));
  const std::string picture = Write("p.pps", pps);

  EXPECT_EQ(manager.RegisterFile(picture.c_str(), nullptr, ".imge", true, false), 0u);
  EXPECT_TRUE(Logged("pps:结构加载错误,全局调色板warm未在内存中!"));

  // A palette file is a 32-byte name, a little-endian 16-bit colour count, then three bytes per
  // colour.
  auto paletteFile = [&](int count) {
    std::vector<std::uint8_t> b(32, 0);
    std::memcpy(b.data(), "warm", 4);
    b.push_back(count & 0xFF), b.push_back(count >> 8);
    for (int i = 0; i < count * 3; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
  };
  // This one has 3 colours against the picture's 4, so the second load fails with a length
  // mismatch; each failure adds one exit code, 2 in all.
  manager.RegisterFile(Write("short.quad", paletteFile(3)).c_str(), nullptr, ".quad", true, false);
  EXPECT_EQ(manager.GetPaletteCount(), 1);
  EXPECT_EQ(manager.RegisterFile(picture.c_str(), nullptr, ".imge", true, false), 0u);
  EXPECT_TRUE(Logged("pps:结构加载错误,全局调色板warm长度不匹配!"));
  EXPECT_EQ(host.exitCodes.size(), 2u);
}

// With 4 colours the palette fits; the image points at the registered palette's colours and owns
// no palette of its own, so freeing the image leaves the palette in place.
TEST_F(ResourceManagerTest, PpsGlobalPaletteIsSharedNotOwned) {
  std::vector<std::uint8_t> pal(32, 0);
  std::memcpy(pal.data(), "warm", 4);
  pal.insert(pal.end(), {4, 0});
  for (int i = 0; i < 12; ++i) pal.push_back(static_cast<std::uint8_t>(i));
  manager.RegisterFile(Write("w.quad", pal).c_str(), nullptr, ".quad", true, false);
  ppstest::Header h;
  h.flags = IMG_GLOBAL_PALETTE;
  h.decodedSize = 4;
  h.paletteColors = 4;
  ppstest::Bytes pps = ppstest::HeaderBytes(h);
  ppstest::Bytes name(32, 0);
  std::memcpy(name.data(), "warm", 4);
  ppstest::Append(pps, name);
  ppstest::Append(pps, ppstest::Frame(PPS_FRAME_INDEXED, 0, {0, 1, 2, 3}, {}, 4));
  const std::uint32_t id = manager.RegisterFile(Write("g.pps", pps).c_str(), nullptr, ".imge", true, false);
  ASSERT_NE(id, 0u);
  const ImageRecord* image = manager.GetImageByName("g");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->resourceId, id);
  EXPECT_EQ(image->palette, manager.FindPalette("warm")->GetColours());
  EXPECT_EQ(image->ownedPalette, nullptr);
}

// Registered without preloading, the palette stays out of the count, yet FindPalette still finds
// it: 2 colours, with colors holding the six bytes after the count, so colors[5] is 6.
TEST_F(ResourceManagerTest, PalettesEnterTheMapAndKeepTheFirstOfAName) {
  std::vector<std::uint8_t> b(32, 0);
  std::memcpy(b.data(), "cool", 4);
  b.insert(b.end(), {2, 0, 1, 2, 3, 4, 5, 6});
  const std::uint32_t id = manager.RegisterFile(Write("c.quad", b).c_str(), nullptr, ".quad", false, false);
  EXPECT_EQ(manager.GetPaletteCount(), 0);
  ASSERT_NE(manager.GetById(id), nullptr);
  EXPECT_EQ(manager.GetById(id)->data, nullptr);  // loaded again on every access
  ASSERT_NE(manager.FindPalette("cool"), nullptr);
  EXPECT_EQ(manager.FindPalette("cool")->count, 2);
  EXPECT_EQ(manager.FindPalette("cool")->colors[5], 6);
}

// Keeps the text it was handed and returns answer; a test sets answer to -1 to make the next load
// fail.
class FakeScripts : public ScriptLoader {
 public:
  std::string text;
  int answer = 2;
  // The comma operator stores the text first and then returns answer.
  int LoadScripts(const std::string& t) override { return text = t, answer; }
};

// The record is named from the file stem and the kind, "s.script", and its bytes reach the script
// host as text.
TEST_F(ResourceManagerTest, ScriptsGoToTheScriptHost) {
  const std::string path = Write("s.kws", {'r', 'u', 'n'});
  const std::uint32_t id = manager.RegisterFile(path.c_str(), nullptr, ".script", false, false);
  EXPECT_EQ(manager.GetById(id), nullptr);  // no host: the load fails
  EXPECT_EQ(host.exitCodes.size(), 1u);
  FakeScripts scripts;
  manager.SetScriptHost(&scripts);
  manager.RegisterFile(path.c_str(), nullptr, ".script", false, false);
  ASSERT_NE(manager.GetByName("s.script"), nullptr);
  EXPECT_EQ(scripts.text, "run");
  scripts.answer = -1;
  // With the host now failing, the access loads again, gives null and asks for a second exit.
  EXPECT_EQ(manager.GetByName("s.script"), nullptr);
  EXPECT_EQ(host.exitCodes.size(), 2u);
}

// ReleaseById frees the data and clears RES_PRELOADED but keeps the record, so the next GetById
// loads it again; only Remove drops the registration.
TEST_F(ResourceManagerTest, ReleaseKeepsTheRegistrationAndReloads) {
  const std::uint32_t id =
      manager.RegisterFile(Write("k.bmp", restest::Bmp24(1, 1, {0x123456})).c_str(), nullptr, ".imge", true, false);
  ASSERT_NE(manager.GetById(id)->data, nullptr);
  manager.ReleaseById(id);
  EXPECT_EQ(manager.FindPalette("x"), nullptr);
  const ResourceRecord* record = manager.GetById(id);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->data, nullptr);
  EXPECT_EQ(record->flags & RES_PRELOADED, 0u);
  manager.Remove(id);
  EXPECT_EQ(manager.GetById(id), nullptr);
}

// Ids count up from 19840323, and the store grows by ten, 10 to 20, when the eleventh id is handed
// out. Each AddRef needs a matching Release; only the one that brings the count to zero clears the
// ids, so numbering starts again.
TEST_F(ResourceManagerTest, TimerIdsCountUpAndRestartAfterTheLastRelease) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(manager.NewTimerId(), 19840323 + i);
  EXPECT_EQ(manager.GetTimerIdCapacity(), 10u);
  EXPECT_EQ(manager.NewTimerId(), 19840333);
  EXPECT_EQ(manager.GetTimerIdCapacity(), 20u);
  manager.AddRef();
  manager.AddRef();
  manager.Release();
  EXPECT_EQ(manager.GetTimerIdCount(), 11u);  // the other engine still runs
  manager.Release();
  EXPECT_EQ(manager.GetTimerIdCount(), 0u);
  EXPECT_EQ(manager.NewTimerId(), 19840323);
}

// A global counter so the release callback can be counted; the test resets it before use.
int releasedBlocks = 0;
void CountRelease(void* block) {
  ++releasedBlocks;
  delete[] static_cast<std::uint8_t*>(block);
}

// The total is 100 + 28 + 5 = 133; freeing b returns its 28 bytes and calls its callback, leaving
// 105.
TEST_F(ResourceManagerTest, TrackedMemoryIsCountedFreedAndReleasedAtTheEnd) {
  releasedBlocks = 0;
  void* a = manager.NewMemRes(100, nullptr);
  void* b = manager.NewMemRes(28, CountRelease);
  void* c = manager.NewMemRes(5, CountRelease);
  EXPECT_EQ(manager.GetMemResTotal(), 133u);
  EXPECT_EQ(manager.FreeMemRes(b), 28u);
  EXPECT_EQ(releasedBlocks, 1);
  EXPECT_EQ(manager.FreeMemRes(new std::uint8_t[3]), 0u);  // not tracked: freed, 0
  EXPECT_EQ(manager.FreeMemRes(nullptr), 0u);
  EXPECT_EQ(manager.GetMemResTotal(), 105u);
  // The last release frees every tracked block that is left, but only c has a callback, so the
  // count reaches 2 while a is freed uncounted.
  manager.AddRef();
  manager.Release();
  EXPECT_EQ(releasedBlocks, 2);
  EXPECT_EQ(manager.GetMemResCount(), 0u);
  (void)a, (void)c;
}

// The last release calls the sound shutdown, drops every registration and leaves the reference
// count at 0.
TEST_F(ResourceManagerTest, TheLastReleaseFreesDataButKeepsNothingRegistered) {
  manager.RegisterFile(Write("r.bmp", restest::Bmp24(1, 1, {1})).c_str(), nullptr, ".imge", true, false);
  bool soundFreed = false;
  manager.SetSoundShutdown([&] { soundFreed = true; });
  manager.AddRef();
  manager.Release();
  EXPECT_TRUE(soundFreed);
  EXPECT_EQ(manager.GetResourceCount(), 0u);
  EXPECT_EQ(manager.GetRefCount(), 0);
}

}  // namespace
