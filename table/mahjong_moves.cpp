// The mahjong table's moves on checked requests: pung, chow, the three kongs, flowers and
// replacement draws from the wall's tail.
#include <algorithm>

#include "table/hand_claims.h"
#include "table/mahjong_table.h"

// Lays a meld of the body's own cards (and the tile) down. A body that does not name chairs
// and cards of this table changes nothing: 0.
int CMahjongTable::LayMeld(int family, const ActionBody& b, int ownCards, int ownState, int tileState, bool takeTile,
                           bool fromDiscard) {
  if (!IsActionBodySound(b, ownCards)) return 0;
  const int chair = b.id.nChair;
  // The card slots start as -1 so unused ones stay empty. The recorded source is the discarder for
  // a claimed tile and the chair itself otherwise.
  MeldRecord meld{{-1, -1, -1, -1}, fromDiscard ? b.nSource : chair, {0, 0}};
  int slot = 0;
  // Slots of -1 in the body are skipped and the rest are packed to the front, so the tile lands
  // right after the last own card. A pung with own cards 5 and 6 records {5, 6, tile, -1}.
  for (int i = 0; i < ownCards; ++i) {
    const int card = b.anCard[i];
    if (card == -1) continue;
    SetCardState(card, ownState);
    RemoveFromCounts(chair, card);
    meld.anCard[slot++] = card;
  }
  SetCardState(b.nTile, tileState);
  // Only when takeTile is set, which only the concealed kong does, is the tile taken out of the
  // chair's counts.
  if (takeTile) RemoveFromCounts(chair, b.nTile);
  meld.anCard[slot] = b.nTile;
  m_melds[family][chair].push_back(meld);
  if (fromDiscard) {
    // Removes the first copy of the tile from the discarder's list. A tile not found leaves the
    // list as it is, but the provider count still rises.
    std::vector<int>& discards = m_discards[b.nSource];
    const int at = IndexOfCard(discards, b.nTile);
    if (at >= 0) discards.erase(discards.begin() + at);
    // Provider counts are indexed by family, giver and taker. Only pungs, chows and exposed kongs
    // are laid from a discard, which matches the families 0 to 2 that Provider accepts.
    ++m_anProvider[family][b.nSource][chair];
  }
  return 1;
}

int CMahjongTable::DoPung(const ActionBody& b) {
  // The kong state is cleared before the body is checked, so even a refused pung clears it.
  ClearKongState();
  if (!LayMeld(MELD_PUNGS, b, 2, CARD_PUNG_OWN, CARD_PUNG_CLAIMED, false, true)) return 0;
  // A pung or chow ends a run of replacement draws, while kongs and flowers lengthen it.
  m_nReplacementRun = 0;
  ClearClaimFlags();
  SetStatusAfterPung(b.id.nChair);
  SetChairAfterPung(b.id.nChair);
  OnPungDone(b);
  return 0;
}

int CMahjongTable::DoChow(const ActionBody& b) {
  ClearKongState();
  if (!LayMeld(MELD_CHOWS, b, 2, CARD_CHOW_OWN, CARD_CHOW_CLAIMED, false, true)) return 0;
  m_nReplacementRun = 0;
  ClearClaimFlags();
  SetStatusAfterChow(b.id.nChair);
  SetChairAfterChow(b.id.nChair);
  OnChowDone(b);
  return 0;
}

int CMahjongTable::DoExposedKong(const ActionBody& b) {
  ClearKongState();
  // The claimed tile and three own cards make four, with the tile in the record's last slot.
  if (!LayMeld(MELD_EXPOSED_KONGS, b, 3, CARD_KONG_OWN, CARD_KONG_CLAIMED, false, true)) return 0;
  ++m_nReplacementRun;
  ClearClaimFlags();
  SetStatusAfterKong(b.id.nChair);
  SetChairAfterKong(b.id.nChair);
  OnExposedKongDone(b);
  return 0;
}

int CMahjongTable::DoConcealedKong(const ActionBody& b) {
  ClearKongState();
  // Uses own tiles only: the tile leaves the counts, the source is the chair, no discard is
  // removed and no provider count changes. Claim flags are left as they are.
  if (!LayMeld(MELD_CONCEALED_KONGS, b, 3, CARD_KONG_OWN, CARD_KONG_OWN, true, false)) return 0;
  ++m_nReplacementRun;
  SetStatusAfterKong(b.id.nChair);
  SetChairAfterKong(b.id.nChair);
  OnConcealedKongDone(b);
  return 0;
}

int CMahjongTable::DoAddedKong(const ActionBody& b) {
  ClearKongState();
  if (!IsActionBodySound(b, 3)) return 0;
  // Each pung card keeps its owned or claimed origin as it becomes a kong card. A card in any
  // other state is left unchanged.
  for (int i = 0; i < 3; ++i) {
    const int state = StateOfCard(b.anCard[i]);
    if (state == CARD_PUNG_OWN) SetCardState(b.anCard[i], CARD_KONG_OWN);
    if (state == CARD_PUNG_CLAIMED) SetCardState(b.anCard[i], CARD_KONG_CLAIMED);
  }
  const int chair = b.id.nChair;
  SetCardState(b.nTile, CARD_KONG_OWN);
  RemoveFromCounts(chair, b.nTile);
  // Adds a new record to the added-kong family. The pung record in MELD_PUNGS is not removed here.
  m_melds[MELD_ADDED_KONGS][chair].push_back(
      MeldRecord{{b.anCard[0], b.anCard[1], b.anCard[2], b.nTile}, chair, {0, 0}});
  ++m_nReplacementRun;
  SetStatusAfterKong(chair);
  SetChairAfterKong(chair);
  OnAddedKongDone(b);
  return 0;
}

int CMahjongTable::DoFlower(const ActionBody& b) {
  // For a flower the card travels in nSource, not nTile.
  const int chair = b.id.nChair, flower = b.nSource;
  if (!InChairs(chair) || !InDeck(flower)) return 0;
  ++m_nReplacementRun;
  ClearKongState();
  SetCardState(flower, CARD_FLOWER);
  m_flowers[chair].push_back(flower);
  RemoveFromCounts(chair, flower);
  // A flower is followed by the same status and turn as a kong.
  SetStatusAfterKong(chair);
  SetChairAfterKong(chair);
  OnFlowerDone(b);
  return 0;
}

// A replacement comes from the tail; a position that holds no wall tile gives nothing.
int CMahjongTable::DrawReplacement(int chair) {
  // Gives -1 for a chair outside the table, an exhausted wall or an empty deck.
  if (!InChairs(chair) || IsWallEmptyForReplacement(chair) || m_deck.empty()) return -1;
  const int deck = static_cast<int>(m_deck.size());
  int skipped = 0;
  int p = NextReplacementPos(m_nWallStart, m_nJokerIndicatorPos, deck, &m_nReplacementCount, &skipped);
  // Wraps a negative or overlong position into the deck: with 10 records, -3 becomes 7 and 12
  // becomes 2.
  p = ((p % deck) + deck) % deck;
  // A position whose record has left the wall moves one step on. If that record is gone too, the
  // check below fails the draw.
  if (m_deck[static_cast<size_t>(p)].nState != CARD_IN_WALL) {
    p = (p + 1) % deck;
  } else if (skipped) {
    if (CardRecord* indicator = RecordAt(m_nJokerIndicatorPos)) {
      SetRecordState(*indicator, CARD_GONE);
      SetRecordOwner(*indicator, chair);
    }
  }
  CardRecord& r = m_deck[static_cast<size_t>(p)];
  if (r.nCard < 0 || r.nState != CARD_IN_WALL) return -1;
  // The record becomes held, the chair's counts gain the card and its draw count rises; the card
  // number is returned.
  SetRecordHeld(r, chair);
  AddCount(chair, CountIndexOfRecord(r), 1);
  ++m_anDraws[chair];
  return r.nCard;
}

int CMahjongTable::FindHeldFlower(int chair) const {
  // Scans in deck record order, so the first held flower by record position is returned, or -1.
  for (const CardRecord& r : m_deck) {
    if (r.nState == CARD_HELD && r.nOwner == chair && IsFlowerTile(r.nCard)) return r.nCard;
  }
  return -1;
}

int CMahjongTable::DrawAndLayFlower(int chair, int flower) {
  // The replacement is drawn before the flower is laid, and the flower is laid even when the draw
  // returns -1.
  const int replacement = DrawReplacement(chair);
  ActionBody body{};
  body.id.nChair = chair;
  body.nSource = flower;
  DoFlower(body);
  return replacement;
}

static bool SamePungCards(const MeldRecord& meld, const int* cards, int n) {
  return SameCardSets(meld.anCard, 3, cards, n);
}

int CMahjongTable::HasPungOfCards(int chair, const int* cards, int n) const {
  // A card list naming a card twice never matches.
  if (!InChairs(chair) || !HasNoRepeatedCard(cards, n)) return 0;
  for (const MeldRecord& meld : m_melds[MELD_PUNGS][chair]) {
    if (SamePungCards(meld, cards, n)) return 1;
  }
  return 0;
}

int CMahjongTable::RemovePungOfCards(int chair, const int* cards, int n) {
  if (!InChairs(chair)) return 0;
  MeldList& pungs = m_melds[MELD_PUNGS][chair];
  // Removes only the first matching pung; repeated cards are not checked here.
  const auto it =
      std::find_if(pungs.begin(), pungs.end(), [&](const MeldRecord& m) { return SamePungCards(m, cards, n); });
  if (it == pungs.end()) return 0;
  pungs.erase(it);
  return 1;
}

int CMahjongTable::HasAddedKongOfCards(int chair, const int* cards, int n) const {
  if (!InChairs(chair)) return 0;
  for (const MeldRecord& meld : m_melds[MELD_ADDED_KONGS][chair]) {
    if (ListContainsCards(meld.anCard, 4, cards, n)) return 1;
  }
  return 0;
}
