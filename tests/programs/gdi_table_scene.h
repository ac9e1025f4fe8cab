// A table scene made straight from the scene base, with velka's rule word and counts and
// velka's hand hooks installed: the base's view mode 1 makes the frame show the GDI table
// view. Only test programs make it; the shipped scenes report view mode 2.
#pragma once
#include <memory>

#include "mahjong/scene/scene_base.h"
#include "velka/rules/velka_rules.h"

class CGdiTableScene : public CMJSceneBase {
 public:
  CGdiTableScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                 std::unique_ptr<engine::FrameBuffers> buffers)
      : CMJSceneBase(host, std::move(canvas), std::move(buffers)) {
    // The table model keeps the variant's hand hooks for the whole process.
    CVelkaRules rules(VariantTableArgs(kVelkaRule, kVelkaHandTypes, 0));
  }
  int GetTileCodeCount() override { return 136; }
  int GetFlowerSlots() override { return 8; }
  int GetHandSlotCount() override { return 18; }
  int GetHandSize() override { return 14; }
  int GetRuleFlags() override { return kVelkaRule; }
};

inline CMJSceneBase* NewGdiTableScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                                      std::unique_ptr<engine::FrameBuffers> buffers) {
  return new CGdiTableScene(host, std::move(canvas), std::move(buffers));
}
