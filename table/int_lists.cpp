/*
 * Fills or sums fixed-length int lists; the sum adds as unsigned 32-bit, so overflow wraps.
 */
#include "table/int_lists.h"

#include <cstdint>

int FillMinusOne(int* list, int n) {
  for (int i = 0; i < n; ++i) list[i] = -1;
  return -1;
}

int SumInts(const int* list, int n) {
  uint32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += static_cast<uint32_t>(list[i]);
  return static_cast<int>(sum);
}
