// The skin manager's seams on Windows: profile functions and folders, the skin library DLL
// bound at run time, and the skin menu on the owner-drawn icon menu.
#pragma once
#include <windows.h>

#include <string>

#include "framework/icon_menu.h"
#include "framework/skin_manager.h"

class WindowsSkinFiles : public SkinFiles {
 public:
  std::string ReadString(const std::string& file, const char* section, const char* key, const char* fallback,
                         size_t maxChars) override;
  int ReadInt(const std::string& file, const char* section, const char* key, int fallback) override;
  void WriteString(const std::string& file, const char* section, const char* key, const std::string& value) override;
  bool FileExists(const std::string& path) override;
  std::vector<std::string> SubFolders(const std::string& dir) override;
};

// Names of the sub-folders of `dir` (ending in a backslash) in the order found, without
// "." and "..".
std::vector<std::string> ListSubFolders(const std::string& dir);

// "rwSkin.dll" from the program's folder, its functions bound by name and by ordinal when it
// is loaded. Without the library (or a function of it) every call does nothing and the
// program keeps the plain Windows look.
class SkinLibraryDll : public SkinLibrary {
 public:
  ~SkinLibraryDll() override;
  bool Load(const std::string& dllPath);
  bool IsLoaded() const { return module_ != nullptr; }

  int LoadSkin(const char* skinIniPath, int flag) override;
  int ChangeSkin(const char* skinIniPath, int flag) override;
  void RemoveSkin() override;
  void PrepareMainWindow(void* window, int flag) override;
  void PrepareChildWindow(void* window, int flag) override;
  void ReleaseWindow(void* window) override;
  void* GetBitmapRes(const char* name) override;
  void SetDialogEraseBackground(void* window, int erase) override;
  void SetBackgroundDC(void* window, void* dc) override;

 private:
  using PathFn = int(WINAPI*)(const char*, int);
  using VoidFn = int(WINAPI*)();
  using WindowFlagFn = int(WINAPI*)(HWND, int);
  using WindowFn = int(WINAPI*)(HWND);
  using BitmapFn = HBITMAP(WINAPI*)(const char*);
  using WindowDcFn = int(WINAPI*)(HWND, HDC);

  HMODULE module_ = nullptr;
  PathFn load_ = nullptr, change_ = nullptr;
  VoidFn remove_ = nullptr;
  WindowFlagFn prepareMain_ = nullptr, prepareChild_ = nullptr, eraseBackground_ = nullptr;
  WindowFn release_ = nullptr;
  BitmapFn bitmap_ = nullptr;
  WindowDcFn backgroundDc_ = nullptr;
};

// Builds the skin menu from menu resource 131 and tracks it right-aligned at (x, y).
class IconSkinMenuPresenter : public SkinMenuPresenter {
 public:
  int Track(const std::vector<SkinMenuEntry>& skins, int x, int y, void* owner) override;
};

// The popup of resource 131 with the skins above "更多皮肤...": `menu` receives the loaded
// resource; the returned popup belongs to it (null when the resource is missing).
CIconMenu* BuildSkinMenu(CIconMenu& menu, const std::vector<SkinMenuEntry>& skins);

// "skin.ico" beside a skin.ini, loaded from the file (the caller destroys it); null if missing.
HICON LoadSkinIcon(const CSkinManager& manager, const std::string& skinIniPath);
