// Registry of owner-drawn menu items (main thread only, like menus themselves).
#include "platform/menu_owner_draw.h"

#include <map>

namespace ui {

// The map is built on first use and maps item data to the menu that registered it.
static std::map<ULONG_PTR, OwnerDrawMenu*>& Registry() {
  static std::map<ULONG_PTR, OwnerDrawMenu*> registry;
  return registry;
}

// Registering the same item data again replaces the earlier menu.
void RegisterMenuItemData(ULONG_PTR itemData, OwnerDrawMenu* menu) { Registry()[itemData] = menu; }
void UnregisterMenuItemData(ULONG_PTR itemData) { Registry().erase(itemData); }

static OwnerDrawMenu* MenuOf(ULONG_PTR itemData) {
  auto it = Registry().find(itemData);
  return it == Registry().end() ? nullptr : it->second;
}

// Returns false when no menu owns the item, so the window handles the message itself.
bool RouteMenuMeasureItem(MEASUREITEMSTRUCT* item) {
  OwnerDrawMenu* menu = MenuOf(item->itemData);
  if (menu) menu->MeasureMenuItem(item);
  return menu != nullptr;
}

bool RouteMenuDrawItem(DRAWITEMSTRUCT* item) {
  OwnerDrawMenu* menu = MenuOf(item->itemData);
  if (menu) menu->DrawMenuItem(item);
  return menu != nullptr;
}

}  // namespace ui
