// Small rules of the panes that need no window: the stored size of a form view, the "app:"
// addresses of the HTML panes (the addresses they may open: IsSafeWebAddress).
#pragma once
#include <string>

// A form view keeps its last non-zero client size; true when the new size was stored.
struct PaneSize {
  int width = 0, height = 0;
  bool Store(int newWidth, int newHeight);
};

// True when the address begins with "app:" in any case; `rest` gets what follows it.
bool IsAppUrl(const std::string& address, std::string* rest);
