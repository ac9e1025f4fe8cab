// The table scene's records: one TileRecord per place a tile can lie on the table, the
// bindings of records to engine entities, the claim options of the action buttons and the
// drag state. Every record is a run of int32 words (no pointers: an EntitySlot keeps the
// entity's id, looked up at each use).
#pragma once
#include <cstdint>

#include "framework/panes/seat_layout.h"

// Screen rectangle (left, top, right, bottom) in the engine's world.
using SceneRect = PlateRect;

struct TileRecord {
  int32_t nFace;       // card id; 200 a hidden face
  int32_t nX, nY;      // top left within the row's area
  int32_t nFaceMode;   // 0 lying face down, 1 face up, 2 back of a standing tile
  int32_t nDirection;  // 0-3: lying image set of view (nDirection + 2) mod 4
  int32_t bStanding;
  int32_t bRaised;
  int32_t bDragging;
  int32_t bPresent;  // every other field is meaningless while 0
  int32_t bLocked;
  int32_t nMeld;  // 0 none, 1 pung, 2 kong, 3 chow
  int32_t nView;
  int32_t bIndicatorLarge;
  int32_t bJoker;
  int32_t bWinMark;
  int32_t nObject;  // bound EntitySlot 1-336, 0 none
  int32_t nZ;
};
static_assert(sizeof(TileRecord) == 17 * 4, "TileRecord is 17 int32");

struct EntitySlot {
  int32_t nEntity;  // the engine entity's id
  int32_t nKind;    // table kind of the bound record 1-6, 0 free
  int32_t nView;
  int32_t nIndex;
  int32_t nFaceModeCopy, nDirectionCopy, nFaceCopy, bLockedCopy;
  int32_t nControl;  // ControlSlot attached, 0 none
  int32_t bRaisedCopy;
};
static_assert(sizeof(EntitySlot) == 10 * 4, "EntitySlot is 10 int32");

struct ClaimOption {
  int32_t nChair;  // the discarder (for a robbed kong the chair adding it)
  int32_t nTile;
  int32_t nFound;
  int32_t aFound[32];  // unused entries -1
  int32_t bEnabled;
  int32_t bOtherWin;
  int32_t nRobKind;
};
static_assert(sizeof(ClaimOption) == 38 * 4, "ClaimOption is 38 int32");

struct DragState {
  int32_t m_nDragFace;
  int32_t m_bDragJoker;
  int32_t m_nDragIndex;  // -1 none
  int32_t m_nDragX, m_nDragY;
  int32_t m_bDragging;
  int32_t m_bJustDropped;
  int32_t m_nDragGrabX;
  int32_t m_nDragDepth;  // the entity's depth before the drag
};
static_assert(sizeof(DragState) == 9 * 4, "DragState is 9 int32");

// Table kinds, as GetTileRecord and the entity bindings name them.
enum SceneTableKind : int32_t {
  kKindWall = 1,
  kKindStanding = 2,  // hand table, standing tile
  kKindLaid = 3,      // hand table, laid-down tile
  kKindFlower = 4,
  kKindDiscard = 5,
  kKindLastDiscard = 6,
};

constexpr int kSceneViews = 4;
constexpr int kWallRecords = 168;
constexpr int kHandRecords = 32;
constexpr int kDiscardRecords = 36;
constexpr int kFlowerRecords = 36;
constexpr int kEntitySlots = 337;  // slot 0 is never handed out
constexpr int kControlSlots = 32;  // 1-31
constexpr int kClaimOptions = 9;
constexpr int kHiddenFace = 200;

struct SceneTables {
  TileRecord m_aWall[kWallRecords];
  TileRecord m_aHand[kSceneViews][kHandRecords];
  TileRecord m_aDiscard[kSceneViews][kDiscardRecords];
  TileRecord m_aFlower[kSceneViews][kFlowerRecords];
  TileRecord m_aLastDiscard[kSceneViews];

  void Clear();
  // The record of a table kind at (view, index); kind 6 ignores the index. Null for another
  // kind or a place outside the table.
  TileRecord* GetTileRecord(int kind, int view, int index);
};
