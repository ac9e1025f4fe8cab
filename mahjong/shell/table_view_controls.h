// What both mahjong table views keep of the GDI table's controls: a bitmap and the two
// button fonts, the enabled colour of a claim or panel button, and the panel buttons
// 1815-1819 bound to the panel controls the scene admits. The engine view keeps them too,
// but only the GDI view uses them.
#pragma once
#include <windows.h>

#include "framework/widgets/hover_button.h"

class CMJSceneBase;

constexpr int kPanelButtons = 5;
constexpr int kPanelButtonIds[kPanelButtons] = {1815, 1816, 1817, 1818, 1819};
// An enabled button's background in its hover, normal and pressed states.
constexpr COLORREF kEnabledButtonColor = 214;

// The bitmap (none is made for it) and the fonts the font operation makes, deleted with
// their owner.
class TableViewGdiObjects {
 public:
  TableViewGdiObjects() = default;
  TableViewGdiObjects(const TableViewGdiObjects&) = delete;
  TableViewGdiObjects& operator=(const TableViewGdiObjects&) = delete;
  ~TableViewGdiObjects();
  // A bold 16-pixel "楷体_GB2312" for the buttons and a 40 x 24 "System" font; each made once.
  void CreateFonts();
  HFONT ControlFont() const { return controlFont_; }
  HFONT BigFont() const { return bigFont_; }
  HBITMAP Bitmap() const { return bitmap_; }

 private:
  HBITMAP bitmap_ = nullptr;
  HFONT controlFont_ = nullptr, bigFont_ = nullptr;
};

// Enabled: the three backgrounds in the enabled colour; disabled: the button's default
// colours; then the window enabled or disabled. Nothing for a button without a window.
void ColorActionButton(CHoverButton& button, int enable);

// Each panel button not bound yet is bound to the form's window of its id when the scene
// admits its panel control and the window exists; how many are bound afterwards.
int BindPanelButtons(HWND form, CMJSceneBase* scene, CHoverButton (&panels)[kPanelButtons]);
