// A rules table opened up for tests: a wall of the 136 tiles in id order with nothing dealt,
// and helpers that hand tiles to chairs, lay melds and set the outcome of a hand.
#pragma once

#include <initializer_list>
#include <memory>
#include <numeric>
#include <vector>

#include "table/hand_melds.h"
#include "tests/table/table_model_fixture.h"
#include "velka/rules/velka_rules.h"

namespace rules_test {

using table_test::FakeClock;
using table_test::Seams;

// Card ids: suit 0 characters, 1 bamboo, 2 dots; honours 0-6 east..white.
inline int Suit(int suit, int rank, int copy = 0) { return suit * 36 + copy * 9 + rank - 1; }
inline int Honour(int k, int copy = 0) { return 108 + copy * 7 + k; }
constexpr int kEast = 0, kSouth = 1, kWest = 2, kNorth = 3, kRed = 4, kGreen = 5, kWhite = 6;

// Cards of a face in copy order, n of them.
inline std::vector<int> Copies(int card, int n) {
  std::vector<int> cards;
  for (int k = 0; k < n; ++k) cards.push_back(card < 108 ? card + 9 * k : card + 7 * k);
  return cards;
}

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

template <class Rules>
class OpenRules : public Rules {
 public:
  using Rules::m_anDice;
  using Rules::m_anDraws;
  using Rules::m_anWinValue;
  using Rules::m_ClaimSources;
  using Rules::m_deck;
  using Rules::m_discards;
  using Rules::m_dwKongRequestTime;
  using Rules::m_dwPGCHFlags;
  using Rules::m_dwStatus;
  using Rules::m_flowers;
  using Rules::m_melds;
  using Rules::m_nBanker;
  using Rules::m_nCurrentChair;
  using Rules::m_nDealtCount;
  using Rules::m_nHorseAmount;
  using Rules::m_nHorseCount;
  using Rules::m_nHorseTiles;
  using Rules::m_nJokerID;
  using Rules::m_nJokerID2;
  using Rules::m_nOutcome;
  using Rules::m_nReplacementRun;
  using Rules::m_nResponsibleChair;
  using Rules::m_Pass;
  using Rules::m_WaitOPE;
  using Rules::m_win;
  using Rules::m_winResults;
  using Rules::PrepareCounts;
  using Rules::ReplaceDealtFlowers;
  using Rules::Rules;
  using Rules::RulesOutWin;
  using Rules::RunSearch;

  void OpenWall() {
    m_deck.clear();
    std::vector<int> ids(136);
    std::iota(ids.begin(), ids.end(), 0);
    this->ApplyDeck(ids);
  }
  // The chair holds the card and discards it; the claims on it open. The discard's result.
  int DiscardAndOpenClaims(int chair, int card) {
    Hold(chair, {card});
    std::vector<int> list(kDiscardSlots, -1);
    list[0] = card;
    const int result = this->PlayCards(chair, list.data());
    this->OpenClaims();
    return result;
  }
  void Hold(int chair, const std::vector<int>& cards) {
    for (int card : cards) {
      CardRecord* r = this->RecordAt(this->RecordIndexOfCard(card));
      r->nState = CARD_HELD;
      r->nOwner = chair;
      this->AddCount(chair, this->CountIndexOfRecord(*r), 1);
    }
  }
  // Lays a meld of held-state-free cards: the last card is the claimed (or added) one.
  void Lay(int family, int chair, const std::vector<int>& cards, int source) {
    static const int kOwn[] = {CARD_PUNG_OWN, CARD_CHOW_OWN, CARD_KONG_OWN, CARD_KONG_OWN, CARD_KONG_OWN};
    static const int kClaimed[] = {CARD_PUNG_CLAIMED, CARD_CHOW_CLAIMED, CARD_KONG_CLAIMED, CARD_KONG_OWN,
                                   CARD_KONG_OWN};
    MeldRecord meld{{-1, -1, -1, -1}, source, {0, 0}};
    for (size_t k = 0; k < cards.size(); ++k) {
      const bool last = k + 1 == cards.size();
      this->SetCardState(cards[k], last ? kClaimed[family] : kOwn[family]);
      this->SetCardOwner(cards[k], chair);
      meld.anCard[k] = cards[k];
    }
    m_melds[family][chair].push_back(meld);
  }
  // One winner with its result (value cells and request bits) and the hand's outcome.
  void SetWin(int winner, int losing, int request, std::vector<std::pair<int, int>> cells) {
    std::fill(std::begin(m_anWinValue), std::end(m_anWinValue), 0);
    ClearWinResult(&m_winResults[winner]);
    m_winResults[winner].nFlags = request;
    for (const auto& [cell, value] : cells) m_winResults[winner].anValue[cell] = value;
    m_anWinValue[winner] = this->GetHandValue(&m_winResults[winner], 32);
    m_win.nFirstWinner = winner;
    m_win.nLosingChair = losing;
    m_win.nWinners = 1;
    this->SetWinOutcome();
  }
};

template <class Rules>
std::unique_ptr<OpenRules<Rules>> MakeRules(const TableSeams& seams, int rule, int handTypes, int secondMask) {
  return std::make_unique<OpenRules<Rules>>(VariantTableArgs(rule, handTypes, secondMask), seams);
}

inline std::vector<int> Discard(int card) {
  std::vector<int> list(kDiscardSlots, -1);
  list[0] = card;
  return list;
}

}  // namespace rules_test
