// Skin manager: current skin, skin list, settings of the current skin.ini.
#include "framework/skin_manager.h"

#include "framework/text_case.h"

void CSkinManager::SetEnvironment(SkinFiles* files, SkinLibrary* library, SkinMenuPresenter* menu,
                                  const std::string& exeDir, const std::string& programIni) {
  files_ = files;
  library_ = library;
  menu_ = menu;
  exeDir_ = exeDir;
  programIni_ = programIni;
}

// The stored path wins when its file exists. Otherwise the fallback under skins\skin1 is used and
// written back through SetCurrentSkin. The list is rebuilt in every case. The library is asked to
// load only when currentPath_ is non-empty and a library was set; otherwise the result is 0.
int CSkinManager::LoadCurrentSkin() {
  std::string stored = files_->ReadString(programIni_, "SKIN", "Path", "", 259);
  if (!stored.empty() && files_->FileExists(stored)) {
    currentPath_ = stored;
  } else {
    std::string fallback = exeDir_ + "skins\\skin1\\skin.ini";
    if (files_->FileExists(fallback)) SetCurrentSkin(fallback);
  }
  ListSkins();
  if (currentPath_.empty() || !library_) return 0;
  return library_->LoadSkin(currentPath_.c_str(), 1);
}

void CSkinManager::UnloadSkin() {
  // With no current skin there is nothing to remove. Clearing the path afterwards makes HasSkin
  // return 0 and turns a second call into a no-op.
  if (currentPath_.empty()) return;
  if (library_) library_->RemoveSkin();
  currentPath_.clear();
}

void CSkinManager::ListSkins() {
  skins_.clear();  // numbers restart at 0: entries of skins removed since must not linger
  std::string root = exeDir_ + "skins\\";
  int next = 0;
  for (const std::string& name : files_->SubFolders(root)) {
    std::string ini = root + name + "\\skin.ini";
    // A folder without a skin.ini takes no number, so the numbers stay dense: for folders a, b (no
    // ini) and c, the entries are 0 -> a and 1 -> c.
    if (files_->FileExists(ini)) skins_[next++] = ini;
  }
}

void CSkinManager::SetCurrentSkin(const std::string& skinIniPath) {
  currentPath_ = skinIniPath;
  // The path is written to the program INI at once, so the next LoadCurrentSkin starts from it.
  files_->WriteString(programIni_, "SKIN", "Path", skinIniPath);
}

int CSkinManager::HasSkin() const { return currentPath_.empty() ? 0 : 1; }

int CSkinManager::IsCurrentSkin(const std::string& skinIniPath) const {
  return EqualsNoCase(skinIniPath, currentPath_) ? 1 : 0;
}

// The match is exact and case-sensitive, unlike IsCurrentSkin. A path that differs only in letter
// case gives -1 here, even though the menu shows it checked.
int CSkinManager::FindCurrentSkinId() const {
  for (const auto& skin : skins_)
    if (skin.second == currentPath_) return skin.first;
  return -1;
}

// The map iterates in ascending skin number, so skin 2 gets id 20003. Each name is reread from its
// skin.ini on every call.
std::vector<SkinMenuEntry> CSkinManager::MenuEntries() {
  std::vector<SkinMenuEntry> entries;
  for (const auto& skin : skins_)
    entries.push_back({kSkinMenuFirstSkin + skin.first, GetSkinName(skin.second), IsCurrentSkin(skin.second) != 0});
  return entries;
}

int CSkinManager::ShowSkinMenu(int x, int y, void* owner) {
  // Without a presenter the call acts as if nothing was chosen and returns 0.
  return menu_ ? menu_->Track(MenuEntries(), x, y, owner) : 0;
}

std::string CSkinManager::GetCurrentSkinPath() const { return currentPath_; }

std::string CSkinManager::GetSkinFolder() const {
  // Either separator is accepted. The trailing separator is kept so a file name can be appended
  // directly. The result is empty when no skin is current.
  size_t slash = currentPath_.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : currentPath_.substr(0, slash + 1);
}

std::string CSkinManager::ResourcePath(const char* section, const char* key) {
  // A value that is empty, absolute or carries a colon is dropped, so the result is only the skin
  // folder. Callers therefore get a folder, not a file, for a missing or refused key.
  std::string name = TrimBlanks(files_->ReadString(currentPath_, section, key, "", 257));
  return GetSkinFolder() + (IsSkinRelativePath(name) ? name : std::string());
}

std::string CSkinManager::GetJpgResourcePath(const char* key) { return ResourcePath("JPGResource", key); }
std::string CSkinManager::GetBitmapResourcePath(const char* key) { return ResourcePath("BitmapResource", key); }

std::string CSkinManager::GetSkinName(const std::string& skinIniPath) {
  // The default name is returned when [SKIN] Name is missing.
  return files_->ReadString(skinIniPath, "SKIN", "Name", "方案", 255);
}

std::string CSkinManager::GetSkinIconPath(const std::string& skinIniPath) const {
  size_t slash = skinIniPath.find_last_of("\\/");
  // This works on any given path, not only the current one. A path without a separator yields the
  // bare name "skin.ico".
  return (slash == std::string::npos ? std::string() : skinIniPath.substr(0, slash + 1)) + "skin.ico";
}

ColorRef CSkinManager::ReadColor(const char* section, const char* key, ColorRef fallback) {
  // A missing or empty value reaches ParseRgbText as an empty text and yields `fallback`; a value
  // of "128" alone yields Rgb(128, 128, 128).
  std::string text = TrimBlanks(files_->ReadString(currentPath_, section, key, "", 257));
  return ParseRgbText(text.c_str(), fallback);
}

int CSkinManager::ReadSkinInt(const char* section, const char* key, int fallback) {
  return files_->ReadInt(currentPath_, section, key, fallback);
}

int CSkinManager::GetDlgBarBkLeftWidth() { return ReadSkinInt("BitmapResource", "DlgBarBKLeftWidth", 0); }
int CSkinManager::GetAdvertLeft() { return ReadSkinInt("DLGBAR", "AdvertLeft", 3); }
int CSkinManager::GetAdvertTop() { return ReadSkinInt("DLGBAR", "AdvertTop", 3); }
int CSkinManager::GetButtonWidth() { return ReadSkinInt("DLGBAR", "BTNWidth", 0); }
int CSkinManager::GetButtonHeight() { return ReadSkinInt("DLGBAR", "BTNHeight", 0); }
int CSkinManager::GetSplitterVerWidth() { return ReadSkinInt("SPLITTER", "VerWidth", 8); }
int CSkinManager::GetSplitterHorHeight() { return ReadSkinInt("SPLITTER", "HorHeight", 6); }

void CSkinManager::GetFrameColors(FrameColors* colors) {
  // Each edge is read and falls back on its own, so a skin may set only some of the four.
  colors->leftIn = ReadColor("FRAMECOLOR", "LeftIn", Rgb(0, 0, 0));
  colors->leftOut = ReadColor("FRAMECOLOR", "LeftOut", Rgb(128, 128, 128));
  colors->rightIn = ReadColor("FRAMECOLOR", "RightIn", Rgb(212, 208, 200));
  colors->rightOut = ReadColor("FRAMECOLOR", "RightOut", Rgb(255, 255, 255));
}
