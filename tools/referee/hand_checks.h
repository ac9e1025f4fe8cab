// The invariants every hand of the table must keep, checked on the rules object after the
// deal and at the hand's end: all 136 tiles accounted for, the record sizes, the two
// table-state records agreeing, settlement zero-sum and consistent, hand values within the
// variant's set and the names field. Shared by the referee and the practice server.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "velka/rules/velka_rules.h"

struct RefereeStats {
  int nHands = 0;
  int nWon = 0;
  int nDrawn = 0;
  int nSelfDrawn = 0;
  int nOnDiscard = 0;
  int nRobbedKong = 0;
  int nSeveralWinners = 0;
  int nChows = 0;
  int nPungs = 0;
  int nKongs = 0;  // of every kind
  int nConcealedKongs = 0;
  int nExposedKongs = 0;
  int nAddedKongs = 0;
  int nFlowers = 0;      // laid out
  int nFlowerTiles = 0;  // in the decks dealt
  int nWaits = 0;        // claims that had to wait for a higher one
  // Hands whose settlement has the term: a horse amount, a kong payment, a responsible payer.
  int nHorseHands = 0;
  int nKongPaymentHands = 0;
  int nResponsibleHands = 0;
  std::map<int, int> byType;   // main hand-type cell of each winner
  std::map<int, int> byValue;  // win value of each winner
  std::vector<std::string> failures;
  // FNV-1a over every hand's result record: equal digests, equal games.
  uint64_t nDigest = 14695981039346656037ull;  // kDigestStart
};

// FNV-1a over the bytes, continued from digest (a result record after another: equal
// digests, equal games).
constexpr uint64_t kDigestStart = 14695981039346656037ull;
uint64_t DigestBytes(uint64_t digest, const uint8_t* bytes, size_t n);

class CHandChecks {
 public:
  // fail hears each broken invariant; stats count what the hands did.
  // rules may be set later (SetRules), before the first check.
  CHandChecks(CVelkaRules* rules, int variant, RefereeStats& stats, std::function<void(const std::string&)> fail)
      : rules_(rules), variant_(variant), stats_(stats), fail_(std::move(fail)) {}
  void SetRules(CVelkaRules& rules) { rules_ = &rules; }

  // After the deal: the table-state records.
  void CheckRecords();
  // At the hand's end, before the result record: where every tile is.
  void CheckTiles();
  // The hand's result record (bytes long).
  void CheckResult(const std::vector<int32_t>& record, int bytes);
  // The main hand-type cell of a winner, -1 for none.
  int MainCell(const WinResult& w) const;

 private:
  void Fail(const std::string& what) { fail_(what); }
  CVelkaRules* rules_;
  int variant_;
  RefereeStats& stats_;
  std::function<void(const std::string&)> fail_;
};
