/*
 * Checks a hand kept in the rules object against invariants and tallies statistics as it goes,
 * reporting each broken one through the fail callback instead of stopping. CheckRecords reads the
 * two table-state records built after the deal, CheckTiles walks the deck and the per-chair lists,
 * and CheckResult reads the finished result record as overlaid structures. DigestBytes folds
 * result records into a running FNV-1a digest.
 */
#include "tools/referee/hand_checks.h"

#include <bitset>
#include <cstring>

#include "dorna/rules/dorna_rules.h"
#include "mahjong/protocol/table_state.h"

namespace {
// True for 1, 2, 4, ... up to most: 8 passes because 8 & 7 is 0, 12 fails because 12 & 11 is 8,
// and 0 fails the first test.
bool PowerOfTwoUpTo(int v, int most) { return v > 0 && v <= most && (v & (v - 1)) == 0; }
// A state in the range from an own pung to a claimed chow counts as a meld, except the flower
// state.
bool MeldState(int s) { return s >= CARD_PUNG_OWN && s <= CARD_CHOW_CLAIMED && s != CARD_FLOWER; }

// Card ids 0-135 as a set; an id outside them is kept apart, so that two sets with such ids
// never compare equal.
struct CardSet {
  std::bitset<136> ids;
  bool stray = false;
  void Insert(int card) {
    if (card >= 0 && card < 136)
      ids.set(static_cast<size_t>(card));
    else
      stray = true;
  }
  // Either set holding a stray id makes the sets differ, so two sets that both hold id 140 still
  // fail the comparison.
  bool operator!=(const CardSet& o) const { return stray || o.stray || ids != o.ids; }
};
}  // namespace

// All 136 tiles are in exactly one place: the wall, a hand, a meld, a discard list, the
// flowers or the horses.
void CHandChecks::CheckTiles() {
  const std::vector<CardRecord>& deck = rules_->Deck();
  std::bitset<136> seen;
  CardSet gone, melded, horses;
  int held[4] = {};
  for (const CardRecord& r : deck) {
    // An id out of range or seen twice stops the walk at once, since the counts below would be
    // meaningless.
    if (r.nCard < 0 || r.nCard >= 136 || seen[static_cast<size_t>(r.nCard)]) {
      Fail("a card is missing or twice in the deck");
      return;
    }
    seen.set(static_cast<size_t>(r.nCard));
    if (rules_->IsFlowerTile(r.nCard)) ++stats_.nFlowerTiles;
    if (r.nState == CARD_HELD && r.nOwner >= 0 && r.nOwner < 4)
      ++held[r.nOwner];
    else if (r.nState == CARD_GONE)
      gone.Insert(r.nCard);
    else if (MeldState(r.nState))
      melded.Insert(r.nCard);
    else if (r.nState == CARD_PICKED)
      horses.Insert(r.nCard);
    else if (r.nState != CARD_IN_WALL)
      Fail("card " + std::to_string(r.nCard) + " in state " + std::to_string(r.nState));
  }
  if (deck.size() != 136) Fail("the deck holds " + std::to_string(deck.size()) + " cards");
  if (!rules_->IsPositionIndexSound()) Fail("the position index disagrees with the deck");
  CardSet discarded, inMelds;
  for (int c = 0; c < 4; ++c) {
    if (held[c] != SumCounts(rules_->CountTable(c))) Fail("count table of chair " + std::to_string(c));
    stats_.nFlowers += static_cast<int>(rules_->Flowers(c).size());
    for (int card : rules_->Discards(c)) discarded.Insert(card);
    int tiles = held[c];
    for (int f = 0; f < kMeldFamilies; ++f) {
      for (const MeldRecord& m : rules_->Melds(f, c)) {
        for (int card : m.anCard) {
          if (card >= 0) inMelds.Insert(card);
        }
        // A pung whose first card is now in an own or claimed kong state adds nothing from its
        // pung record; every other meld record adds 3, so a chair holding 10 with one chow counts
        // 13.
        const bool upgraded = f == MELD_PUNGS && rules_->StateOfCard(m.anCard[0]) == CARD_KONG_OWN;
        const bool upgradedClaimed = f == MELD_PUNGS && rules_->StateOfCard(m.anCard[0]) == CARD_KONG_CLAIMED;
        if (!upgraded && !upgradedClaimed) tiles += 3;
      }
    }
    // 13 or 14 tiles are accepted, covering a chair with or without a drawn tile not yet
    // discarded.
    if (tiles != 13 && tiles != 14) Fail("chair " + std::to_string(c) + " has " + std::to_string(tiles) + " tiles");
  }
  if (discarded != gone) Fail("discard lists and discarded cards differ");
  if (inMelds != melded) Fail("meld records and meld cards differ");
  CardSet bought;
  for (int h = 0; h < 4; ++h) {
    // Horse tiles count only in variant 1; in any other variant a card in the picked state makes
    // the sets differ.
    if (rules_->HorseTile(h) >= 0 && variant_ == 1) bought.Insert(rules_->HorseTile(h));
  }
  if (bought != horses) Fail("horse tiles differ from the cards set aside");
}

void CHandChecks::CheckRecords() {
  if (rules_->GetStartRecordSize() != 5048 || rules_->GetStateRecordSize() != 952) Fail("table-state record sizes");
  TableState state;
  StateRecord start;
  if (!rules_->BuildStartRecord(reinterpret_cast<int32_t*>(&state), sizeof state, 0, 0) ||
      !rules_->BuildStateRecord(reinterpret_cast<int32_t*>(&start), sizeof start, 0, 0)) {
    Fail("table-state records not built");
    return;
  }
  int tiles = 0;
  for (int c = 0; c < 4; ++c) tiles += state.anHandCount[c];
  // 53 is 4 × 13 + 1 tiles dealt across the four hand counts.
  if (tiles != 53) Fail("dealt tiles in the table state: " + std::to_string(tiles));
  if (std::memcmp(&state.head, &start.head, sizeof state.head) != 0 || state.nVariantWord != start.nVariantWord)
    Fail("the two table-state records disagree");
  const int word = state.nVariantWord;
  // Variant 1 accepts words 1 to 4, any other variant 0 to 3.
  if (variant_ == 1 ? (word < 1 || word > 4) : (word < 0 || word > 3)) Fail("variant word " + std::to_string(word));
}

void CHandChecks::CheckResult(const std::vector<int32_t>& record, int bytes) {
  const int expected = variant_ == 1 ? 2852 : 2776;
  if (rules_->GetResultRecordSize() != expected || bytes < expected) Fail("result record size");
  const auto* common = reinterpret_cast<const HandResultCommon*>(record.data());
  const MahjongResultRecord& table = common->table;
  const GameResultRecord& game = table.card.game;
  // Summed in 64 bits so that four large int settlements cannot overflow before the zero test.
  int64_t sum = 0;
  for (int c = 0; c < 4; ++c) sum += game.anUnitSettled[c];
  if (sum != 0) Fail("settlement is not zero-sum");
  char names[kHandNamesFieldBytes];
  JoinHandNames(rules_->HandNames(), names, sizeof names);
  if (std::memcmp(names, common->szNames, sizeof names) != 0) Fail("names field");
  // The difference of two byte offsets divided by 4 gives the word index of the entry count within
  // anVariant.
  if (table.anVariant[(kResultEntryCountAt - kResultChairWordsAt) / 4] != 4) Fail("entry count");
  if (table.nResponsibleUser != 0) ++stats_.nResponsibleHands;
  if (variant_ == 1) {
    const auto* players = reinterpret_cast<const VelkaResultRecord*>(record.data())->players;
    bool horses = false, kongs = false;
    for (int c = 0; c < 4; ++c) {
      const VelkaPlayerResult& p = players[c];
      // In variant 1 each chair's settled units must equal its win, horse and kong payments added.
      if (game.anUnitSettled[c] != p.nWinPayment + p.nHorseAmount + p.nKongPayment)
        Fail("velka entry " + std::to_string(c) + " does not add up to its points");
      if (table.anWinValue[c] > 0 && p.nWinPayment <= 0) Fail("a winner is paid nothing");
      horses |= p.nHorseAmount != 0;
      kongs |= p.nKongPayment != 0;
    }
    stats_.nHorseHands += horses;
    stats_.nKongPaymentHands += kongs;
  }
  const int w = table.nFirstWinner;
  // A negative first winner means no one won, and the outcome must then carry the drawn flag.
  if (w < 0) {
    if (!(game.nOutcome & OUTCOME_DRAWN)) Fail("a hand without a winner is not drawn");
    ++stats_.nDrawn;
    return;
  }
  ++stats_.nWon;
  const int how = game.nOutcome & (OUTCOME_WIN_ON_DISCARD | OUTCOME_SELF_DRAWN | OUTCOME_ROB_KONG);
  // Masking the three manner flags leaves exactly one of them, or the win fails; two set flags
  // match none of the cases.
  if (how != OUTCOME_WIN_ON_DISCARD && how != OUTCOME_SELF_DRAWN && how != OUTCOME_ROB_KONG)
    Fail("the manner of the win is not exactly one");
  // A self-drawn win has no losing chair (-1) and any other win has one.
  if ((how == OUTCOME_SELF_DRAWN) != (table.nLosingChair == -1)) Fail("self-drawn and discarder");
  if (how == OUTCOME_SELF_DRAWN) ++stats_.nSelfDrawn;
  if (how == OUTCOME_WIN_ON_DISCARD) ++stats_.nOnDiscard;
  if (how == OUTCOME_ROB_KONG) ++stats_.nRobbedKong;
  if (game.nOutcome & OUTCOME_SEVERAL_WINNERS) ++stats_.nSeveralWinners;
  for (int c = 0; c < 4; ++c) {
    const int value = table.anWinValue[c];
    if (value <= 0) continue;
    const WinResult& result = rules_->WinResultOf(c);
    ++stats_.byValue[value];
    ++stats_.byType[MainCell(result)];
    if (MainCell(result) < 0) Fail("a winner without a main hand type");
    if (variant_ == 1 && value != 1 && value != 2 && value != 4) Fail("velka value " + std::to_string(value));
    // In variant 2 both the table value and the rules' value of the win, computed with argument
    // 32, must be powers of two up to 64.
    if (variant_ == 2 && (!PowerOfTwoUpTo(value, 64) || !PowerOfTwoUpTo(rules_->GetHandValue(&result, 32), 64)))
      Fail("dorna value " + std::to_string(value));
    if (variant_ == 2 && game.anUnitSettled[c] <= 0) Fail("a winner gains nothing");
  }
}

int CHandChecks::MainCell(const WinResult& w) const {
  for (int k = 0; k < rules_->MainCellCount(); ++k) {
    // Cells are scanned in order, so the lowest-numbered cell with a positive value is the main
    // one.
    if (w.anValue[k] > 0) return k;
  }
  return -1;
}

// FNV-1a over the bytes. A zero byte only multiplies by the prime, so eight of them at once
// multiply by its eighth power: result records are mostly zeros.
namespace {
constexpr uint64_t kFnvPrime = 1099511628211ull;
}  // namespace

uint64_t DigestBytes(uint64_t digest, const uint8_t* bytes, size_t n) {
  constexpr uint64_t kPrime2 = kFnvPrime * kFnvPrime, kPrime4 = kPrime2 * kPrime2;
  constexpr uint64_t kPrime8 = kPrime4 * kPrime4;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    // A zero word stands for eight zero bytes; each one leaves digest ^ 0 unchanged and multiplies
    // by the prime, so one multiply by the eighth power gives the same value modulo 2^64.
    if (word == 0) {
      digest *= kPrime8;
      continue;
    }
    for (size_t j = i; j < i + 8; ++j) digest = (digest ^ bytes[j]) * kFnvPrime;
  }
  // The 0 to 7 bytes past the last whole word are folded one by one, so a 13-byte input takes one
  // word and five single bytes.
  for (; i < n; ++i) digest = (digest ^ bytes[i]) * kFnvPrime;
  return digest;
}
