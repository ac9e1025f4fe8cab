/*
 * Reads tile codes by fixed ranges: suit and rank come from the code's block, the strip cell from
 * suit and rank, and a face's four copies from stepping by the block's rank count.
 */
#include "mahjong/scene/scene_faces.h"

int GetTileSuit(int code) {
  if (code < 36) return 0;
  if (code < 72) return 1;
  if (code < 108) return 2;
  if (code < 136) return 3;
  if (code < 144) return 4;
  if (code < 152) return 5;
  return -1;
}

int GetTileRank(int code) {
  if (code >= 0 && code < 108) return code % 9 + 1;
  if (code >= 108 && code < 136) return (code - 108) % 7 + 1;
  if (code >= 136 && code < 144) return (code - 136) % 8 + 1;
  if (code >= 144 && code < 152) return (code - 144) % 8 + 1;
  return 0;
}

int GetFaceIndex(int code) {
  if (code == 200 || (code >= 148 && code < 152)) return 46;
  if (code >= 0 && code < 108) return code % 9 + 9 * (code / 36);
  if (code >= 108 && code < 136) return (code - 108) % 7 + 27;
  if (code >= 136 && code < 144) return (code - 136) % 8 + 34;
  if (code >= 144 && code < 148) return (code - 144) % 4 + 42;
  return 0;
}

// Example: code 40 is suit 1, rank 5, so out is 40, 49, 58, 67; honours step by 7 instead of 9.
void GetFaceCopies(int code, int out[4]) {
  const int suit = GetTileSuit(code);
  out[0] = 36 * suit + GetTileRank(code) - 1;
  if (suit < 0 || suit > 3) return;
  const int step = suit == 3 ? 7 : 9;
  for (int i = 1; i < 4; ++i) out[i] = out[0] + step * i;
}
