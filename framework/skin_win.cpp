// Windows seams of the skin manager.
#include "framework/skin_win.h"

#include <vector>

#include "resources/resource.h"

std::string WindowsSkinFiles::ReadString(const std::string& file, const char* section, const char* key,
                                         const char* fallback, size_t maxChars) {
  // The extra byte holds the terminator, so up to maxChars characters fit. The zero fill keeps the
  // buffer a valid string even if nothing is written.
  std::vector<char> value(maxChars + 1, '\0');
  GetPrivateProfileStringA(section, key, fallback, value.data(), DWORD(value.size()), file.c_str());
  // Construction stops at the first NUL, so the string holds just the value.
  return value.data();
}

int WindowsSkinFiles::ReadInt(const std::string& file, const char* section, const char* key, int fallback) {
  return int(GetPrivateProfileIntA(section, key, fallback, file.c_str()));
}

void WindowsSkinFiles::WriteString(const std::string& file, const char* section, const char* key,
                                   const std::string& value) {
  WritePrivateProfileStringA(section, key, value.c_str(), file.c_str());
}

bool WindowsSkinFiles::FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // Directories are refused, so a folder named skin.ini does not count as a skin.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> WindowsSkinFiles::SubFolders(const std::string& dir) { return ListSubFolders(dir); }

std::vector<std::string> ListSubFolders(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // "*.*" matches every entry; plain files are filtered out below by the directory attribute.
  HANDLE search = FindFirstFileA((dir + "*.*").c_str(), &found);
  // A missing or unreadable folder gives an empty list, not an error.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

SkinLibraryDll::~SkinLibraryDll() {
  // Only a module that Load actually opened is freed; an instance that was never loaded has
  // nothing to release.
  if (module_) FreeLibrary(module_);
}

template <class Fn>
static Fn Bind(HMODULE module, const char* name) {
  // The cast goes through void* to avoid a direct conversion between function-pointer types. A
  // missing export comes back null, and each wrapper below checks for that.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

template <class Fn>
static Fn Bind(HMODULE module, int ordinal) {
  // MAKEINTRESOURCEA turns the ordinal into the pointer form that GetProcAddress takes for lookup
  // by ordinal.
  return Bind<Fn>(module, MAKEINTRESOURCEA(ordinal));
}

bool SkinLibraryDll::Load(const std::string& dllPath) {
  // A second call keeps the first module and reports success, whatever path it is given.
  if (module_) return true;
  module_ = LoadLibraryA(dllPath.c_str());
  // On failure every pointer stays null, so each wrapper does nothing.
  if (!module_) return false;
  // Each export resolves on its own. One that is missing stays null without making Load fail.
  remove_ = Bind<VoidFn>(module_, kSkinOrdinalRemove);
  load_ = Bind<PathFn>(module_, kSkinOrdinalLoad);
  change_ = Bind<PathFn>(module_, kSkinOrdinalChange);
  prepareMain_ = Bind<WindowFlagFn>(module_, kSkinOrdinalPrepareMain);
  prepareChild_ = Bind<WindowFlagFn>(module_, kSkinOrdinalPrepareChild);
  release_ = Bind<WindowFn>(module_, kSkinOrdinalRelease);
  bitmap_ = Bind<BitmapFn>(module_, "skinppGetBitmapRes");
  eraseBackground_ = Bind<WindowFlagFn>(module_, "skinppSetDialogEraseBkgnd");
  backgroundDc_ = Bind<WindowDcFn>(module_, "skinppSetBackgroundDC");
  return true;
}

// The result is 0 when the export is missing; LoadCurrentSkin passes that on to its caller.
int SkinLibraryDll::LoadSkin(const char* path, int flag) { return load_ ? load_(path, flag) : 0; }
int SkinLibraryDll::ChangeSkin(const char* path, int flag) { return change_ ? change_(path, flag) : 0; }
void SkinLibraryDll::RemoveSkin() {
  if (remove_) remove_();
}
void SkinLibraryDll::PrepareMainWindow(void* window, int flag) {
  if (prepareMain_) prepareMain_(static_cast<HWND>(window), flag);
}
void SkinLibraryDll::PrepareChildWindow(void* window, int flag) {
  if (prepareChild_) prepareChild_(static_cast<HWND>(window), flag);
}
void SkinLibraryDll::ReleaseWindow(void* window) {
  if (release_) release_(static_cast<HWND>(window));
}
void* SkinLibraryDll::GetBitmapRes(const char* name) { return bitmap_ ? bitmap_(name) : nullptr; }
void SkinLibraryDll::SetDialogEraseBackground(void* window, int erase) {
  if (eraseBackground_) eraseBackground_(static_cast<HWND>(window), erase);
}
void SkinLibraryDll::SetBackgroundDC(void* window, void* dc) {
  if (backgroundDc_) backgroundDc_(static_cast<HWND>(window), static_cast<HDC>(dc));
}

CIconMenu* BuildSkinMenu(CIconMenu& menu, const std::vector<SkinMenuEntry>& skins) {
  if (!menu.LoadMenu(IDR_SKIN_MENU)) return nullptr;
  CIconMenu* popup = menu.GetSubMenu(0);
  // With no skins, the resource's popup is returned unchanged.
  if (!popup || skins.empty()) return popup;
  int position = 0;
  for (const SkinMenuEntry& skin : skins) {
    // Inserting at rising positions puts the skins at the top in list order, ahead of the
    // resource's own items. The id is what Track returns when that entry is chosen.
    popup->InsertItem(UINT(position++), MF_BYPOSITION | (skin.checked ? MF_CHECKED : 0), UINT_PTR(skin.id),
                      skin.name.c_str());
  }
  popup->InsertItem(UINT(position), MF_BYPOSITION, 0, "");  // separator
  // With n skins and the separator at n, the resource's first original item now sits at n + 1; for
  // 3 skins that is index 4.
  popup->RemoveItem(UINT(position + 1), MF_BYPOSITION);     // the resource's own item
  popup->AppendItem("更多皮肤...", 0, kSkinMenuMoreSkins);
  return popup;
}

int IconSkinMenuPresenter::Track(const std::vector<SkinMenuEntry>& skins, int x, int y, void* owner) {
  CIconMenu menu;
  CIconMenu* popup = BuildSkinMenu(menu, skins);
  if (!popup) return 0;
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, and 0 when
  // the menu is dismissed. TPM_RIGHTALIGN puts the menu's right edge at x.
  return int(
      TrackPopupMenu(popup->Handle(), TPM_RETURNCMD | TPM_RIGHTALIGN, x, y, 0, static_cast<HWND>(owner), nullptr));
}

HICON LoadSkinIcon(const CSkinManager& manager, const std::string& skinIniPath) {
  std::string path = manager.GetSkinIconPath(skinIniPath);
  // A size of 0, 0 without LR_DEFAULTSIZE loads the icon at the size stored in the file.
  return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}
