// velka's options: the table state and velka's hand-result record, points counted in fan.
#pragma once
#include "mahjong/mj_options_storage.h"

class CVelkaGameOptions : public CMJOptionsStorage<VelkaResultRecord> {
 public:
  using CMJOptionsStorage::CMJOptionsStorage;
  std::string GetFanUnitText() override { return "番"; }
};
