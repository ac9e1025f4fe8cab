// The document and the view class of the program's single-document template. Neither holds
// data nor draws: the template needs them to make the main window, whose panes the frame
// lays out itself.
#pragma once
#include "platform/document.h"

class CGameDoc : public ui::Document {};

class CGameView : public ui::View {
 protected:
  void OnDraw(HDC) override {}
};
