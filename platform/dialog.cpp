// Dialog procedure, modal loop and form views.
#include "platform/dialog.h"

namespace ui {

// GuardedDispatch fills the bool it is given. When that bool comes back set, the thunk returns
// FALSE so that the dialog manager applies its own default handling.
LRESULT GuardedDispatch(Window*, UINT, WPARAM, LPARAM, bool*);

// Messages whose dialog-procedure answer is the result itself, not DWLP_MSGRESULT.
static bool ReturnsDirectly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
  }
  return false;
}

// Until WM_INITDIALOG arrives, the handle has no bound Window, so that message binds the Dialog
// passed as the creation parameter. Later messages go through GuardedDispatch. Their result is
// returned directly for the messages ReturnsDirectly lists; otherwise it is stored in
// DWLP_MSGRESULT and TRUE is returned to mean handled.
INT_PTR CALLBACK DialogProcThunk(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  Window* self = Window::FromHandle(hwnd);
  if (!self && msg == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(l);
    self->Bind(hwnd);
    try {
      return static_cast<Dialog*>(self)->OnInitDialog() ? TRUE : FALSE;
    } catch (...) {
      TraceLine("ui: an exception left OnInitDialog");
      // An exception must not cross the dialog procedure. Returning TRUE still lets the dialog
      // manager set the focus.
      return TRUE;
    }
  }
  // Messages sent before WM_INITDIALOG find no bound Window and get the default handling.
  if (!self) return FALSE;
  bool defaulted = false;
  LRESULT r = GuardedDispatch(self, msg, w, l, &defaulted);
  if (defaulted) return FALSE;
  if (ReturnsDirectly(msg)) return static_cast<INT_PTR>(r);
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, r);
  return TRUE;
}

std::string Dialog::ItemText(int id) const {
  HWND item = Item(id);
  int length = item ? GetWindowTextLengthA(item) : 0;
  // The buffer has room for the terminator that GetWindowTextA writes, and the resize trims it
  // off. A missing or empty item yields an empty string.
  std::string text(size_t(length) + 1, '\0');
  if (length > 0) GetWindowTextA(item, &text[0], length + 1);
  text.resize(size_t(length));
  return text;
}

bool Dialog::CreateModeless(HWND parent) {
  HWND hwnd = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), parent, DialogProcThunk,
                                 reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

INT_PTR Dialog::DoModal(HWND owner) {
  // Resetting the flags lets one object run modally more than once. EndDialog called from
  // OnInitDialog sets ended_ during creation; the dialog is then never shown and the loop never
  // runs.
  modal_ = true;
  ended_ = false;
  result_ = -1;
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (!CreateModeless(owner)) return -1;
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (!ended_) ShowWindow(hwnd_, SW_SHOW);
  MSG msg;
  // GetMessageA returns 0 for WM_QUIT and -1 on error. Both leave the loop with ended_ still
  // false.
  while (!ended_ && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!PreTranslateChain(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (!ended_) PostQuitMessage(int(msg.wParam));  // WM_QUIT belongs to the outer loop
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  // This runs after the owner is re-enabled, because a disabled window cannot be activated.
  if (owner && GetActiveWindow() == hwnd_) SetActiveWindow(owner);
  Destroy();
  modal_ = false;
  return result_;
}

void Dialog::EndDialog(INT_PTR code) {
  result_ = code;
  if (!modal_) {
    Destroy();
    return;
  }
  // A modal end only sets the flag and hides the dialog. DoModal destroys it after restoring the
  // owner.
  ended_ = true;
  if (hwnd_) {
    ShowWindow(hwnd_, SW_HIDE);
    PostMessageA(hwnd_, WM_NULL, 0, 0);  // wakes the modal loop
  }
}

bool Dialog::PreTranslateMessage(MSG* msg) { return hwnd_ && IsDialogMessageA(hwnd_, msg); }

bool Dialog::OnCommand(int id, int code, HWND control) {
  // Only notification code 0 (BN_CLICKED, also what a menu item sends) reaches the IDOK and
  // IDCANCEL handling. Other notifications from those ids are ignored.
  if (code != BN_CLICKED && code != 0) return false;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool FormView::CreateChild(HWND parent, int id) {
  if (!CreateModeless(parent)) return false;
  // CreateDialogParamA takes no control id, so the id is set afterwards, before OnInitialUpdate
  // runs.
  SetWindowLongPtrA(hwnd_, GWLP_ID, id);
  OnInitialUpdate();
  return true;
}

}  // namespace ui
