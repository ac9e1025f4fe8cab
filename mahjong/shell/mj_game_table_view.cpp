/*
 * Paints the GDI mahjong table into a back buffer and routes the table's buttons, mouse and timers
 * to the attached scene. CreateView moves the template's buttons onto the view, OnInitialUpdate
 * binds panels and fonts and resets the table, and the scene calls back through the port methods
 * to enable, move or show buttons and to repaint. Painting rebuilds the buffer whenever dirty_ is
 * set by a resize or a skin change, then draws background, plates and scene in that order. The ask
 * button's request is throttled by its own timer; every other timer goes to the scene.
 */
#include "mahjong/shell/mj_game_table_view.h"

#include "framework/game_app.h"  // winsock2.h before windows.h
#include "framework/messages.h"
#include "framework/panes/seat_plates_win.h"
#include "framework/skin_manager.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_take_steps.h"
#include "platform/dialog.h"
#include "resources/mj_frame_ids.h"

namespace {

constexpr ColorRef kDefaultTableColor = 0x4000;
constexpr int kAskSound = 29010, kAskSoundFlags = 5;
constexpr int kAskChatColor = 2906200;
constexpr int kAskWidth = 70;
constexpr int kStartWidth = 80, kStartHeight = 30, kStartAboveBottom = 160;

SkinLibrary* CurrentSkin() {
  CGameApp* app = GetApp();
  CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  return skins ? skins->Library() : nullptr;
}

}  // namespace

CMJGameTableView::CMJGameTableView() = default;

// The scene is detached first, so it no longer calls into this view while the view is torn down;
// the back buffer's GDI objects are freed last.
CMJGameTableView::~CMJGameTableView() {
  if (scene_) scene_->AttachGdiView(nullptr);
  Destroy();  // while the buttons and this class's handlers still exist
  DropBackBuffer();
}

// Detaching the previous scene leaves at most one scene pointing at this view; a null scene just
// detaches.
void CMJGameTableView::AttachScene(CMJSceneBase* scene) {
  if (scene_) scene_->AttachGdiView(nullptr);
  scene_ = scene;
  if (scene_) scene_->AttachGdiView(this);
}

bool CMJGameTableView::CreateView(HWND parent, int id) {
  return CGameTableView::CreateView(parent, id) && MoveTemplateButtons();
}

// The template is made as a hidden child dialog only to have its buttons laid out in
// dialog units; they move onto the view (keeping their ids, so their commands come here)
// and the empty dialog goes.
bool CMJGameTableView::MoveTemplateButtons() {
  ui::Dialog form(IDD_MJ_TABLE_VIEW);
  if (!form.CreateModeless(Handle())) return false;
  // The children are collected before any moves, because SetParent takes a button out of the
  // dialog's child list and would break the GW_HWNDNEXT walk.
  std::vector<HWND> buttons;
  for (HWND child = GetWindow(form.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    buttons.push_back(child);
  for (HWND button : buttons) {
    RECT r{};
    GetWindowRect(button, &r);
    // The two points of the RECT go from screen coordinates into the view's client coordinates, so
    // each button keeps its place on screen.
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    SetParent(button, Handle());
    MoveWindow(button, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
  // The buttons have new parents by now, so destroying the dialog leaves them alive.
  form.Destroy();
  // Any claim button missing from the template fails creation.
  for (int i = 0; i < 5; ++i)
    if (!actions_[i].Attach(GetDlgItem(Handle(), kActionButtonIds[i]))) return false;
  return StartButton() && AskButton();
}

// Claim buttons are searched first; a panel id only matches once that panel is bound, so an
// unbound panel gives null.
CHoverButton* CMJGameTableView::ActionButton(int id) {
  for (int i = 0; i < 5; ++i)
    if (kActionButtonIds[i] == id) return &actions_[i];
  for (int k = 0; k < kPanelButtons; ++k)
    if (kPanelButtonIds[k] == id && panels_[k].Handle()) return &panels_[k];
  return nullptr;
}

void CMJGameTableView::OnInitialUpdate() {
  // Panels are bound and fonts made before the font loop below, which skips unbound panels and
  // reads the font handle.
  ExchangeControls();
  CreateFonts();
  SkinLibrary* skin = CurrentSkin();
  const WPARAM font = reinterpret_cast<WPARAM>(gdi_.ControlFont());
  for (HWND button : {StartButton(), AskButton()}) SendMessageA(button, WM_SETFONT, font, TRUE);
  for (CHoverButton* buttons : {actions_, panels_})
    for (int i = 0; i < 5; ++i) {
      if (!buttons[i].Handle()) continue;  // a panel control the scene does not admit
      buttons[i].Send(WM_SETFONT, font, TRUE);
      if (skin) skin->PrepareChildWindow(buttons[i].Handle(), 0);
    }
  if (!scene_) return;
  scene_->CreateVariantObjects();
  scene_->ResetTable();
}

MJSceneHost* CMJGameTableView::Host() const { return scene_ ? &scene_->Host() : nullptr; }

CMJGameOptions* CMJGameTableView::Options() const { return scene_ ? scene_->Host().GetOptions() : nullptr; }

CSeatPlates* CMJGameTableView::GetSeatModel() const { return scene_ ? scene_->Host().GetSeatPlates() : nullptr; }

// Stopping first keeps a single clock timer; without a window the result is 0, and a failed
// SetTimer also leaves 0 stored.
UINT_PTR CMJGameTableView::StartClock() {
  StopClock();
  if (!Handle()) return 0;
  SetClockTimer(SetTimer(Handle(), kClockTimerId, kClockMs, nullptr));
  return GetClockTimer();
}

void CMJGameTableView::RestartClock() {
  const UINT_PTR id = GetClockTimer();
  if (!id || !Handle()) return;
  // Killing the timer and setting it again under the same id starts the period over from now.
  KillTimer(Handle(), id);
  SetClockTimer(SetTimer(Handle(), id, kClockMs, nullptr));
}

void CMJGameTableView::LayoutControls(int width, int height) {
  CMJGameOptions* options = Options();
  // Without options the plate height is 24.
  const int plate = options ? options->GetPlateHeight() : 24;
  MoveWindow(AskButton(), 0, height - plate, kAskWidth, plate, TRUE);
  // The start button is centred 160 pixels above the bottom edge: at 800 by 600 it lands at x 360,
  // y 440, sized 80 by 30.
  MoveWindow(StartButton(), width / 2 - kStartWidth / 2, height - kStartAboveBottom, kStartWidth, kStartHeight, TRUE);
}

HWND CMJGameTableView::ClaimButtonWindow(int button) const {
  // By claim button number: pung, kong, chow, win, pass, then the panel buttons.
  static constexpr int kIds[6] = {0, 1813, 1812, 1814, 1811, 1810};
  // Panel numbers are checked first and may give null for an unbound panel; e.g. button 2 misses
  // the panel range and gives window 1812.
  const int panel = button - CMJSceneBase::kFirstPanelButton;
  if (panel >= 0 && panel < kPanelButtons) return panels_[panel].Handle();
  // Only numbers 1-5 index kIds, so its slot 0 is never read.
  return button >= 1 && button <= 5 ? GetDlgItem(Handle(), kIds[button]) : nullptr;
}

void CMJGameTableView::EnableClaimButton(int button, int on) {
  // The window's control id leads back to ActionButton, so only a claim or bound panel button is
  // coloured.
  if (HWND window = ClaimButtonWindow(button)) EnableActionButton(GetDlgCtrlID(window), on);
}

void CMJGameTableView::PlaceClaimButton(int button, const SceneRect& r) {
  if (HWND window = ClaimButtonWindow(button))
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CMJGameTableView::ShowClaimButton(int button, int shown) {
  if (HWND window = ClaimButtonWindow(button)) ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

std::string CMJGameTableView::KongCaption() {
  // The caption comes back cut to 16 characters, or empty when there is no kong button.
  char text[17] = {};
  if (HWND window = ClaimButtonWindow(CMJSceneBase::kButtonKong)) GetWindowTextA(window, text, sizeof text);
  return text;
}

void CMJGameTableView::SetKongCaption(const char* text) {
  if (HWND window = ClaimButtonWindow(CMJSceneBase::kButtonKong)) SetWindowTextA(window, text);
}

void CMJGameTableView::EnableActionButton(int id, int enable) {
  if (CHoverButton* button = ActionButton(id)) ColorActionButton(*button, enable);
}

void CMJGameTableView::NotifySceneClosing() {
  if (scene_) scene_->OnTableViewClosing();
}

int CMJGameTableView::ApplySkin(CSeatPlates* plates, SkinLibrary* skin) {
  CGameApp* app = GetApp();
  if (CSkinManager* skins = app ? app->GetSkinManager() : nullptr)
    SetBackgroundColor(skins->ReadColor("CommColors", "TableColor", kDefaultTableColor));
  // Cloth and tile bitmaps change only when a skin is given; the background is stretched either
  // way.
  if (skin) {
    SetSourceBitmap(static_cast<HBITMAP>(skin->GetBitmapRes("TableCloth")));
    bitmaps_.Load(*skin);
  }
  StretchBackground();
  if (auto* host = plates ? dynamic_cast<SeatPlatesWinHost*>(plates->Host()) : nullptr) host->LoadBankerMark(skin);
  // The set dirty flag makes the next draw rebuild the back buffer; the invalidate does not erase,
  // as the buffer covers the whole client area.
  dirty_ = 1;
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
  // The result is always 1.
  return 1;
}

void CMJGameTableView::ResetForNextHand() {
  MJSceneHost* host = Host();
  // A non-null host implies a scene, so scene_ below is valid.
  if (!host || !host->HasMainWindow() || host->IsGameInProgress()) return;
  if (CMJGameOptions* options = Options()) options->SetStatusWord(0);
  dirty_ = 1;
  // The finished hand (its revealed hands, the win badge) stays on the table until the next
  // hand's start lays the table out anew: a reset here would wipe the result as it arrives.
  if (CSeatPlates* plates = GetSeatModel()) {
    plates->SetAllBanker(0);
    plates->SetAllHighlighted(0);
  }
  Redraw();
  // Watchers get neither the start button nor the toolbar change.
  if (host->IsLookOn()) return;
  ShowWindow(StartButton(), SW_SHOW);
  scene_->ShowToolbarsGdi(0);
}

void CMJGameTableView::OnTableEntered() {
  MJSceneHost* host = Host();
  CSeatPlates* plates = GetSeatModel();
  if (plates) {
    // The plates' directions turn around the own chair (a watcher's: the watched one).
    if (host) plates->SetOwnChair(host->GetChair());
    plates->FillSeats();
  }
  const int watching = host ? host->IsLookOn() : 0, resumed = host ? host->IsGameResumed() : 0;
  CMJGameOptions* options = Options();
  // Options come only from a scene, so scene_ is valid when they are present; the table is rebuilt
  // only for a watcher or resumed player while a game runs.
  if ((watching || resumed) && options && options->IsGameRunning()) {
    scene_->RestoreTable();
    if (plates) plates->Refresh();
  }
  // A seated player entering fresh gets the start button; only watchers get the ask button.
  if (!watching && !resumed) ShowWindow(StartButton(), SW_SHOW);
  if (watching) ShowWindow(AskButton(), SW_SHOW);
  Redraw();
}

void CMJGameTableView::OnAskWatchCards() {
  MJSceneHost* host = Host();
  CMJGameOptions* options = Options();
  if (!host || !host->IsLookOn() || !options || !options->IsGameRunning()) return;
  // Nothing is asked when the own view's hand is already visible.
  if (IsHandVisible(scene_->Tables().m_aHand[CMJSceneBase::kOwnView])) return;
  host->PlaySoundRes(kAskSound, kAskSoundFlags);
  // The button stays disabled for kWatchAskMs (15 seconds) until WindowProc's timer case enables
  // it again.
  SetTimer(Handle(), kWatchAskTimer, kWatchAskMs, nullptr);
  EnableWindow(AskButton(), FALSE);
  host->AskWatchCards();
  char line[160];
  // The chat line names the own chair's display name and is cut to 159 characters.
  snprintf(line, sizeof line, " <c=%d>请求%s给我看牌\r\n", kAskChatColor,
           host->GetSeatDisplayName(host->GetChair()).c_str());
  host->AppendChat(line);
}

void CMJGameTableView::DropBackBuffer() {
  if (memory_) {
    // The original bitmap goes back into the DC first, so the buffer bitmap is no longer selected
    // when it is deleted.
    SelectObject(memory_, initialBitmap_);
    DeleteDC(memory_);
  }
  if (buffer_) DeleteObject(buffer_);
  memory_ = nullptr, buffer_ = nullptr, initialBitmap_ = nullptr;
}

bool CMJGameTableView::RepaintBackBuffer() {
  if (!memory_) return false;
  const RECT all{0, 0, GetClientWidth(), GetClientHeight()};
  PaintBackground(memory_, all);
  // Order matters: plates over the background, then the scene's table on top of both.
  if (CSeatPlates* plates = GetSeatModel()) plates->DrawAllPlates(memory_);
  if (scene_) {
    MJSceneHost& host = scene_->Host();
    // The surface's log lines go to the host's log.
    GdiDcSurface surface(memory_, &bitmaps_, [&host](const std::string& line) { host.Log(line); });
    scene_->PaintTable(surface);
  }
  painted_ = 1;
  return true;
}

// Nothing is drawn at a zero client size: there is no buffer to draw into.
void CMJGameTableView::OnDraw(HDC dc) {
  RECT client{};
  GetClientRect(Handle(), &client);
  if (client.right <= 0 || client.bottom <= 0 || GetClientWidth() <= 0 || GetClientHeight() <= 0) return;
  // A dirty flag, set by a resize or a skin change, makes a buffer at the current client size; if
  // either object cannot be made, the partial pair is freed and nothing is drawn.
  if (dirty_ || !memory_) {
    DropBackBuffer();
    memory_ = CreateCompatibleDC(dc);
    buffer_ = CreateCompatibleBitmap(dc, GetClientWidth(), GetClientHeight());
    if (!memory_ || !buffer_) return DropBackBuffer();
    initialBitmap_ = SelectObject(memory_, buffer_);
    dirty_ = 0;
  }
  HGDIOBJ oldFont = gdi_.ControlFont() ? SelectObject(dc, gdi_.ControlFont()) : nullptr;
  RepaintBackBuffer();
  BitBlt(dc, 0, 0, GetClientWidth(), GetClientHeight(), memory_, 0, 0, SRCCOPY);
  if (oldFont) SelectObject(dc, oldFont);
  // The skin is handed the buffer DC of the frame just drawn.
  if (SkinLibrary* skin = CurrentSkin()) skin->SetBackgroundDC(Handle(), memory_);
}

bool CMJGameTableView::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  OnDraw(dc);
  EndPaint(Handle(), &paint);
  return true;
}

void CMJGameTableView::Redraw() {
  if (!Handle()) return;
  // No erase: the buffer covers the client area; UpdateWindow paints at once instead of waiting
  // for the message queue.
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
}

void CMJGameTableView::OnSize(UINT type, int width, int height) {
  // Setting dirty before anything else makes the next draw make a buffer of the new size.
  dirty_ = 1;
  CGameTableView::OnSize(type, width, height);
  // Layout waits until the template buttons exist and is skipped at a zero size, such as when
  // minimised.
  if (!StartButton() || width <= 0 || height <= 0) return;
  LayoutControls(width, height);
  if (scene_) scene_->LayoutSceneGdi();
}

void CMJGameTableView::OnStartButton() {
  const HWND start = StartButton();
  // A hidden start button or a scene that declines the start leaves the button as it is.
  if (!IsWindowVisible(start) || !scene_->OnStartButtonGdi()) return;
  ShowStartButton(0);
  UpdateWindow(Handle());
}

void CMJGameTableView::ShowStartButton(int shown) {
  const HWND start = StartButton();
  if (!shown)
    if (SkinLibrary* skin = CurrentSkin()) skin->ReleaseWindow(start);
  ShowWindow(start, shown ? SW_SHOW : SW_HIDE);
}

bool CMJGameTableView::OnMouse(UINT msg, WPARAM w, LPARAM l) {
  if (!scene_) return false;
  // Coordinates are read as signed shorts, so a drag held outside the window gives negative
  // values.
  const int x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
  const uint32_t flags = static_cast<uint32_t>(w);
  switch (msg) {
    case WM_LBUTTONDOWN:
      scene_->OnLButtonDownGdi(flags, x, y);
      return true;
    case WM_RBUTTONDOWN:
      // Mode 2: a tile is taken up to be dragged.
      SetCursorMode(scene_->OnRButtonDownGdi(flags, x, y));
      if (GetCursorMode() == 2) SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
      return true;
    case WM_RBUTTONUP:
      // Ignored while watching or choosing a chow or kong.
      if (!scene_->Host().IsLookOn() && scene_->GetSubState() == 0) SetCursorMode(scene_->DropDraggedTileGdi(x, y));
      // Capture is released on every right-button release, even when the drop was ignored.
      if (GetCapture() == Handle()) ReleaseCapture();
      return true;
    default:
      SetCursorMode(scene_->OnMouseMoveGdi(flags, x, y));
      return true;
  }
}

bool CMJGameTableView::OnCommand(int id, int code, HWND control) {
  if (code == BN_CLICKED && scene_) {
    switch (id) {
      case IDC_TABLE_ASK_WATCH:
        OnAskWatchCards();
        return true;
      case 1800:
        OnStartButton();
        return true;
      case 1810:
        scene_->OnPassButtonGdi();
        return true;
      case 1811:
        scene_->OnWinButton();
        return true;
      case 1812:
        scene_->OnKongButtonGdi();
        return true;
      case 1813:
        scene_->OnPungButtonGdi();
        return true;
      case 1814:
        scene_->OnChowButtonGdi();
        return true;
      default:
        break;
    }
    // Of the panel buttons only 1815-1817 reach the scene.
    static constexpr void (CMJSceneBase::*kPanelPressed[3])() = {
        &CMJSceneBase::OnPanelButton1, &CMJSceneBase::OnPanelButton2, &CMJSceneBase::OnPanelButton3};
    // The offset from the first panel id picks the handler: the first id calls OnPanelButton1, the
    // second OnPanelButton2.
    if (id >= kPanelButtonIds[0] && id < kPanelButtonIds[3]) {
      (scene_->*kPanelPressed[id - kPanelButtonIds[0]])();
      return true;
    }
  }
  return CGameTableView::OnCommand(id, code, control);
}

LRESULT CMJGameTableView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_TABLE_ENTERED:
      OnTableEntered();
      return 0;
    case WM_TIMER:
      // The watch-ask timer fires once and re-enables the ask button; every other timer, the clock
      // included, goes to the scene.
      if (w == kWatchAskTimer) {
        KillTimer(Handle(), kWatchAskTimer);
        EnableWindow(AskButton(), TRUE);
      } else if (scene_) {
        scene_->OnTimer(static_cast<uint32_t>(w));
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      if (OnMouse(msg, w, l)) return 0;
      break;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(w);
      // Static controls draw yellow text with a null brush, so the table shows through behind
      // them.
      SetTextColor(dc, RGB(255, 255, 0));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    case WM_DESTROY:
      // The clock is stopped and the scene told before the base class handles the destroy.
      StopClock();
      NotifySceneClosing();
      break;
    default:
      break;
  }
  return CGameTableView::WindowProc(msg, w, l);
}
