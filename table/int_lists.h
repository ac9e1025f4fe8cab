// Small operations on int32 card lists, where -1 marks an empty slot.
#pragma once

// Sets n entries to -1 (nothing when n <= 0); returns -1.
int FillMinusOne(int* list, int n);
// The sum of n entries (wraps like the 32-bit original instead of overflowing).
int SumInts(const int* list, int n);
