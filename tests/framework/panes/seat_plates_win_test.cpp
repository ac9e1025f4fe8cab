#include <gtest/gtest.h>

#include <algorithm>

#include "framework/panes/seat_plates_win.h"
#include "tests/framework/panes/pane_fixture.h"
#include "tests/support/top_down_dib.h"

namespace {

// Areas in the middle of a 600 x 400 table; chair 1 is the banker.
class TableHost : public SeatPlatesWinHost {
 public:
  std::vector<int> labels;
  int BankerChair() override { return 1; }
  PlateRect DirectionArea(int) override { return {150, 100, 450, 300}; }
  void DrawSeatName(int direction) override { labels.push_back(direction); }
};

// A 32-bit top-down DIB whose pixels the test reads.
struct Canvas {
  static constexpr int kWidth = 600, kHeight = 400;
  uint32_t* bits = nullptr;
  ui::MemoryDC dc;
  ui::Bitmap bitmap;
  HGDIOBJ old = nullptr;
  Canvas() {
    const BITMAPINFO info = TopDownDib32(kWidth, kHeight);
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() { SelectObject(dc, old); }
  COLORREF At(int x, int y) const {
    uint32_t p = bits[y * kWidth + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int Count(const PlateRect& r, COLORREF color) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }
};

// Four 24 x 24 marks (red, green, blue, cyan) with a magenta key pixel in each corner.
HBITMAP BankerMarks(HDC like) {
  HBITMAP marks = CreateCompatibleBitmap(like, 96, 24);
  ui::MemoryDC dc(like);
  ui::SelectObjectScope select(dc, marks);
  const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 255, 255)};
  for (int i = 0; i < 4; ++i) {
    RECT r = {i * 24, 0, i * 24 + 24, 24};
    ui::Brush brush(CreateSolidBrush(colors[i]));
    FillRect(dc, &r, brush);
    SetPixel(dc, i * 24, 0, RGB(255, 0, 255));
  }
  return marks;
}

TEST(SeatPlatesGdi, NamesInTheirColorsAndTheBankerMark) {
  FakePaneHost panes;
  SetPaneHost(&panes);
  TableHost host;
  CSeatPlates plates(&host);
  plates.SetViewMode(1);
  plates.SetOwnChair(0);
  plates.FillSeats();
  plates.ResetPlates();  // all highlighted, chair 1 (direction 0) the banker
  plates.SetAllHighlighted(0);
  plates.HighlightChair(0);  // only the own plate is yellow
  Canvas canvas;
  ui::Bitmap marks(BankerMarks(canvas.dc));
  host.SetBankerMark(marks);
  plates.DrawAllPlates(canvas.dc.Get());

  EXPECT_GT(canvas.Count(plates.GetPlateRect(3), RGB(255, 255, 0)), 10) << "own name in yellow";
  EXPECT_EQ(canvas.Count(plates.GetPlateRect(2), RGB(255, 255, 0)), 0);
  EXPECT_GT(canvas.Count(plates.GetPlateRect(2), RGB(255, 255, 255)), 10) << "others in white";
  const SeatPlate& banker = *plates.Plate(0);
  EXPECT_EQ(canvas.At(banker.markX + 12, banker.markY + 12), RGB(255, 0, 0)) << "the mark of direction 0";
  EXPECT_EQ(canvas.At(banker.markX, banker.markY), RGB(0, 0, 0)) << "magenta is left out";
  EXPECT_EQ(canvas.Count(plates.GetPlateRect(2), RGB(0, 0, 255)), 0) << "no mark without the banker flag";

  // A strip without the banker's square (one 16 x 16 mark) leaves the square free: no blit
  // from outside the bitmap, which shows black.
  const COLORREF grey = RGB(90, 90, 90);
  RECT all = {0, 0, Canvas::kWidth, Canvas::kHeight};
  ui::Brush fill(CreateSolidBrush(grey));
  FillRect(canvas.dc, &all, fill);
  ui::Bitmap narrow(CreateCompatibleBitmap(canvas.dc, 16, 16));
  host.SetBankerMark(narrow);
  plates.DrawAllPlates(canvas.dc.Get());
  EXPECT_EQ(canvas.Count({banker.markX, banker.markY, banker.markX + 24, banker.markY + 24}, grey), 24 * 24);

  // In the engine-drawn view the scene redraws its labels instead.
  plates.SetViewMode(2);
  plates.ResetPlates();
  EXPECT_EQ(host.labels, (std::vector<int>{0, 1, 2, 3}));
  SetPaneHost(nullptr);
}

TEST(SeatPlatesGdi, VoiceFoldersComeFromTheSoundFolder) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string root = std::string(temp) + "panes_voice_test\\";
  for (const char* dir : {"", "Sound", "Sound\\0a", "Sound\\0b", "Sound\\1x", "Sound\\2z"})
    CreateDirectoryA((root + dir).c_str(), nullptr);
  FakePaneHost panes;  // every seat has voice type 0
  SetPaneHost(&panes);
  TableHost host;
  host.SetExeDir(root);
  host.SeedRandom(7);
  auto folders = host.ListVoiceFolders();
  EXPECT_EQ(folders.size(), 4u);
  CSeatPlates plates(&host);
  plates.FillSeats();
  std::vector<std::string> dealt;
  for (int d = 0; d < 4; ++d)
    if (plates.Plate(d)->userId) dealt.push_back(plates.Plate(d)->voiceFolder);
  ASSERT_EQ(dealt.size(), 3u);
  std::sort(dealt.begin(), dealt.end());
  EXPECT_EQ(dealt, (std::vector<std::string>{root + "sound\\0a\\", root + "sound\\0a\\", root + "sound\\0b\\"}))
      << "two different folders, then the group's first";
  SetPaneHost(nullptr);
}

}  // namespace
