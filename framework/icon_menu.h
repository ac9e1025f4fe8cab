// The framework's popup menus: every popup item is owner-drawn with an icon column, the
// system menu font (bold for one default item), right-aligned accelerators, check marks and
// radio dots, in a classic 3D look or a flat look with a tinted icon column.
//
// Menus are loaded from menu resources (each popup item becomes an owner-drawn item with a
// record of its own) and edited by position or by command id across all submenus. The window
// that tracks a popup passes WM_MEASUREITEM and WM_DRAWITEM on (bound windows do so).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/menu_owner_draw.h"

// The owner-draw data of one item.
struct CIconMenuItem {
  std::wstring text;
  int imageIndex = -1;          // in `images`; -1 for none
  int imageSource = -1;         // toolbar bitmap id, -1 for none
  UINT flags = 0;               // menu flags as given
  UINT_PTR id = 0;              // command id, or the submenu handle of a popup
  HIMAGELIST images = nullptr;  // owned
};

class CIconMenu : public ui::OwnerDrawMenu {
 public:
  CIconMenu();
  ~CIconMenu() override;
  CIconMenu(const CIconMenu&) = delete;
  CIconMenu& operator=(const CIconMenu&) = delete;

  HMENU Handle() const { return menu_; }
  // Loads a menu resource of the program; false when it is missing or broken.
  virtual bool LoadMenu(int id);
  virtual bool LoadMenuResource(const char* nameOrId);
  virtual void DestroyIconMenu();

  // The icon menu of the popup at a position; null when there is none.
  CIconMenu* GetSubMenu(int position);
  bool AppendItem(const char* text, UINT flags, UINT_PTR id, int imageSource = -1);
  // MF_BYPOSITION: before the position (-1: at the end); else before the item with that
  // command, in the (sub)menu that holds it. False when none holds it.
  bool InsertItem(UINT positionOrId, UINT flags, UINT_PTR id, const char* text, int imageSource = -1);
  // Gives every item with that command the text (when given) and a copy of the image
  // (when given; none otherwise). False when no item has the command.
  bool ModifyItem(const char* text, UINT id, HIMAGELIST images, int index);
  bool SetItemText(UINT positionOrId, const char* text, UINT flags);
  bool RemoveItem(UINT positionOrId, UINT flags);
  // Depth-first; the menu that holds the command and its position there, or null and -1.
  CIconMenu* FindCommand(UINT id, int* position);
  void SetDefaultItemId(UINT id) { defaultId_ = id; }

  int ItemCount() const { return int(items_.size()); }
  const CIconMenuItem* ItemAt(int position) const;

  void MeasureMenuItem(MEASUREITEMSTRUCT* item) override;
  void DrawMenuItem(DRAWITEMSTRUCT* item) override;

  // Operating-system class: 0 Win32s, 1 Windows 95/98/Me, 2 NT 3.x, 3 NT 4 or later.
  static int OsClass();
  static bool IsNewShell();
  // Each channel c becomes c + f x (255 - c), for 0 < f <= 1.
  static COLORREF Lighten(COLORREF color, double f);
  // The look for this device and the current colors.
  static bool UsesFlatLook(HDC dc);

 private:
  struct DrawState;
  bool InsertRecord(int position, const std::wstring& text, UINT flags, UINT_PTR id, int imageSource);
  bool BuildFrom(const void* templateItems, bool topLevel);
  void AlignAccelerators();
  void RemoveAt(int position);
  CIconMenu* SubMenuOf(HMENU handle);
  struct Look;
  // One item in the flat or the 3D look: background, then image or check mark, then text.
  void DrawItem(DRAWITEMSTRUCT* item, const DrawState& s, bool flat);
  bool DrawBackground(HDC dc, const DrawState& s, const Look& look);  // false for a separator
  void DrawImage(HDC dc, const DrawState& s, const Look& look);
  void DrawCheck(HDC dc, const DrawState& s, const Look& look);
  void DrawText(HDC dc, const RECT& r, const CIconMenuItem& item, COLORREF color);

  HMENU menu_ = nullptr;
  std::vector<std::unique_ptr<CIconMenuItem>> items_;  // position order
  std::vector<std::unique_ptr<CIconMenu>> submenus_;
  int iconWidth_ = 16, iconHeight_ = 15;
  UINT defaultId_ = 0;
  COLORREF disabledText_ = RGB(128, 128, 128);
};

// The off-screen DC of the flat look: draws into a bitmap of the rectangle (keeping the
// target's coordinates) and copies it to the target when destroyed.
class CMemoryDC {
 public:
  CMemoryDC(HDC target, const RECT& rect);
  ~CMemoryDC();
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC target_, dc_;
  RECT rect_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// The system menu font (the caller deletes it), bold when asked.
HFONT CreateMenuFont(bool bold);
