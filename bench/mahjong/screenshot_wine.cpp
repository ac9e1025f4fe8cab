// The table's screenshot under Wine: the whole screen captured and written as a JPEG at
// the table's quality, as the scene's screenshot command does it. Target: under 300 ms at
// 1024 x 768. Run by hand on a screen of that size, in a Wine prefix of its own (Wine takes
// the screen's size from the display its prefix's first program started on):
//   MJ_OWN_DISPLAY=1 MJ_SCREEN=1024x768x24 tests/programs/with_own_prefix.sh build/win64/wine-run \
//     build/win64/wineprefix build/win64/wine-run build/win64/bench/mahjong/screenshot_wine.exe [count]
// Prints the screen's size and the median and largest time of `count` shots (default 20).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/jpeg_writer.h"
#include "mahjong/shell/screenshot_win.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string path = std::string(temp) + "screenshot_bench.jpg";
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!CaptureDesktopJpeg(path.c_str(), kScreenshotQuality)) {
      std::fprintf(stderr, "the screenshot was not written to %s\n", path.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  DeleteFileA(path.c_str());
  std::sort(ms.begin(), ms.end());
  std::printf("screen %d x %d, %d bits: capture and write median %.1f ms, largest %.1f ms (%d shots)\n",
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GetDeviceCaps(GetDC(nullptr), BITSPIXEL),
              ms[ms.size() / 2], ms.back(), count);
  return 0;
}
