// The engine's side of the tile records: the image table and tile metrics the tiles draw
// with, the pool of tile entities and tile controls made at table entry, the interface
// object table, and the binding of a record to a pooled entity (and, for the own standing
// tiles, a control wired to the clicks the turn allows). Entities and controls are created
// once and named by id; every use looks them up.
#pragma once
#include <cstdint>

#include "engine/facade.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_records.h"

// Commands a tile control posts (the scene's command path).
enum SceneTileCommand : uint32_t {
  CMD_TILE_WATCH_ENTER = 210009,
  CMD_TILE_WATCH_LEAVE = 210010,
  CMD_TILE_ENTER = 210011,
  CMD_TILE_LEAVE = 210012,
  CMD_TILE_PUNG_CHOICE = 210013,
  CMD_TILE_KONG_CHOICE = 210014,
  CMD_TILE_CHOW_CHOICE = 210015,
  CMD_TILE_PLAY = 210016,
  CMD_TILE_DRAG_START = 210017,
  CMD_TILE_DRAG_MOVE = 210018,
  CMD_TILE_DRAG_END = 210019,
};

// Control event slots a tile control uses.
enum SceneTileEvent : uint32_t {
  kEventEnter = 2,
  kEventLeave = 3,
  kEventRightDown = 6,
  kEventRightUp = 7,
  kEventClick = 8,
  kEventRightDrag = 11,
};

// Entries of the scene's image table.
enum SceneImage : int {
  kImageWinMark = 13,
  kImageSeatPointers = 15,
  kImageIcons = 19,
  kImageParticles = 23,
  kImageLarge = 25,
  kImageWallBack0 = 26,
  kImageWallFace0 = 28,
  kImageBack0 = 30,
  kImageMiddle0 = 32,
  kImageSide0 = 36,
  kImageCloth = 39,
  kImageClaimFrames = 44,   // left, middle, right piece
  kImageSystemFrames = 47,  // left, middle, right piece
  kImageCount = 50,
};

// UI object table entries.
enum SceneUiObject : int {
  kUiFirstControl = 1,
  kUiLastControl = 31,
  kUiFirstSeatPointer = 56,
  kUiInGame = 62,
  kUiObjects = 63,
};

class CMJSceneBindings : public CMJSceneBase {
 public:
  using CMJSceneBase::CMJSceneBase;

  // Fixed objects, created once at table entry.
  void CreateEntityPool();
  void CreateTileControls();

  // The pools.
  int FindFreeEntitySlot();
  int FindFreeControlSlot();
  EntitySlot* GetEntitySlot(int index) { return index > 0 && index < kEntitySlots ? &m_aSlot[index] : nullptr; }
  engine::Entity* SlotEntity(int index);
  engine::ControlRecord* ControlOf(int controlSlot);
  uint32_t MovingTileEntity() const { return m_nMovingTile; }
  uint32_t UiObject(int entry) const { return entry >= 0 && entry < kUiObjects ? m_aUi[entry] : 0; }

  // Binding.
  void ReleaseBinding(TileRecord* record, int slot);
  void ReleaseRecordBinding(TileRecord* record);
  void ReleaseAllBindings();
  void ReleaseStaleBindings();
  void WireTileControl(int slot);
  void RewireTileControls();

 protected:
  static bool IsSceneView(int view) { return view >= 0 && view < kSceneViews; }
  // Steps 1-3 of a binding: a free slot filled from the record, the entity's depth; 0
  // when the pool is empty (the record stays unbound).
  int BindRecord(TileRecord* record, int kind, int index);
  // Step 5: image, tint, position, size, shown.
  void ShowBound(int slot, uint32_t image, int sourceX, int width, int height, int centreX, int centreY,
                 uint32_t tint = engine::kNoColor);

  uint32_t m_aImage[kImageCount] = {};
  SceneMetrics m_metrics = SceneMetrics::For(false);
  EntitySlot m_aSlot[kEntitySlots] = {};
  uint32_t m_aUi[kUiObjects] = {};
  uint32_t m_nMovingTile = 0, m_nMovingEvent = 0;
};
