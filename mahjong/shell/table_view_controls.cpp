/*
 * Creates and frees the GDI table's fonts, colours its action buttons and binds its panel buttons
 * to the form's controls.
 */
#include "mahjong/shell/table_view_controls.h"

#include "mahjong/scene/scene_base.h"

namespace {

HFONT MakeFont(const char* face, int height, int width) {
  // The negative height in the font operation asks GDI for a 16-pixel character height rather than
  // a cell height.
  return CreateFontA(height, width, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                     CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, face);
}

}  // namespace

TableViewGdiObjects::~TableViewGdiObjects() {
  // Only non-null handles are deleted, so fonts that were never made and the bitmap cause no call.
  for (HGDIOBJ object :
       {static_cast<HGDIOBJ>(bitmap_), static_cast<HGDIOBJ>(controlFont_), static_cast<HGDIOBJ>(bigFont_)})
    if (object) DeleteObject(object);
}

void TableViewGdiObjects::CreateFonts() {
  if (!controlFont_) controlFont_ = MakeFont("楷体_GB2312", -16, 0);
  if (!bigFont_) bigFont_ = MakeFont("System", 40, 24);
}

void ColorActionButton(CHoverButton& button, int enable) {
  if (!button.Handle()) return;
  if (enable) {
    for (int state : {CHoverButton::kBackNormal, CHoverButton::kBackActive, CHoverButton::kBackFocus})
      button.SetColor(state, kEnabledButtonColor, 1);
  } else {
    button.SetDefaultColors(1);
  }
  EnableWindow(button.Handle(), enable ? TRUE : FALSE);
}

int BindPanelButtons(HWND form, CMJSceneBase* scene, CHoverButton (&panels)[kPanelButtons]) {
  int bound = 0;
  for (int k = 0; k < kPanelButtons; ++k) {
    if (!panels[k].Handle() && scene && scene->HasPanelControl(k))
      if (HWND window = GetDlgItem(form, kPanelButtonIds[k])) panels[k].Attach(window);
    // The count includes buttons bound on earlier calls, so calling again after more controls
    // appear binds only the new ones.
    bound += panels[k].Handle() != nullptr;
  }
  return bound;
}
