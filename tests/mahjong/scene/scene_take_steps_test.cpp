// Kong take steps on known and hidden hands (short hidden hands included), the own-hand
// restrictions, code lists and flower rows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/mahjong/scene/hand_row_fixture.h"
#include "mahjong/scene/scene_take_steps.h"
#include "table/tiles.h"

namespace {

const HandRowShape kShape;
constexpr int kMeldPungRecord = 1;
const SceneTileRules kPlain;

using Row = HandRowFixture;

ActionBody Kong(int tile, int a, int b, int c, int replacement) {
  ActionBody body;
  std::memset(&body, 0, sizeof body);
  body.nTile = tile;
  body.anCard[0] = a;
  body.anCard[1] = b;
  body.anCard[2] = c;
  body.anSpare[0] = replacement;
  return body;
}

TEST(SceneTakeSteps, HiddenHandsGiveUpTheirLastThreeStanding) {
  struct Case {
    const char* name;
    int standing;  // hidden tiles at places 1..standing
    int left;
  } cases[] = {{"thirteen", 13, 10}, {"two", 2, 0}, {"one", 1, 0}, {"none", 0, 0}};
  for (const Case& c : cases) {
    Row row;
    row.Stand(1, std::vector<int>(static_cast<size_t>(c.standing), kHiddenFace));
    row.r[1].nFace = kHiddenFace;
    TakeExposedKongTiles(row.r, 1, kShape, Kong(5, 14, 23, 32, 60));
    EXPECT_EQ(static_cast<int>(row.Standing().size()), c.left + 1) << c.name;
    EXPECT_EQ(row.r[0].bPresent, 1) << c.name;
    for (int i = 1; i <= c.left; ++i) EXPECT_TRUE(row.r[i].bStanding) << c.name << " " << i;
  }
  // A laid meld record above the standing tiles is never touched.
  Row row;
  row.Stand(1, std::vector<int>(2, kHiddenFace));
  row.r[17] = TileRecord{7, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1};
  TakeConcealedKongTiles(row.r, 0, kShape, Kong(5, 14, 23, 32, 60), kPlain);
  EXPECT_EQ(row.r[17].bPresent, 1);
}

TEST(SceneTakeSteps, VisibleHands) {
  // The drawn tile is one of the concealed kong's: place 0 empties during the removal and
  // then holds the replacement.
  Row concealed;
  concealed.Stand(1, {50, 23, 14, 5, 3});
  concealed.Stand(0, {32});
  TakeConcealedKongTiles(concealed.r, 3, kShape, Kong(5, 14, 23, 32, 60), kPlain);
  EXPECT_EQ(concealed.Standing(), (std::vector<int>{60, 50, 3}));
  EXPECT_EQ(concealed.r[0].nDirection, 1);
  EXPECT_EQ(concealed.r[0].nFaceMode, 1);
  // An exposed kong keeps no drawn tile to sort in: only the three hand tiles go.
  Row exposed;
  exposed.Stand(1, {50, 23, 14, 5, 3});
  TakeExposedKongTiles(exposed.r, 2, kShape, Kong(32, 5, 14, 23, 61));
  EXPECT_EQ(exposed.Standing(), (std::vector<int>{61, 50, 3}));
  EXPECT_EQ(exposed.r[0].nDirection, 0);
  // An added kong: the tile leaves, the drawn tile sorts in, the replacement is drawn.
  Row added;
  added.Stand(1, {50, 40, 3});
  added.Stand(0, {45});
  TakeAddedKongTile(added.r, kShape, Kong(40, 4, 13, 22, 62), kPlain);
  EXPECT_EQ(added.Standing(), (std::vector<int>{62, 50, 45, 3}));
  // Hidden: the added tile and the replacement balance.
  Row hidden;
  hidden.Stand(1, std::vector<int>(10, kHiddenFace));
  TakeAddedKongTile(hidden.r, kShape, Kong(40, 4, 13, 22, 62), kPlain);
  EXPECT_EQ(hidden.Standing().size(), 11u);
}

TEST(SceneTakeSteps, Restrictions) {
  Row chow;
  chow.Stand(0, {3, 4, 5, 40, 41});
  const int found[] = {4, 41, 99};
  RestrictToChowTiles(chow.r, kShape, found, 3);
  EXPECT_EQ(chow.Standing(14, true), (std::vector<int>{4, 41}));
  RestrictToChowTiles(chow.r, kShape, found, -7);
  EXPECT_TRUE(chow.Standing(14, true).empty());

  // Four equal tiles held and one held to a laid pung: those five stay choosable.
  Row kong;
  kong.Stand(0, {0, 9, 18, 27, 5, 50, 60});
  const int pung[] = {41, 59, 68};  // the 6 of bamboo, as 50 is
  for (int i = 0; i < 3; ++i) kong.r[15 + i] = TileRecord{pung[i], 0, 0, 1, 0, 0, 0, 0, 1, 0, kMeldPungRecord};
  RestrictToKongTiles(kong.r, kShape);
  EXPECT_EQ(kong.Standing(14, true), (std::vector<int>{0, 9, 18, 27, 50}));

  Row none;
  none.Stand(1, {3, 4});
  none.r[1].bRaised = 1;
  EXPECT_EQ(RestrictToFlowers(none.r, kShape, kPlain), 0);
  EXPECT_EQ(none.r[1].bRaised, 1);
  EXPECT_EQ(none.Standing(14, true), (std::vector<int>{3, 4}));
  Row two;
  two.Stand(0, {136, 3, 140, 4});
  two.r[1].bRaised = 1;
  EXPECT_EQ(RestrictToFlowers(two.r, kShape, kPlain), 2);
  EXPECT_EQ(two.Standing(14, true), (std::vector<int>{136, 140}));
  EXPECT_EQ(two.r[1].bRaised, 0);
  ClearTileMarks(two.r, kShape);
  EXPECT_EQ(two.Standing(14, true).size(), 4u);
}

TEST(SceneTakeSteps, StandingTilesCountedByFaceAndTurnedFaceUp) {
  Row row;
  row.Stand(0, {0, 9, 5, kHiddenFace, 27});
  row.Stand(14, {18});                                 // beyond the hand size
  row.r[16] = TileRecord{18, 0, 0, 1, 0, 0, 0, 0, 1};  // laid
  int counts[kCountTableSize] = {};
  counts[CardToIndex(5, 0)] = 2;  // the table is added to
  EXPECT_EQ(CountOwnTiles(row.r, kShape, counts), 4) << "the hidden face has no face to count";
  EXPECT_EQ(counts[CardToIndex(0, 0)], 3);
  EXPECT_EQ(counts[CardToIndex(5, 0)], 3);
  EXPECT_EQ(counts[0], 0);

  for (int i = 0; i < kHandRecords; ++i) row.r[i].nFaceMode = 2;
  ShowStandingFaces(row.r, 1, kShape);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(row.r[i].nFaceMode, 1) << i;
    EXPECT_EQ(row.r[i].nDirection, 3) << i;
  }
  for (int i : {5, 14, 16}) EXPECT_EQ(row.r[i].nFaceMode, 2) << i;
}

TEST(SceneTakeSteps, CodeLists) {
  int list[kCodeListSize];
  ClearCodeList(list);
  EXPECT_EQ(CountCodes(list), 0);
  list[0] = 3;
  list[1] = 4;
  list[2] = 3;
  EXPECT_EQ(CountCodes(list), 3);
  RemoveCode(list, 3);
  EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{-1, 4, -1}));
  // Raised codes fill the free entries without clearing the list.
  Row row;
  row.Stand(0, {10, 11, 12});
  row.r[0].bRaised = row.r[2].bRaised = 1;
  EXPECT_EQ(CollectRaisedCodes(row.r, kShape, list), 2);
  EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{10, 4, 12, -1}));
  std::fill(list, list + kCodeListSize, 1);
  EXPECT_EQ(CollectRaisedCodes(row.r, kShape, list), 0);  // a full list takes nothing
  EXPECT_EQ(CollectHandCodes(row.r, kShape, list), 3);
  EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{10, 11, 12, -1}));
  int copies[3];
  EXPECT_EQ(GetOtherCopies(9, copies), 3);
  EXPECT_EQ(std::vector<int>(copies, copies + 3), (std::vector<int>{0, 18, 27}));
  EXPECT_EQ(GetOtherCopies(115, copies), 3);
  EXPECT_EQ(std::vector<int>(copies, copies + 3), (std::vector<int>{108, 122, 129}));
}

TEST(SceneTakeSteps, FlowerRows) {
  SceneTables t;
  t.Clear();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(AddFlower(&t, 2, 136 + i, 8));
  EXPECT_FALSE(AddFlower(&t, 2, 144, 8));  // the row's eight places are full
  EXPECT_FALSE(AddFlower(&t, 4, 144, 8));
  EXPECT_EQ(CountFlowers(t, 2, 8), 8);
  EXPECT_EQ(CountFlowers(t, 2, 99), 8);
  EXPECT_EQ(CountFlowers(t, -1, 8), 0);
  EXPECT_EQ(t.m_aFlower[2][7].nFace, 143);
}

}  // namespace
