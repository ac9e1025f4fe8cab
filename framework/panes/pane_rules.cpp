#include "framework/panes/pane_rules.h"

#include <cctype>

bool PaneSize::Store(int newWidth, int newHeight) {
  if (newWidth == 0 || newHeight == 0) return false;
  if (newWidth == width && newHeight == height) return false;
  width = newWidth;
  height = newHeight;
  return true;
}

namespace {
bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsAppUrl(const std::string& address, std::string* rest) {
  if (!StartsWithIgnoringCase(address, "app:")) return false;
  if (rest) *rest = address.substr(4);
  return true;
}

