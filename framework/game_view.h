// The base of the pane that shows the table: keeps its client size, a background (color,
// or a source picture stretched to the pane), three cursors and the one-second turn clock,
// whose timer id tells whether a game is in progress. The mahjong table views fill the hooks.
#pragma once
#include <windows.h>

#include "platform/window.h"

class CGameTableView : public ui::Window {
 public:
  static constexpr UINT_PTR kClockTimer = 1000;

  CGameTableView();
  ~CGameTableView() override;
  bool CreateView(HWND parent, int id);

  virtual UINT_PTR StartClock();
  virtual void StopClock();
  virtual void OnGameStopped() {}
  virtual void PaintBackground(HDC dc, const RECT& rect) {}

  UINT_PTR GetClockTimer() const { return clockTimer_; }
  int GetClientWidth() const { return width_; }
  int GetClientHeight() const { return height_; }
  void SetBackgroundColor(COLORREF color) { background_ = color; }
  void SetSourceBitmap(HBITMAP bitmap) { source_ = bitmap; }
  void SetCursorMode(int mode) { cursorMode_ = mode; }
  int GetCursorMode() const { return cursorMode_; }
  int StretchBackground();
  void DrawBackground(HDC dc, const RECT& rect);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  void OnSize(UINT type, int width, int height) override;
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }
  // For views that run their own clock timer (its id is what the application reads to
  // tell a game in progress) or keep the size without the background stretch.
  void SetClockTimer(UINT_PTR id) { clockTimer_ = id; }
  void StoreClientSize(int width, int height) { width_ = width, height_ = height; }

 private:
  int width_ = 0, height_ = 0;
  int cursorMode_ = 0;  // 0 arrow, 1 hand, 2 size-all
  COLORREF background_ = RGB(0, 96, 48);
  HBITMAP source_ = nullptr, stretched_ = nullptr;
  HCURSOR hand_, arrow_, sizeAll_;
  UINT_PTR clockTimer_ = 0;
};
