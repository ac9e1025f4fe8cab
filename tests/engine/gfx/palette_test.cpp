/*
 * Checks the palette's nearest-colour search, the size and name limits of Set and Load, and the
 * lookup from a resource key to an image file extension. Nearest colour is judged by the sum of
 * cubed channel differences, and only a distance below 1,000,000 can win; otherwise, and for an
 * empty palette, the answer is index 0. A stored palette is a 32-byte name, a two-byte
 * little-endian count and three bytes per entry. Set and Load keep at most 256 entries and 31 name
 * characters. ExtensionForKey takes the hash function as an argument, so the tests hash candidates
 * with their own copy of it.
 */
#include "engine/gfx/palette.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using engine::Palette;

// The resource key hash (bytes taken as signed), as the resource store computes it.
std::uint32_t RsHash(const char* text) {
  // Each character is sign-extended before it is added, so bytes above 0x7F lower the sum; the
  // multiplier changes after every character, and the top bit is masked off at the end.
  std::uint32_t h = 0, a = 63689;
  for (; *text; ++text) {
    h = h * a + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*text)));
    a *= 378551;
  }
  return h & 0x7FFFFFFF;
}

Palette BlackWhite() {
  const std::uint8_t entries[] = {0, 0, 0, 255, 255, 255};
  Palette p;
  p.Set(entries, 2, "");
  return p;
}

TEST(Palette, NearestColorFollowsTheCubedDistanceAndItsCeiling) {
  const Palette p = BlackWhite();
  struct Case {
    int grey, expected;
  } cases[] = {
      {200, 1},  // 499,125 to white
      {128, 0},  // both distances exceed 1,000,000
      {70, 0},   // 1,029,000 to black is not below the ceiling
      {69, 0},   // 985,527 to black
      {255, 1},  // exact
  };
  for (const Case& c : cases) EXPECT_EQ(p.NearestColour(c.grey, c.grey, c.grey), c.expected) << c.grey;
}

TEST(Palette, ChannelsAreWeighedSeparatelyAndWindowsColorsHaveRedLow) {
  // Entries are red, green, blue triples. NearestColourOf takes a Windows colour with red in the
  // low byte, so 0x0000FF matches entry 0.
  const std::uint8_t entries[] = {250, 0, 0, 0, 0, 250, 0, 250, 0};  // red, blue, green
  Palette p;
  p.Set(entries, 3, "rgb");
  EXPECT_EQ(p.NearestColour(255, 0, 0), 0);
  EXPECT_EQ(p.NearestColour(0, 0, 255), 1);
  EXPECT_EQ(p.NearestColourOf(0x0000FF), 0);  // red
  EXPECT_EQ(p.NearestColourOf(0xFF0000), 1);  // blue
  EXPECT_EQ(p.NearestColourOf(0x00FF00), 2);
}

// Entries 1 and 2 are identical; on a tie the earlier is kept, both for an exact hit and for 41,
// which is 1 away from each.
TEST(Palette, ExactMatchReturnsTheLowerOfTwoIdenticalEntries) {
  const std::uint8_t entries[] = {9, 9, 9, 40, 50, 60, 40, 50, 60};
  Palette p;
  p.Set(entries, 3, "");
  EXPECT_EQ(p.NearestColour(40, 50, 60), 1);
  EXPECT_EQ(p.NearestColour(41, 50, 60), 1);  // equal distances keep the earlier entry
}

TEST(Palette, EmptyPaletteGivesZero) {
  Palette p;
  EXPECT_EQ(p.NearestColour(10, 20, 30), 0);
}

TEST(Palette, SetKeepsAtMost256EntriesAndA31CharacterName) {
  std::uint8_t entries[300 * 3];
  // Entry k has all three bytes equal to k, so colors[255 * 3] shows entry 255 was kept.
  for (int i = 0; i < 300 * 3; ++i) entries[i] = static_cast<std::uint8_t>(i / 3);
  const char* name31 = "abcdefghijklmnopqrstuvwxyz01234";
  Palette p;
  p.Set(entries, 300, name31);
  EXPECT_EQ(p.count, 256);
  EXPECT_EQ(p.colors[255 * 3], 255);
  EXPECT_STREQ(p.name, name31);
  // A longer name is cut to 31 characters, leaving room for the terminator.
  p.Set(entries, 2, "a name much longer than thirty-one characters");
  EXPECT_EQ(std::strlen(p.name), 31u);
}

TEST(Palette, LoadReadsAStoredPaletteAndRefusesShortOnes) {
  // Layout built here: a 32-byte zero-padded name, count 2 as low then high byte, then six colour
  // bytes, 40 bytes in all.
  std::vector<std::uint8_t> stored(32, 0);
  std::memcpy(stored.data(), "tiles", 5);
  stored.push_back(2);
  stored.push_back(0);
  for (std::uint8_t v : {1, 2, 3, 4, 5, 6}) stored.push_back(v);
  Palette p;
  ASSERT_TRUE(p.Load(stored.data(), stored.size()));
  EXPECT_STREQ(p.name, "tiles");
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(p.colors[5], 6);

  Palette untouched;
  // One byte short of the entries fails, as does null; a refused load leaves count at 0.
  EXPECT_FALSE(untouched.Load(stored.data(), stored.size() - 1));
  EXPECT_FALSE(untouched.Load(nullptr, 0));
  EXPECT_EQ(untouched.count, 0);
}

TEST(Palette, LoadKeepsTheFirst256OfALargerStoredCount) {
  // Every byte is 7, so the name field has no terminator; Load still ends the name at index 31.
  std::vector<std::uint8_t> stored(34 + 300 * 3, 7);
  stored[32] = 300 & 0xFF;
  stored[33] = 300 >> 8;
  Palette p;
  ASSERT_TRUE(p.Load(stored.data(), stored.size()));
  EXPECT_EQ(p.count, 256);
  EXPECT_EQ(p.name[31], 0);
}

TEST(ImageExtensions, KeyOfAnEntryGivesItsExtension) {
  ASSERT_EQ(RsHash(".pps"), 1612805297u);  // the store's known key
  EXPECT_EQ(engine::ExtensionForKey(RsHash(".jpg"), RsHash), ".jpg");
  EXPECT_EQ(engine::ExtensionForKey(1612805297u, RsHash), ".pps");
  EXPECT_EQ(engine::ExtensionForKey(RsHash(".wmf"), RsHash), ".wmf");
  // Unknown extensions and upper-case spellings, which hash differently, give an empty string.
  EXPECT_EQ(engine::ExtensionForKey(RsHash(".imge"), RsHash), "");
  EXPECT_EQ(engine::ExtensionForKey(RsHash(".JPG"), RsHash), "");
}

TEST(ImageExtensions, TableOrder) {
  const char* expected[] = {".pps", ".bmp", ".png", ".gif", ".jpg",  ".ico",
                            ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf"};
  for (int i = 0; i < engine::kImageExtensionCount; ++i) EXPECT_STREQ(engine::ImageExtensionAt(i), expected[i]);
  // Index 12, past the twelve listed, gives an empty string.
  EXPECT_STREQ(engine::ImageExtensionAt(12), "");
}

}  // namespace
