/*
 * PaneSize::Store ignores zero or unchanged sizes; IsAppUrl matches "app:" ignoring case and
 * returns the text after it.
 */
#include "framework/panes/pane_rules.h"

#include "framework/text_case.h"

bool PaneSize::Store(int newWidth, int newHeight) {
  if (newWidth == 0 || newHeight == 0) return false;
  if (newWidth == width && newHeight == height) return false;
  width = newWidth;
  height = newHeight;
  return true;
}

bool IsAppUrl(const std::string& address, std::string* rest) {
  if (!StartsWithNoCase(address, "app:")) return false;
  if (rest) *rest = address.substr(4);
  return true;
}
