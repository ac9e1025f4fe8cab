// Stand-in for the skin library "rwSkin.dll": the functions and ordinals the game calls.
//
// Loading a skin remembers the skin.ini's folder; a named bitmap is "<folder><name>.bmp",
// loaded once per skin and owned by the library. It paints nothing. Every call is recorded,
// one line each, in the file that the environment variable RWSKIN_RECORD names (if set):
// "3 <path> <flag>", "5 <path> <flag>", "2", "12 <flag>", "37 <flag>", "39",
// "bitmap <name> found|none", "erase <flag>", "background".
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>

#include "tools/record_line.h"

namespace {

std::string g_folder;
std::map<std::string, HBITMAP> g_bitmaps;

void Record(const char* format, ...) {
  char path[MAX_PATH] = {0};
  if (!GetEnvironmentVariableA("RWSKIN_RECORD", path, sizeof path)) return;
  va_list args;
  va_start(args, format);
  AppendRecordLine(path, format, args);
  va_end(args);
}

void FreeBitmaps() {
  for (auto& entry : g_bitmaps)
    if (entry.second) DeleteObject(entry.second);
  g_bitmaps.clear();
}

int UseSkin(const char* path) {
  FreeBitmaps();
  g_folder.clear();
  if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 0;
  std::string p = path;
  g_folder = p.substr(0, p.find_last_of("\\/") + 1);
  return 1;
}

// A bitmap name is a plain name: no separators, no "..".
bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

extern "C" {

int WINAPI SkinRemove() {
  Record("2");
  UseSkin(nullptr);
  return 1;
}

int WINAPI SkinLoad(const char* path, int flag) {
  Record("3 %s %d", path ? path : "", flag);
  return UseSkin(path);
}

int WINAPI SkinChange(const char* path, int flag) {
  Record("5 %s %d", path ? path : "", flag);
  return UseSkin(path);
}

int WINAPI SkinPrepareMain(HWND, int flag) {
  Record("12 %d", flag);
  return 1;
}

int WINAPI SkinPrepareChild(HWND, int flag) {
  Record("37 %d", flag);
  return 1;
}

int WINAPI SkinRelease(HWND) {
  Record("39");
  return 1;
}

HBITMAP WINAPI skinppGetBitmapRes(const char* name) {
  std::string key = name ? name : "";
  HBITMAP bitmap = nullptr;
  auto it = g_bitmaps.find(key);
  if (it != g_bitmaps.end()) {
    bitmap = it->second;
  } else if (!g_folder.empty() && PlainName(key)) {
    bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, (g_folder + key + ".bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    g_bitmaps[key] = bitmap;
  }
  Record("bitmap %s %s", key.c_str(), bitmap ? "found" : "none");
  return bitmap;
}

int WINAPI skinppSetDialogEraseBkgnd(HWND, int erase) {
  Record("erase %d", erase);
  return 1;
}

int WINAPI skinppSetBackgroundDC(HWND, HDC) {
  Record("background");
  return 1;
}

}  // extern "C"
