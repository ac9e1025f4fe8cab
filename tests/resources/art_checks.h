// Checks of one loaded picture of the art manifest, shared by the native test and the
// Windows test: each returns an empty text when the picture is right, else what is wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "engine/gfx/image_record.h"
#include "tests/resources/art_manifest.h"

namespace arttest {

// Pixel (x, y) of a 32-bit record, blue, green, red, alpha.
inline const std::uint8_t* Pixel(const engine::ImageRecord& image, int x, int y) {
  return image.pixels + (static_cast<std::size_t>(y) * image.width + x) * 4;
}
inline bool Transparent(const engine::ImageRecord& image, int x, int y) { return Pixel(image, x, y)[3] == 0; }

// Size and frames as the manifest says; for a keyed picture every cell of every frame
// shows some of the key (not the table cloth, which covers the whole table); the cells of
// a tile strip are all different.
inline std::string CheckPicture(const ArtEntry& e, const engine::ImageRecord& image) {
  const std::string at = e.Path() + ": ";
  if (image.width != e.width || image.frameHeight != e.height)
    return at + "size " + std::to_string(image.width) + "x" + std::to_string(image.frameHeight);
  const int frames = image.frameCount ? image.frameCount : 1;
  if (frames != e.frames) return at + std::to_string(frames) + " frames";
  if (engine::ImageBytesPerPixel(image.flags) != 4) return at + "not 32-bit";
  const int cellWidth = e.width / e.cells;
  std::set<std::string> faces;
  for (int cell = 0; cell < e.cells; ++cell) {
    for (int f = 0; f < frames && e.keyed && e.routine != "cloth"; ++f) {
      bool keyShows = false;
      for (int y = f * e.height; y < (f + 1) * e.height && !keyShows; ++y)
        for (int x = cell * cellWidth; x < (cell + 1) * cellWidth && !keyShows; ++x)
          keyShows = Transparent(image, x, y);
      if (!keyShows) return at + "no key in cell " + std::to_string(cell) + " of frame " + std::to_string(f);
    }
    if (!IsTileStrip(e)) continue;
    std::string face;
    for (int y = 0; y < e.height; ++y)
      face.append(reinterpret_cast<const char*>(Pixel(image, cell * cellWidth, y)), cellWidth * 4);
    if (!faces.insert(face).second) return at + "cell " + std::to_string(cell) + " repeats another";
  }
  return "";
}

// Parts disagree on some sizes; each picture holds both readings: the tile lies in the
// common part and the rest is key, so a wall cell read one pixel wider than its step
// shows nothing of its neighbour.
struct KeyedEdges {
  const char* file;
  int step;    // cell step
  int column;  // column of each cell that is key throughout, -1 none
  int row;     // row that is key throughout
};
constexpr KeyedEdges kKeyedEdges[] = {
    {"mj_small0.bmp", 22, 0, 22},      {"MJ_SMALL0.bmp", 22, 0, 22},      {"mj_small1.bmp", 17, 16, 26},
    {"MJ_SMALL1.bmp", 17, 16, 26},     {"mj_smallback0.bmp", 23, 22, 22}, {"MJ_SMALLBACK0.bmp", 23, 22, 22},
    {"mj_smallback1.bmp", 17, 16, 26}, {"MJ_SMALLBACK1.bmp", 17, 16, 26}, {"mj_side1.bmp", 26, -1, 36},
    {"MJ_SIDE1.bmp", 26, -1, 36},
};

inline std::string CheckKeyedEdges(const ArtEntry& e, const engine::ImageRecord& image) {
  for (const KeyedEdges& k : kKeyedEdges) {
    if (e.file != k.file) continue;
    for (int x = 0; x < image.width; ++x)
      if (!Transparent(image, x, k.row)) return e.Path() + ": row " + std::to_string(k.row) + " not key";
    for (int x = k.column; k.column >= 0 && x < image.width; x += k.step)
      for (int y = 0; y < image.frameHeight; ++y)
        if (!Transparent(image, x, y)) return e.Path() + ": column " + std::to_string(x) + " not key";
  }
  return "";
}

}  // namespace arttest
