// Variant 2's table model: variant 1's claims, melds and win search with fan values that
// multiply, the win-test order that puts nine gates first and drops seven pairs, payments
// without horses or kong payments, the extended responsibility rule, and the prevailing
// wind that follows the dealer changes.
#pragma once

#include <utility>

#include "velka/rules/velka_rules.h"

constexpr int kDornaRule = static_cast<int>(0x900C2000u);
constexpr int kDornaHandTypes = 0x50F707;
constexpr int kDornaSecondMask = 0x200;
constexpr int HT_HUMAN_HAND = 0x400;
constexpr int HT_EARTH_HAND = 0x200;

// Cells of the variant-2 fan table.
enum DornaCell {
  DC_CHICKEN = 0,
  DC_PLAIN,
  DC_ALL_PUNGS,
  DC_MIXED_SUIT,
  DC_PURE_SUIT,
  DC_MIXED_PUNGS,
  DC_PURE_PUNGS,
  DC_TERMINALS_HONOURS,
  DC_LITTLE_DRAGONS,
  DC_LITTLE_WINDS,
  DC_ALL_HONOURS,
  DC_ALL_TERMINALS,
  DC_BIG_DRAGONS,
  DC_BIG_WINDS,
  DC_NINE_GATES,
  DC_ORPHANS,
  DC_HEAVENLY,
  DC_EARTH,
  DC_HUMAN,
  DC_ROB_KONG,
  DC_KONG_BLOOM,
  DC_LAST_TILE,
  DC_SELF_DRAWN,
  DC_SEAT_WIND,
  DC_ROUND_WIND,
  DC_DRAGON_PUNG
};

// log2 of a fan product, truncated.
int FanExponent(int product);

class CDornaRules : public CVelkaRules {
 public:
  template <class... Args>
  explicit CDornaRules(Args&&... args) : CVelkaRules(std::forward<Args>(args)...) {
    m_nVariantMainCells = DC_ROB_KONG;
  }
  ~CDornaRules() override = default;

  void Reset(int newGame) override;
  int AfterDeal() override;
  int GetResultRecordSize() const override;
  int BuildResultRecord(GameResultRecord* record, int a, int b) override;
  int CalcNextBanker(const GameResultRecord* record, int x) override;
  int SettleScores(GameResultRecord* record, int a, int b, int32_t* points) override;
  int SettleKongs(GameResultRecord*, int, int, int32_t*) override { return 1; }
  int CanWin(int chair, int tile, WinResult* result, int request) override;
  int FindBestWin(int chair, int tile, WinResult* result, int request) override;
  int CalcHandTypes(int chair, int tile, WinResult* result, int request) override;
  int FillPlayerResult(int chair, void* entry, const WinResult& result) override;
  int FindResponsiblePayer(GameResultRecord* record, int a, int b, int32_t* points) override;
  int GetHandValue(const WinResult* result, int n) const override;

  int IsAllTerminals(int chair, int tile, WinResult* result, int request) const;
  int IsTerminalsAndHonors(int chair, int tile, WinResult* result, int request) const;
  int IsLittleThreeDragons(int chair, int tile, WinResult* result, int request) const;
  int IsPlainHand(int chair, int tile, WinResult* result, int request) const;
  int IsHumanHand(int chair, int tile, WinResult* result, int request) const;
  int IsEarthHand(int chair, int tile, WinResult* result, int request) const;
  static int IsTerminalTile(int index);
  int EveryFaceFits(int chair, int tile, int request, int (*fits)(int)) const;
  int EveryFaceFitsIn(const int* counts, int (*fits)(int)) const;
  static int LittleThreeDragonsIn(const int* counts);

  int DealerChanges() const { return m_nDealerChanges; }
  int PrevailingWind() const { return (m_nDealerChanges / 4) % 4; }

 protected:
  int VariantWord() const override;
  const HandNameTable& Names() const override;
  const HandValueTable& Values() const override;
  // Pungs, chows, kongs of the hand's tiles, discards or flowers laid out.
  bool HasActivity(int chair) const;
  int MainType(int chair, int tile, WinResult* result, int request);
  int AddExtras(int chair, int tile, WinResult* result, int request, int v);
  int SeatWind(int chair) const;

  int m_nDealerChanges = 0;
};

std::unique_ptr<CDornaRules> MakeDornaRules(const TableSeams& seams = TableSeams());
