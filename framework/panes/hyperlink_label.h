// A static control drawn as a link: link color, hover color while the mouse is over it
// (with the mouse captured), a hand cursor and a tooltip. The owning dialog handles the
// click (STN_CLICKED).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

class CHyperLinkLabel : public ui::Window {
 public:
  static constexpr COLORREF kLinkColor = 0xEE0000;
  static constexpr COLORREF kVisitedColor = 9116245;
  static constexpr COLORREF kUseHighlight = COLORREF(-1);

  CHyperLinkLabel();
  ~CHyperLinkLabel() override;

  // Binds the dialog's static control `id` (adds SS_NOTIFY, font, cursor, tooltip).
  bool Attach(HWND dialog, int id);
  // Hover -1 means the system highlight color.
  void SetLinkColors(COLORREF link, COLORREF visited, COLORREF hover);
  void SetHandCursor(HCURSOR cursor) { cursor_ = cursor; }
  void SetText(const std::string& text) { text_ = text; }

  COLORREF LinkColor() const { return link_; }
  COLORREF HoverColor() const { return hover_; }
  COLORREF TextColor() const { return mouseOver_ ? hover_ : link_; }
  bool IsMouseOver() const { return mouseOver_; }
  HCURSOR Cursor() const { return cursor_; }

  bool PreTranslateMessage(MSG* msg) override;

 protected:
  bool OnReflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void Redraw();
  COLORREF link_ = kLinkColor, visited_ = kVisitedColor, hover_;
  bool mouseOver_ = false;
  std::string text_;
  ui::Font font_;
  HCURSOR cursor_ = nullptr;
  HWND tooltip_ = nullptr;
};
