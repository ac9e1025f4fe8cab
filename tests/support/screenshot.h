// Screenshots for tests that show windows: saved as PNG into the artefact folder
// (environment MJ_ARTEFACTS), so a person can look at them after the run.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Path of a file in the artefact folder, as Windows sees it.
std::string ArtefactPath(const char* fileName);

// Saves top-down rows of blue, green, red, x bytes; returns false when nothing could be saved.
bool SavePixelsPng(const char* fileName, int width, int height, const std::vector<unsigned char>& bgrx);

// The pixels of a whole window (frame included), top-down rows of blue, green, red, x.
struct WindowPixels {
  int width = 0, height = 0;
  std::vector<unsigned char> bgrx;
  COLORREF At(int x, int y) const;  // CLR_INVALID outside
};

// A window as it drew itself: for a window of this process its own pixels, even where
// another window covers it or the display does not show it yet; for a window of another
// process what the display shows there. Queued paints of this thread's window come first.
bool CaptureWindow(HWND window, WindowPixels* out);

// Saves CaptureWindow's picture; returns false when nothing could be saved.
bool SaveWindowScreenshot(HWND window, const char* fileName);

// What the X display shows in a rectangle of the screen, cut to the screen, read from the X
// server (tests/support/display_area.sh, host programs): the one picture of another
// process's popup menu, which a capture through GDI does not show. Reads until two reads in
// a row agree (at most `ms`), so that a window still being drawn is not caught half-way.
// False when the display could not be read.
bool CaptureDisplayArea(const RECT& area, WindowPixels* out, DWORD ms = 30000);

// Saves CaptureDisplayArea's picture; where the X server cannot be read, what GDI shows of
// the screen there. False when nothing could be saved.
bool SaveScreenAreaScreenshot(const RECT& area, const char* fileName);
