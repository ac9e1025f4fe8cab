/*
 * Window-free layout and menu-text decisions for the mahjong room panes; the pane classes only
 * apply what these functions return.
 */
#include "mahjong/shell/mj_pane_rules.h"

#include "framework/panes/ranking_rows.h"

std::array<PaneButtonRect, 4> LayoutOperateButtons(int paneWidth, int paneHeight, int w, int h, bool compact) {
  std::array<PaneButtonRect, 4> rects{};
  if (compact) {
    constexpr int kRowOf[4] = {2, 0, 3, 1};  // 1001 third, 1002 first, 1003 last, 1004 second
    for (int i = 0; i < 4; ++i) rects[static_cast<size_t>(i)] = {0, kRowOf[i] * h, w, h};
    return rects;
  }
  // For example, a 300 x 50 pane with 50 x 36 buttons gives a gap of (300 - 200) / 5 = 20 and a
  // top of 7, so the buttons stand at x 20, 90, 160 and 230.
  const int gap = (paneWidth - 4 * w) / 5, top = (paneHeight - h) / 2;
  for (int i = 0; i < 4; ++i) rects[static_cast<size_t>(i)] = {i * w + (i + 1) * gap, top, w, h};
  return rects;
}

WatchMenuItem DecideWatchMenuItem(bool selectedIsWatcher, bool lookOn, int watcherChair, int ownChair, bool permitted,
                                  const std::string& watcherName) {
  WatchMenuItem item;
  if (!selectedIsWatcher || lookOn) return item;
  item.enabled = watcherChair == ownChair;
  const std::string head = permitted ? "禁止" : "允许", tail = "看牌";
  std::string name = watcherName;
  // The bytes left for the name once the prefix, the suffix and the buffer's terminating zero are
  // counted.
  const size_t room = kWatchMenuTextBuffer - 1 - head.size() - tail.size();
  if (name.size() > room) CutGbkTail(&name, name.size() - room);
  item.text = head + name + tail;
  return item;
}
