/*
 * Setup and Describe for the mirror, point set and item list kinds; the list also runs each item's
 * release call.
 */
#include "engine/kinds/small_kinds.h"

namespace engine {

bool MirrorEntity::Setup(Entity* source, bool copyGeometry) {
  // A mirror of a mirror is refused; with copyGeometry the owner is committed once after all three
  // changes.
  if (!source || source->GetKind() == KIND_MIRROR) return false;
  node_ = source->GetNode();
  layer_ = source->GetLayer();
  if (copyGeometry) {
    owner_.SetSize(source->GetWidth(), source->GetHeight());
    owner_.RotateTo(source->GetAngle());
    owner_.SetAlpha(source->GetAlpha());
    owner_.Commit();
  }
  return true;
}

bool MirrorEntity::Describe(std::uint32_t, ContentView& out) {
  // layer_ stays -1 until a successful Setup, so an unset mirror shows nothing.
  if (layer_ < 0) return false;
  out.kind = KIND_MIRROR;
  out.mirrorLayer = layer_;
  out.mirrorNode = node_;
  return true;
}

void PointSet::Setup() {
  pool_.FreeAll();
  pool_.Init(16, 32);
  points_.clear();
}

bool PointSet::Describe(std::uint32_t, ContentView& out) {
  out.kind = KIND_POINT_SET;
  out.points = points_;
  return !points_.empty();
}

void RectList::Setup(RectListItem* items, std::size_t n, bool deleteItems) {
  // Null items append nothing, and delete[] on a null pointer does nothing.
  for (std::size_t i = 0; items && i < n; ++i) items_.push_back(items[i]);
  if (deleteItems) delete[] items;
}

void RectList::Release() {
  for (const RectListItem& item : items_) {
    // Items whose fourth word is zero have no release call.
    if (item.words[3]) reinterpret_cast<RectItemRelease>(item.words[3])(item.words[1]);
  }
  items_.clear();
}

}  // namespace engine
