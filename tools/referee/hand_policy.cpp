/*
 * Turns the rules object's state into the moves a program-played seat makes: claim choice by fixed
 * priority, the cards a claim or own kong uses, and the discard scored by the auto-play score.
 * Held cards are read through the position index in deck order, and seen counts are rebuilt from
 * scratch on each discard from laid cards, every discard list and the hand. Each kong request is
 * validated by the rules before its family is returned.
 */
#include "tools/referee/hand_policy.h"

#include <algorithm>
#include <climits>

#include "table/block_fill.h"
#include "table/hand_claims.h"
#include "table/hand_melds.h"

namespace {
// Faces outside the score's range are counted in a spare slot past the faces.
constexpr int kSpareSlot = kAutoIndexCount;
// Face 0 and faces at or past kAutoIndexCount share the spare slot, so counting never writes
// outside the seen array.
int SeenSlot(int card) {
  const int face = CardToIndex(card, 0);
  return face > 0 && face < kAutoIndexCount ? face : kSpareSlot;
}
// Ten slots per suit class: slot 23 falls in class 2, and the spare slot gets the extra class past
// the others.
int SuitSlot(int slot) { return slot == kSpareSlot ? kAutoSuitCount : slot / 10; }

// The chair is its own source; the three given cards are the meld and tile is the fourth.
ActionBody OwnKongBody(int chair, int tile, const int* cards) {
  ActionBody body{};
  body.id.nChair = chair;
  body.nSource = chair;
  body.nTile = tile;
  for (int i = 0; i < 3; ++i) body.anCard[i] = cards[i];
  body.nKongKind = KONG_OF_OWN_TILES;
  return body;
}
}  // namespace

int PolicyClaim(int options, bool takesChows) {
  // The highest offered claim wins: with pung and chow both offered and takesChows false, the
  // answer is CLAIM_PUNG; a chow alone then gives 0, a pass.
  if (options & CLAIM_WIN) return CLAIM_WIN;
  if (options & CLAIM_KONG) return CLAIM_KONG;
  if (options & CLAIM_PUNG) return CLAIM_PUNG;
  if ((options & CLAIM_CHOW) && takesChows) return CLAIM_CHOW;
  return 0;
}

int PolicyHeldCards(const CVelkaRules& rules, int chair, int* out) {
  int positions[kAutoHandSlots];
  const int n = rules.HeldPositions(chair, positions, kAutoHandSlots);
  const std::vector<CardRecord>& deck = rules.Deck();
  for (int i = 0; i < n; ++i) out[i] = deck[static_cast<size_t>(positions[i])].nCard;
  return n;
}

int PolicyHeldOfFace(const CVelkaRules& rules, int chair, int face, int except, int* out, int n) {
  int held[kAutoHandSlots];
  const int count = PolicyHeldCards(rules, chair, held);
  int found = 0;
  // Stops after n matches and skips the excepted card id, such as the claimed tile itself.
  for (int i = 0; i < count && found < n; ++i) {
    if (held[i] != except && FaceIndexOf(held[i], rules.Rule()) == face) out[found++] = held[i];
  }
  return found;
}

int PolicyOwnKong(CVelkaRules& rules, int chair, ActionBody* body) {
  const int* counts = rules.CountTable(chair);
  // Seldom any four: first whether any count has the bit of four (one pass that folds into
  // wide ors), then the fours counted.
  int any = 0;
  // A count of four sets bit 4, so or-ing faces 1 to 37 shows in one pass whether any count can be
  // four; the two loops below run only then.
  for (int face = 1; face < 38; ++face) any |= counts[face];
  int fours = 0;
  for (int face = 1; face < 38 && (any & 4) != 0; ++face) fours += counts[face] == 4 ? 1 : 0;
  for (int face = 1; face < 38 && fours > 0; ++face) {
    if (counts[face] != 4) continue;
    int cards[4];
    // The table count alone is not enough: four held cards of the face must be found before the
    // request is built, and the last one is the tile.
    if (PolicyHeldOfFace(rules, chair, face, -1, cards, 4) != 4) continue;
    *body = OwnKongBody(chair, cards[3], cards);
    if (rules.ValidateConcealedKongRequest(*body)) return MELD_CONCEALED_KONGS;
  }
  for (const MeldRecord& pung : rules.Melds(MELD_PUNGS, chair)) {
    const int face = FaceIndexOf(pung.anCard[0], rules.Rule());
    // Without a held card of the pung's face there is no fourth to add.
    if (counts[face] == 0) continue;  // no fourth held
    const int state = rules.StateOfCard(pung.anCard[0]);
    // Only a pung still in an own or claimed pung state can take a fourth; one already upgraded is
    // skipped.
    if (state != CARD_PUNG_OWN && state != CARD_PUNG_CLAIMED) continue;
    int fourth = -1;
    if (PolicyHeldOfFace(rules, chair, face, pung.anCard[0], &fourth, 1) != 1) continue;
    *body = OwnKongBody(chair, fourth, pung.anCard);
    if (rules.ValidateAddedKongRequest(*body)) return MELD_ADDED_KONGS;
  }
  return -1;
}

bool PolicyClaimCards(const CVelkaRules& rules, int chair, int op, int tile, int* cards) {
  std::fill(cards, cards + 3, -1);
  const int face = FaceIndexOf(tile, rules.Rule());
  // The claimed tile is excepted, so a pung needs two other held cards and a kong three; the third
  // card stays -1 for a pung and a chow.
  if (op == CLAIM_PUNG) return PolicyHeldOfFace(rules, chair, face, tile, cards, 2) == 2;
  if (op == CLAIM_KONG) return PolicyHeldOfFace(rules, chair, face, tile, cards, 3) == 3;
  if (op != CLAIM_CHOW) return false;
  int held[kAutoHandSlots], pairs[2];
  const int n = PolicyHeldCards(rules, chair, held);
  if (!FindChowPairsUpTo(held, n, tile, -1, -1, rules.Rule(), pairs, 2)) return false;
  cards[0] = pairs[0];
  cards[1] = pairs[1];
  return true;
}

void PolicySeenCounts(const CVelkaRules& rules, int chair, const int* hand, int n, int* remaining, int* suits) {
  const std::vector<CardRecord>& deck = rules.Deck();
  int positions[kMaxDeckSize];
  int seen[kAutoIndexCount + 1];
  ZeroBytes(seen, sizeof seen);
  std::fill(suits, suits + kAutoSuitCount + 1, 0);
  const int laid = rules.LaidPositions(positions, kMaxDeckSize);
  for (int i = 0; i < laid; ++i) {
    const CardRecord& r = deck[static_cast<size_t>(positions[i])];
    const int slot = SeenSlot(r.nCard);
    ++seen[slot];
    // Every laid card counts as seen, but only the chair's own laid cards count toward its suit
    // classes.
    suits[SuitSlot(slot)] += r.nOwner == chair ? 1 : 0;
  }
  for (int c = 0; c < 4; ++c) {
    for (int card : rules.Discards(c)) ++seen[SeenSlot(card)];
  }
  for (int i = 0; i < n; ++i) ++seen[SeenSlot(hand[i])];
  // Copies not seen of each face are four less the count from laid cards, discards and the hand;
  // the spare slot is not read.
  for (int k = 0; k < kAutoIndexCount; ++k) remaining[k] = 4 - seen[k];
}

int PolicyDiscard(const CVelkaRules& rules, int chair, const AiWeights& weights) {
  int hand[kAutoHandSlots + 1];
  std::fill(std::begin(hand), std::end(hand), -1);
  const int n = PolicyHeldCards(rules, chair, hand);
  if (n <= 0) return -1;
  int remaining[kAutoIndexCount];
  int suits[kAutoSuitCount + 1];
  PolicySeenCounts(rules, chair, hand, n, remaining, suits);
  const int pos = PickAutoDiscard(hand, remaining, suits, weights, n);
  // A pick outside the hand, or onto the -1 padding past it, falls back to the first held card.
  return pos >= 0 && hand[pos] >= 0 ? hand[pos] : hand[0];
}

StartArgs PracticeStartArgs() {
  StartArgs args;
  // Half the int range on each side, so the bounds leave any practice score within them.
  args.settings.nMinScore = INT_MIN / 2;
  args.settings.nMaxScore = INT_MAX / 2;
  args.nPointStake = 1;
  return args;
}

WinBody PolicyWinRequest(int chair, int user, int source, int tile, int request, int kongKind) {
  WinBody win{};
  win.id.nUserId = user;
  win.id.nChair = chair;
  win.nSource = source;
  win.nTile = tile;
  win.nRequest = request;
  win.nKongKind = kongKind;
  return win;
}
