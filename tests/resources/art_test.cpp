// The generated art against its manifest: every picture loads through the resource
// manager as the table loads it, the pps writer agrees with the decoder, every sound is a
// short 16-bit mono PCM WAV, and the generator repeats its bytes whatever rand() answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/gfx/pps_decoder.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/resources/art_checks.h"
#include "tests/resources/art_manifest.h"
#include "tests/support/test_files.h"

namespace {

using namespace engine;
using arttest::ArtEntry;
namespace fs = std::filesystem;

// Every picture and sound test reads from this generated folder, and the generator test compares a
// fresh run against every file in it.
const std::string kArt = MJ_ART_DIR;

// The manifest is read once into a function-local static and copied out on each call. A manifest
// that cannot be read gives an empty list, so the loops check nothing and only the count
// expectations fail.
std::vector<ArtEntry> Manifest() {
  static const std::vector<ArtEntry> entries = arttest::ReadManifest(MJ_ART_SOURCE "/manifest.txt");
  return entries;
}

// Any earlier contents are deleted first, so a rerun of a test starts from an empty folder under
// TEST_TMPDIR.
std::string Scratch(const std::string& name) {
  const std::string folder = test_support::Env("TEST_TMPDIR") + "/" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Returns std::system's status. The tests treat 0 as success, and any other value as the failure
// that bad input must produce.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// FacadeFixture supplies the scene, the resource manager and the recording resource host that the
// tests below use.
class ArtTest : public ::testing::Test, public engine_test::FacadeFixture {
 protected:
  // The scene's call; the absolute path stands in for its folder-relative one, because
  // the manager lower-cases relative paths, which only Windows' file names forgive.
  ImageRecord* Load(const ArtEntry& e) {
    // An entry without an alias passes a null name, and an unkeyed entry passes kNoColor in place
    // of a key.
    const std::uint32_t id = scene.LoadImage(
        (kArt + "/" + e.Path()).c_str(), 1, e.alias.empty() ? nullptr : e.alias.c_str(), e.keyed ? e.key : kNoColor, 0);
    // The tests treat a null record as a failed load and stop that test there.
    return scene.GetImageRecord(id);
  }
};

TEST_F(ArtTest, EveryPictureLoadsAsTheTableLoadsIt) {
  int pictures = 0;
  // Sounds share the manifest with the pictures and are skipped here, so pictures counts only the
  // entries that pass through the image loader.
  for (const ArtEntry& e : Manifest()) {
    if (e.IsSound()) continue;
    ++pictures;
    ImageRecord* image = Load(e);
    ASSERT_NE(image, nullptr) << e.Path();
    EXPECT_EQ(arttest::CheckPicture(e, *image), "");
    EXPECT_EQ(arttest::CheckKeyedEdges(e, *image), "");
    if (!e.alias.empty()) {
      // A picture with an alias must also be reachable by that alias, and it must resolve to the
      // same resource that was just loaded.
      EXPECT_EQ(resources.GetImageIdByName(e.alias.c_str()), image->resourceId) << e.Path();
    }
  }
  // 27 + 54 + 66 + 12 = 159 pictures, so adding or dropping a picture in the manifest means
  // changing this sum.
  EXPECT_EQ(pictures, 27 + 2 * 27 + 2 * 33 + 12);  // the common art, two styles, two GDI skins, the faces
  // The missing-file test below shows that a failed load leaves a message with the resource host,
  // so an empty list means every load went through quietly.
  EXPECT_TRUE(resourceHost.messages.empty());
}

TEST_F(ArtTest, PpsFilesDecodeAndTheOkButtonResolvesByName) {
  for (const ArtEntry& e : Manifest()) {
    // The pps files must be loaded before the lookup by name, which only finds images that have
    // already been loaded.
    if (e.IsPps()) {
      ASSERT_NE(Load(e), nullptr) << e.Path();
    }
  }
  // The OK button names its image by the file's name alone.
  const ImageRegion pressed = scene.GetImageFrameByName(u8"确定", 2);
  ASSERT_NE(pressed.imageId, 0u);
  // Frames are stacked top to bottom, 32 rows each, so frame 2 starts at row 2 × 32 = 64.
  EXPECT_EQ(pressed.y, 2 * 32);
  EXPECT_EQ(pressed.width, 80);
  // One 80 × 32 frame is 80 × 32 × 4 = 10240 bytes, so the offset 20480 lies two frames past
  // pressed.pixels.
  EXPECT_NE(std::memcmp(pressed.pixels + 80 * 32 * 4 * 2, pressed.pixels, 80 * 32 * 4), 0);  // pressed != normal
}

TEST_F(ArtTest, AutoPlayStampHoldsOnlyPureRedBesidesTheKey) {
  for (const ArtEntry& e : Manifest()) {
    if (e.file != "Autoplay.bmp") continue;
    const ImageRecord* image = Load(e);
    ASSERT_NE(image, nullptr);
    int red = 0;
    for (int y = 0; y < image->frameHeight; ++y)
      for (int x = 0; x < image->width; ++x) {
        const std::uint8_t* p = arttest::Pixel(*image, x, y);
        // Alpha 0 is the key, which may be any color. Only the visible pixels must be red.
        if (p[3] == 0) continue;
        // The bytes are in blue, green, red order, so pure red is 0, 0, 255.
        ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 255) << x << "," << y;
        ++red;
      }
    // More than 500 red pixels means the stamp actually draws something, not just a stray dot.
    EXPECT_GT(red, 500);
  }
}

// The settlement panel draws a player's name at 110 x c + 60, his tiles at + 85 and his
// amounts at + 135: each row's band lies under all three, and the top band above the first
// row carries the panel's title.
TEST_F(ArtTest, SettlementBandsHoldEachRowsLinesAndTheTopBandItsTitle) {
  int panels = 0;
  for (const ArtEntry& e : Manifest()) {
    if (e.file != u8"结算.pps") continue;
    ++panels;
    const ImageRecord* image = Load(e);
    ASSERT_NE(image, nullptr) << e.Path();
    const auto same = [&](int x, int y, int bx, int by) {
      return std::memcmp(arttest::Pixel(*image, x, y), arttest::Pixel(*image, bx, by), 4) == 0;
    };
    for (int c = 0; c < 4; ++c) {
      // Column 15 at y + 100 is the reference pixel inside row c's band. For c = 1 the reference
      // is row 210, and the checked lines are 165, 170, 184, 195, 231, 245 and 260.
      const int y = 110 * c, bandX = 15, bandY = y + 100;
      for (int line : {y + 55, y + 60, y + 74, y + 85, y + 121, y + 135, y + 150})
        EXPECT_TRUE(same(bandX, line, bandX, bandY)) << e.Path() << " row " << c << " y " << line;
    }
    // This counts the pixels of the 166 × 42 area from (200, 8) that differ from its corner pixel.
    // More than 100 of them means a title is drawn there.
    int title = 0;
    for (int y = 8; y < 50; ++y)
      for (int x = 200; x < 366; ++x) title += !same(x, y, 200, 8);
    EXPECT_GT(title, 100) << e.Path();
  }
  // The manifest must list the settlement panel in exactly two folders.
  EXPECT_EQ(panels, 2);
}

TEST_F(ArtTest, AMissingFileTakesTheFatalPath) {
  // A file that does not exist must end in exactly one message to the resource host, and the
  // message must name the file.
  scene.LoadImage((kArt + "/skins/Common/no_such.bmp").c_str(), 1, "none", 0xFF00FF, 0);
  ASSERT_EQ(resourceHost.messages.size(), 1u);
  EXPECT_NE(resourceHost.messages[0].find("no_such.bmp"), std::string::npos);
}

// The writer's test pattern (pps.py sample_frames): red, green, blue of (x, y, frame).
std::vector<std::uint8_t> SamplePixels(int w, int h, int frames) {
  std::vector<std::uint8_t> out;
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Every fifth diagonal, where x + y + frame is a multiple of 5, is painted with the key
        // color.
        const bool key = (x + y + f) % 5 == 0;
        const std::uint8_t r = key ? 255 : (x * 7 + f * 50) & 255, g = key ? 0 : (y * 13 + f) & 255,
                           b = key ? 255 : (x + y * 3) & 255;
        // Transparency follows from the color alone, as it does for the key color, so any pixel
        // that comes out as 255, 0, 255 is transparent.
        const bool transparent = r == 255 && g == 0 && b == 255;
        // The pixels are written in blue, green, red, alpha order, the same layout the decoder
        // fills into record.pixels.
        out.insert(out.end(), {b, g, r, static_cast<std::uint8_t>(transparent ? 0 : 255)});
      }
  return out;
}

TEST(PpsWriterTest, DecoderReadsBackWhatTheWriterWrote) {
  const std::string folder = Scratch("pps");
  // Each frame count is written to its own file and decoded separately.
  for (int frames : {1, 2, 4}) {
    SCOPED_TRACE(frames);
    const int w = 37, h = 11;  // odd sizes: no row padding hides a fault
    const std::string file = folder + "/sample" + std::to_string(frames) + ".pps";
    ASSERT_EQ(Shell(std::string(MJ_PYTHON) + " " MJ_ART_SOURCE "/pps.py sample " + file + " " + std::to_string(w) +
                    " " + std::to_string(h) + " " + std::to_string(frames)),
              0);
    const std::string bytes = test_support::ReadFile(file);
    ImageRecord record;
    const std::uint32_t size = DecodePps(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), record);
    // The decoder returns the pixel byte count. At 37 × 11 × 4 = 1628 bytes a frame, 4 frames give
    // 6512.
    ASSERT_EQ(size, static_cast<std::uint32_t>(w * h * 4 * frames));
    EXPECT_EQ(record.width, w);
    EXPECT_EQ(record.frameHeight, h);
    EXPECT_EQ(record.frameCount, frames);
    EXPECT_EQ(record.colorKey, 0xFF00FFu);
    EXPECT_EQ(record.flags, static_cast<std::uint32_t>(IMG_KEYED | IMG_ALPHA));
    const std::vector<std::uint8_t> expected = SamplePixels(w, h, frames);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), record.pixels));
    // The decoded pixels belong to the record and are released here before the next frame count.
    FreeImageRecord(&record);
  }
}

// The values that ReadWav gathers. A format of 0 means no fmt chunk was found.
struct Wav {
  int format = 0, channels = 0, bits = 0, rate = 0;
  std::size_t samples = 0;
  int peak = 0;
};

// The fmt and data chunks of a RIFF/WAVE file; format 0 when it is none.
Wav ReadWav(const std::string& path) {
  const std::string b = test_support::ReadFile(path);
  Wav w;
  auto u32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
  };
  auto u16 = [&](std::size_t at) { return int(std::uint8_t(b[at])) | int(std::uint8_t(b[at + 1])) << 8; };
  // A file that is not RIFF/WAVE returns format 0, which fails the PCM assertion in
  // ExpectShortEffect.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return w;
  // Each chunk starts with a 4-byte id and a 4-byte little-endian size.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = u32(at + 4);
    // A chunk that runs past the end of the file stops the walk, keeping what was read before it.
    if (at + 8 + size > b.size()) break;
    // The fmt chunk's fields sit at fixed offsets from the chunk start: format at +8, channels at
    // +10, sample rate at +12 and bits at +22.
    if (!b.compare(at, 4, "fmt ") && size >= 16) {
      w.format = u16(at + 8), w.channels = u16(at + 10), w.rate = static_cast<int>(u32(at + 12)), w.bits = u16(at + 22);
    } else if (!b.compare(at, 4, "data") && w.bits == 16) {
      // Two bytes make one sample, which is one frame only because the file is checked to be mono.
      w.samples = size / 2;
      for (std::size_t i = 0; i < w.samples; ++i)
        w.peak = std::max(w.peak, std::abs(std::int16_t(u16(at + 8 + 2 * i))));
    }
    // A chunk of odd size is followed by a pad byte. A 5-byte chunk therefore moves on by 8 + 5 +
    // 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return w;
}

void ExpectShortEffect(const std::string& path, double longest) {
  const Wav w = ReadWav(path);
  ASSERT_EQ(w.format, 1) << path;  // PCM
  EXPECT_EQ(w.channels, 1) << path;
  EXPECT_EQ(w.bits, 16) << path;
  // A rate of 0 gives 0 seconds, which fails the lower bound. 8820 samples at 22050 Hz give 0.4 s.
  const double seconds = w.rate ? double(w.samples) / w.rate : 0;
  EXPECT_GE(seconds, 0.1) << path;
  EXPECT_LE(seconds, longest) << path;
  EXPECT_GT(w.peak, 3000) << path;  // not silent
}

TEST(ArtSoundTest, VoicesAreShortMonoPcmAndTheExtraDialectsCopyMandarin) {
  int voices = 0;
  for (const ArtEntry& e : Manifest()) {
    if (!e.IsSound()) continue;
    ++voices;
    ExpectShortEffect(kArt + "/" + e.Path(), 1.5);
    // The folder's last digit is the dialect. For "sound/02", the matching Mandarin file is in
    // "sound/00".
    const char dialect = e.folder.back();
    if (dialect == '2' || dialect == '3') {
      const std::string mandarin = e.folder.substr(0, e.folder.size() - 1) + "0/" + e.file;
      EXPECT_EQ(test_support::ReadFile(kArt + "/" + e.Path()), test_support::ReadFile(kArt + "/" + mandarin));
    }
  }
  // 8 voice folders of 45 sounds each give 360.
  EXPECT_EQ(voices, 8 * 45);
  // Voice numbers and dialects sound different.
  EXPECT_NE(test_support::ReadFile(kArt + "/sound/00/peng0.wav"), test_support::ReadFile(kArt + "/sound/10/peng0.wav"));
  EXPECT_NE(test_support::ReadFile(kArt + "/sound/00/peng0.wav"), test_support::ReadFile(kArt + "/sound/01/peng0.wav"));
}

TEST(ArtSoundTest, TheTwentyFiveEffectsAreDistinctAndTheWaitedOnesShort) {
  // The script is run twice into separate folders, so that both runs can be compared byte for
  // byte.
  const std::string a = Scratch("sounds_a"), b = Scratch("sounds_b");
  ASSERT_EQ(Shell(std::string(MJ_PYTHON) + " " MJ_SOUNDS_SCRIPT " " + a), 0);
  ASSERT_EQ(Shell(std::string(MJ_PYTHON) + " " MJ_SOUNDS_SCRIPT " " + b), 0);
  std::set<std::string> distinct;
  std::vector<int> ids;
  // 29000 to 29015 are 16 ids, and 29100 to 29108 are 9 more, 25 in all.
  for (int id = 29000; id <= 29015; ++id) ids.push_back(id);
  for (int id = 29100; id <= 29108; ++id) ids.push_back(id);
  for (int id : ids) {
    const std::string file = "/sound_" + std::to_string(id) + ".wav";
    // These four effects are held to 0.4 s and the others to 1.5 s.
    const bool waited = id == 29101 || id == 29102 || id == 29103 || id == 29106;  // they hold up the window
    ExpectShortEffect(a + file, waited ? 0.4 : 1.5);
    const std::string bytes = test_support::ReadFile(a + file);
    // Two runs must write identical bytes, and all 25 effects must differ from one another.
    EXPECT_EQ(bytes, test_support::ReadFile(b + file)) << id;
    distinct.insert(bytes);
  }
  EXPECT_EQ(distinct.size(), ids.size());
  // The generated resource script must list the last effect id as a SOUND resource.
  EXPECT_NE(test_support::ReadFile(a + "/sounds.rc").find("29108 SOUND"), std::string::npos);
}

// Maps each file's path relative to the folder onto its contents.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& f : fs::recursive_directory_iterator(folder))
    if (f.is_regular_file()) files[fs::relative(f.path(), folder).string()] = test_support::ReadFile(f.path().string());
  return files;
}

// The second run has the C library's rand() answer another sequence (espeak-ng's breath noise
// drew from it): what the files hold may depend on nothing but the generator's inputs.
TEST(ArtGeneratorTest, ASecondRunGivesTheSameFiles) {
  const std::string again = Scratch("art");
  // LD_PRELOAD puts rand_shift's rand() in place of the C library's, so only the random sequence
  // differs from the run that made kArt.
  ASSERT_EQ(Shell("LD_PRELOAD=" MJ_RAND_SHIFT " " + std::string(MJ_PYTHON) +
                  " " MJ_ART_SOURCE "/make_art.py " MJ_ART_SOURCE "/manifest.txt " + again),
            0);
  const auto first = Tree(kArt), second = Tree(again);
  // The size check catches files that only the second run wrote. The loop catches files that are
  // missing or that differ.
  EXPECT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) EXPECT_TRUE(second.count(name) && second.at(name) == bytes) << name;
}

TEST(ArtGeneratorTest, BadInputStopsNamingTheFile) {
  const struct {
    const char* manifest;
    const char* message;
  } cases[] = {
      {"[skins/Common]\narrowhead.bmp 17 30 1 1 0xFF00FF - arrow\n",
       "skins/Common/arrowhead.bmp: drawn 16x30, the manifest says 17x30"},
      {"[sound/04]\npeng0.wav - - - - - - voice x\n", "sound/04/peng0.wav: a voice folder is named"},
  };
  const std::string folder = Scratch("bad");
  for (const auto& c : cases) {
    test_support::WriteFile(folder + "/manifest.txt", c.manifest);
    const std::string log = folder + "/log.txt";
    // The generator's error output goes to the log. The run must fail with a status other than 0.
    EXPECT_NE(Shell(std::string(MJ_PYTHON) + " " MJ_ART_SOURCE "/make_art.py " + folder + "/manifest.txt " + folder +
                    "/out 2>" + log),
              0);
    // The error must name the file and say what is wrong. The whole log is printed when it does
    // not.
    EXPECT_NE(test_support::ReadFile(log).find(c.message), std::string::npos) << test_support::ReadFile(log);
  }
}

}  // namespace
