// The card table's hand: the shuffle (or the fixed deck of "test.ini"), the deal, the end
// of a hand and the level-2 snapshot.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/krn_support.h"
#include "net/split_fields.h"
#include "table/card_table.h"

namespace {

// Profile section that holds the "Made" switch, the "Total" deck list and the keys that
// TestDeckValue records or replays.
constexpr const char* kTestSection = "Card";
constexpr int kTotalMaxLength = 4096;
constexpr int kTotalMaxFields = 514;

// A card id field: optional sign and digits only.
bool ParseCardId(const char* text, int* out) {
  // An empty field must fail here: strtol would consume nothing, leave end on the terminator and
  // yield 0, so "" would pass as card 0.
  if (!*text) return false;
  char* end = nullptr;
  // errno is cleared first so that only an ERANGE from this call can fail the field.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // Trailing text fails, since end then stops on it: "12x" stops at 'x'. The range test refuses a
  // value that fits a long but not an int, such as "3000000000".
  if (*end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

// Reads a record word by byte offset, so offsets must be multiples of 4: 444 is word 111.
int32_t& At(int32_t* record, int offset) { return record[offset / 4]; }

}  // namespace

// The order matters: Shuffle fills m_deck before anything reads it, DealHands needs the wall start
// and the first dealer, and GetJokerCard reads the indicator position set just before it. It
// replaces the base Deal, which only picks the banker.
void CCardTable::Deal() {
  Shuffle();
  m_nBanker = ChooseBanker();
  m_nWallStart = GetWallStart();
  m_nFirstDealer = GetFirstDealer();
  DealHands();
  m_nJokerIndicatorPos = GetJokerIndicatorPos();
  m_nJokerID = GetJokerCard();
  m_nFirstPlayer = GetFirstPlayer();
}

void CCardTable::Shuffle() {
  const CTableUser* first = m_apChairUser[0];
  // The salt comes from chair 0 only: nSeed 7 and nRank 3 give 37, and an empty chair 0 gives 0.
  const int salt = first ? first->nSeed + 10 * first->nRank : 0;
  std::vector<int> cards;
  // cards starts empty and is filled for nDeckSize cards with this salt; LoadTestDeck may reorder
  // it before ApplyDeck copies it into m_deck.
  RandomPermutation(cards, m_args.nDeckSize, salt);
  LoadTestDeck(cards);
  ApplyDeck(cards);
}

// Appends each id to m_deck as a wall record and indexes its position in m_anPositionOfCard. A
// card out of range, or one that IndexedRecordOfCard already finds, is still appended but not
// indexed, and it clears m_bCardsUnique, which nothing here sets back.
void CCardTable::ApplyDeck(const std::vector<int>& cards) {
  m_deck.reserve(std::min(m_deck.size() + cards.size(), static_cast<size_t>(kMaxDeckSize)));
  // Index of the first appended record, so that ClearPositions covers only the new range; cards
  // past kMaxDeckSize are dropped.
  const int first = static_cast<int>(m_deck.size());
  for (int card : cards) {
    const int position = static_cast<int>(m_deck.size());
    if (position >= kMaxDeckSize) break;
    if (card < 0 || card >= kMaxDeckSize || IndexedRecordOfCard(card) >= 0)
      m_bCardsUnique = false;
    else
      m_anPositionOfCard[card] = position;
    m_deck.push_back(CardRecord{card, GetSuit(card), GetRank(card), CARD_IN_WALL, -1, -1, 0});
  }
  // A deck emptied without a reset may have left bits at the new positions.
  ClearPositions(first, static_cast<int>(m_deck.size()));
}

// A profile in the seams wins. Otherwise a test.ini in the drive and directory of m_programPath is
// opened on first use and kept in m_defaultProfile for later calls.
ITableProfile& CCardTable::TestProfile() {
  if (m_seams.profile) return *m_seams.profile;
  if (!m_defaultProfile) {
    char folder[kKrnMaxPath] = {};
    ExtractPathParts(m_programPath.c_str(), kPathDrive | kPathDirectory, folder);
    m_defaultProfile = std::make_unique<CIniFileProfile>(std::string(folder) + "test.ini");
  }
  return *m_defaultProfile;
}

// True when the first nDeckSize entries hold each id 0..nDeckSize-1 exactly once; later entries
// are ignored. With 3 cards, {2,0,1} passes and {2,2,1} fails at the second 2.
bool CCardTable::IsDeckValid(const std::vector<int>& cards) const {
  if (static_cast<int>(cards.size()) < m_args.nDeckSize) return false;
  std::vector<bool> seen(static_cast<size_t>(m_args.nDeckSize), false);
  for (int i = 0; i < m_args.nDeckSize; ++i) {
    const int card = cards[static_cast<size_t>(i)];
    if (card < 0 || card >= m_args.nDeckSize || seen[static_cast<size_t>(card)]) return false;
    seen[static_cast<size_t>(card)] = true;
  }
  return true;
}

// With "Made" at 0, the shuffle is written out as "Total" and kept (returns 0). With "Made" set,
// the listed order is laid over the shuffle, and the method returns 1 only when it was.
int CCardTable::LoadTestDeck(std::vector<int>& cards) {
  ITableProfile& profile = TestProfile();
  if (!profile.GetInt(kTestSection, "Made", 0)) {
    std::string total;
    // Each id is followed by "|": {3,0,2,1} becomes "3|0|2|1|".
    for (int i = 0; i < m_args.nDeckSize && i < static_cast<int>(cards.size()); ++i)
      total += std::to_string(cards[static_cast<size_t>(i)]) + "|";
    profile.WriteString(kTestSection, "Total", total.c_str());
    return 0;
  }
  std::string text = profile.GetString(kTestSection, "Total", "", kTotalMaxLength);
  std::vector<char*> fields(kTotalMaxFields);
  char* rest = nullptr;
  const int n = SplitFields(text.data(), fields.data(), kTotalMaxFields, &rest);
  // Each listed id is swapped into its place, so that the deck stays whole however few ids
  // the file lists. A field that is no card of the deck, or an id listed twice, leaves the
  // shuffle as it was.
  if (!IsDeckValid(cards)) return 0;
  const size_t size = static_cast<size_t>(m_args.nDeckSize);
  // The swaps work on a copy, so a bad field that returns 0 midway leaves cards untouched.
  // where[id] is the index of id in deck.
  std::vector<int> deck = cards;
  std::vector<size_t> where(size);
  for (size_t i = 0; i < size; ++i) where[static_cast<size_t>(deck[i])] = i;
  std::vector<bool> listed(size, false);
  for (int i = 0; i < n && i < m_args.nDeckSize; ++i) {
    // The text ends with "|", so its last field is empty: the end of the list.
    if (!*fields[static_cast<size_t>(i)] && i == n - 1) break;
    int id = -1;
    if (!ParseCardId(fields[static_cast<size_t>(i)], &id) || id < 0 || id >= m_args.nDeckSize ||
        listed[static_cast<size_t>(id)])
      return 0;
    listed[static_cast<size_t>(id)] = true;
    // With deck {0,1,2}, field "2" swaps indexes 0 and 2 to give {2,1,0}, then field "0" swaps
    // indexes 1 and 2 to give {2,0,1}. Both where entries are updated so that later lookups stay
    // right.
    const size_t here = static_cast<size_t>(i), from = where[static_cast<size_t>(id)];
    std::swap(deck[here], deck[from]);
    where[static_cast<size_t>(deck[from])] = from;
    where[static_cast<size_t>(id)] = here;
  }
  cards = deck;
  return 1;
}

// With "Made" set, the stored key (0 when absent) replaces *inOutValue; otherwise the caller's
// value is written under key. In both cases it returns the value now in *inOutValue.
int CCardTable::TestDeckValue(const char* key, int* inOutValue) {
  ITableProfile& profile = TestProfile();
  if (profile.GetInt(kTestSection, "Made", 0)) {
    *inOutValue = profile.GetInt(kTestSection, key, 0);
  } else {
    profile.WriteString(kTestSection, key, std::to_string(*inOutValue).c_str());
  }
  return *inOutValue;
}

// Integer division: 54 cards, 3 bottom cards and 3 chairs give 17; any remainder is neither dealt
// nor put in the bottom.
int CCardTable::GetHandSize() const { return (m_args.nDeckSize - m_args.nBottomCount) / m_nChairs; }

int CCardTable::GetJokerCard() { return CardOfRecord(m_nJokerIndicatorPos); }

// Deals GetHandSize rounds of one card per chair, starting at the first dealer and moving by
// NextChair, taking records from the wall start onward and wrapping at the end of m_deck. The
// bottom cards follow the last dealt record. Returns nBottomCount, or 0 with nothing dealt when
// m_deck is empty.
int CCardTable::DealHands() {
  const int deck = static_cast<int>(m_deck.size());
  if (deck == 0) return 0;
  int position = m_nWallStart;
  // An invalid first dealer falls back to chair 0.
  const int first = IsValidChair(m_nFirstDealer) ? m_nFirstDealer : 0;
  for (int round = 0; round < GetHandSize(); ++round) {
    int chair = first;
    for (int k = 0; k < m_nChairs; ++k, chair = NextChair(chair)) {
      // The double modulo keeps any position in range: with 108 records, -1 maps to 107 and 109 to
      // 1.
      CardRecord& r = m_deck[static_cast<size_t>(((position++ % deck) + deck) % deck)];
      SetRecordHeld(r, chair);
      AddCount(chair, CountIndexOfRecord(r), 1);
    }
  }
  for (int i = 0; i < m_args.nBottomCount; ++i)
    m_anBottom[i] = m_deck[static_cast<size_t>(((position++ % deck) + deck) % deck)].nCard;
  return m_args.nBottomCount;
}

// Both values are taken before the base EndHand picks the next banker and clears the per-hand
// state.
int CCardTable::EndHand(GameResultRecord* record, int x) {
  m_nFirstDealer = CalcFirstDealer(record, x);
  m_nFirstPlayer = GetBanker();
  return CGameTable::EndHand(record, x);
}

// Writes the card fields at fixed byte offsets after the base snapshot. A record smaller than
// kCardSnapshotSize is left untouched.
void CCardTable::BuildSnapshot(int32_t* record, int size, int chair, int flag) {
  if (size < kCardSnapshotSize) return;
  CGameTable::BuildSnapshot(record, size, chair, flag);
  const int32_t head[] = {m_args.nDeckSize,    m_args.nCopies,     m_args.nReservedCount, m_args.nBottomCount,
                          m_args.nCountLength, m_args.nSuitStride, m_args.nRankLength};
  std::memcpy(&At(record, 444), head, sizeof head);
  std::memcpy(&At(record, 472), m_anTemplate, sizeof m_anTemplate);
  const int32_t turn[] = {m_args.nTurnSeconds, m_args.nUpperBound, m_args.nSmallCount, m_args.nBidLimit,
                          m_args.nBidFloor,    m_args.nBasePoints, m_nFirstDealer,     m_nFirstPlayer};
  std::memcpy(&At(record, 536), turn, sizeof turn);
  // Only the banker's view carries the bottom cards; every other chair sees -1 there.
  if (chair == m_nBanker)
    std::memcpy(&At(record, 568), m_anBottom, sizeof m_anBottom);
  else
    FillMinusOne(&At(record, 568), kMaxBottomCards);
  // Every held-card row starts at -1. With flag 0, only the asking chair's own row is filled.
  FillMinusOne(&At(record, 696), kMaxChairs * kCountSlots);
  if (flag == 0 && IsValidChair(chair)) GetHeldCards(chair, &At(record, 696) + chair * kCountSlots, kCountSlots);
  At(record, 2744) = m_nBidCount;
  std::memcpy(&At(record, 2748), m_bids, sizeof m_bids);
  const int32_t wall[] = {m_nCurrentBid, m_nWallStart, m_nJokerIndicatorPos, m_nJokerID, m_nPointsTotal};
  std::memcpy(&At(record, 3644), wall, sizeof wall);
  std::memcpy(&At(record, 3664), m_anExtraCount, sizeof m_anExtraCount);
  std::memcpy(&At(record, 5712), m_anChairWord, sizeof m_anChairWord);
  At(record, 5744) = m_nLastWord;
}
