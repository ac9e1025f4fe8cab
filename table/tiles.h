// Tile encoding, count tables, the six replaceable rule hooks and the joker, flower and
// joker-pool helpers that the claim options and the win analysis are built on.
//
// Card ids: 0-35 characters, 36-71 bamboo, 72-107 dots (suit * 36 + copy * 9 + rank - 1),
// 108-135 honours (108 + copy * 7 + k: east, south, west, north, red, green, white),
// 136-151 flowers; -1 means no tile. Face index = suit * 10 + rank.
// Every function runs on the caller's thread and takes no lock.
#pragma once

#include "table/hand_types.h"

// ---- Rule hooks (process-wide) -------------------------------------------------------
using SuitHook = int (*)(int card, int rule);
using RankHook = int (*)(int card, int rule);
using IndexTestHook = int (*)(int index, int joker1, int joker2, int rule);
using SubstituteHook = int (*)(int jokerIndex1, int jokerIndex2, int rule);

struct HandHooks {
  SuitHook suit;
  RankHook rank;
  IndexTestHook isFlower;
  IndexTestHook isHonour;
  IndexTestHook isJoker;
  SubstituteHook jokerSubstitute;
};

HandHooks DefaultHandHooks();
const HandHooks& CurrentHandHooks();
// Installs the six hooks (a null entry keeps that hook's default); returns the old set.
HandHooks SetHandHooks(const HandHooks& hooks);
// Declares a suit and rank hook pair whose answers depend on the card alone (never on the
// rule or on any state), as the defaults do. While such a pair is installed, the face of
// every id below kFaceCacheIds is read from a table built once. Keeps a few pairs.
void DeclarePureFaceHooks(SuitHook suit, RankHook rank);
constexpr int kFaceCacheIds = 160;

// ---- Default hooks -------------------------------------------------------------------
namespace tiles_detail {
constexpr int kIdsPerSuit = 36;
constexpr int kFirstHonour = 108;
constexpr int kFirstFlower = 136;
constexpr int kLastFlower = 151;
}  // namespace tiles_detail

// Inline: a deal asks both for every card.
inline int SuitOfCard(int card, int) {
  using namespace tiles_detail;
  if (card < 0 || card > kLastFlower) return -1;
  if (card >= kFirstFlower) return 4;
  if (card >= kFirstHonour) return 3;
  return card / kIdsPerSuit;
}
inline int RankOfCard(int card, int) {
  using namespace tiles_detail;
  if (card < 0 || card > kLastFlower) return 0;
  if (card >= kFirstFlower) return card - 135;
  if (card >= kFirstHonour) return (card - kFirstHonour) % 7 + 1;
  return card % 9 + 1;
}
int IsFlowerIndex(int index, int joker1 = -1, int joker2 = -1, int rule = 0);
int IsWindIndex(int index, int joker1 = -1, int joker2 = -1, int rule = 0);
int IsDragonIndex(int index, int joker1 = -1, int joker2 = -1, int rule = 0);
int IsHonourIndex(int index, int joker1 = -1, int joker2 = -1, int rule = 0);
int IsJokerIndex(int index, int joker1, int joker2, int rule);
int GetJokerSubstituteIndex(int jokerIndex1, int jokerIndex2, int rule);

// ---- Encoding and count tables -------------------------------------------------------
namespace tiles_detail {
// The faces of the ids under the installed suit and rank hooks while they are a pure pair
// (valid), rebuilt whenever either hook changes. index: CardToIndex, face: FaceIndexOf.
// Read inline: the claim checks and the win search ask for faces all the time.
struct FaceCache {
  bool valid;
  int index[kFaceCacheIds];
  int face[kFaceCacheIds];
  bool named[kFaceCacheIds];  // HasSuitAndRank
};
extern FaceCache g_faces;
int IndexFromHooks(int card, int rule);
int FaceFromHooks(int card, int rule);
bool NamedByHooks(int card, int rule);
inline bool Cached(int card) { return g_faces.valid && card >= 0 && card < kFaceCacheIds; }
}  // namespace tiles_detail

inline int CardToIndex(int card, int rule) {
  return tiles_detail::Cached(card) ? tiles_detail::g_faces.index[card] : tiles_detail::IndexFromHooks(card, rule);
}
// The suit hook answers other than -1 and the rank hook other than 0.
inline bool HasSuitAndRank(int card, int rule) {
  return tiles_detail::Cached(card) ? tiles_detail::g_faces.named[card] : tiles_detail::NamedByHooks(card, rule);
}
int IndexToCard(int index, int rule);
int SameFace(int cardA, int cardB, int rule);
int MakeIndex(int suit, int rank);
// MakeIndex of the card's suit and rank hooks: 0 for a card without a face.
inline int FaceIndexOf(int card, int rule) {
  return tiles_detail::Cached(card) ? tiles_detail::g_faces.face[card] : tiles_detail::FaceFromHooks(card, rule);
}
int CountTableFromCards(const int* cards, int count, int* table, int rule);
int PickCardsOfFace(const int* cards, int count, int card, int* out, int maximum, int rule);
int PickCardsOfIndex(const int* cards, int count, int index, int* out, int maximum, int rule);
void ClearTileSlots(int* slots);

// True for an index that names a slot of a CountTable.
inline bool InCountTable(int index) { return index >= 0 && index < kCountTableSize; }
// A count read at an index outside the table is none.
inline int CountAt(const int* table, int index) { return InCountTable(index) ? table[index] : 0; }
// Adds one tile at an index; outside the table nothing is added. Saturates.
bool AddOneAt(int* table, int index);
// Sum of all 64 counts, in 64 bits so that no count table can overflow it.
int64_t SumCounts(const int* table);

// ---- Jokers and flowers --------------------------------------------------------------
int IsJokerCard(int card, int joker1, int joker2, int rule);
int CountJokers(const int* table, int joker1, int joker2, int rule, int* inOutCount2);
int GetJokerIndices(int joker1, int joker2, int rule, int* outIndex1, int* outIndex2);
int IsFlowerCard(int card, int joker1, int joker2, int rule);
int CountFlowers(const int* table, int joker1, int joker2, int rule);
int JokerSubstituteIndexOf(int joker1, int joker2, int rule);
int IsJokerSubstituteIndex(int index, int joker1, int joker2, int rule);
int IsJokerSubstituteCard(int card, int joker1, int joker2, int rule);
int IsTwoFiveEight(int index);

// ---- Joker pools ---------------------------------------------------------------------
int ExtractJokers(int* table, int tile, int joker1, int joker2, int* outTileIndex, int rule, int keep, int* outPool2);
int SumPools(int pool1, int pool2);
int TakeJokers(int* outSaved1, int* outSaved2, int* pool1, int* pool2, int n);
int SavePools(int pool1, int pool2, int* out1, int* out2);
int TakeOneJoker(int* pool1, int* pool2, int face1, int face2);
