// Slide-in pop-ups: a modeless dialog that rises from the bottom of the work area near its
// right end, stays for its show time and sinks away, painted with a vertical gradient; and
// its one use, the request of a watcher to see the player's tiles.
#pragma once
#include <windows.h>

#include <functional>

#include "framework/panes/hyperlink_label.h"
#include "framework/panes/slide_motion.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

// Paints the pop-up's background: the top color over the upper half, then down to the
// bottom color. The chat's gradient fill can take its place.
using PopupPainter = std::function<void(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)>;
void PaintPopupGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);

class CSlidePopup : public ui::Dialog {
 public:
  static constexpr UINT_PTR kSlideTimer = 10, kShowTimer = 100;
  static constexpr UINT kSlideMs = 20;

  explicit CSlidePopup(int templateId);
  ~CSlidePopup() override;

  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetShowTime(int seconds) { showMs_ = seconds * 1000; }
  void SetBottomColor(COLORREF color) { bottom_ = color; }
  void SetTopColor(COLORREF color) { top_ = color; }
  void SetPainter(PopupPainter painter) { painter_ = std::move(painter); }

  // Creates the pop-up over the desktop and starts rising; `front` gets the foreground
  // back when it is still a window. `main` is the program's main window (not read).
  bool Show(HWND front, HWND main);
  void StartSinking();

  const SlideMotion& Motion() const { return motion_; }
  int LeftEdge() const { return leftEdge_; }
  int ShowMs() const { return showMs_; }
  static int OnScreen();

  virtual void OnSunkToTwoThirds() {}
  virtual void OnRisenHalf() {}
  virtual void OnShown() {}
  virtual void OnSunkToHalf() {}

 protected:
  bool OnInitDialog() override { return true; }
  bool OnTimer(UINT_PTR id) override;
  bool OnPaint() override;
  bool OnEraseBackground(HDC dc) override;
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT msg) override;
  void PostNcDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Paint(HDC dc);
  COLORREF bottom_ = 0xFFFFFF, top_ = 0;
  RECT work_ = {};
  int leftEdge_ = 0;
  int width_ = 200, height_ = 120;
  int showMs_ = 3000;
  bool counted_ = false;
  SlideMotion motion_;
  PopupPainter painter_ = PaintPopupGradient;
};

class CCardViewRequestPopup : public CSlidePopup {
 public:
  explicit CCardViewRequestPopup(HWND owner);
  void SetRequester(int userId) { requester_ = userId; }
  int Requester() const { return requester_; }
  bool Answered() const { return answered_; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void SetPortrait();
  HWND owner_;
  int requester_ = 0;
  bool answered_ = false;
  ui::Bitmap defaultPortrait_, portrait_;
  CHyperLinkLabel name_, refuse_, agree_;
};

// Plays the request sound and shows the request pop-up (160 x 80, 30 s, both colors
// 0x808000); the answer goes to `owner` as WM_WATCH_PERMIT. The pop-up deletes itself.
CCardViewRequestPopup* ShowCardViewRequest(HWND owner, int requesterId, HWND mainWindow);
