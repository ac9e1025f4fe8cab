/*
 * Runs the operate pane: four buttons laid out to the skin's button size, a tiled skin background,
 * and their commands. ApplySkin reads the bitmap and sizes and lays the buttons out again; OnSize
 * relayouts once the buttons exist.
 */
#include "mahjong/shell/mj_operate_view.h"

#include "framework/skin_library.h"
#include "framework/skin_manager.h"
#include "framework/sys_utils_win.h"
#include "framework/wait_cursor.h"
#include "mahjong/shell/mj_game_app.h"
#include "mahjong/shell/mj_pane_rules.h"
#include "resources/mj_frame_ids.h"

namespace {

constexpr int kButtonIds[4] = {IDC_OPERATE_RULES, IDC_OPERATE_OPTIONS, IDC_OPERATE_SPARE, IDC_OPERATE_CLOSE};

CMJGameApp* MahjongApp() { return dynamic_cast<CMJGameApp*>(GetApp()); }

}  // namespace

CMJOperateView::CMJOperateView(PaneHost* host) : CGameFormView(IDD_MJ_OPERATE, host) {}

void CMJOperateView::ApplySkin() {
  SkinLibrary* skin = GetApp().Skin();
  // Without a skin the bitmap is null.
  backgroundBitmap_ = skin ? static_cast<HBITMAP>(skin->GetBitmapRes("OperateBK")) : nullptr;
  CGameApp* app = ::GetApp();
  if (CSkinManager* skins = app ? app->GetSkinManager() : nullptr) {
    // A skin without a size (0, or missing) keeps the default buttons.
    if (const int w = skins->GetButtonWidth(); w > 0) buttonWidth_ = w;
    if (const int h = skins->GetButtonHeight(); h > 0) buttonHeight_ = h;
  }
  if (hwnd_) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // Relayout only once the window has a width.
    if (client.right > 0) LayoutButtons(client.right, client.bottom);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
}

void CMJOperateView::LayoutButtons(int width, int height) {
  CMJGameApp* app = MahjongApp();
  CMJGameOptions* options = app ? app->GetOptions() : nullptr;
  // The compact layout needs a small screen and a layout word 3 of 2.
  const bool compact = app && app->IsSmallScreen() && options && options->GetLayoutWord3() == 2;
  const auto rects = LayoutOperateButtons(width, height, buttonWidth_, buttonHeight_, compact);
  // Each rectangle pairs with kButtonIds by index; a missing button is skipped.
  for (size_t i = 0; i < rects.size(); ++i)
    if (HWND button = Item(kButtonIds[i]))
      MoveWindow(button, rects[i].x, rects[i].y, rects[i].width, rects[i].height, TRUE);
}

void CMJOperateView::OnSize(UINT type, int width, int height) {
  CGameFormView::OnSize(type, width, height);
  const RECT all{0, 0, width, height};
  InvalidateRect(hwnd_, &all, TRUE);
  // Layout is skipped at zero width and before the close button exists.
  if (width != 0 && Item(IDC_OPERATE_CLOSE)) LayoutButtons(width, height);
}

bool CMJOperateView::OnEraseBackground(HDC dc) {
  if (GetApp().HasMainFrame()) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    TileBitmap(dc, client, backgroundBitmap_, GetApp().TableBackground());
  }
  // Returning true skips the default erase even when nothing was tiled.
  return true;
}

bool CMJOperateView::OnCommand(int id, int code, HWND control) {
  CMJGameApp* app = MahjongApp();
  switch (id) {
    case IDC_OPERATE_RULES:
      if (app) {
        // The wait cursor lasts while the rules page opens.
        WaitCursor wait;
        app->OpenUrl(app->GetRulesUrl());
      }
      return true;
    case IDC_OPERATE_OPTIONS:
      if (app) app->ShowOptionsDialog();
      return true;
    case IDC_OPERATE_SPARE:
      // The spare button is consumed and does nothing.
      return true;
    case IDC_OPERATE_CLOSE:
      // WM_CLOSE is sent, not posted, so the main window handles it before this returns.
      if (HWND main = GetApp().MainWindow()) SendMessageA(main, WM_CLOSE, 0, 0);
      return true;
    default:
      return CGameFormView::OnCommand(id, code, control);
  }
}
