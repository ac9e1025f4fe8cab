// The wait bar: a small modeless box with a text and the color strip, owned by the
// communication thread so it keeps painting while the main thread waits.
#pragma once
#include <string>

#include "framework/color_cycle_bar.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

class CWaitBarDlg : public ui::Dialog {
 public:
  // `programIni`: the program's INI file, whose [SKIN] Path names the current skin.ini.
  explicit CWaitBarDlg(const std::string& programIni);

  // Shows the text; with seconds above 0 the bar hides itself that many seconds later.
  void ShowText(const char* text, int seconds);
  void LoadSkinSettings();
  CColorCycleBar& Bar() { return bar_; }
  const std::string& SkinPath() const { return skinPath_; }

 protected:
  bool OnInitDialog() override;
  void OnShowWindow(bool show) override;
  bool OnEraseBackground(HDC dc) override;
  bool OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT msg) override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  // The wait bar is never ended by Enter or Escape.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void OnSkinChange(char* heapPath);
  std::string programIni_;
  UINT_PTR autoHideTimer_ = 0;
  ui::Bitmap background_;
  CColorCycleBar bar_;
  std::string skinPath_;
};
