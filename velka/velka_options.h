// velka's options: the table state and velka's hand-result record, points counted in fan,
// with the welcome banner and the chat line at the end of a hand.
#pragma once
#include "mahjong/protocol/mj_options_storage.h"

// The chat line at the end of a hand: the drawn-hand line, or the winners' user names
// (markup in a name shown as text) joined by commas.
std::string VariantRoundSummary(CMJGameOptions& options, IMJOptionsHost* host);
std::string VariantWelcomeBanner();

class CVelkaGameOptions : public CMJOptionsStorage<VelkaResultRecord> {
 public:
  using CMJOptionsStorage::CMJOptionsStorage;
  std::string GetFanUnitText() override { return "番"; }
  std::string FormatWelcomeBanner() override { return VariantWelcomeBanner(); }
  std::string FormatRoundSummary() override { return VariantRoundSummary(*this, Host()); }
};
