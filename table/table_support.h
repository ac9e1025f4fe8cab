// Free helpers of the table model: random choices, the level and stake rules, elapsed
// time, the level-title map and small operations on int32 lists (-1 is an empty slot).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "table/int_lists.h"

// ---- Random choices (through the process-wide source of table/random.h) --------------
// A value in 0..n-1; 0 when n <= 0.
int RandomBelow(int n);
// Two dice of 1..6; returns 1. The salt is kept for callers; the generator is seeded once.
int RandomDicePair(int* outDie1, int* outDie2, int salt);
// A random order of 0..n-1 written over the list (grown to n entries); returns 1.
int RandomPermutation(std::vector<int>& list, int n, int salt);

// ---- Levels and stakes ---------------------------------------------------------------
constexpr int kLevelCount = 20;
extern const int kLevelThresholds[kLevelCount];
extern const int kLevelValues[kLevelCount];

int LevelFromScore(int score, int unit);
int LevelValueFromScores(const int* values, int n, int unit);
int StakeFromScores(const int* values, int factor, int n);
// Seconds and minutes since a start tick (0 = never started: both 0, result 0). Seconds
// above the cap become 0.
int ElapsedSecondsAndMinutes(uint32_t now, uint32_t start, int* outSeconds, int* outMinutes, int cap);

// Level titles: key = level, value = an int32 and 32 bytes of text.
struct LevelName {
  int32_t nValue;
  char szText[32];
};
using LevelNameMap = std::map<int, LevelName>;
// Copies the entry's text (at most outSize - 1 bytes, terminated); empty when absent.
void LookupName(const LevelNameMap& names, int key, char* outText, int outSize);
// The same; 1 when found, else 0 with the text untouched.
int LookupNameIfPresent(const LevelNameMap& names, int key, char* outText, int outSize);

// ---- Int lists -----------------------------------------------------------------------
int AllHaveBits(const int* list, int n, int bits);
int AnyHasBits(const int* list, int n, int bits);
int CountNonNegative(const int* list, int n);
int HasNoRepeatedCard(const int* list, int n);
int ListContainsCard(const int* list, int n, int card);
int ListContainsCards(const int* list, int n, const int* cards, int m);
int SameCardSets(const int* a, int n, const int* b, int m);
