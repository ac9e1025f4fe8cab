// Suit, rank, strip cell and face copies of tile codes at every range boundary.
#include <gtest/gtest.h>

#include "mahjong/scene/scene_faces.h"

namespace {

// Each row pairs a tile code with the suit, rank and strip cell expected for it; codes 152 and 200
// give suit -1, while -5 gives zeros throughout.
struct FaceCase {
  int code, suit, rank, cell;
};

// Rows sit on block edges: ranks restart every 9 codes in suits 0-2 (code 9 is rank 1 again) and
// every 7 codes in suit 3 (code 115). From code 148 on, the cell stays at 46, even for 200.
const FaceCase kFaces[] = {
    {-5, 0, 0, 0},   {0, 0, 1, 0},    {8, 0, 9, 8},     {9, 0, 1, 0},    {35, 0, 9, 8},   {36, 1, 1, 9},
    {71, 1, 9, 17},  {72, 2, 1, 18},  {107, 2, 9, 26},  {108, 3, 1, 27}, {114, 3, 7, 33}, {115, 3, 1, 27},
    {135, 3, 7, 33}, {136, 4, 1, 34}, {143, 4, 8, 41},  {144, 5, 1, 42}, {147, 5, 4, 45}, {148, 5, 5, 46},
    {151, 5, 8, 46}, {152, -1, 0, 0}, {200, -1, 0, 46},
};

TEST(SceneFaces, SuitRankAndCell) {
  for (const FaceCase& c : kFaces) {
    EXPECT_EQ(GetTileSuit(c.code), c.suit) << c.code;
    EXPECT_EQ(GetTileRank(c.code), c.rank) << c.code;
    EXPECT_EQ(GetFaceIndex(c.code), c.cell) << c.code;
  }
}

TEST(SceneFaces, FaceCopies) {
  struct Copies {
    int code, out[4];
  };
  const Copies cases[] = {
      {0, {0, 9, 18, 27}},         {31, {4, 13, 22, 31}},       {44, {44, 53, 62, 71}},   {107, {80, 89, 98, 107}},
      {108, {108, 115, 122, 129}}, {135, {114, 121, 128, 135}}, {137, {145, -1, -1, -1}}, {300, {-37, -1, -1, -1}},
  };
  for (const Copies& c : cases) {
    // Slots the call does not write keep this -1, so the 137 and 300 rows expect one copy followed
    // by -1s.
    int out[4] = {-1, -1, -1, -1};
    GetFaceCopies(c.code, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.out[i]) << c.code << " copy " << i;
    // Every copy of a suit or honour shows the same cell.
    if (GetTileSuit(c.code) < 0 || GetTileSuit(c.code) > 3) continue;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetFaceIndex(out[i]), GetFaceIndex(c.code)) << c.code;
  }
}

}  // namespace
