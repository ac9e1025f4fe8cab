/*
 * Runs the player card. On open, it asks the skin library to leave background erasing to the card,
 * makes an image list for the portrait and attaches the two link labels. Fill copies a record,
 * reloads image 0 and sets every text field. Refresh posts the stored user id to the lobby window,
 * and Close hides the card. The background is painted white with the portrait at (10,4), and
 * static controls are drawn transparently over it.
 */
#include "velka/player_details_dlg.h"

#include <cstring>

#include "framework/game_app.h"
#include "framework/messages.h"
#include "framework/skin_manager.h"
#include "framework/sys_utils.h"
#include "framework/sys_utils_win.h"
#include "resources/resource.h"
#include "velka/player_details_fields.h"
#include "velka/velka_dialog_ids.h"

namespace {
constexpr int kPortraitSide = 32;
// Pixels of this colour become transparent when the portrait bitmap is added to the list.
constexpr COLORREF kPortraitMask = 0x808000;
constexpr int kClickSound = 29010;
}  // namespace

// The record starts zeroed, so a Refresh before any Fill posts a user id of 0.
CPlayerDetailsDlg::CPlayerDetailsDlg() : ui::Dialog(IDD_PLAYER_DETAILS) { std::memset(&record_, 0, sizeof record_); }

CPlayerDetailsDlg::~CPlayerDetailsDlg() {
  if (portraits_) ImageList_Destroy(portraits_);
}

bool CPlayerDetailsDlg::OnInitDialog() {
  // The card paints its own background; a skin would otherwise paint over it.
  CGameApp* app = GetApp();
  CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  if (SkinLibrary* skin = skins ? skins->Library() : nullptr) skin->SetDialogEraseBackground(hwnd_, 1);
  // 32x32 images with a mask; the list starts with room for one image and grows by one.
  portraits_ = ImageList_Create(kPortraitSide, kPortraitSide, ILC_COLORDDB | ILC_MASK, 1, 1);
  refresh_.Attach(hwnd_, IDC_DETAILS_REFRESH);
  close_.Attach(hwnd_, IDC_DETAILS_CLOSE);
  return true;
}

void CPlayerDetailsDlg::SetPortrait(int portrait) {
  if (!portraits_) return;
  // Removing the old image first keeps the new portrait at index 0, which is the index
  // OnEraseBackground draws.
  if (ImageList_GetImageCount(portraits_) > 0) ImageList_Remove(portraits_, 0);
  CGameApp* app = GetApp();
  const std::string path = FormatText("%s%d_0.bmp", app ? app->GetPortraitDir().c_str() : "", portrait);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  HBITMAP bitmap = nullptr;
  // A missing path or a directory skips loading, so the default icon is used instead.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap) {
    ImageList_AddMasked(portraits_, bitmap, kPortraitMask);
    // The image list keeps its own copy, so the loaded bitmap is deleted here.
    DeleteObject(bitmap);
  } else {
    ImageList_ReplaceIcon(portraits_, -1, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_DEFAULT_PORTRAIT)));
  }
}

void CPlayerDetailsDlg::Fill(const UserRecord& record) {
  std::memcpy(&record_, &record, sizeof record_);
  SetPortrait(record_.portrait);
  for (const DetailsField& field : PlayerDetailsFields(record_)) SetItemText(field.control, field.text.c_str());
}

bool CPlayerDetailsDlg::OnCommand(int id, int code, HWND control) {
  // Only the two link labels are handled here; every other command goes to the base dialog.
  if (id != IDC_DETAILS_CLOSE && id != IDC_DETAILS_REFRESH) return ui::Dialog::OnCommand(id, code, control);
  ReleaseCapture();
  PlaySoundResource(kClickSound);
  if (id == IDC_DETAILS_CLOSE) {
    ShowWindow(hwnd_, SW_HIDE);
    return true;
  }
  CGameApp* app = GetApp();
  HWND lobby = app ? app->GetLobbyWnd() : nullptr;
  HWND main = app && app->MainWindow() ? app->MainWindow()->Handle() : nullptr;
  // wParam carries the main window's handle, and lParam carries the user id of the record shown.
  if (lobby) PostMessageA(lobby, WM_LOBBY_QUERY_PLAYER, reinterpret_cast<WPARAM>(main), record_.userId);
  return true;
}

bool CPlayerDetailsDlg::OnEraseBackground(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The brush is created and deleted on each erase.
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &client, white);
  DeleteObject(white);
  if (portraits_ && ImageList_GetImageCount(portraits_) > 0)
    ImageList_DrawEx(portraits_, 0, dc, 10, 4, kPortraitSide, kPortraitSide, CLR_NONE, CLR_NONE, ILD_NORMAL);
  return true;
}

HBRUSH CPlayerDetailsDlg::OnCtlColor(HDC dc, HWND control, UINT msg) {
  // Only static controls get a transparent background over the white fill; other control kinds
  // return null.
  if (msg != WM_CTLCOLORSTATIC) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}
