/*
 * Adds the mahjong table-view operations to the engine host view: a turn clock whose period can be
 * shortened, the reset after a hand, the scene layout and the skin reload. AttachScene keeps the
 * scene's mahjong table-view interface next to the host's scene, and each forwarding call does
 * nothing while that interface is absent.
 */
#include "mahjong/shell/mj_game_table_view2.h"

#include "framework/game_app.h"  // winsock2.h before windows.h
#include "framework/panes/seat_plates_win.h"
#include "framework/skin_manager.h"
#include "mahjong/scene/scene_base.h"

namespace {
// The table's colour when the skin names none.
constexpr ColorRef kDefaultTableColor = 0x4000;
}  // namespace

CMJGameTableView2::CMJGameTableView2() { SetAttachMode(1); }

int CMJGameTableView2::AttachScene(engine::CZovuVozi* scene) {
  const int attached = CKWGameTableView::AttachScene(scene);
  // The interface is null when the attach fails or the scene does not provide it.
  tableScene_ = attached ? dynamic_cast<IMJTableViewScene*>(scene) : nullptr;
  return attached;
}

UINT_PTR CMJGameTableView2::StartClock() {
  StopClock();
  if (!Handle()) return 0;
  // The tick uses the settable period instead of kClockMs.
  SetClockTimer(SetTimer(Handle(), kClockTimerId, clockPeriod_, nullptr));
  return GetClockTimer();
}

void CMJGameTableView2::RestartClock() {
  const UINT_PTR id = GetClockTimer();
  if (!id || !Handle()) return;
  KillTimer(Handle(), id);
  SetClockTimer(SetTimer(Handle(), id, clockPeriod_, nullptr));
}

void CMJGameTableView2::ResetForNextHand() {
  if (tableScene_) tableScene_->HidePanelsWhenUnseated();
}

void CMJGameTableView2::LayoutScene() {
  if (tableScene_) tableScene_->LayoutScene();
}

int CMJGameTableView2::ApplySkin(CSeatPlates* plates, SkinLibrary* skin) {
  // Until the engine's screen is set up (and without a scene) the pane shows this colour.
  CGameApp* app = GetApp();
  if (CSkinManager* skins = app ? app->GetSkinManager() : nullptr) {
    SetBackgroundColor(skins->ReadColor("CommColors", "TableColor", kDefaultTableColor));
    // The pane is erased and repainted in the new colour.
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
  }
  if (tableScene_) tableScene_->ReloadSkinBitmaps();
  if (auto* host = plates ? dynamic_cast<SeatPlatesWinHost*>(plates->Host()) : nullptr) host->LoadBankerMark(skin);
  return 1;
}

int CMJGameTableView2::ExchangeControls(CHoverButton (&panels)[kPanelButtons]) {
  // The cast gives null when the scene is not a mahjong scene base.
  return BindPanelButtons(Handle(), dynamic_cast<CMJSceneBase*>(GetScene()), panels);
}
