#include "mahjong/shell/mj_game_frame.h"

#include "engine/facade.h"
#include "framework/heap_text.h"
#include "framework/panes/seat_plates_win.h"
#include "framework/messages.h"
#include "framework/skin_library.h"
#include "framework/skin_manager.h"
#include "mahjong/shell/mj_game_app.h"
#include "mahjong/scene/scene_base.h"
#include "net/win/message_pointers.h"
#include "resources/mj_frame_ids.h"

namespace {

CMJGameApp* MahjongApp() { return dynamic_cast<CMJGameApp*>(GetApp()); }

// The inner splitter's id is the outer splitter's id for its right pane.
constexpr int kRightPaneId = ui::kFirstPaneId + 1;
constexpr int kDialogBarId = IDD_MJ_DIALOG_BAR;

}  // namespace

CMJGameFrameWnd::CMJGameFrameWnd() : dialogBar_(IDD_MJ_DIALOG_BAR) {}

CMJGameFrameWnd::~CMJGameFrameWnd() {
  // The panes go with their splitters while every pane object still exists.
  inner_.Destroy();
  outer_.Destroy();
  dialogBar_.Destroy();
  Destroy();
}

CMJGameOptions* CMJGameFrameWnd::GetOptions() {
  CMJGameApp* app = MahjongApp();
  return app ? app->GetOptions() : nullptr;
}

bool CMJGameFrameWnd::OnCreate(CREATESTRUCTA* create) {
  CGameFrameWnd::OnCreate(create);
  if (!dialogBar_.CreateChild(Handle(), kDialogBarId)) return false;
  ShowWindow(dialogBar_.Handle(), SW_SHOW);
  // The application's start-up makes it not topmost again once it is shown.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return false;
}

// The dialog bar across the top at its template's height, the splitters below it.
void CMJGameFrameWnd::OnSize(UINT type, int width, int height) {
  if (type == SIZE_MINIMIZED) return;
  int barHeight = 0;
  if (HWND bar = dialogBar_.Handle()) {
    RECT r{};
    GetWindowRect(bar, &r);
    barHeight = r.bottom - r.top;
    MoveWindow(bar, 0, 0, width, barHeight, TRUE);
  }
  if (view_) MoveWindow(view_, 0, barHeight, width, height - barHeight > 0 ? height - barHeight : 0, TRUE);
}

bool CMJGameFrameWnd::OnCreateClient(const ui::CreateContext&) {
  if (!outer_.CreateSplitter(Handle(), ui::kFirstPaneId)) return false;
  if (!CreateTablePane()) return false;
  outer_.SetColumnInfo(0, TableColumnWidth(), 0);
  if (!CreateRightColumn()) return false;
  SetView(outer_.Handle());
  outer_.RecalcLayout();
  inner_.RecalcLayout();
  if (table_) table_->OnInitialUpdate();
  if (gdiTable_) gdiTable_->OnInitialUpdate();
  ApplySkin();
  return true;
}

bool CMJGameFrameWnd::CreateTablePane() {
  CMJGameApp* app = MahjongApp();
  // The GDI view paints a scene of the base that reports view mode 1; without one the engine view.
  auto* gdiScene = app ? dynamic_cast<CMJSceneBase*>(app->GetScene()) : nullptr;
  if (app && app->GetViewMode() == 1 && gdiScene && gdiScene->GetViewMode() == 1) {
    gdiTable_ = std::make_unique<CMJGameTableView>();
    gdiTable_->AttachScene(gdiScene);
    // The plates are drawn on this view, and the table laid out over its size.
    CSeatPlates* plates = app->GetSeatModel();
    if (auto* host = plates ? dynamic_cast<SeatPlatesWinHost*>(plates->Host()) : nullptr)
      host->SetTableView(gdiTable_.get());
    if (!gdiTable_->CreateView(outer_.Handle(), ui::kFirstPaneId)) return false;
    outer_.SetPane(0, 0, gdiTable_->Handle());
    return true;
  }
  table_ = std::make_unique<CMJGameTableView2>();
  if (!table_->CreateView(outer_.Handle(), ui::kFirstPaneId)) return false;
  outer_.SetPane(0, 0, table_->Handle());
  if (auto* scene = app ? dynamic_cast<engine::CZovuVozi*>(app->GetScene()) : nullptr) table_->AttachScene(scene);
  return true;
}

bool CMJGameFrameWnd::CreateRightColumn() {
  if (!inner_.CreateSplitter(outer_.Handle(), kRightPaneId)) return false;
  outer_.SetPane(0, 1, inner_.Handle());
  CMJGameOptions* options = GetOptions();
  const HWND parent = inner_.Handle();
  if (!operate_.CreateChild(parent, ui::kFirstPaneId + kOperateRow)) return false;
  if (!CreateAdvertPane(parent, ui::kFirstPaneId + kAdvertRow)) return false;
  if (!player_.CreateChild(parent, ui::kFirstPaneId + kPlayerRow)) return false;
  HWND chat = nullptr;
  if (CreateChatPane(parent, ui::kFirstPaneId + kChatRow)) {
    chat = chat_.Handle();
  } else {
    if (CGameApp* app = ::GetApp()) app->SetChatFallback(1);
    if (!fallbackChat_.CreateChild(parent, ui::kFirstPaneId + kChatRow)) return false;
    chat = fallbackChat_.Handle();
  }
  const HWND panes[] = {operate_.Handle(), GetAdvertView()->Handle(), player_.Handle(), chat};
  for (int row = 0; row < 4; ++row) {
    inner_.SetPane(row, 0, panes[row]);
    ShowWindow(panes[row], SW_SHOW);
  }
  inner_.SetRowInfo(kOperateRow, options ? options->GetOperatePaneHeight() : 0, 0);
  inner_.SetRowInfo(kAdvertRow, AdvertRowHeight(), 0);
  inner_.SetRowInfo(kPlayerRow, options ? options->GetPlayerPaneHeight() : 0, 0);
  return true;  // each pane had its first update when it was made
}

bool CMJGameFrameWnd::CreateChatPane(HWND parent, int id) { return chat_.CreatePane(parent, id); }

int CMJGameFrameWnd::TableColumnWidth() {
  CMJGameOptions* options = GetOptions();
  return options ? options->GetTablePaneWidth() : 0;
}

int CMJGameFrameWnd::AdvertRowHeight() {
  CMJGameOptions* options = GetOptions();
  return options ? options->GetAdvertPaneHeight() : 0;
}

HWND CMJGameFrameWnd::ChatPane() { return chat_.Handle(); }

void CMJGameFrameWnd::ApplySkin() {
  CGameApp* app = ::GetApp();
  CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  SkinLibrary* skin = skins ? skins->Library() : nullptr;
  // Without the skin's bitmaps the bars are drawn in their color.
  HBITMAP vertical = skin ? static_cast<HBITMAP>(skin->GetBitmapRes("SplitterVerBK")) : nullptr;
  HBITMAP horizontal = skin ? static_cast<HBITMAP>(skin->GetBitmapRes("SplitterHorBK")) : nullptr;
  for (CSkinSplitter* splitter : {&outer_, &inner_}) {
    splitter->SetDrawStyle(vertical || horizontal ? CSkinSplitter::kTiled : CSkinSplitter::kSolid);
    splitter->SetBarBitmaps(vertical, horizontal);
    if (splitter->Handle()) InvalidateRect(splitter->Handle(), nullptr, TRUE);
  }
  operate_.ApplySkin();
  CMJGameApp* mahjong = MahjongApp();
  CSeatPlates* plates = mahjong ? mahjong->GetSeatModel() : nullptr;
  if (table_) table_->ApplySkin(plates, skin);
  if (gdiTable_) gdiTable_->ApplySkin(plates, skin);
}

LRESULT CMJGameFrameWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_TABLE_ENTERED) {
    OnTableEntered();
    return 0;
  }
  if (msg == WM_SHOW_PLAYER_DETAILS) {  // the record lives only during the frame's own send
    const auto* record = reinterpret_cast<const UserRecord*>(w);
    CMJGameApp* app = MahjongApp();
    if (app && IsOwnMessagePointer(record)) app->ShowPlayerDetails(*record);
    return 0;
  }
  return CGameFrameWnd::WindowProc(msg, w, l);
}

void CMJGameFrameWnd::OnTableEntered() {
  for (HWND pane : {GetChatView(), GetPlayerView(), table_ ? table_->Handle() : nullptr})
    if (pane) SendMessageA(pane, WM_TABLE_ENTERED, 0, 0);
  PostAdvertAddress();
}

void CMJGameFrameWnd::PostAdvertAddress() {
  CGameFormView* advert = GetAdvertView();
  if (!advert || !advert->Handle()) return;
  CGameApp* app = ::GetApp();
  const std::string address = app ? app->GetAdvertUrl() : std::string();
  // The advert pane frees the copy; a post that fails leaves it here to free.
  char* copy = NewHeapText(address.c_str());  // two zero bytes past the text
  if (!PostWithPointer(advert->Handle(), WM_TABLE_ENTERED, copy)) FreeHeapText(copy);
}
