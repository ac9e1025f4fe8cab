// The widgets under Wine: hover button lighting, setters, grey icon and focus; the skinned
// splitter's layout and bar drawing; the gradient fill's bands in a bitmap.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/widgets/gradient_fill.h"
#include "framework/widgets/hover_button.h"
#include "framework/widgets/skin_splitter.h"
#include "resources/panes_chat_ids.h"
#include "tests/support/test_window.h"
#include "tests/support/win_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/top_down_dib.h"

namespace {

class ClickCountingParent : public TestParent {
 public:
  int clicks = 0;

 protected:
  bool OnCommand(int id, int code, HWND) override {
    if (code == BN_CLICKED) ++clicks;
    return true;
  }
};

// A 32-bit top-down bitmap selected into a memory DC; pixels readable as COLORREF.
class PixelCanvas {
 public:
  PixelCanvas(int w, int h) : w_(w), h_(h), dc_(nullptr) {
    const BITMAPINFO bmi = TopDownDib32(w, h);
    bitmap_.Reset(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
    old_ = SelectObject(dc_, bitmap_);
  }
  ~PixelCanvas() { Release(); }
  // Lets the bitmap go from the DC, so that it can be selected elsewhere.
  void Release() {
    if (old_) SelectObject(dc_, old_);
    old_ = nullptr;
  }
  HDC dc() const { return dc_; }
  void Fill(COLORREF color) {
    GdiFlush();
    for (int i = 0; i < w_ * h_; ++i) bits_[i] = Bgra(color);
  }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const uint32_t p = bits_[y * w_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  static uint32_t Bgra(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }
  HBITMAP Bitmap() const { return bitmap_; }

 private:
  int w_, h_;
  ui::MemoryDC dc_;
  ui::Bitmap bitmap_;
  uint32_t* bits_ = nullptr;
  HGDIOBJ old_;
};

class HoverButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCursorPos(5, 5);
    ASSERT_TRUE(button_.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{20, 20, 84, 52}, parent_, 100));
    other_ = CreateWindowExA(0, "BUTTON", "next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 120, 20, 60, 30, parent_,
                             reinterpret_cast<HMENU>(101), nullptr, nullptr);
    PumpMessages();
  }
  void PointAt(int x, int y) {  // client coordinates of the button
    POINT p = {x, y};
    ClientToScreen(button_, &p);
    SetCursorPos(p.x, p.y);
    // Test programs share one display: another one's window may be on top, or the parent not
    // yet active. Bring the parent up until the button is what the pointer is over.
    const bool ready = WaitUntil(
        [&] {
          if (WindowFromPoint(p) == button_ && GetActiveWindow() == parent_) return true;
          SetWindowPos(parent_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
          SetForegroundWindow(parent_);
          SetCursorPos(p.x, p.y);
          PumpMessages();
          return false;
        },
        10000);
    ASSERT_TRUE(ready) << "the test window never came to the top under the pointer";
    button_.Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    UpdateWindow(button_);
  }
  // Points at the button until the move lights it: another program's window can come up
  // between the check above and the move. The paint count right before the lighting move.
  int LightAt(int x, int y) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const int before = button_.PaintCount();
      PointAt(x, y);
      if (button_.IsLit()) return before;
      PumpMessages();
    }
    ADD_FAILURE() << "pointing at the button never lit it";
    return button_.PaintCount();
  }
  COLORREF ScreenPixel(int x, int y) {
    UpdateWindow(button_);
    ui::ClientDC dc(button_);
    return GetPixel(dc, x, y);
  }
  ClickCountingParent parent_;
  CHoverButton button_;
  HWND other_ = nullptr;
};

TEST_F(HoverButtonTest, PointerLightsTheButtonOnceAndLeavingUnlightsIt) {
  const int before = LightAt(10, 10);
  EXPECT_EQ(button_.PaintCount(), before + 1);
  PointAt(20, 12);  // moving within: no repaint
  EXPECT_EQ(button_.PaintCount(), before + 1);
  SetCursorPos(400, 300);
  button_.Send(WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
  EXPECT_FALSE(button_.IsLit());
  for (UINT msg : {UINT(WM_MOUSELEAVE), UINT(WM_KILLFOCUS), UINT(WM_CANCELMODE)}) {
    LightAt(10, 10);
    ASSERT_TRUE(button_.IsLit());
    button_.Send(msg);
    EXPECT_FALSE(button_.IsLit()) << msg;
  }
}

TEST_F(HoverButtonTest, DraggingInWithTheButtonHeldDoesNotLight) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_LBUTTON] = 0x80;
  SetKeyboardState(keys);
  PointAt(10, 10);
  keys[VK_LBUTTON] = 0;
  SetKeyboardState(keys);
  EXPECT_FALSE(button_.IsLit());
}

TEST_F(HoverButtonTest, SettersCheckTheirArguments) {
  EXPECT_EQ(button_.SetColor(6, RGB(1, 2, 3), 0), 3);
  EXPECT_EQ(button_.SetColor(CHoverButton::kBackNormal, RGB(255, 255, 255), 0), 0);
  EXPECT_EQ(button_.ShiftColor(CHoverButton::kBackNormal, -255, 0), 0);
  EXPECT_EQ(button_.GetColor(CHoverButton::kBackNormal), 0u);
  EXPECT_EQ(button_.ShiftColor(6, 1, 0), 3);
  EXPECT_EQ(button_.ShiftColor(0, 256, 0), 5);
  EXPECT_EQ(button_.SetPressShift(2, 0), 6);
  button_.SetColor(CHoverButton::kTextFocus, RGB(9, 9, 9), 0);
  button_.Send(WM_SYSCOLORCHANGE);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(button_.GetColor(i), GetSysColor(i % 2 ? COLOR_BTNTEXT : COLOR_BTNFACE)) << i;
}

TEST_F(HoverButtonTest, GreyIconShowsUntilThePointerEnters) {
  ASSERT_EQ(button_.SetIconResource(IDI_FACE_BUTTON, -2), 0);
  ASSERT_TRUE(button_.NormalIcon());
  button_.SetColor(CHoverButton::kBackNormal, RGB(255, 255, 255), 1);
  button_.SetColor(CHoverButton::kBackActive, RGB(255, 255, 255), 1);
  InvalidateRect(button_, nullptr, TRUE);
  const COLORREF grey = ScreenPixel(32, 13);  // inside the face, left of its eyes
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  LightAt(10, 10);
  const COLORREF lit = ScreenPixel(32, 13);
  EXPECT_NE(GetRValue(lit), GetBValue(lit));  // the yellow of the active icon
}

TEST_F(HoverButtonTest, DisablingMovesTheFocusToTheNextTabStop) {
  SetFocus(parent_);
  EnableWindow(button_, FALSE);
  EXPECT_EQ(GetFocus(), other_);
}

TEST_F(HoverButtonTest, DoubleClickActsAsTwoClicks) {
  button_.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  button_.Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  button_.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  button_.Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(parent_.clicks, 2);
}

TEST_F(HoverButtonTest, ThreeDimensionalButtonsDoNotLight) {
  button_.SetFlat(0, 1);
  PointAt(10, 10);
  EXPECT_FALSE(button_.IsLit());
}

TEST_F(HoverButtonTest, BitmapsAreDrawnThroughTheirMask) {
  const COLORREF magenta = RGB(255, 0, 255), green = RGB(0, 200, 0);
  ui::ClientDC screen(nullptr);
  HBITMAP picture = CreateCompatibleBitmap(screen, 10, 10);
  {
    ui::MemoryDC dc(screen);
    ui::SelectObjectScope select(dc, picture);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) SetPixel(dc, x, y, x < 5 ? magenta : green);
  }
  ASSERT_EQ(button_.SetBitmaps(picture, magenta, nullptr, 0), 0);
  button_.SetColor(CHoverButton::kBackNormal, RGB(10, 20, 30), 1);
  InvalidateRect(button_, nullptr, TRUE);
  // A 64 x 32 button centres the 10 x 10 picture at 27, 11.
  EXPECT_EQ(ScreenPixel(28, 15), RGB(10, 20, 30));  // transparent half: the background
  EXPECT_EQ(ScreenPixel(34, 15), green);
}

// A click opens the first submenu under the button; the chosen command goes to the owner.
TEST_F(HoverButtonTest, MenuCommandReachesItsOwner) {
  HMENU menu = CreateMenu(), popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 501, "first");
  AppendMenuA(popup, MF_STRING, 502, "second");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "menu");
  button_.SetMenu(menu, parent_, 0);
  button_.SetMenuNotify(parent_, WM_APP + 1, 77);
  // Keys for the menu's own loop, which reads every message of this thread: down to
  // "second" and Enter. Posted, not injected, so no other program's window gets them.
  for (WPARAM key : {WPARAM(VK_DOWN), WPARAM(VK_DOWN), WPARAM(VK_RETURN)}) {
    PostMessageA(button_, WM_KEYDOWN, key, 1);
    PostMessageA(button_, WM_KEYUP, key, 0xC0000001);
  }
  button_.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  button_.Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(button_.IsMenuOpen());
  MSG msg;
  UINT command = 0;
  while (PeekMessageA(&msg, parent_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (msg.lParam == 0) command = LOWORD(msg.wParam);
  EXPECT_EQ(command, 502u);
}

// A splitter of two columns between static panes.
class SkinSplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(splitter_.CreateSplitter(parent_, 1));
    MoveWindow(splitter_, 0, 0, 600, 400, TRUE);
    for (int c = 0; c < 2; ++c) {
      panes_[c] =
          CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent_, nullptr, nullptr, nullptr);
      splitter_.SetPane(0, c, panes_[c]);
    }
  }
  RECT PaneRect(int c) {
    RECT r;
    GetWindowRect(panes_[c], &r);
    MapWindowPoints(nullptr, splitter_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  TestParent parent_{640, 480};
  CSkinSplitter splitter_{1, 2};
  HWND panes_[2] = {};
};

TEST_F(SkinSplitterTest, PanesSitInsideTheBorderWithAGapBetween) {
  RECT client;
  GetClientRect(splitter_, &client);
  const int inside = client.right - 2;
  splitter_.SetColumnInfo(0, 400, 10);
  splitter_.RecalcLayout();
  RECT left = PaneRect(0), right = PaneRect(1);
  EXPECT_EQ(left.left, 1);
  EXPECT_EQ(left.right, 401);
  EXPECT_EQ(right.left, 406);
  EXPECT_EQ(right.right, 1 + inside);
  EXPECT_EQ(left.top, 1);
  splitter_.SetColumnInfo(1, 0, 500);  // no room for its minimum: hidden, the first takes it
  splitter_.RecalcLayout();
  EXPECT_EQ(PaneRect(1).right - PaneRect(1).left, 0);
  EXPECT_EQ(PaneRect(0).right, 1 + inside - 5 + 2);
}

TEST_F(SkinSplitterTest, TiledBarsContinueOnePatternAndHideTheBorder) {
  PixelCanvas pattern(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) SetPixel(pattern.dc(), x, y, RGB(x * 30, y * 50, 99));
  pattern.Release();
  PixelCanvas screen(60, 60);
  const COLORREF blank = RGB(1, 2, 3);
  screen.Fill(blank);
  splitter_.SetDrawStyle(CSkinSplitter::kTiled);
  splitter_.SetBarBitmaps(pattern.Bitmap(), pattern.Bitmap());
  splitter_.OnDrawSplitter(screen.dc(), CSkinSplitter::kBorder, RECT{0, 0, 60, 60});
  EXPECT_EQ(screen.At(0, 0), blank);  // no border in the tiled style
  splitter_.OnDrawSplitter(screen.dc(), CSkinSplitter::kSplitBar, RECT{13, 3, 18, 40});
  splitter_.OnDrawSplitter(screen.dc(), CSkinSplitter::kSplitBar, RECT{18, 9, 50, 14});
  for (int y = 3; y < 40; ++y)
    for (int x = 13; x < 18; ++x) ASSERT_EQ(screen.At(x, y), RGB(x % 7 * 30, y % 5 * 50, 99)) << x << "," << y;
  for (int x = 18; x < 50; ++x) ASSERT_EQ(screen.At(x, 11), RGB(x % 7 * 30, 11 % 5 * 50, 99)) << x;

  screen.Fill(blank);
  splitter_.SetDrawStyle(4);  // an unknown style draws nothing at all
  splitter_.OnDrawSplitter(screen.dc(), CSkinSplitter::kSplitBar, RECT{13, 3, 18, 40});
  EXPECT_EQ(screen.At(15, 20), blank);
  splitter_.SetDrawStyle(CSkinSplitter::kTiled);
  splitter_.SetBarBitmaps(nullptr, nullptr);  // no bitmaps: the standard bar only
  splitter_.OnDrawSplitter(screen.dc(), CSkinSplitter::kSplitBar, RECT{13, 3, 18, 40});
  EXPECT_EQ(screen.At(15, 20), GetSysColor(COLOR_BTNFACE));
  splitter_.SetDrawStyle(CSkinSplitter::kSolid);
  splitter_.SetSolidColor(RGB(200, 0, 0));
  splitter_.OnDrawSplitter(screen.dc(), CSkinSplitter::kSplitBar, RECT{13, 3, 18, 40});
  EXPECT_EQ(screen.At(15, 20), RGB(200, 0, 0));
}

TEST_F(SkinSplitterTest, Screenshot) {
  PixelCanvas pattern(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(pattern.dc(), x, y, (x + y) % 6 < 3 ? RGB(120, 80, 30) : RGB(200, 160, 90));
  pattern.Release();
  splitter_.SetDrawStyle(CSkinSplitter::kTiled);
  splitter_.SetBarBitmaps(pattern.Bitmap(), pattern.Bitmap());
  splitter_.SetColumnInfo(0, 400, 10);
  splitter_.RecalcLayout();
  InvalidateRect(splitter_, nullptr, TRUE);
  PumpMessages();
  EXPECT_TRUE(SaveWindowScreenshot(parent_, "skin_splitter.png"));
}

TEST(GradientFillTest, BandsFillTheRectangleTopToBottom) {
  PixelCanvas canvas(8, 100);
  CGradientFill fill;
  fill.SetColors({RGB(0, 0, 0), RGB(255, 255, 255)});
  fill.SetDirection(GradientBands::kTopToBottom);
  fill.Draw(canvas.dc(), 0, 0, 8, 100, 0, -1, 0);
  EXPECT_EQ(canvas.At(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(3, 50), RGB(127, 127, 127));
  EXPECT_EQ(canvas.At(7, 99), RGB(252, 252, 252));
  const COLORREF a = RGB(40, 90, 160), b = RGB(240, 240, 255);
  fill.SetColors({a, a, b});  // the pop-ups' background: solid upper half
  fill.Draw(canvas.dc(), 0, 0, 8, 100, 0, -1, 0);
  EXPECT_EQ(canvas.At(0, 49), a);
  EXPECT_NE(canvas.At(0, 99), a);
  EXPECT_EQ(GetBValue(canvas.At(0, 99)), 160 + 49 * 95 / 50);  // the last of 50 one-pixel bands
}

}  // namespace
