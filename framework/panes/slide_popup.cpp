/*
 * Runs slide-in pop-ups as modeless dialogs that delete themselves. Show starts a 20 ms slide
 * timer, and each tick moves and resizes the window and fires the once-per-run hooks. At full
 * height the slide timer gives way to a show timer, whose expiry starts the sinking. Full sinking
 * destroys the window, and PostNcDestroy then deletes the object. A process-wide count of pop-ups
 * on screen decides where the next one appears. The card-view request adds a portrait, the
 * requester's name and agree and refuse links; the first click posts the answer to the owner.
 */
#include "framework/panes/slide_popup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/panes/pane_host.h"
#include "framework/sys_utils_win.h"
#include "resources/panes_lists_ids.h"

namespace {
// Process-wide: pop-ups on screen, and the hooks that run once per run.
int g_onScreen = 0;
SlideOnceFlags g_once;
constexpr COLORREF kRequestColor = 0x808000;
}  // namespace

void PaintPopupGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
  const LONG middle = rect.top + (rect.bottom - rect.top) / 2;
  RECT upper = {rect.left, rect.top, rect.right, middle};
  ui::Brush brush(CreateSolidBrush(top));
  FillRect(dc, &upper, brush);
  const int h = rect.bottom - middle;
  for (int y = 0; y < h; ++y) {  // one line at a time, from the top color down
    auto mix = [&](int a, int b) { return a + (b - a) * y / (h > 1 ? h - 1 : 1); };
    COLORREF c = RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                     mix(GetBValue(top), GetBValue(bottom)));
    ui::Brush line(CreateSolidBrush(c));
    RECT r = {rect.left, middle + y, rect.right, middle + y + 1};
    FillRect(dc, &r, line);
  }
}

CSlidePopup::CSlidePopup(int templateId) : ui::Dialog(templateId) {
  // The work area and left edge are fixed at construction, so each pop-up built while others show
  // steps 10 pixels further left: work right 1280 with one shown gives 1060.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work_, 0);
  leftEdge_ = SlideMotion::LeftEdge(work_.right, g_onScreen);
}

CSlidePopup::~CSlidePopup() { Destroy(); }

int CSlidePopup::OnScreen() { return g_onScreen; }

bool CSlidePopup::Show(HWND front, HWND) {
  // The motion starts from the size set before Show. The count goes up only once creation
  // succeeds, and counted_ lets PostNcDestroy undo exactly that.
  motion_.Start(leftEdge_, work_.bottom, width_, height_);
  if (!CreateModeless(GetDesktopWindow())) return false;
  if (front && IsWindow(front)) SetForegroundWindow(front);
  SetTimer(hwnd_, kSlideTimer, kSlideMs, nullptr);
  ++g_onScreen;
  counted_ = true;
  return true;
}

void CSlidePopup::StartSinking() {
  // The slide timer was stopped at full height, so it is restarted here. This runs when the show
  // time ends or when a request is answered.
  KillTimer(hwnd_, kShowTimer);
  SetTimer(hwnd_, kSlideTimer, kSlideMs, nullptr);
  motion_.StartSinking();
}

bool CSlidePopup::OnTimer(UINT_PTR id) {
  if (id == kShowTimer) {
    StartSinking();
    return false;
  }
  if (id != kSlideTimer) return false;
  // g_once is shared, so each hook fires in only the first pop-up that reaches its point.
  SlideTick tick = motion_.Tick(&g_once);
  if (tick.step == SlideStep::FullyRisen) {
    KillTimer(hwnd_, kSlideTimer);
    SetTimer(hwnd_, kShowTimer, UINT(showMs_), nullptr);
    OnShown();
    return true;
  }
  if (tick.step == SlideStep::FullySunk) {
    KillTimer(hwnd_, kSlideTimer);
    // PostNcDestroy runs from here, lowering the count and deleting this, so nothing may touch
    // members afterwards.
    DestroyWindow(hwnd_);  // the object deletes itself
    return true;
  }
  if (tick.risenHalf) OnRisenHalf();
  if (tick.sunkToTwoThirds) OnSunkToTwoThirds();
  if (tick.sunkToHalf) OnSunkToHalf();
  // The window's height follows the visible part, so it grows upwards from the work-area bottom.
  SetWindowPos(hwnd_, HWND_TOPMOST, motion_.Left(), motion_.Top(), motion_.Width(), motion_.VisibleHeight(),
               SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  return false;
}

void CSlidePopup::Paint(HDC dc) {
  RECT r = {0, 0, motion_.Width(), motion_.VisibleHeight()};
  // With no painter set, nothing is painted.
  if (painter_) painter_(dc, r, top_, bottom_);
}

bool CSlidePopup::OnPaint() {
  ui::PaintDC paint(hwnd_);
  Paint(paint);
  return true;
}

bool CSlidePopup::OnEraseBackground(HDC dc) {
  // Erasing paints the gradient as well, instead of the dialog's default background.
  Paint(dc);
  return true;
}

HBRUSH CSlidePopup::OnCtlColor(HDC dc, HWND, UINT msg) {
  if (msg != WM_CTLCOLORSTATIC) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  // Static controls draw with no background over the gradient.
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CSlidePopup::PostNcDestroy() {
  if (counted_) --g_onScreen;
  delete this;
}

CCardViewRequestPopup::CCardViewRequestPopup(HWND owner) : CSlidePopup(IDD_CARD_VIEW_REQUEST), owner_(owner) {
  defaultPortrait_.Reset(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_DEFAULT_PORTRAIT), IMAGE_BITMAP, 0, 0, 0)));
}

void CCardViewRequestPopup::SetPortrait() {
  PaneHost& app = CurrentPaneHost();
  char file[32];
  // The file name is the requester's portrait number followed by "_0.bmp" in the portrait folder;
  // if the load fails, the default portrait is shown.
  std::snprintf(file, sizeof file, "%d_0.bmp", app.Lobby().GetUserPortrait(requester_));
  const std::string path = app.PortraitDir() + file;
  portrait_.Reset(static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
  HBITMAP shown = portrait_ ? portrait_.Get() : defaultPortrait_.Get();
  SendDlgItemMessageA(hwnd_, IDC_CARD_VIEW_PORTRAIT, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
}

bool CCardViewRequestPopup::OnInitDialog() {
  SetPortrait();
  agree_.Attach(hwnd_, IDC_CARD_VIEW_AGREE);
  refuse_.Attach(hwnd_, IDC_CARD_VIEW_REFUSE);
  name_.Attach(hwnd_, IDC_CARD_VIEW_NAME);
  agree_.SetLinkColors(0, 0, 0xFFFFFF);
  refuse_.SetLinkColors(0, 0, 0xFFFFFF);
  name_.SetLinkColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
  name_.SetHandCursor(nullptr);
  const UserRecord* user = CurrentPaneHost().Lobby().FindUserRecord(requester_);
  // The name field may have no terminator, so its length is capped; an unknown requester shows an
  // empty name.
  SetItemText(IDC_CARD_VIEW_NAME, user ? std::string(user->name, strnlen(user->name, sizeof user->name)).c_str() : "");
  return true;
}

bool CCardViewRequestPopup::OnCommand(int id, int code, HWND control) {
  if (id != IDC_CARD_VIEW_AGREE && id != IDC_CARD_VIEW_REFUSE) return CSlidePopup::OnCommand(id, code, control);
  // A second click does nothing, so only one WM_WATCH_PERMIT is posted, with 1 for agree and 0 for
  // refuse.
  if (answered_) return true;  // one answer per request
  answered_ = true;
  ReleaseCapture();
  PlaySoundResource(IDR_SOUND_WATCH_ANSWER);
  StartSinking();
  PostMessageA(owner_, panes::WM_WATCH_PERMIT, WPARAM(requester_), id == IDC_CARD_VIEW_AGREE ? 1 : 0);
  return true;
}

CCardViewRequestPopup* ShowCardViewRequest(HWND owner, int requesterId, HWND mainWindow) {
  PlaySoundResource(IDR_SOUND_WATCH_REQUEST);
  auto* popup = new CCardViewRequestPopup(owner);
  popup->SetRequester(requesterId);
  popup->SetTopColor(kRequestColor);
  popup->SetBottomColor(kRequestColor);
  popup->SetSize(160, 80);
  popup->SetShowTime(30);
  // When creation fails, no window exists to delete the object, so it is deleted here. On success
  // the returned pointer is valid only until the pop-up has sunk away.
  if (!popup->Show(GetForegroundWindow(), mainWindow)) {
    delete popup;
    return nullptr;
  }
  return popup;
}
