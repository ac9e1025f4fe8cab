// The referee's invariants of every hand, and its summary.
#include <algorithm>
#include <bitset>
#include <cstring>
#include <sstream>

#include "dorna/rules/dorna_rules.h"
#include "tools/referee/referee.h"

// Checks the hand-family counts against what the current rules and variant allow. An allowed
// family with a zero count gives "never: <name>", and a forbidden family with any count gives "not
// allowed: <name>". For example, with RULE_NO_CHOW set and nChows 3, the result holds "not
// allowed: chows". Flowers are expected only when nFlowerTiles is above zero, and robbed kongs
// when either rob-kong rule bit is set.
std::vector<std::string> CReferee::FamilyFaults() const {
  const RefereeStats& s = stats_;
  const int rule = rules_->Rule();
  // Horses and kong payments are allowed only in variant 1, so both are reported as faults in any
  // other variant if they occur.
  const bool velka = variant_ == 1;
  const struct {
    const char* name;
    int count;
    bool allowed;
  } families[] = {
      {"chows", s.nChows, !(rule & RULE_NO_CHOW)},
      {"pungs", s.nPungs, true},
      {"concealed kongs", s.nConcealedKongs, true},
      {"exposed kongs", s.nExposedKongs, true},
      {"added kongs", s.nAddedKongs, true},
      {"robbed kongs", s.nRobbedKong, (rule & (RULE_ROB_OWN_KONG | RULE_ROB_EXPOSED_KONG)) != 0},
      {"flowers", s.nFlowers, s.nFlowerTiles > 0},
      {"self-drawn wins", s.nSelfDrawn, true},
      {"wins on a discard", s.nOnDiscard, !(rule & RULE_NO_DISCARD_WIN)},
      {"drawn hands", s.nDrawn, true},
      {"horses", s.nHorseHands, velka},
      {"kong payments", s.nKongPaymentHands, velka},
      {"responsibility", s.nResponsibleHands, (rule & RULE_RESPONSIBILITY) != 0},
  };
  std::vector<std::string> faults;
  // Each family is either allowed or not, so at most one fault per family is added; an empty
  // result means every count matched the rules.
  for (const auto& f : families) {
    if (f.allowed && f.count == 0) faults.push_back(std::string("never: ") + f.name);
    if (!f.allowed && f.count != 0) faults.push_back(std::string("not allowed: ") + f.name);
  }
  return faults;
}

// Builds the multi-line report: hand and win totals, meld counts, settlement counts, one line per
// hand-type and value entry, the digest, the family faults, then the failures.
std::string CReferee::Summary() const {
  std::ostringstream out;
  const RefereeStats& s = stats_;
  out << "variant " << variant_ << (variant_ == 1 ? " (velka)" : " (dorna)") << ": " << s.nHands << " hands, " << s.nWon
      << " won (" << s.nSelfDrawn << " self-drawn, " << s.nOnDiscard << " on a discard, " << s.nRobbedKong
      << " robbing a kong, " << s.nSeveralWinners << " with several winners), " << s.nDrawn << " drawn\n";
  out << "melds: " << s.nPungs << " pungs, " << s.nChows << " chows, " << s.nKongs << " kongs (" << s.nConcealedKongs
      << " concealed, " << s.nExposedKongs << " exposed, " << s.nAddedKongs << " added), " << s.nFlowers
      << " flowers; claims that waited: " << s.nWaits << "\n";
  out << "settlement: " << s.nHorseHands << " hands with horses, " << s.nKongPaymentHands << " with kong payments, "
      << s.nResponsibleHands << " with a responsible payer\n";
  out << "by hand type:\n";
  for (const auto& [cell, n] : s.byType) out << "  cell " << cell << ": " << n << "\n";
  out << "by value:\n";
  for (const auto& [value, n] : s.byValue) out << "  " << value << ": " << n << "\n";
  // The hex flag is sticky on the stream, so it is switched back to decimal before the failure
  // count is printed.
  out << "digest: " << std::hex << s.nDigest << std::dec << "\n";
  for (const std::string& fault : FamilyFaults()) out << fault << "\n";
  out << "failures: " << s.failures.size() << "\n";
  // Every failure is counted, but only the first 20 are listed.
  for (size_t i = 0; i < s.failures.size() && i < 20; ++i) out << "  " << s.failures[i] << "\n";
  return out.str();
}
