// One hand row for the row tests: standing tiles put in by face, faces read back.
#pragma once
#include <cstring>
#include <vector>

#include "mahjong/scene/scene_records.h"

struct HandRowFixture {
  TileRecord r[kHandRecords];
  HandRowFixture() { std::memset(r, 0, sizeof(r)); }
  // Present standing faces from place `from` on.
  void Stand(int from, const std::vector<int>& faces) {
    for (size_t i = 0; i < faces.size(); ++i) {
      TileRecord& t = r[from + static_cast<int>(i)];
      t.nFace = faces[i];
      t.bPresent = t.bStanding = 1;
    }
  }
  std::vector<int> Faces(int from, int to) const {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(r[i].nFace);
    return out;
  }
  // Faces of the present standing places below `size`; with `unlocked` only the choosable.
  std::vector<int> Standing(int size = 14, bool unlocked = false) const {
    std::vector<int> out;
    for (int i = 0; i < size; ++i)
      if (r[i].bPresent && r[i].bStanding && !(unlocked && r[i].bLocked)) out.push_back(r[i].nFace);
    return out;
  }
};
