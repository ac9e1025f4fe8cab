// The engine's three smaller kinds: a mirror (it shows another entry's content with its
// own geometry), a point set (colored points drawn one pixel
// each, with the block pool it reserves) and an item list whose items carry their own
// release call. The game programs make none of them; they are the engine's interface.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/block_pool.h"
#include "engine/entity.h"
#include "engine/kind_content.h"

namespace engine {

class MirrorEntity : public KindContent {
 public:
  explicit MirrorEntity(Entity& owner) : KindContent(KIND_MIRROR), owner_(owner) {}
  // Shows the source's content; with copyGeometry it takes the source's size, angle and
  // alpha. False (nothing stored) when the source is missing or is itself a mirror.
  bool Setup(Entity* source, bool copyGeometry);
  bool Describe(std::uint32_t frameTime, ContentView& out) override;

 private:
  Entity& owner_;
  std::uint32_t node_ = 0;
  int layer_ = -1;
};

class PointSet : public KindContent {
 public:
  PointSet() : KindContent(KIND_POINT_SET) {}
  // Makes the pool afresh (element size 16, 32 to a block) and drops the points.
  void Setup();
  void AddPoint(const ColorPoint& point) { points_.push_back(point); }
  void ClearPoints() { points_.clear(); }
  const BlockPool& Pool() const { return pool_; }
  bool Describe(std::uint32_t frameTime, ContentView& out) override;

 private:
  BlockPool pool_;
  std::vector<ColorPoint> points_;
};

// An item: four words; the fourth is a release function called with the second.
struct RectListItem {
  std::uintptr_t words[4] = {};
};
using RectItemRelease = void (*)(std::uintptr_t argument);

class RectList : public KindContent {
 public:
  RectList() : KindContent(KIND_RECT_LIST) {}
  ~RectList() override { Release(); }
  // Appends the n items; with deleteItems the caller's array (new[]) is freed.
  void Setup(RectListItem* items, std::size_t n, bool deleteItems);
  const std::vector<RectListItem>& Items() const { return items_; }

 private:
  void Release();
  std::vector<RectListItem> items_;
};

}  // namespace engine
