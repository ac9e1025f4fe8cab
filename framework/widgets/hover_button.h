// The framework's owner-drawn push button: flat, lit while the pointer is over it, an icon
// (with an optional grey normal icon) beside a centred label, six colors and its own
// tooltip. The owner creates the window (Create) or binds a template's button (Attach);
// either way the button becomes owner-drawn.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/widgets/widget_math.h"
#include "platform/window.h"

class CHoverButton : public ui::Window {
 public:
  // Color indexes.
  enum { kBackActive = 0, kTextActive = 1, kBackNormal = 2, kTextNormal = 3, kBackFocus = 4, kTextFocus = 5 };
  static constexpr INT_PTR kGreyIcon = -2;  // as a normal icon: a grey copy of the active one

  CHoverButton();
  ~CHoverButton() override;

  bool Create(const char* text, DWORD style, const RECT& rect, HWND parent, int id);
  bool Attach(HWND button);

  int SetIconResource(int activeId, int normalId);
  int AssignIcons(HICON active, HICON normal);
  int SetColor(int index, COLORREF color, int repaint);
  int ShiftColor(int index, int shift, int repaint);
  int SetDefaultColors(int repaint);
  COLORREF GetColor(int index) const { return index >= 0 && index < 6 ? colors_[index] : 0; }
  void SetTip(const char* text, int activate);
  void EnsureTip();
  HWND Tip() const { return tip_; }
  void SetLink(const char* text);
  int SetPressShift(int style, int repaint);
  int SetCheckState(int state, int repaint);
  int GetCheckState() const { return checked_; }
  void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
  // Bitmaps drawn through a mask made from their transparent color; the button owns them.
  int SetBitmaps(HBITMAP active, COLORREF activeTransparent, HBITMAP normal, COLORREF normalTransparent);
  // A popup menu (its first submenu) opened by a click; the chosen command is posted to
  // `owner`. The notify window gets `message` with the submenu and `parameter` first.
  int SetMenu(HMENU menu, HWND owner, int repaint);
  void SetMenuNotify(HWND window, UINT message, LPARAM parameter);
  // Looks the programs leave at their construction values.
  void SetFlat(int flat, int repaint);
  void SetFlatBorder(int flatBorder) { flatBorder_ = flatBorder != 0; }
  void SetFocusFrameWhenFlat(int frame, int repaint);
  void SetAlwaysTrack(int track) { alwaysTrack_ = track != 0; }
  void SetPaintParentBackground(int paint, int repaint);
  // A sound name (file or resource in `module`) played with its flags.
  void SetHoverSound(const char* name, HMODULE module, DWORD flags);
  void SetClickSound(const char* name, HMODULE module, DWORD flags);

  bool IsLit() const { return hover_; }
  bool IsMenuOpen() const { return menuOpen_; }
  bool IsCheckBox() const { return checkBox_; }
  bool IsDefaultButton() const { return defaultButton_; }
  HICON ActiveIcon() const { return activeIcon_; }
  HICON NormalIcon() const { return normalIcon_; }
  int PaintCount() const { return paints_; }

  bool PreTranslateMessage(MSG* msg) override;
  static HICON MakeGreyIcon(HICON icon);

 protected:
  virtual void PaintBackground(HDC dc, const RECT& rect);
  virtual int PaintBorder(HDC dc, const RECT& rect) { return 0; }
  virtual void PaintIcon(HDC dc, bool hasLabel, const RECT& item, RECT* label, bool pressed, bool disabled);
  virtual void PaintBitmap(HDC dc, bool hasLabel, const RECT& item, RECT* label, bool pressed, bool disabled);
  virtual void PaintLabel(HDC dc, const std::string& text, RECT* label, bool pressed, bool disabled);

  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnReflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void DrawItem(const DRAWITEMSTRUCT* item);
  void EndHover();

 private:
  struct Image {
    HBITMAP bitmap = nullptr, mask = nullptr;
    int width = 0, height = 0;
  };
  struct Sound {
    std::string name;
    HMODULE module = nullptr;
    DWORD flags = 0;
  };
  void PrepareStyle();
  void OnMouseMove();
  void OnClicked();
  void OpenMenu();
  void PaintParentBackground(HDC dc, const RECT& rect);
  static Image MakeImage(HBITMAP bitmap, COLORREF transparent);
  void ReleaseImages();
  void Repaint(int repaint);
  RECT ImageRect(bool hasLabel, const RECT& item, RECT* label, int width, int height, bool pressed) const;

  bool flat_ = true, flatBorder_ = true, focusFrameWhenFlat_ = false, alwaysTrack_ = true;
  bool hover_ = false, pressed_ = false, focused_ = false, disabled_ = false;
  bool defaultButton_ = false, checkBox_ = false;
  int checked_ = 0;
  POINT margin_ = {3, 3}, pressShift_ = {1, 1};
  COLORREF colors_[6] = {};
  HWND tip_ = nullptr;
  HCURSOR cursor_ = nullptr;
  std::string link_;
  HICON activeIcon_ = nullptr, normalIcon_ = nullptr;
  SIZE activeSize_ = {}, normalSize_ = {};
  Image activeBitmap_, normalBitmap_;
  bool greyDisabledBitmap_ = true, paintParent_ = false, menuOpen_ = false;
  HMENU menu_ = nullptr;
  HWND menuOwner_ = nullptr, menuNotify_ = nullptr;
  UINT menuMessage_ = 0;
  LPARAM menuParameter_ = 0;
  HDC backgroundDc_ = nullptr;
  HBITMAP backgroundBitmap_ = nullptr, replacedBitmap_ = nullptr;
  Sound hoverSound_, clickSound_;
  int paints_ = 0;
};
