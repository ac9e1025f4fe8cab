// The rows as entities: each present tile record of a hand, the wall, the flowers and the
// discards bound to a pooled entity showing its picture, the layout the rows lie in, and
// the rebuild after a layout. The clock, the seat labels and the places of the buttons are
// the scene's: a full refresh and a layout ask it for them.
#pragma once
#include <cstdint>

#include "mahjong/scene/scene_binding.h"
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_records.h"

class CMJSceneRowEntities : public CMJSceneBindings {
 public:
  using CMJSceneBindings::CMJSceneBindings;

  // The layout over the engine's world and the scene's counts.
  CMJSceneGeometry Geometry();
  // The system strip's height, which the seat panels keep clear of on a large screen.
  void SetStripHeight(int height) { m_nStripHeight = height; }

  // Row builders: bind every present, unbound record of the row and draw it.
  void BuildHandEntities(int view);
  void BuildWallEntities();
  void BuildFlowerEntities(int view);
  void ShowDiscards(int view);
  void ShowLastDiscard(int view);
  void RefreshScene(int what) override;
  // After a resize and at table entry: the view re-centred, the buttons laid out, every
  // binding released and the whole table rebuilt.
  void OnLayout() override;

  // The clock's part of a full refresh: dial, hand frame and digits (hidden while the clock is).
  virtual void DrawClock() = 0;
  // A seat's name label, drawn on a full refresh.
  virtual void DrawSeatName(int view) = 0;
  // Places the buttons and strips after a resize.
  void LayoutScene() override = 0;

 protected:
  // The image of a hand record; false (after the log line) for a standing record of views
  // 0-2 with a face mode other than 1 and 2.
  bool HandImage(const TileRecord& record, uint32_t* image, int* sourceX, int* width, int* height);

  int m_nStripHeight = 0;
};
