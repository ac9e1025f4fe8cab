// The GDI turn clock's arithmetic: the positions the hand passes on its way, the digit
// frames of the countdown and where the dial's parts sit. Positions are twice a view
// position, 0-7 around the dial.
#pragma once

// From the clock's top left corner: the hand frame and the two digits.
constexpr int kGdiClockHandX = 4, kGdiClockHandY = 4;
constexpr int kGdiClockDigitX = 24, kGdiClockDigitY = 25, kGdiClockDigitStep = 9;
constexpr int kGdiClockSize = 65, kGdiClockHandSize = 56, kGdiDigitW = 8, kGdiDigitH = 17;
// The hand waits this long on each position it passes.
constexpr int kGdiClockStepMs = 100;
constexpr int kGdiClockMaxSteps = 4;

// The positions the hand shows in turn, the last one `to`: four steps back for a distance
// of 4, 7 then `to` for 6, the position between then `to` for 2; none for another distance.
// Returns how many were written into steps.
int GdiClockHandSteps(int from, int to, int steps[kGdiClockMaxSteps]);

// The digit frames the dial shows for a countdown: the first two characters of "%02d"
// (a negative countdown shows 00, one of 100 or more its first two digits).
void GdiClockDigits(int countdown, int digits[2]);
