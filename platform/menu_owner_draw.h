// Owner-drawn menu items reach their menu object: popup menus send WM_MEASUREITEM and
// WM_DRAWITEM to the window that tracks them; every bound window passes those it does
// not handle itself to the menu that registered the item's data.
#pragma once
#include <windows.h>

namespace ui {

class OwnerDrawMenu {
 public:
  virtual ~OwnerDrawMenu() = default;
  virtual void MeasureMenuItem(MEASUREITEMSTRUCT* item) = 0;
  virtual void DrawMenuItem(DRAWITEMSTRUCT* item) = 0;
};

// Item data values are unique per process (they are pointers to the menu's records).
void RegisterMenuItemData(ULONG_PTR itemData, OwnerDrawMenu* menu);
void UnregisterMenuItemData(ULONG_PTR itemData);
bool RouteMenuMeasureItem(MEASUREITEMSTRUCT* item);
bool RouteMenuDrawItem(DRAWITEMSTRUCT* item);

}  // namespace ui
