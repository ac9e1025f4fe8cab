// Wait bar: text, auto-hide timer, skin background and strip colors.
#include "framework/wait_bar_dlg.h"

#include <cstring>

#include "framework/heap_text.h"
#include "framework/messages.h"
#include "framework/sys_utils.h"
#include "net/win/message_pointers.h"
#include "resources/resource.h"

// The only timer id OnTimer handles; ShowText sets it and OnTimer and OnDestroy kill it.
static const UINT_PTR kAutoHideTimer = 100;
static const unsigned kCycleMilliseconds = 200;

CWaitBarDlg::CWaitBarDlg(const std::string& programIni) : Dialog(IDD_WAIT_BAR), programIni_(programIni) {}

bool CWaitBarDlg::OnInitDialog() {
  // Subclassing hands the strip control's painting to bar_.
  bar_.Subclass(Item(IDC_WAIT_BAR_STRIP));
  bar_.Start(kCycleMilliseconds);
  char path[260] = {0};
  // A missing key leaves the path empty.
  GetPrivateProfileStringA("SKIN", "Path", "", path, sizeof path, programIni_.c_str());
  // The path goes through the same heap-pointer message as any later skin change, so WindowProc
  // takes it and OnSkinChange frees it.
  SendWithPointer(hwnd_, WM_SKIN_CHANGE, NewHeapText(path, kSkinPathCopySize));
  return true;
}

LRESULT CWaitBarDlg::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_SKIN_CHANGE) {
    char* heapPath = reinterpret_cast<char*>(w);
    // A null pointer resets the skin to none; a pointer not claimed by TakeOwnMessagePointer is
    // neither used nor freed.
    if (!heapPath || TakeOwnMessagePointer(heapPath)) OnSkinChange(heapPath);  // else not ours
    return 0;
  }
  return Dialog::WindowProc(msg, w, l);
}

void CWaitBarDlg::OnSkinChange(char* heapPath) {
  // The text is copied before it is freed; this is the one place that frees it.
  skinPath_ = heapPath ? heapPath : "";
  FreeHeapText(heapPath);
  LoadSkinSettings();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CWaitBarDlg::LoadSkinSettings() {
  const char* ini = skinPath_.c_str();
  char name[258] = {0};
  GetPrivateProfileStringA("BitmapResource", "CommDlgBK", "", name, sizeof name, ini);
  // Clearing first means a missing or failed image leaves no stale background, and
  // OnEraseBackground falls back to the button face.
  background_.Reset();
  if (IsSkinRelativePath(name)) {
    // Names resolve against skin.ini's folder, e.g. "C:\s\a\skin.ini" gives "C:\s\a\"; with no
    // separator npos+1 is 0 and the name is used as given.
    std::string folder = skinPath_.substr(0, skinPath_.find_last_of("\\/") + 1);
    background_.Reset(
        static_cast<HBITMAP>(LoadImageA(nullptr, (folder + name).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
  }
  char fg[64] = {0}, bg[64] = {0};
  GetPrivateProfileStringA("CommColors", "WaitBarfg", "", fg, sizeof fg, ini);
  GetPrivateProfileStringA("CommColors", "WaitBarbg", "", bg, sizeof bg, ini);
  // A missing or unparsable key falls back to the default colours given here.
  bar_.SetColors(ParseRgbText(fg, Rgb(46, 70, 26)), ParseRgbText(bg, Rgb(115, 148, 66)));
}

void CWaitBarDlg::ShowText(const char* text, int seconds) {
  // The whole client is invalidated so the transparent text is repainted over the background
  // rather than over the old text.
  InvalidateRect(hwnd_, nullptr, TRUE);
  SetItemText(IDC_WAIT_BAR_TEXT, text);
  SetForegroundWindow(hwnd_);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  // SetTimer with the same id replaces a running auto-hide timer; 0 seconds or less leaves any
  // earlier one running.
  if (seconds > 0) autoHideTimer_ = SetTimer(hwnd_, kAutoHideTimer, UINT(seconds) * 1000, nullptr);
}

bool CWaitBarDlg::OnTimer(UINT_PTR id) {
  if (id != kAutoHideTimer) return false;
  ShowWindow(hwnd_, SW_HIDE);
  // The hide is one-shot: the timer is killed after the first tick.
  KillTimer(hwnd_, kAutoHideTimer);
  autoHideTimer_ = 0;
  return true;
}

void CWaitBarDlg::OnShowWindow(bool show) {
  // The strip animates only while the box is visible.
  if (show)
    bar_.Start(kCycleMilliseconds);
  else
    bar_.Stop();
}

bool CWaitBarDlg::OnEraseBackground(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  BITMAP info = {};
  // GetObjectA returns 0 on failure, and the button-face fill is used instead.
  if (background_ && GetObjectA(background_, sizeof info, &info)) {
    ui::MemoryDC source(dc);
    ui::SelectObjectScope select(source, background_);
    SetStretchBltMode(dc, COLORONCOLOR);
    // The image is stretched to the whole client area; COLORONCOLOR drops the rows and columns
    // lost in shrinking instead of blending them.
    StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  } else {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  }
  return true;
}

HBRUSH CWaitBarDlg::OnCtlColor(HDC dc, HWND control, UINT msg) {
  if (msg != WM_CTLCOLORSTATIC) return nullptr;
  SetBkMode(dc, TRANSPARENT);  // the text sits on the background image
  // A transparent mode with the null brush lets the erased background image show under every
  // static control.
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CWaitBarDlg::OnDestroy() {
  if (autoHideTimer_) KillTimer(hwnd_, kAutoHideTimer);
  autoHideTimer_ = 0;
  // The strip is stopped so its animation does not outlive the window.
  bar_.Stop();
}
