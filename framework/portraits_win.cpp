/*
 * Fills the paired seat-portrait image lists from files, one slot per file in order, so a file's
 * position is its chair's index in both lists. Each file becomes a 32x32 bitmap in the large list,
 * or the fallback icon; the small list then takes an icon made from that same large slot.
 */
#include "framework/portraits_win.h"

namespace {

HBITMAP LoadPortrait(const std::string& file) {
  auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  BITMAP info{};
  if (bitmap && GetObject(bitmap, sizeof info, &info) && info.bmWidth == 32 && info.bmHeight == 32) return bitmap;
  if (bitmap) DeleteObject(bitmap);
  return nullptr;
}

}  // namespace

void FillPortraitLists(HIMAGELIST large, HIMAGELIST small, const std::vector<std::string>& files, HICON fallback) {
  ImageList_RemoveAll(large);
  ImageList_RemoveAll(small);
  for (const std::string& file : files) {
    int index = -1;
    if (HBITMAP bitmap = LoadPortrait(file)) {
      index = ImageList_AddMasked(large, bitmap, RGB(0, 128, 128));
      DeleteObject(bitmap);
    }
    // A failed load and a failed add both end here, so every file still fills exactly one slot and
    // the later files keep their indices.
    if (index < 0) index = ImageList_AddIcon(large, fallback);
    HICON icon = ImageList_GetIcon(large, index, ILD_NORMAL);
    ImageList_AddIcon(small, icon ? icon : fallback);
    if (icon) DestroyIcon(icon);
  }
}
