// Process-wide random numbers for the table code. The generator is seeded once (from the
// clock and the system's entropy source) on first use, not on every call; tests inject a
// source or a seed.
#pragma once

#include <cstdint>

#include "base/random_source.h"

// Installs a source (null restores the built-in generator); returns the previous one.
// The caller keeps ownership of the source.
RandomSource* SetRandomSource(RandomSource* source);
// Reseeds the built-in generator, for reproducible runs.
void SeedRandom(uint32_t seed);

// a when a == b; else a value in a..b (the bounds are taken in either order).
int RandomBetween(int a, int b);
// Shuffles values[0..n) in place, Fisher-Yates from the top: for i = n-1 down to 1 it swaps
// values[i] with values[RandomBetween(0, i)], drawing exactly what those calls would draw.
void RandomShuffle(int* values, int n);
