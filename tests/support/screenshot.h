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

// Captures the window's screen rectangle; returns false when nothing could be saved.
bool SaveWindowScreenshot(HWND window, const char* fileName);
