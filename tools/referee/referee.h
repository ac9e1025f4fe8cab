// An in-memory referee that plays whole games of either variant: four seats driven by the
// auto-play policy (win, kong, pung, own kong, discard; chows passed) or by a policy that
// also takes chows, claims arbitrated by the rules on a virtual clock, wall exhaustion,
// settlement, the next banker and the dealer changes. Every hand is checked: all 136 tiles
// accounted for, settlement zero-sum and consistent, record sizes, hand values within the
// variant's set and the names field. Deterministic for a seed.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mahjong/protocol/auto_play_score.h"
#include "tools/referee/hand_checks.h"
#include "table/table_seams.h"
#include "table/tiles.h"
#include "velka/rules/velka_rules.h"

class CReferee {
 public:
  // variant 1 velka, 2 dorna. Seats 1 and 3 also take chows where the rules allow.
  CReferee(int variant, uint32_t seed);
  ~CReferee();

  // Plays one hand to its end and checks it; false when an invariant failed.
  bool PlayHand();
  const RefereeStats& Stats() const { return stats_; }
  // The result record of the hand played last (the game-result payload), as int32 words.
  const std::vector<int32_t>& LastResult() const { return record_; }
  CVelkaRules& Rules() { return *rules_; }
  int Variant() const { return variant_; }
  // The GBK name of a hand-type cell of the variant.
  std::string CellName(int cell) const;
  std::string Summary() const;
  // Called after the deal and after every move (kong, discard, claim, draw), while the
  // table is between two moves; it may read the rules but must not change them.
  void SetStepHook(std::function<void()> hook) { stepHook_ = std::move(hook); }
  // The kinds of move and settlement term that the variant allows and that never happened,
  // and those it does not allow that did ("never: chows", "not allowed: chows").
  std::vector<std::string> FamilyFaults() const;

 private:
  // The virtual clock of the claim windows.
  class Clock : public ::Clock {
   public:
    uint32_t NowMs() override { return now; }
    uint32_t now = 1;
  };
  // One chair's answer to a discard: the operation (0 a pass) and when it arrives.
  struct Claim {
    int chair, op, priority;
    uint32_t at;
  };

  int OwnTurn(int chair, int drawn);
  int TryOwnKong(int chair);
  int DiscardAndClaims(int chair);
  int ArbitrateClaims(int discarder, int card);
  int CarryOut(const Claim& claim, int discarder, int card);
  int DrawNext(int chair);
  int PickDiscard(int chair);
  bool TakesChows(int chair) const { return chair == 1 || chair == 3; }
  void Fail(const std::string& what);
  // The chair's held cards in deck order (as GetHeldCards lists them, at most
  // kAutoHandSlots), from the table's position index; the number written.
  int HeldCards(int chair, int* out) const;
  // The held cards of the tile's face other than the tile itself.
  int HeldOfFace(int chair, int tile, int* out, int n) const;
  int HeldOfFace(int chair, int face, int except, int* out, int n) const;
  uint32_t NextRandom();
  // The remaining counts by face and the chair's laid-down cards by suit class as the
  // discard is picked: kept across the hand (UpdateSeen, false when it cannot be) or
  // counted from scratch.
  void ResetSeen();
  bool UpdateSeen();
  bool UpdateLaid();
  void MarkSeen(int card);
  int LaidGeneration() const;
  // The copies not seen by seen slot (kSeenSlots entries; the chair's own hand is not taken
  // off) and the chair's laid-down cards by suit class, as kept across the hand.
  void SeenFor(int chair, int* remaining, int* suits) const;
  void CountSeen(int chair, const int* hand, int n, int* remaining, int* suits) const;

  // The slot a card's face is counted in when the discard is picked: its face index, or
  // kSeenSpare for faces the score does not use; suit classes likewise, with a spare.
  static constexpr int kSeenSpare = kAutoIndexCount;
  static constexpr int kSeenSlots = kAutoIndexCount + 1;
  static int ToSeenSlot(int face) { return face > 0 && face < kAutoIndexCount ? face : kSeenSpare; }
  int SeenSlot(int card) const {
    return card >= 0 && card < kFaceTableIds ? seenSlot_[card] : ToSeenSlot(CardToIndex(card, 0));
  }
  static int SuitSlot(int slot) { return slot == kSeenSpare ? kAutoSuitCount : slot / 10; }

  static constexpr int kFaceTableIds = 160;
  // The cards every chair has seen (laid down or in a discard list) and those laid down,
  // with the copies not seen by seen slot (4 less the seen) and, for the laid ones, their
  // counts by owner and suit class. Within a hand both sets only grow and a discard list only
  // loses its last card to a claim, so a pick adds what is new: laid positions when there are
  // more of them, each list whose length or last card changed from its last card read on. A
  // card id past the sets makes every pick count from scratch.
  struct SeenCards {
    std::bitset<kFaceTableIds> seen, laid;
    int remaining[kSeenSlots];
    int laidSuits[4][kAutoSuitCount + 1];
    size_t discardsRead[4];
    int lastDiscard[4];  // each list's last card when it was read, -1 for an empty list
    int laidRead;
    int laidGeneration;  // LaidGeneration() when the laid positions were last read
    bool stray;
  };
  SeenCards seen_;
  int variant_;
  int seenSlot_[kFaceTableIds] = {};
  HandHooks slotHooks_{};  // the hooks seenSlot_ was made under
  std::vector<int32_t> record_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<ITableProfile> profile_;
  std::unique_ptr<RandomSource> ids_;
  std::unique_ptr<CVelkaRules> rules_;
  AiWeights weights_;
  RefereeStats stats_;
  CHandChecks checks_;
  uint32_t lcg_;
  int steps_ = 0;
  int nextChair_ = 0;
  int nextDrawn_ = -1;
  bool handFailed_ = false;
  std::function<void()> stepHook_;
  void Step() {
    if (stepHook_) stepHook_();
  }
};
