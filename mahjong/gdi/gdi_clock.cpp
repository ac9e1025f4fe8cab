/*
 * Works out the turn clock's hand path and its countdown digit frames.
 */
#include "mahjong/gdi/gdi_clock.h"

#include <cstdio>
#include <cstdlib>

int GdiClockHandSteps(int from, int to, int steps[kGdiClockMaxSteps]) {
  switch (std::abs(to - from)) {
    case 4:
      // Steps back one position at a time modulo 8: from 3 to 7 gives 2, 1, 0, 7.
      for (int k = 0; k < 4; ++k) steps[k] = (from - 1 - k + 8) % 8;
      return 4;
    case 6:
      steps[0] = 7;
      steps[1] = to;
      return 2;
    case 2:
      steps[0] = to > from ? from + 1 : from - 1;
      steps[1] = to;
      return 2;
    default:
      return 0;
  }
}

void GdiClockDigits(int countdown, int digits[2]) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", countdown < 0 ? 0 : countdown);
  digits[0] = text[0] - '0';
  digits[1] = text[1] - '0';
}
