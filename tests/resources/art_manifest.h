// The art manifest (resources/art/manifest.txt) as the tests read it: one entry per file
// and folder, names in UTF-8 as in the manifest.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace arttest {

struct ArtEntry {
  std::string folder, file;  // "skins/Common", "dice1.bmp"
  int width = 0, height = 0, cells = 0, frames = 0;
  bool keyed = false;
  std::uint32_t key = 0;  // Windows color 0x00BBGGRR
  std::string alias;      // empty: none
  std::string routine;    // the generator's drawing routine
  std::vector<std::string> args;

  std::string Path() const { return folder + "/" + file; }
  bool IsSound() const { return file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0; }
  bool IsPps() const { return file.size() > 4 && file.compare(file.size() - 4, 4, ".pps") == 0; }
};

inline int Number(const std::string& text) { return text == "-" ? 0 : static_cast<int>(std::stoul(text, nullptr, 0)); }

// Empty when the file cannot be read.
inline std::vector<ArtEntry> ReadManifest(const std::string& path) {
  std::ifstream in(path);
  std::vector<ArtEntry> entries;
  std::vector<std::string> folders;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> columns;
    for (std::string w; words >> w;) columns.push_back(w);
    if (columns.empty()) continue;
    if (columns[0][0] == '[') {
      folders.clear();
      for (std::string c : columns) {
        c.erase(0, c.find_first_not_of('['));
        c.erase(c.find_last_not_of(']') + 1);
        folders.push_back(c);
      }
      continue;
    }
    if (columns.size() < 8) continue;
    for (const std::string& folder : folders) {
      ArtEntry e;
      e.folder = folder, e.file = columns[0];
      e.width = Number(columns[1]), e.height = Number(columns[2]);
      e.cells = Number(columns[3]), e.frames = Number(columns[4]);
      e.keyed = columns[5] != "-";
      e.key = static_cast<std::uint32_t>(Number(columns[5]));
      e.alias = columns[6] == "-" ? "" : columns[6];
      e.routine = columns[7];
      e.args.assign(columns.begin() + 8, columns.end());
      entries.push_back(e);
    }
  }
  return entries;
}

// Tile strips: 47 cells, one face each.
inline bool IsTileStrip(const ArtEntry& e) { return e.cells == 47; }

}  // namespace arttest
