// Tables for the scene tests: full hands, melds of one kind in every view, full discard and
// flower rows, the last discards and the wall, laid out as the scene lays them.
#pragma once
#include <cstring>

#include "mahjong/scene/scene_melds.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_wall.h"
#include "tests/mahjong/scene/test_scene.h"

namespace scene_test {

// Rows laid out, nothing present.
inline void LayOutRows(CMJGameScene& s) {
  const CMJSceneGeometry g = s.Geometry();
  InitHandRows(g, s.GetHandSlotCount(), &s.Tables());
  InitDiscardRows(&s.Tables());
  InitFlowerRows(s.GetFlowerSlots(), &s.Tables());
  ResetLastDiscards(&s.Tables());
}

// `count` standing tiles from place `first` up with codes from `code` in steps of 4 (one
// of each face); faceMode 1 shows the faces of views 0-2 (a shown hand).
inline void StandTiles(CMJGameScene& s, int view, int first, int count, int code, int faceMode) {
  for (int i = first; i < first + count; ++i) {
    TileRecord& r = s.Tables().m_aHand[view][i];
    r.bPresent = 1;
    r.bStanding = 1;
    r.nFace = code + 4 * (i - first);
    if (view != 3) r.nFaceMode = faceMode;
  }
}

// Every view's discard row full (36) and its first eight flower places taken.
inline void FillDiscardsAndFlowers(CMJGameScene& s) {
  for (int v = 0; v < kSceneViews; ++v) {
    for (int i = 0; i < kDiscardRecords; ++i) AddDiscard(&s.Tables(), v, (i * 3 + v * 7) % 136);
    for (int i = 0; i < 8; ++i) {
      TileRecord& f = s.Tables().m_aFlower[v][i];
      f.bPresent = 1;
      f.nFace = 136 + i;
    }
  }
}

inline void ShowLastDiscards(CMJGameScene& s) {
  for (int v = 0; v < kSceneViews; ++v) {
    TileRecord& r = s.Tables().m_aLastDiscard[v];
    r.bPresent = 1;
    r.nFace = 108 + 4 * v;
  }
}

inline ActionBody MeldBody(int claimed, int a, int b, int c = -1) {
  ActionBody body;
  std::memset(&body, 0, sizeof body);
  body.nTile = claimed;
  body.anCard[0] = a;
  body.anCard[1] = b;
  body.anCard[2] = c;
  return body;
}

// Four melds of a kind (1 pung, 2 exposed kong, 3 chow, 4 concealed kong) in every view,
// the claimed tile from the previous view, and one standing tile left.
inline void LayFourMelds(CMJGameScene& s, int kind) {
  const CMJSceneGeometry g = s.Geometry();
  CMJMeldLayout layout(g, s.GetHandSlotCount(), &s.Host());
  for (int v = 0; v < kSceneViews; ++v) {
    TileRecord* row = s.Tables().m_aHand[v];
    for (int i = 1; i < s.GetHandSize(); ++i) row[i].bPresent = row[i].bStanding = 0;
    StandTiles(s, v, 1, 1, 120, 2);
    for (int k = 0; k < 4; ++k) {
      const int a = 36 * (k % 3) + (2 * v + k) % 7;  // rank 1-7: room for a chow; copies step 9
      const int discarder = (v + 1) % 4;
      if (kind == kMeldPung) layout.LayPung(row, v, MeldBody(a, a + 9, a + 18), discarder);
      if (kind == kMeldKong) layout.LayExposedKong(row, v, MeldBody(a, a + 9, a + 18, a + 27), discarder);
      if (kind == kMeldChow) layout.LayChow(row, v, MeldBody(a, a + 1, a + 2), discarder);
      if (kind == 4) layout.LayConcealedKong(row, v, MeldBody(a, a + 9, a + 18, a + 27), v == 3);
    }
  }
}

// A table late in a hand: full standing rows, full discard rows, eight flowers per seat,
// four last discards and the 96 wall positions the deal left (329 tiles: the pool holds
// 336).
inline void FullTable(CMJGameScene& s) {
  LayOutRows(s);
  InitWallRows(s.Geometry(), s.SeatMap(), &s.Tables());
  SetWallPresent(&s.Tables(), 1);
  for (int i = 0; i < 40; ++i) s.Tables().m_aWall[i].bPresent = 0;
  for (int v = 0; v < kSceneViews; ++v) StandTiles(s, v, v == 3 ? 0 : 1, v == 3 ? 14 : 13, 4 * v + 1, 2);
  FillDiscardsAndFlowers(s);
  ShowLastDiscards(s);
}

// The full table with a pung laid at every seat in place of its last three standing tiles.
inline void FullTableWithPungs(CMJGameScene& s) {
  FullTable(s);
  const CMJSceneGeometry g = s.Geometry();
  CMJMeldLayout layout(g, s.GetHandSlotCount(), &s.Host());
  for (int v = 0; v < kSceneViews; ++v) {
    TileRecord* row = s.Tables().m_aHand[v];
    for (int i = 11; i < 14; ++i) row[i].bPresent = row[i].bStanding = 0;
    const int a = 36 + 2 * v;  // a bamboo; its copies step 9
    layout.LayPung(row, v, MeldBody(a, a + 9, a + 18), (v + 1) % 4);
  }
}

}  // namespace scene_test
