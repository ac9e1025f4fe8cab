// The generated art under Windows: every file of the manifest beside both programs, every
// picture loaded through the engine facade with the Windows resource host as the table
// loads it (one contact sheet a folder goes to the artefacts), and the GDI table's bitmaps
// through the skin library's stand-in by name.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <map>

#include "engine/resources/resource_host_win.h"
#include "framework/skin_win.h"
#include "tests/resources/contact_sheet.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"
#undef LoadImage  // windows.h's name for LoadImageA; the facade's own is meant below

#include "engine/gfx/pps_decoder.h"
#include "engine/resources/image_loader.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/resources/art_checks.h"
#include "tests/resources/art_manifest.h"

namespace {

using namespace engine;
using arttest::ArtEntry;

// The manifest's UTF-8 as the programs' text (code page 936).
std::string Gbk(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], static_cast<int>(wide.size())) - 1);
  std::string out(wide.size() * 2 + 1, '\0');
  out.resize(WideCharToMultiByte(936, 0, wide.c_str(), -1, &out[0], static_cast<int>(out.size()), nullptr, nullptr) -
             1);
  return out;
}

std::string WindowsFolder(const std::string& folder) {
  std::string out = Gbk(folder);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out + "\\";
}

std::string ProgramFolder(const char* hostExe) {
  const std::string exe = WindowsPath(hostExe);
  return exe.substr(0, exe.find_last_of('\\') + 1);
}

std::vector<ArtEntry> Manifest() {
  static const std::vector<ArtEntry> entries = arttest::ReadManifest(WindowsPath(MJ_ART_SOURCE "/manifest.txt"));
  return entries;
}

// Decodes the file without the resource manager, whose failure would raise a box that
// nobody closes under the test.
bool Decodes(const std::string& path, const std::string& extension, GameLog& log) {
  ImageRecord image;
  bool ok = false;
  if (extension == ".pps") {
    const std::string bytes = test_support::ReadFile(path);
    ok = !bytes.empty() && DecodePps(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image) != 0;
  } else {
    ok = DecodeImageFile(path, extension, image, log);
  }
  FreeImageRecord(&image);
  return ok;
}

TEST(ArtBesideProgramsTest, EveryFileOfTheManifestIsBesideBothPrograms) {
  ASSERT_FALSE(Manifest().empty());
  for (const char* exe : {MJ_PROGRAM_VELKA, MJ_PROGRAM_DORNA}) {
    const std::string folder = ProgramFolder(exe);
    for (const ArtEntry& e : Manifest())
      EXPECT_NE(GetFileAttributesA((folder + WindowsFolder(e.folder) + Gbk(e.file)).c_str()), INVALID_FILE_ATTRIBUTES)
          << exe << ": " << e.Path();
  }
}

class ArtFacadeTest : public ::testing::Test, public engine_test::FacadeFixture {
 protected:
  WindowsResourceHost windowsHost;
  void SetUp() override { resources.SetHost(windowsHost); }
};

TEST_F(ArtFacadeTest, EveryPictureLoadsAsTheTableLoadsItOntoTheContactSheets) {
  const std::string program = ProgramFolder(MJ_PROGRAM_VELKA);
  std::map<std::string, arttest::ContactSheet> sheets;
  for (const ArtEntry& e : Manifest()) {
    if (e.IsSound()) continue;
    const std::string folder = program + WindowsFolder(e.folder), file = Gbk(e.file);
    ASSERT_TRUE(Decodes(folder + file, e.file.substr(e.file.rfind('.')), log)) << e.Path();
    resources.SetBaseDir(folder);  // the scene's skin folder
    const std::string alias = Gbk(e.alias);
    const std::uint32_t id =
        scene.LoadImage(file.c_str(), 1, e.alias.empty() ? nullptr : alias.c_str(), e.keyed ? e.key : kNoColor, 1);
    const ImageRecord* image = scene.GetImageRecord(id);
    ASSERT_NE(image, nullptr) << e.Path();
    EXPECT_EQ(arttest::CheckPicture(e, *image), "");
    EXPECT_EQ(arttest::CheckKeyedEdges(e, *image), "");
    sheets[e.folder.substr(e.folder.rfind('/') + 1)].Add(e, *image, Gbk(e.Path()));
  }
  EXPECT_EQ(sheets.size(), 6u);  // Common, the two styles, the two GDI skins, the faces
  for (auto& [name, sheet] : sheets) EXPECT_TRUE(sheet.Save(("art_" + name + ".png").c_str())) << name;
}

TEST(ArtSkinLibraryTest, TheGdiTableBitmapsLoadByName) {
  const std::string program = ProgramFolder(MJ_PROGRAM_VELKA);
  SkinLibraryDll library;
  ASSERT_TRUE(library.Load(program + "rwSkin.dll"));
  int found = 0;
  for (const char* skin : {"skin1", "skin2"}) {
    ASSERT_TRUE(library.LoadSkin((program + "skins\\" + skin + "\\skin.ini").c_str(), 0));
    for (const ArtEntry& e : Manifest()) {
      if (e.folder != std::string("skins/") + skin) continue;
      const std::string name = e.file.substr(0, e.file.rfind('.'));
      HBITMAP bitmap = static_cast<HBITMAP>(library.GetBitmapRes(name.c_str()));
      ASSERT_NE(bitmap, nullptr) << e.Path();
      BITMAP info = {};
      GetObject(bitmap, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, e.width) << e.Path();
      EXPECT_EQ(info.bmHeight, e.height) << e.Path();
      if (e.keyed) {  // the corner is the key the GDI table blits with
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(GetPixel(dc, 0, 0), static_cast<COLORREF>(e.key)) << e.Path();
        SelectObject(dc, old);
        DeleteDC(dc);
      }
      ++found;
    }
  }
  EXPECT_EQ(found, 2 * 33);
}

}  // namespace
