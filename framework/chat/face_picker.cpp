/*
 * Fills a pop-up grid with one hover button per face bitmap in the face folder and reports the
 * chosen face to the notify window. OnCreate makes the image list before LoadFaces fills it
 * through AddFace. A button's id is its face number, which OnCommand passes on.
 */
#include "framework/chat/face_picker.h"

#include "framework/chat/chat_messages.h"

namespace {

constexpr int kImageSize = 20;
constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace

CFacePicker::~CFacePicker() {
  for (CHoverButton& button : buttons_) button.Destroy();
  if (images_) ImageList_Destroy(images_);
  Destroy();
}

bool CFacePicker::CreatePicker(HWND owner) {
  // A pop-up, not a child: the grid stands over the neighbouring panes.
  // White behind the cells, where the last row leaves room.
  static const char* const kClass =
      RegisterClass("FacePicker", 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), nullptr);
  return Create(0, kClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner, nullptr);
}

bool CFacePicker::OnCreate(CREATESTRUCTA*) {
  images_ = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 50, 1);
  count_ = LoadFaces();
  return false;
}

int CFacePicker::LoadFaces() {
  const std::string pattern = faceDir_ + "*.bmp";
  WIN32_FIND_DATAA found = {};
  // The pattern must fit MAX_PATH; a folder path that is too long yields no faces.
  HANDLE find = pattern.size() < MAX_PATH ? FindFirstFileA(pattern.c_str(), &found) : INVALID_HANDLE_VALUE;
  if (find == INVALID_HANDLE_VALUE) return 0;
  int slot = 0;
  do {
    // A continue inside do-while goes to the loop condition, so skipped files still advance the
    // search and the slot limit is still checked.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) continue;
    const int number = FaceNumberFromFileName(found.cFileName);
    const std::string path = faceDir_ + found.cFileName;
    // Names that do not start with a positive number, and paths too long for MAX_PATH, are skipped
    // without using a slot.
    if (number <= 0 || path.size() >= MAX_PATH) continue;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) continue;
    AddFace(number, slot++, bitmap);
  } while (slot < kMaxFaces && FindNextFileA(find, &found));  // the grid has 256 cells
  FindClose(find);
  return slot;
}

void CFacePicker::AddFace(int number, int slot, HBITMAP bitmap) {
  char tip[254] = {};
  const std::string ini = faceDir_ + "face.ini";
  // The tip comes from face.ini's [Remark] section, keyed by the face number; a missing entry
  // gives an empty tip.
  GetPrivateProfileStringA("Remark", std::to_string(number).c_str(), "", tip, sizeof tip, ini.c_str());
  const int image = ImageList_AddMasked(images_, bitmap, kWhite);
  // The masked copy lives in the image list, so the loaded bitmap can be deleted at once.
  DeleteObject(bitmap);
  const CellRect cell = FaceCellRect(slot);
  CHoverButton& button = buttons_[static_cast<size_t>(slot)];
  const RECT rect = {cell.left, cell.top, cell.right, cell.bottom};
  if (!button.Create("", WS_CHILD | WS_VISIBLE, rect, hwnd_, number)) return;
  button.AssignIcons(image >= 0 ? ImageList_GetIcon(images_, image, ILD_NORMAL) : nullptr, nullptr);
  button.SetTip(tip, 1);
  button.SetColor(CHoverButton::kBackActive, kWhite, 0);
  button.SetColor(CHoverButton::kBackNormal, kWhite, 0);
  button.ShiftColor(CHoverButton::kBackActive, -255, 0);
}

bool CFacePicker::OnCommand(int id, int code, HWND control) {
  // Only clicks on ids from 1 to kMaxFaces are handled here.
  if (id < 1 || id > kMaxFaces || code != BN_CLICKED) return false;
  ShowWindow(hwnd_, SW_HIDE);
  if (notify_) SendMessageA(notify_, WM_FACE_CHOSEN, static_cast<WPARAM>(id), 0);
  return true;
}

LRESULT CFacePicker::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_KILLFOCUS || msg == WM_ACTIVATE) {
    const LRESULT r = ui::Window::WindowProc(msg, w, l);
    // Gaining activation keeps the pop-up open; losing it or losing focus hides it unless the
    // cursor is inside, so a click on a face still lands.
    if (msg == WM_ACTIVATE && LOWORD(w) != WA_INACTIVE) return r;
    POINT cursor;
    RECT window;
    GetCursorPos(&cursor);
    GetWindowRect(hwnd_, &window);
    if (!PtInRect(&window, cursor)) ShowWindow(hwnd_, SW_HIDE);
    return r;
  }
  return ui::Window::WindowProc(msg, w, l);
}
