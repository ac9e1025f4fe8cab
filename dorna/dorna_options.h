// dorna's options: the table state and dorna's hand-result record, points counted in fan,
// with velka's welcome banner and end-of-hand chat line.
#pragma once
#include "velka/velka_options.h"

class CDornaGameOptions : public CMJOptionsStorage<DornaResultRecord> {
 public:
  using CMJOptionsStorage::CMJOptionsStorage;
  std::string GetFanUnitText() override { return "番"; }
  std::string FormatWelcomeBanner() override { return VariantWelcomeBanner(); }
  std::string FormatRoundSummary() override { return VariantRoundSummary(*this, Host()); }
};
