// The table scene's image table: which file each entry is loaded from, under which alias
// and colour key. The common images come from the "Common" skin folder when the screen is
// set up; a style's images from the style's folder, again on every change of style.
#pragma once
#include <cstdint>
#include <string>

class MJSceneHost;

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

// The skin styles and table settings of the program's INI file. A style name that is not a
// bare folder name (or longer than 255 bytes), a style index outside 0-2 and a switch that
// is not 0 or 1 take their defaults, each with a log line.
struct SceneSkinSettings {
  static constexpr int kStyles = 3;
  std::string styles[kStyles] = {"Classic", "Classic", "Classic"};
  int style = 0;  // index into styles
  int music = 0;
  int robot = 0;
  int autoPlayPeriod = 2;  // ticks between auto-play moves
  const std::string& StyleName() const { return styles[style]; }
};
SceneSkinSettings ReadSceneSkinSettings(MJSceneHost& host);
