// The operate pane: four buttons over a skinned background: the game's rules page, the
// options dialog, a spare button and leaving the table. The skin gives the background and
// the button size.
#pragma once
#include <windows.h>

#include "framework/panes/game_form_view.h"

class CMJOperateView : public CGameFormView {
 public:
  static constexpr int kDefaultButtonWidth = 50, kDefaultButtonHeight = 36;

  explicit CMJOperateView(PaneHost* host = nullptr);
  // The background "OperateBK" and the skin's button size (a size of 0 keeps the last).
  virtual void ApplySkin();
  virtual void LayoutButtons(int width, int height);
  void OnInitialUpdate() override {}

  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }

 protected:
  bool OnEraseBackground(HDC dc) override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnSize(UINT type, int width, int height) override;

 private:
  HBITMAP backgroundBitmap_ = nullptr;  // the skin library's
  int buttonWidth_ = kDefaultButtonWidth, buttonHeight_ = kDefaultButtonHeight;
};
