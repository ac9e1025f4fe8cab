/*
 * Checks the portrait path built from a folder and a number, and the split of voice folder names
 * by their first character.
 */
#include "framework/app_files.h"

#include <gtest/gtest.h>

TEST(AppFiles, PortraitFileOfANumber) {
  EXPECT_EQ(PortraitFileName("C:\\lobby\\Share\\Image\\portrait\\", 12), "C:\\lobby\\Share\\Image\\portrait\\12_0.bmp");
  EXPECT_EQ(PortraitFileName("p\\", -1), "p\\-1_0.bmp");
}

TEST(AppFiles, VoiceFoldersSortedByTheirFirstCharacter) {
  std::vector<std::string> first, second;
  // "2x", "music" and the empty name start with neither 0 nor 1, so they fall into neither list.
  SplitVoiceFolders({"00", "10", "2x", "", "01", "music", "11"}, &first, &second);
  EXPECT_EQ(first, (std::vector<std::string>{"00", "01"}));
  EXPECT_EQ(second, (std::vector<std::string>{"10", "11"}));
}
