// The table scene's image table: which file each entry is loaded from, under which alias
// and colour key. The common images come from the "Common" skin folder when the screen is
// set up; a style's images from the style's folder, again on every change of style.
#pragma once
#include <cstdint>

struct SceneImageFile {
  int entry;          // index into the scene's 50-entry image table
  const char* file;   // file name in the skin folder (entry 25: see LargeStripFile)
  const char* alias;  // the resource name the image is loaded under
  uint32_t key;       // Windows colour 0x00BBGGRR that is transparent
};

// The common images in their loading order (entries 0-11 and 13-23).
const SceneImageFile* CommonSceneImages(int* count);
// A style's images in their loading order (entries 25-49; entry 25 names no file).
const SceneImageFile* StyleSceneImages(int* count);
// The standing-tile strip for the screen size.
const char* LargeStripFile(bool smallScreen);
// The style's entry 25 resolved for the screen size.
inline const char* SceneImageFileName(const SceneImageFile& f, bool smallScreen) {
  return f.file ? f.file : LargeStripFile(smallScreen);
}

// A style or folder name is a bare folder name: not empty, no "..", '\', '/' or ':'.
bool IsBareFolderName(const char* name);
