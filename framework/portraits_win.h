// The seat portraits in the two image lists (32x32 and 16x16): image i of both belongs to
// chair i.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

// Empties both lists, then adds one image per file in order: the file when it loads as a
// 32x32 bitmap (mask color red 0, green 128, blue 128), else `fallback`; the small list
// gets the icon of the image just added. A bitmap of another size would take more or fewer
// than one place in the list, so it counts as not loadable.
void FillPortraitLists(HIMAGELIST large, HIMAGELIST small, const std::vector<std::string>& files, HICON fallback);
