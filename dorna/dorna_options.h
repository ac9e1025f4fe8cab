// dorna's options: the table state and dorna's hand-result record.
#pragma once
#include "mahjong/mj_options_storage.h"

class CDornaGameOptions : public CMJOptionsStorage<DornaResultRecord> {
 public:
  using CMJOptionsStorage::CMJOptionsStorage;
};
