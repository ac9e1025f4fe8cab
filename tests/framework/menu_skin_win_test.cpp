// Under Wine: the owner-drawn icon menu loaded from a resource, the skin menu, and the skin
// library stand-in called by the skin manager in the order the game calls it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/icon_menu.h"
#include "framework/skin_win.h"
#include "framework/sys_utils_win.h"
#include "platform/window.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"

namespace {

// An unset variable gives an empty string; a set one is converted with WindowsPath.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? WindowsPath(value) : std::string();
}

// A trailing carriage return is dropped so CRLF and LF files compare alike; a file that cannot be
// opened gives an empty list.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ItemAt's result is dereferenced unchecked, so position must name an existing item.
std::wstring TextAt(const CIconMenu& menu, int position) { return menu.ItemAt(position)->text; }

// Resource 900's top-level items stay plain strings while popup items are owner-drawn. For the
// padding, each head is measured with the menu font: the padded head must reach the widest head
// plus a blank, and one character less must fall short, so only as many blanks as needed are
// added.
TEST(IconMenu, LoadsPopupsAsOwnerDrawnItemsWithAlignedAccelerators) {
  CIconMenu menu;
  ASSERT_TRUE(menu.LoadMenu(900));
  EXPECT_FALSE(GetMenuState(menu.Handle(), 0, MF_BYPOSITION) & MF_OWNERDRAW);  // top level: plain string
  CIconMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->ItemCount(), 6);
  EXPECT_TRUE(GetMenuState(popup->Handle(), 0, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_TRUE(GetMenuState(popup->Handle(), 4, MF_BYPOSITION) & MF_CHECKED);
  // Both accelerator heads are padded to the widest head of the popup with a blank appended.
  std::wstring open = TextAt(*popup, 0), save = TextAt(*popup, 1);
  size_t openTab = open.find(L'\t'), saveTab = save.find(L'\t');
  ASSERT_NE(openTab, std::wstring::npos);
  EXPECT_EQ(open.substr(openTab), L"\tCtrl+O");
  EXPECT_EQ(open.substr(0, 5), L"&Open");
  EXPECT_GT(openTab, 5u);
  // The menu font is selected into a screen DC for measuring, then the old font is put back and
  // the new one deleted.
  HDC dc = GetDC(nullptr);
  HFONT font = CreateMenuFont(false);
  HGDIOBJ previous = SelectObject(dc, font);
  auto width = [dc](const std::wstring& s) {
    SIZE size;
    GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
    return size.cx;
  };
  LONG widest = 0;
  for (const wchar_t* head : {L"&Open ", L"Save &as... ", L" ", L"More ", L"Properties ", L"Disabled "})
    widest = std::max(widest, width(head));
  EXPECT_GE(width(open.substr(0, openTab)), widest);
  EXPECT_GE(width(save.substr(0, saveTab)), widest);
  EXPECT_LT(width(open.substr(0, openTab - 1)), widest);  // no blank more than needed
  EXPECT_LT(width(save.substr(0, saveTab - 1)), widest);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
}

TEST(IconMenu, FindsInsertsAndRemovesAcrossSubmenus) {
  CIconMenu menu;
  ASSERT_TRUE(menu.LoadMenu(900));
  CIconMenu* popup = menu.GetSubMenu(0);
  int position = -1;
  // FindCommand searches all submenus and reports where the command sits: 911 is the first item of
  // the popup's fourth entry.
  CIconMenu* deep = menu.FindCommand(911, &position);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep, popup->GetSubMenu(3));
  EXPECT_EQ(position, 0);
  // InsertItem puts the new command before the one it names, inside whichever submenu holds it,
  // and changes nothing when none does.
  EXPECT_FALSE(menu.InsertItem(4242, 0, 950, "nowhere"));  // no submenu holds 4242
  EXPECT_EQ(popup->ItemCount(), 6);
  ASSERT_TRUE(menu.InsertItem(911, 0, 912, "Deeper"));  // before 911, in its submenu
  EXPECT_EQ(deep->ItemCount(), 2);
  EXPECT_EQ(GetMenuItemID(deep->Handle(), 0), 912u);
  ASSERT_TRUE(menu.SetItemText(903, "Settings", 0));
  EXPECT_EQ(TextAt(*popup, 4), L"Settings");
  ASSERT_TRUE(popup->RemoveItem(3, MF_BYPOSITION));  // the "More" popup and all below it
  EXPECT_EQ(popup->ItemCount(), 5);
  EXPECT_EQ(GetMenuItemCount(popup->Handle()), 5);
  // Once 911 is gone, FindCommand returns null and resets position to -1.
  EXPECT_EQ(menu.FindCommand(911, &position), nullptr);
  EXPECT_EQ(position, -1);
  // Removing command 902 moves the separator, whose ID is 0, up to position 1.
  ASSERT_TRUE(menu.RemoveItem(902, 0));
  EXPECT_EQ(GetMenuItemID(popup->Handle(), 1), 0u);  // the separator moved up
}

// ModifyItem copies the image list, so destroying the caller's list right away leaves the item one
// image; a null text keeps the text, a null list removes the image, and an unknown command returns
// false.
TEST(IconMenu, ModifyGivesEveryItemOfTheCommandTextAndAPrivateImage) {
  CIconMenu menu;
  ASSERT_TRUE(menu.LoadMenu(900));
  HIMAGELIST images = ImageList_Create(16, 15, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_AddIcon(images, LoadIcon(nullptr, IDI_INFORMATION));
  ASSERT_TRUE(menu.ModifyItem("Deep one", 911, images, 0));
  ImageList_Destroy(images);  // the item keeps its own copy
  int position = -1;
  CIconMenu* deep = menu.FindCommand(911, &position);
  ASSERT_NE(deep, nullptr);
  const CIconMenuItem* item = deep->ItemAt(position);
  EXPECT_EQ(item->text, L"Deep one");
  ASSERT_NE(item->images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(item->images), 1);
  ASSERT_TRUE(menu.ModifyItem(nullptr, 911, nullptr, 0));  // no image now, text kept
  EXPECT_EQ(item->images, nullptr);
  EXPECT_EQ(item->text, L"Deep one");
  EXPECT_FALSE(menu.ModifyItem("x", 4242, nullptr, 0));
}

// MeasureMenuItem finds the item through itemData. A separator gets width 0 and half the menu-bar
// height by integer division, so a 19-pixel bar gives 9; a text item is wider than two 16-pixel
// columns plus one and at least 15 plus 4 high.
TEST(IconMenu, MeasuresSeparatorsAsHalfAMenuBar) {
  CIconMenu menu;
  ASSERT_TRUE(menu.LoadMenu(900));
  CIconMenu* popup = menu.GetSubMenu(0);
  MEASUREITEMSTRUCT separator = {ODT_MENU, 0, 0, 99, 99, ULONG_PTR(popup->ItemAt(2))};
  popup->MeasureMenuItem(&separator);
  EXPECT_EQ(separator.itemWidth, 0u);
  EXPECT_EQ(int(separator.itemHeight), GetSystemMetrics(SM_CYMENU) / 2);
  MEASUREITEMSTRUCT item = {ODT_MENU, 0, 901, 0, 0, ULONG_PTR(popup->ItemAt(0))};
  popup->MeasureMenuItem(&item);
  EXPECT_GT(int(item.itemWidth), 2 * 16 + 1);
  EXPECT_GE(int(item.itemHeight), 15 + 4);
}

// Each channel moves towards 255 by the factor of its distance, truncated: at 0.5, 0 becomes 127
// and 100 becomes 177. Factors of 0 and above 1 leave the colour as it is.
TEST(IconMenu, LightenMovesEachChannelTowardsWhite) {
  EXPECT_EQ(CIconMenu::Lighten(RGB(0, 100, 255), 0.5), RGB(127, 177, 255));
  EXPECT_EQ(CIconMenu::Lighten(RGB(10, 20, 30), 0), RGB(10, 20, 30));
  EXPECT_EQ(CIconMenu::Lighten(RGB(10, 20, 30), 1.5), RGB(10, 20, 30));
}

// The owner of a tracked popup: takes a screenshot of the open menu, then closes it.
class MenuOwner : public ui::Window {
 public:
  // Set by OnTimer once the screenshot is saved; the test reads it after Track returns.
  bool shot = false;
  MenuOwner() {
    Create(0, RegisterClass("test.menuowner"), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
           nullptr);
  }

 protected:
  // Polls until the popup menu window is visible, then kills the timer so only one shot is taken,
  // paints the popup, saves it and ends the menu, so Track returns without a choice.
  bool OnTimer(UINT_PTR id) override {
    HWND popup = FindWindowA("#32768", nullptr);
    if (!popup || !IsWindowVisible(popup)) return true;
    KillTimer(hwnd_, id);
    UpdateWindow(popup);
    shot = SaveWindowScreenshot(popup, "icon-skin-menu.png");
    EndMenu();
    return true;
  }
};

// Each entry is a command ID, a name and whether it is the current skin.
std::vector<SkinMenuEntry> TwoSkins() { return {{20001, "经典绿", true}, {20002, "方案", false}}; }

TEST(SkinMenu, WithoutSkinsOnlyMoreSkinsAndNoSeparator) {
  CIconMenu menu;
  CIconMenu* popup = BuildSkinMenu(menu, {});
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->ItemCount(), 1);
  EXPECT_EQ(GetMenuItemID(popup->Handle(), 0), UINT(kSkinMenuMoreSkins));
}

TEST(SkinMenu, SkinsOnTopWithTheCurrentOneCheckedThenSeparatorAndMoreSkins) {
  CIconMenu menu;
  CIconMenu* popup = BuildSkinMenu(menu, TwoSkins());
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(GetMenuItemCount(popup->Handle()), 4);
  EXPECT_EQ(GetMenuItemID(popup->Handle(), 0), 20001u);
  EXPECT_TRUE(GetMenuState(popup->Handle(), 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(popup->Handle(), 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(popup->Handle(), 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(popup->Handle(), 3), UINT(kSkinMenuMoreSkins));
  EXPECT_EQ(popup->ItemAt(3)->text, L"更多皮肤...");
}

// The timer is started before Track enters its modal loop; the owner's timer then takes the shot
// and closes the menu, so Track returns 0 and shot must be true.
TEST(SkinMenu, TrackedMenuIsDrawnByItsOwnerAndClosesWithoutAChoice) {
  MenuOwner owner;
  SetForegroundWindow(owner);
  SetTimer(owner, 1, 100, nullptr);
  IconSkinMenuPresenter presenter;
  EXPECT_EQ(presenter.Track(TwoSkins(), 250, 20, owner.Handle()), 0);
  EXPECT_TRUE(owner.shot);
}

TEST(SkinLibrary, TheManagerCallsTheLibraryInTheGamesOrder) {
  std::string record = ArtefactPath("skin-library-calls.log");
  DeleteFileA(record.c_str());
  // The library writes each call it receives to the file named by this variable, one line per
  // call; the old file is deleted first so only this run is compared.
  SetEnvironmentVariableA("RWSKIN_RECORD", record.c_str());
  SkinLibraryDll library;
  ASSERT_TRUE(library.Load(Env("MJ_SKIN_LIBRARY")));
  WindowsSkinFiles files;
  std::string exeDir = Env("MJ_SOURCE_DIR") + "\\resources\\";
  std::string ini = ArtefactPath("skin-order-test.ini");
  // The settings file is deleted so LoadCurrentSkin starts with no saved file.
  DeleteFileA(ini.c_str());
  CSkinManager manager;
  manager.SetEnvironment(&files, &library, nullptr, exeDir, ini);
  EXPECT_EQ(manager.LoadCurrentSkin(), 1);
  std::string skin = exeDir + "skins\\skin1\\skin.ini";
  EXPECT_EQ(manager.GetCurrentSkinPath(), skin);
  EXPECT_EQ(manager.GetSkinName(skin), "经典绿");
  ASSERT_EQ(manager.Skins().size(), 2u);  // the default skin and the blue one
  HWND frame = CreateWindowA("STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  library.PrepareMainWindow(frame, 128);
  EXPECT_NE(library.GetBitmapRes("MJ_ZHUANG"), nullptr);
  EXPECT_EQ(library.GetBitmapRes("NoSuchBitmap"), nullptr);
  EXPECT_EQ(library.GetBitmapRes("..\\skin1\\MJ_ZHUANG"), nullptr);
  EXPECT_EQ(library.ChangeSkin(skin.c_str(), 1), 1);
  library.ReleaseWindow(frame);
  manager.UnloadSkin();
  DestroyWindow(frame);
  // The log in call order: loading the current skin, preparing the window with 128, the three
  // bitmap lookups, ChangeSkin, then ReleaseWindow and UnloadSkin for the last two lines.
  std::vector<std::string> expected{"3 " + skin + " 1",
                                    "12 128",
                                    "bitmap MJ_ZHUANG found",
                                    "bitmap NoSuchBitmap none",
                                    "bitmap ..\\skin1\\MJ_ZHUANG none",
                                    "5 " + skin + " 1",
                                    "39",
                                    "2"};
  EXPECT_EQ(Lines(record), expected);
  HICON icon = LoadSkinIcon(manager, skin);
  EXPECT_NE(icon, nullptr);
  // LoadSkinIcon's icon belongs to the caller and is destroyed here.
  if (icon) DestroyIcon(icon);
}

// When Load fails, calls return 0 or null and RemoveSkin returns without effect.
TEST(SkinLibrary, WithoutTheLibraryEveryCallDoesNothing) {
  SkinLibraryDll library;
  EXPECT_FALSE(library.Load("Z:\\no\\such\\rwSkin.dll"));
  EXPECT_EQ(library.LoadSkin("x", 1), 0);
  EXPECT_EQ(library.GetBitmapRes("MJ_ZHUANG"), nullptr);
  library.RemoveSkin();
}

// Two calls must give the same string of 30 or 31 lower-case hex digits, fitting the 32-byte
// buffer with its terminator.
TEST(MachineId, IsHexadecimalAndStable) {
  char first[32], second[32];
  GetMachineUniqueId(first);
  GetMachineUniqueId(second);
  EXPECT_STREQ(first, second);
  size_t length = strlen(first);
  EXPECT_TRUE(length == 30 || length == 31) << first;
  EXPECT_EQ(std::string(first).find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
