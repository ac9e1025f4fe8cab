// velka's default skin, loaded through the skin library beside the built program (the test
// is built with MJ_PROGRAM_VELKA), and the two screen sizes the GDI table is checked on.
#pragma once
#include <string>

#include "framework/skin_win.h"
#include "tests/support/win_process.h"

namespace gdi_test {

inline bool LoadDefaultSkin(SkinLibraryDll& library) {
  const std::string exe = WindowsPath(MJ_PROGRAM_VELKA);
  const std::string folder = exe.substr(0, exe.find_last_of('\\') + 1);
  return library.Load(folder + "rwSkin.dll") && library.LoadSkin((folder + "skins\\skin1\\skin.ini").c_str(), 0);
}

struct Screen {
  int w, h, small;
  const char* size;  // for file names
  std::string File(const char* prefix) const { return std::string(prefix) + size + ".png"; }
};
inline const Screen kScreens[] = {{1024, 768, 0, "1024x768"}, {800, 600, 1, "800x600"}};

}  // namespace gdi_test
