// Auto-play's choice of a discard: a weighted count of pairs, pungs, sequences, open
// sequences and a one-suit bonus over the hand without one tile, and the position whose
// removal leaves the best score. Pure functions over arrays, shared by the table scene and
// the in-memory referee.
#pragma once

#include <cstdint>

constexpr int kAutoHandSlots = 32;
constexpr int kAutoIndexCount = 49;
constexpr int kAutoSuitCount = 5;

// The ten weights of the "AI" settings section, with their defaults. Only shape, sequence,
// pair, pung and use take part in the score; the others are kept for the settings file.
struct AiWeights {
  int nShape = 1;
  int nShun = 50;
  int nJiang = 100;
  int nPnPn = 200;
  int nGang = 205;
  int n258Jiang = 20;
  int n258 = 100;
  int nFeng = 100;
  int n7Dui = 200;
  int nUse = 5;
};

// hand: 32 tile ids by hand position, -1 where no usable tile; remaining: 49 counts by face
// index of the copies still live; suitCount: 5 counts of laid-down tiles per suit class.
// Only the first handSize positions count as tiles; the skip position never does.
int ScoreHand(const int* hand, const int* remaining, const int* suitCount, int skip, const AiWeights& weights,
              int handSize);

// The first position with the highest score; 0 when every score is 0.
int PickBestScore(const int* scores);

// scores: 32 entries, the score of the hand without each position's tile, 0 where a
// position holds none. Equal to ScoreHand per position, computed once per face.
void ScoreEveryPosition(const int* hand, const int* remaining, const int* suitCount, const AiWeights& weights,
                        int handSize, int* scores);

// Scores every position holding a tile and returns the position to give away.
int PickAutoDiscard(const int* hand, const int* remaining, const int* suitCount, const AiWeights& weights,
                    int handSize);

// The same choice for a hand already given as face indices: faces[0..n) each 1-48, one a
// position, the positions past n empty. The position PickAutoDiscard gives for the hand's
// tiles; -1 when an entry is not a face index.
int PickAutoDiscardOfFaces(const int* faces, int n, const int* remaining, const int* suitCount,
                           const AiWeights& weights);
