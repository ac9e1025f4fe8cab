// What the game asks of the skin library: load, change and remove a skin file, prepare the
// main window, let go of a window before it is hidden, and look up a named bitmap of the
// current skin. The library lives in its own DLL ("rwSkin.dll"): three functions by name,
// the rest by ordinal. Handles travel as void* so portable code can hold this interface.
#pragma once

class SkinLibrary {
 public:
  virtual ~SkinLibrary() = default;
  virtual int LoadSkin(const char* skinIniPath, int flag) = 0;    // ordinal 3, at start
  virtual int ChangeSkin(const char* skinIniPath, int flag) = 0;  // ordinal 5, skin switched
  virtual void RemoveSkin() = 0;                                  // ordinal 2, at exit
  virtual void PrepareMainWindow(void* window, int flag) = 0;     // ordinal 12 (flag 128)
  virtual void PrepareChildWindow(void* window, int flag) = 0;    // ordinal 37 (flag 0)
  virtual void ReleaseWindow(void* window) = 0;                   // ordinal 39, before hiding
  // A bitmap (HBITMAP) of the current skin, owned by the library; null when it has none.
  virtual void* GetBitmapRes(const char* name) = 0;
  virtual void SetDialogEraseBackground(void* window, int erase) = 0;
  virtual void SetBackgroundDC(void* window, void* dc) = 0;
};

// Ordinals and names of the library's exports.
enum SkinLibraryOrdinal {
  kSkinOrdinalRemove = 2,
  kSkinOrdinalLoad = 3,
  kSkinOrdinalChange = 5,
  kSkinOrdinalPrepareMain = 12,
  kSkinOrdinalPrepareChild = 37,
  kSkinOrdinalRelease = 39,
};
