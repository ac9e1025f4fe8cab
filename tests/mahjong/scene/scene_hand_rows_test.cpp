// Whole-row hand operations: the sort (hidden faces and jokers), fills from code lists that
// stop below the hand size and at a laid meld, the revealed hands and drawn tile of a hand's
// end, sorting the drawn tile in and the own hand restored from the table state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/mahjong/scene/hand_row_fixture.h"
#include "mahjong/scene/scene_hand_rows.h"
#include "mahjong/scene/scene_rows.h"
#include "table/tiles.h"

namespace {

const HandRowShape kShape;
const SceneTileRules kPlain;

SceneTileRules Jokers(bool keepInRow) {
  SceneTileRules r;
  r.joker1 = 4;  // the 5 of characters: cards 4, 13, 22, 31
  r.rule = RULE_JOKERS;
  r.keepJokersInRow = keepInRow;
  return r;
}

using Row = HandRowFixture;

std::vector<int> List(std::vector<int> codes) {
  codes.resize(kCodeListSize, -1);
  return codes;
}

TEST(SceneHandRows, SortKeys) {
  struct Case {
    int code, key;
  } cases[] = {{0, 1}, {35, 9}, {36, 11}, {107, 29}, {108, 31}, {135, 37}, {151, 58}, {200, -10}};
  for (const Case& c : cases) EXPECT_EQ(GetSortKey(c.code, kPlain), c.key) << c.code;
}

TEST(SceneHandRows, SortIsDescendingAndStable) {
  struct Case {
    const char* name;
    std::vector<int> faces, sorted;
    SceneTileRules rules;
  } cases[] = {
      {"keys descend, equal keys keep their order", {0, 110, 9, 36, 18, 135}, {135, 110, 36, 0, 9, 18}, kPlain},
      // Fourteen hidden faces share one key: a map of four codes per key overflowed here.
      {"a watcher's row", std::vector<int>(14, 200), std::vector<int>(14, 200), kPlain},
      {"hidden faces after every tile", {200, 5, 200, 40}, {40, 5, 200, 200}, kPlain},
      {"jokers last in their order", {13, 0, 4, 50}, {50, 0, 13, 4}, Jokers(false)},
      {"jokers by their face with rule bit 30", {13, 0, 50, 4}, {50, 13, 4, 0}, Jokers(true)},
  };
  for (const Case& c : cases) {
    Row row;
    row.Stand(1, c.faces);
    row.r[1].bLocked = 1;
    const int to = static_cast<int>(c.faces.size());
    SortHandRow(row.r, 1, to, c.rules);
    EXPECT_EQ(row.Faces(1, to), c.sorted) << c.name;
    EXPECT_EQ(row.r[1].bLocked, 1) << c.name << ": only faces move";
  }
  Row row;
  row.Stand(0, {1, 2, 3});
  SortHandRow(row.r, -5, 99, kPlain);  // clamped to the row
  EXPECT_EQ(row.Faces(0, 2), (std::vector<int>{3, 2, 1}));
}

TEST(SceneHandRows, FillsStayBelowTheHandSizeAndOffMelds) {
  Row row;
  EXPECT_EQ(FillConcealedTiles(row.r, kShape, List({5, -1, 7}).data()), 2);
  EXPECT_EQ(row.Faces(1, 2), (std::vector<int>{5, 7}));
  std::vector<int> full(kCodeListSize);
  for (int i = 0; i < kCodeListSize; ++i) full[static_cast<size_t>(i)] = 100 + i;
  Row a;
  EXPECT_EQ(FillConcealedTiles(a.r, kShape, full.data()), 13);  // places 1-13
  EXPECT_EQ(a.r[14].nFace, 0);
  Row b;
  EXPECT_EQ(FillHandTiles(b.r, kShape, full.data()), 14);  // places 0-13
  // A second meld lies in places 13-11: fills stop before it.
  Row c;
  for (int i = 11; i <= 13; ++i) c.r[i] = TileRecord{7, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(FillConcealedTiles(c.r, kShape, full.data()), 10);
  EXPECT_EQ(c.r[11].nFace, 7);
}

TEST(SceneHandRows, LoadHandRow) {
  Row row;
  row.Stand(1, {9, 9, 9});
  // No drawn tile: from place 1; a -1 clears the current place without advancing.
  LoadHandRow(row.r, kShape, List({20, -1, 21}).data());
  EXPECT_EQ(row.Faces(1, 2), (std::vector<int>{20, 21}));
  EXPECT_EQ(row.r[3].bPresent, 0);
  Row drawn;
  drawn.Stand(0, {1});
  LoadHandRow(drawn.r, kShape, List({30, 31}).data());
  EXPECT_EQ(drawn.Faces(0, 1), (std::vector<int>{30, 31}));
  Row full;
  std::vector<int> codes(kCodeListSize, 60);
  LoadHandRow(full.r, kShape, codes.data());
  EXPECT_EQ(full.r[13].nFace, 60);
  EXPECT_EQ(full.r[14].bPresent, 0);
}

SceneLayoutInput Large() {
  SceneLayoutInput in;
  in.worldWidth = 1024;
  in.worldHeight = 738;
  return in;
}

TEST(SceneHandRows, RevealedHandsAndTheDrawnTile) {
  const CMJSceneGeometry g(Large());
  // A winner's 13 codes in view 2 and the winning tile.
  Row row;
  const std::vector<int> codes = {0, 9, 18, 27, 1, 10, 19, 28, 2, 11, 20, 29, 3};
  SetHandFromList(row.r, 2, List(codes).data(), kShape, kPlain, g);
  SetDrawnTile(row.r, 2, 50, g);
  for (int i = 1; i <= 13; ++i) {
    EXPECT_EQ(row.r[i].nX, 16) << i;
    EXPECT_EQ(row.r[i].nY, 40 + 21 * (i - 1)) << i;
    EXPECT_EQ(row.r[i].nFaceMode, 1);
    EXPECT_EQ(row.r[i].bStanding, 0);
    EXPECT_EQ(row.r[i].nDirection, 0);
  }
  EXPECT_EQ(row.Faces(1, 4), (std::vector<int>{3, 2, 11, 20}));
  EXPECT_EQ(row.r[0].nX, 16);
  EXPECT_EQ(row.r[0].nY, 0);
  // The own hand on a large screen: row length 768.
  Row own;
  SetHandFromList(own.r, 3, List(codes).data(), kShape, kPlain, g);
  EXPECT_EQ(own.r[1].nX, 600);
  EXPECT_EQ(own.r[13].nX, 288);
  SetDrawnTile(own.r, 3, 5, g);
  EXPECT_EQ(own.r[0].nX, 638);
  // A full hand: the tile that sorts first stands on the drawn-tile place.
  Row fourteen;
  std::vector<int> all = codes;
  all.push_back(135);
  SetFullHandFromList(fourteen.r, 1, List(all).data(), kShape, kPlain, g);
  EXPECT_EQ(fourteen.r[0].nFace, 135);
  EXPECT_EQ(fourteen.r[0].nX, 0);
  EXPECT_EQ(fourteen.r[0].nY, g.GetMeldY(1));
  EXPECT_EQ(fourteen.r[1].nFace, 3);
  EXPECT_EQ(fourteen.r[1].nX, 36);
}

TEST(SceneHandRows, InsertDrawnTile) {
  struct Case {
    const char* name;
    int drawn;
    std::vector<int> after;
    SceneTileRules rules;
  } cases[] = {
      {"above every key: place 1", 135, {135, 50, 40, 3}, kPlain},
      {"below every key: after the last", 0, {50, 40, 3, 0}, kPlain},
      {"between", 45, {50, 40, 45, 3}, kPlain},
      {"a joker kept apart goes last", 13, {50, 40, 3, 13}, Jokers(false)},
  };
  for (const Case& c : cases) {
    Row row;
    row.Stand(1, {50, 40, 3});
    row.Stand(0, {c.drawn});
    InsertDrawnTile(row.r, kShape, c.rules);
    EXPECT_EQ(row.Faces(1, 4), c.after) << c.name;
    EXPECT_EQ(row.r[0].bPresent, 0) << c.name;
    EXPECT_EQ(row.r[4].bStanding, 1) << c.name;
  }
}

TEST(SceneHandRows, FillHandValues) {
  SceneTables t;
  t.Clear();
  for (auto& row : t.m_aHand)
    for (int i = 0; i < 14; ++i) row[i].nFace = kHiddenFace;
  const std::vector<int> own = List({40, 500, 2, 200, 7, 8});
  HandValuesInput in;
  in.currentView = 3;
  in.discardPending = true;
  in.ownCount = 4;
  in.ownTiles32 = own.data();
  t.m_aHand[1][0].bPresent = 1;
  FillHandValues(&t, kShape, in);
  EXPECT_EQ(t.m_aHand[1][0].bPresent, 0);
  // The own chair moves: its tiles start at place 0; a code that is no tile is skipped.
  EXPECT_EQ(
      (std::vector<int>{t.m_aHand[3][0].nFace, t.m_aHand[3][1].nFace, t.m_aHand[3][2].nFace, t.m_aHand[3][3].nFace}),
      (std::vector<int>{40, 2, 200, 7}));
  EXPECT_EQ(t.m_aHand[3][4].bPresent, 0);
  // A watcher gets hidden faces; a bad count is clamped.
  in.lookOn = true;
  in.discardPending = false;
  in.ownCount = 0x7FFFFFFF;
  FillHandValues(&t, kShape, in);
  EXPECT_EQ(t.m_aHand[3][1].nFace, kHiddenFace);
  EXPECT_EQ(t.m_aHand[3][13].bPresent, 1);
  EXPECT_EQ(t.m_aHand[3][14].bPresent, 0);
}

}  // namespace
