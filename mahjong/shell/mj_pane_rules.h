// Decisions of the mahjong room panes that need no window: where the operate pane's four
// buttons stand, and what the player list's "let him see my tiles" item shows.
#pragma once
#include <array>
#include <string>

struct PaneButtonRect {
  int x, y, width, height;
  bool operator==(const PaneButtonRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Buttons 1001-1004, in that order, in a pane of W x H with w x h buttons. Compact: one
// column at x 0 ordered 1002, 1004, 1001, 1003 from the top; otherwise one row with equal
// gaps (negative when the pane is narrower than the buttons: they overlap), centred in
// height.
std::array<PaneButtonRect, 4> LayoutOperateButtons(int paneWidth, int paneHeight, int w, int h, bool compact);

// Menu item 1906 for the selected user.
struct WatchMenuItem {
  bool enabled = false;
  std::string text;  // empty: the item keeps its text
};
constexpr size_t kWatchMenuTextBuffer = 256;
// Enabled only for a watcher behind my chair while I play; the text ("允许%s看牌" or,
// when he is permitted, "禁止%s看牌") is set for any watcher while I play, cut at a
// character boundary to fit the 256-byte buffer.
WatchMenuItem DecideWatchMenuItem(bool selectedIsWatcher, bool lookOn, int watcherChair, int ownChair, bool permitted,
                                  const std::string& watcherName);
