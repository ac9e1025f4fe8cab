// What the table view's benchmarks under Wine share: the performance counter read in
// seconds, a table view in a test window with a scene attached and the table entered, and
// the median of a run's times.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/messages.h"
#include "mahjong/shell/mj_game_table_view2.h"
#include "tests/support/test_window.h"

namespace table_view_bench {

inline LARGE_INTEGER Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

inline double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The view fills the top left of a test window of the given size.
struct TableViewWindow {
  TestParent parent;
  CMJGameTableView2 view;

  TableViewWindow(int windowWidth, int windowHeight) : parent(windowWidth, windowHeight) {}
  // The scene attached at the view's size and the table entered: the render timer is set,
  // but no message loop runs, so the caller sends its ticks.
  bool Open(engine::CZovuVozi& scene, int width, int height) {
    view.CreateView(parent.Handle(), 1);
    MoveWindow(view.Handle(), 0, 0, width, height, TRUE);
    if (view.AttachScene(&scene) != 1) {
      std::fprintf(stderr, "the view refused the scene\n");
      return false;
    }
    view.OnInitialUpdate();
    view.Send(WM_TABLE_ENTERED);
    return true;
  }
};

}  // namespace table_view_bench
