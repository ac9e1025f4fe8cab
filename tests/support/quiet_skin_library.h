// A skin library that does nothing: every skin call succeeds, no bitmap exists. Tests
// override the calls they watch.
#pragma once
#include "framework/skin_library.h"

class QuietSkinLibrary : public SkinLibrary {
 public:
  int LoadSkin(const char*, int) override { return 1; }
  int ChangeSkin(const char*, int) override { return 1; }
  void RemoveSkin() override {}
  void PrepareMainWindow(void*, int) override {}
  void PrepareChildWindow(void*, int) override {}
  void ReleaseWindow(void*) override {}
  void* GetBitmapRes(const char*) override { return nullptr; }
  void SetDialogEraseBackground(void*, int) override {}
  void SetBackgroundDC(void*, void*) override {}
};
