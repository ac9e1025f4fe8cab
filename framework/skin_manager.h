// The skin manager: the current skin, the installed skins, their settings.
//
// Skins are folders under "<exe dir>skins\" that hold a "skin.ini" (images and colors) and
// a "skin.ico". The current skin's path is kept in [SKIN] Path of the program's INI file.
// Settings are read from the current skin.ini at each call; nothing is cached. Files and the
// skin library come through seams, so the manager runs without Windows.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/skin_library.h"
#include "framework/sys_utils.h"

// INI files and folders, as the Windows profile and file functions see them.
class SkinFiles {
 public:
  virtual ~SkinFiles() = default;
  // At most `maxChars` characters of the value; `fallback` when the key is missing.
  virtual std::string ReadString(const std::string& file, const char* section, const char* key, const char* fallback,
                                 size_t maxChars) = 0;
  virtual int ReadInt(const std::string& file, const char* section, const char* key, int fallback) = 0;
  virtual void WriteString(const std::string& file, const char* section, const char* key, const std::string& value) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Names of the sub-folders of `dir` (ending in a backslash) in the order found, without
  // "." and "..".
  virtual std::vector<std::string> SubFolders(const std::string& dir) = 0;
};

// One entry of the skin menu.
struct SkinMenuEntry {
  int id;            // 20001 + the skin's number
  std::string name;  // GetSkinName of its path
  bool checked;      // the current skin
};

constexpr int kSkinMenuMoreSkins = 20000;  // "更多皮肤...": the skins web page
constexpr int kSkinMenuFirstSkin = 20001;  // ... 20064 switch to that skin
constexpr int kSkinMenuLastSkin = 20064;

// Shows the skin menu and returns the chosen id (0 for none).
class SkinMenuPresenter {
 public:
  virtual ~SkinMenuPresenter() = default;
  virtual int Track(const std::vector<SkinMenuEntry>& skins, int x, int y, void* owner) = 0;
};

struct FrameColors {
  ColorRef leftIn, leftOut, rightIn, rightOut;
};

class CSkinManager {
 public:
  CSkinManager() = default;
  virtual ~CSkinManager() = default;

  // Where the manager finds its files: the seams, "<exe dir>" (ending in a backslash) and the
  // program's INI file. The pointers must outlive the manager.
  void SetEnvironment(SkinFiles* files, SkinLibrary* library, SkinMenuPresenter* menu, const std::string& exeDir,
                      const std::string& programIni);

  virtual int LoadCurrentSkin();
  virtual void UnloadSkin();
  virtual void ListSkins();
  virtual void SetCurrentSkin(const std::string& skinIniPath);
  virtual int HasSkin() const;
  virtual int IsCurrentSkin(const std::string& skinIniPath) const;
  virtual int FindCurrentSkinId() const;
  virtual int ShowSkinMenu(int x, int y, void* owner);
  virtual std::string GetCurrentSkinPath() const;
  virtual std::string GetSkinFolder() const;
  virtual std::string GetJpgResourcePath(const char* key);
  virtual std::string GetBitmapResourcePath(const char* key);
  virtual std::string GetSkinName(const std::string& skinIniPath);
  // "skin.ico" beside that skin.ini (the Windows part loads it as an icon).
  virtual std::string GetSkinIconPath(const std::string& skinIniPath) const;
  virtual ColorRef ReadColor(const char* section, const char* key, ColorRef fallback);
  virtual int GetDlgBarBkLeftWidth();
  virtual int GetAdvertLeft();
  virtual int GetAdvertTop();
  virtual int GetButtonWidth();
  virtual int GetButtonHeight();
  virtual int GetSplitterVerWidth();
  virtual int GetSplitterHorHeight();
  virtual void GetFrameColors(FrameColors* colors);

  // The skin chosen in the menu, applied by the frame.
  void SetPendingPath(const std::string& path) { pendingPath_ = path; }
  const std::string& GetPendingPath() const { return pendingPath_; }
  const std::map<int, std::string>& Skins() const { return skins_; }
  // The menu's skin entries, in skin-number order.
  std::vector<SkinMenuEntry> MenuEntries();
  SkinLibrary* Library() const { return library_; }

 private:
  std::string ResourcePath(const char* section, const char* key);
  int ReadSkinInt(const char* section, const char* key, int fallback);

  SkinFiles* files_ = nullptr;
  SkinLibrary* library_ = nullptr;
  SkinMenuPresenter* menu_ = nullptr;
  std::string exeDir_, programIni_;
  std::string currentPath_, pendingPath_;
  std::map<int, std::string> skins_;  // skin number -> skin.ini path
};
