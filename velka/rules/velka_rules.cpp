// Variant 1: construction, reset, the wall break, shuffle and deck check, the after-deal
// step with the horse tiles, the banker step and the two table-state records.
#include "velka/rules/velka_rules.h"

#include <algorithm>
#include <cstring>

#include "table/hand_claims.h"
#include "table/table_support.h"

int VelkaSuitHook(int card, int rule) { return SuitOfCard(card, rule); }
int VelkaRankHook(int card, int rule) { return RankOfCard(card, rule); }

CVelkaRules::CVelkaRules(const MahjongTableArgs& args, const TableSeams& seams) : CMahjongTable(args, seams) {
  // The variant's suit and rank follow the card alone: their faces can be tabled.
  DeclarePureFaceHooks(VelkaSuitHook, VelkaRankHook);
  CVelkaRules::Reset(1);
  std::fill(std::begin(m_nChairCounter), std::end(m_nChairCounter), 0);
  // Seated chairs start their counter at 100 and the rest at 0; AdvanceChairCounter works from the
  // highest counter.
  for (int c = 0; c < m_nChairs; ++c) m_nChairCounter[c] = 100;
}

CVelkaRules::~CVelkaRules() { CVelkaRules::Reset(1); }

MahjongTableArgs VariantTableArgs(int rule, int handTypes, int secondRuleMask) {
  MahjongTableArgs args;
  args.rule = rule;
  args.handTypes = handTypes;
  args.secondRuleMask = secondRuleMask;
  args.hooks.suit = VelkaSuitHook;
  args.hooks.rank = VelkaRankHook;
  return args;
}

std::unique_ptr<CVelkaRules> MakeVelkaRules(const TableSeams& seams) {
  return std::make_unique<CVelkaRules>(VariantTableArgs(kVelkaRule, kVelkaHandTypes, 0), seams);
}

void CVelkaRules::ClearHandWords() {
  std::fill(std::begin(m_anHandWord), std::end(m_anHandWord), 0);
  m_nResponsibleChair = -1;
  std::fill(std::begin(m_Pass), std::end(m_Pass), 0);
  std::fill(std::begin(m_WaitOPE), std::end(m_WaitOPE), 0);
  std::memset(m_DiscardMemory, 0, sizeof m_DiscardMemory);
  // -1 marks a free slot for RecordClaimSource.
  for (auto& row : m_ClaimSources) std::fill(std::begin(row), std::end(row), -1);
}

void CVelkaRules::Reset(int newGame) {
  CMahjongTable::Reset(newGame);
  // A new game also clears deltas and totals and restarts with one horse. Horse tiles, amounts and
  // hits are cleared every hand, and SettleHorses skips -1 tiles.
  if (newGame) {
    std::fill(std::begin(m_nLastDelta), std::end(m_nLastDelta), 0);
    std::fill(std::begin(m_nTotal), std::end(m_nTotal), 0);
    m_nHorseCount = 1;
  }
  ClearHandWords();
  std::fill(std::begin(m_nHorseTiles), std::end(m_nHorseTiles), -1);
  std::fill(std::begin(m_nHorseAmount), std::end(m_nHorseAmount), 0);
  m_nHorseHits = 0;
}

// ---- Wall ----------------------------------------------------------------------------

int CVelkaRules::GetWallStart() {
  const int n = m_nChairs, b = m_nBanker, deck = m_args.nDeckSize;
  if (n <= 0 || deck <= 0) return 0;
  const int d1 = m_anDice[0], d2 = m_anDice[1], d3 = m_anDice[2], d4 = m_anDice[3];
  // The first two dice pick the seat. With four chairs, remainder 1 is the banker, 2 the chair
  // before, 3 the opposite and 0 the next; the default arm is reached only with more chairs.
  const int r = (d1 + d2) % n;
  int seat = 0;
  switch (r) {
    case 1:
      seat = b;
      break;
    case 2:
      seat = (b + 3) % n;
      break;
    case 3:
      seat = (b + 2) % n;
      break;
    case 0:
      seat = (b + 1) % n;
      break;
    default:
      seat = 0;
      break;
  }
  // Each seat's segment spans 34 positions, shifted one seat back, and the four dice then step
  // twice their sum. Example: banker 0 with dice 3, 4, 2, 5 gives remainder 3, seat 2, segment 34
  // and start 34 + 28 = 62 before the modulo by the deck size.
  const int segment = seat >= 0 && seat <= 3 ? ((seat + 3) % 4) * 34 : 0;
  return (segment + 2 * (d1 + d2 + d3 + d4)) % deck;
}

// The table's random source is seeded once; the first seat's seed only salts the order.
void CVelkaRules::Shuffle() {
  const CTableUser* first = m_apChairUser[0];
  // Without a first chair the salt is 0.
  const int salt = first ? first->nSeed + 10 * first->nRank : 0;
  std::vector<int> cards;
  RandomPermutation(cards, m_args.nDeckSize, salt);
  LoadTestDeck(cards);  // the test-deck profile of the table's seams, as the card table's shuffle
  ApplyDeck(cards);
}

int CVelkaRules::CheckDeck() const {
  int counts[kCountSlots] = {};
  for (const CardRecord& r : m_deck) {
    // Faces are indexed suit × 10 + rank. Each index from 1 to 37, other than multiples of 10,
    // must appear exactly nCopies times; faces above 37 are not checked.
    const int index = r.nSuit * 10 + r.nRank;
    if (index >= 0 && index < kCountSlots) ++counts[index];
  }
  for (int i = 1; i <= 37; ++i) {
    if (i % 10 != 0 && counts[i] != m_args.nCopies) return 0;
  }
  return 1;
}

int CVelkaRules::GetPenalty(int base) const {
  size_t most = 0;
  for (int c = 0; c < m_nChairs; ++c) most = std::max(most, m_flowers[c].size());
  // The most flowers any one chair holds set the penalty: 8 give −15 × base, 7 give −10 × base,
  // else −(most + 1) × base, so 3 flowers with base 2 give −8.
  if (most == 8) return -15 * base;
  if (most == 7) return -10 * base;
  return -(static_cast<int>(most) + 1) * base;
}

int CVelkaRules::AdvanceChairCounter(int chair) {
  if (chair < 0 || chair > 3) return -1;
  uint32_t most = 0;
  // The highest counter is taken as unsigned. The advanced chair goes one past it when it leads,
  // else it catches up to it.
  for (int32_t v : m_nChairCounter) most = std::max(most, static_cast<uint32_t>(v));
  const int32_t m = static_cast<int32_t>(most);
  m_nChairCounter[chair] = m_nChairCounter[chair] == m ? m + 1 : m;
  for (int c = 0; c < kMahjongChairs; ++c) {
    // The first chair at two below the old highest is reset to 0 and returned. From four counters
    // at 100, chair 0 advancing three times reaches 103, and the third call resets chair 1 and
    // returns 1.
    if (m_nChairCounter[c] == m - 2) {
      m_nChairCounter[c] = 0;
      return c;
    }
  }
  return -1;
}

// Every flower is laid out, with a replacement or, once the wall is empty, without one;
// laying it takes it out of the hand, so each pass finds one flower fewer.
void CVelkaRules::ReplaceDealtFlowers() {
  for (int c = 0; c < m_nChairs; ++c) {
    for (int flower = FindHeldFlower(c); flower >= 0; flower = FindHeldFlower(c)) DrawAndLayFlower(c, flower);
  }
}

int CVelkaRules::AfterDeal() {
  CMahjongTable::AfterDeal();
  // Flowers are replaced before any horse tile is taken.
  ReplaceDealtFlowers();
  const int deck = static_cast<int>(m_deck.size());
  for (int h = 0; h < m_nHorseCount && h < 4 && deck > 0; ++h) {
    int skipped = 0;
    int p = NextReplacementPos(m_nWallStart, m_nJokerIndicatorPos, deck, &m_nReplacementCount, &skipped);
    // Up to m_nHorseCount tiles (at most 4) come from successive replacement positions, each
    // wrapped into the deck (−3 with 144 cards becomes 141), and are marked picked with no owner.
    p = ((p % deck) + deck) % deck;
    CardRecord& r = m_deck[static_cast<size_t>(p)];
    SetRecordOwner(r, -1);
    SetRecordState(r, CARD_PICKED);
    m_nHorseTiles[h] = r.nCard;
  }
  return 1;
}

int CVelkaRules::GetRecordedNextBanker(const GameResultRecord* record, int) const {
  return reinterpret_cast<const MahjongResultRecord*>(record)->nNextBanker;
}

int CVelkaRules::CalcNextBanker(const GameResultRecord* record, int x) {
  const auto* r = reinterpret_cast<const MahjongResultRecord*>(record);
  UpdateBankerRun(r);
  // A kept banker adds a horse, up to four, and a new banker goes back to one. The answer falls
  // back to chair 0 when the recorded banker is not seated.
  if (r->nNextBanker == m_nBanker)
    m_nHorseCount = std::min(m_nHorseCount + 1, 4);
  else
    m_nHorseCount = 1;
  const int next = GetRecordedNextBanker(record, x);
  return InChairs(next) ? next : 0;
}

// ---- Table-state records -------------------------------------------------------------

void CVelkaRules::FillSnapshot(StateSnapshot* head) const {
  std::memset(head, 0, sizeof *head);
  std::memcpy(head->anChairWord, m_anMarkWord, sizeof head->anChairWord);
  int32_t summary[kStateSummarySize / 4];
  const_cast<CVelkaRules*>(this)->BuildStateSummary(summary, kStateSummarySize);
  // The summary's first 32 bytes are the hand id; its words from 32 are the snapshot's.
  std::memcpy(reinterpret_cast<char*>(head) + 32, reinterpret_cast<const char*>(summary) + 32, kStateSummarySize - 32);
}

void CVelkaRules::FillHandTiles(int chair, int flag, int32_t* counts, int32_t* hand) const {
  for (int c = 0; c < m_nChairs; ++c) counts[c] = static_cast<int32_t>(SumCounts(m_anCount[c]));
  // Every chair's tile count is filled, but the hand stays -1 unless flag is 0 and the chair is
  // seated.
  FillMinusOne(hand, kHandSlots);
  if (!flag && InChairs(chair)) GetHeldCards(chair, hand, kHandSlots);
}

int CVelkaRules::BuildStartRecord(int32_t* record, int size, int chair, int flag) {
  // A null or short buffer gets 0 and is left untouched.
  if (!record || size < static_cast<int>(sizeof(TableState))) return 0;
  auto* s = reinterpret_cast<TableState*>(record);
  std::memset(s, 0, sizeof *s);
  FillSnapshot(&s->head);
  int32_t melds[kMeldSnapshotSize / 4];
  const_cast<CVelkaRules*>(this)->BuildMeldSnapshot(melds);
  std::memcpy(s->melds, melds, kMeldSnapshotSize);
  FillHandTiles(chair, flag, s->anHandCount, s->anOwnHand);
  std::memcpy(s->anLastDelta, m_nLastDelta, sizeof s->anLastDelta);
  std::memcpy(s->anTotal, m_nTotal, sizeof s->anTotal);
  s->nVariantWord = VariantWord();
  return 1;
}

int CVelkaRules::BuildStateRecord(int32_t* record, int size, int chair, int flag) {
  if (!record || size < static_cast<int>(sizeof(StateRecord))) return 0;
  auto* s = reinterpret_cast<StateRecord*>(record);
  std::memset(s, 0, sizeof *s);
  FillSnapshot(&s->head);
  FillHandTiles(chair, flag, s->anHandCount, s->anOwnHand);
  // Each chair gives at most kStateCardRows flowers; slots past a chair's count stay -1.
  FillMinusOne(&s->anFlower[0][0], kStateChairs * kStateCardRows);
  for (int c = 0; c < m_nChairs; ++c) {
    const int n = std::min(static_cast<int>(m_flowers[c].size()), kStateCardRows);
    std::copy(m_flowers[c].begin(), m_flowers[c].begin() + n, s->anFlower[c]);
    s->anFlowerCount[c] = n;
  }
  s->nVariantWord = VariantWord();
  return 1;
}
