// What a chair has seen as it picks its discard: the laid-down cards, every discard list and
// its own hand, as remaining counts by face, and its own laid-down cards by suit class.
// Faces outside the score's range are counted in a spare slot.
#include <algorithm>

#include "table/block_fill.h"
#include "tools/referee/hand_policy.h"
#include "tools/referee/referee.h"

void CReferee::ResetSeen() {
  seen_.seen.reset();
  seen_.laid.reset();
  std::fill(std::begin(seen_.remaining), std::end(seen_.remaining), 4);
  ZeroBytes(seen_.laidSuits, sizeof seen_.laidSuits);
  std::fill(std::begin(seen_.discardsRead), std::end(seen_.discardsRead), 0);
  std::fill(std::begin(seen_.lastDiscard), std::end(seen_.lastDiscard), -1);
  seen_.laidRead = 0;
  seen_.laidGeneration = -1;
  seen_.stray = false;
}

// Cards are laid down only by the claims and own kongs the referee carries out and with the
// replacement draws of kongs and flowers: the laid positions are read again only when one of
// those happened since the last read.
int CReferee::LaidGeneration() const {
  return stats_.nPungs + stats_.nChows + stats_.nKongs + rules_->ReplacementCount();
}

// A card in the sets' range counts once, wherever it was seen first.
void CReferee::MarkSeen(int card) {
  if (seen_.seen[static_cast<size_t>(card)]) return;
  seen_.seen.set(static_cast<size_t>(card));
  --seen_.remaining[seenSlot_[card]];
}

bool CReferee::UpdateSeen() {
  if (seen_.stray) return false;
  const int generation = LaidGeneration();
  if (generation != seen_.laidGeneration && !UpdateLaid()) return false;
  seen_.laidGeneration = generation;
  for (int c = 0; c < 4; ++c) {
    const std::vector<int>& list = rules_->Discards(c);
    const int last = list.empty() ? -1 : list.back();
    if (list.size() == seen_.discardsRead[c] && last == seen_.lastDiscard[c]) continue;
    seen_.lastDiscard[c] = last;
    const size_t read = std::min(seen_.discardsRead[c], list.size());
    for (size_t i = read > 0 ? read - 1 : 0; i < list.size(); ++i) {
      const int card = list[i];
      if (card < 0 || card >= kFaceTableIds) return !(seen_.stray = true);
      MarkSeen(card);
    }
    seen_.discardsRead[c] = list.size();
  }
  return true;
}

bool CReferee::UpdateLaid() {
  const std::vector<CardRecord>& deck = rules_->Deck();
  int positions[kMaxDeckSize];
  const int laid = rules_->LaidPositions(positions, kMaxDeckSize);
  for (int i = 0; i < laid && laid != seen_.laidRead; ++i) {
    const CardRecord& r = deck[static_cast<size_t>(positions[i])];
    const int card = r.nCard;
    if (card < 0 || card >= kFaceTableIds) return !(seen_.stray = true);
    if (seen_.laid[static_cast<size_t>(card)]) continue;
    seen_.laid.set(static_cast<size_t>(card));
    if (r.nOwner >= 0 && r.nOwner < 4) ++seen_.laidSuits[r.nOwner][SuitSlot(seenSlot_[card])];
    MarkSeen(card);  // unless read before in a discard list
  }
  seen_.laidRead = laid;
  return true;
}

void CReferee::SeenFor(int chair, int* remaining, int* suits) const {
  std::copy(std::begin(seen_.remaining), std::end(seen_.remaining), remaining);
  std::copy(seen_.laidSuits[chair], seen_.laidSuits[chair] + kAutoSuitCount + 1, suits);
}

void CReferee::CountSeen(int chair, const int* hand, int n, int* remaining, int* suits) const {
  PolicySeenCounts(*rules_, chair, hand, n, remaining, suits);
}
