// Dialogs created from .rc templates, modal or modeless, and form views (child dialogs).
//
// A modal dialog runs its own message loop (not DialogBox's), so PreTranslateMessage of the
// dialog and its controls sees every message first, as in a modeless dialog.
#pragma once
#include <string>

#include "platform/window.h"

namespace ui {

class Dialog : public Window {
 public:
  explicit Dialog(int templateId) : templateId_(templateId) { isDialog_ = true; }

  // Runs the dialog modally over `owner` (disabled meanwhile); returns the code given to
  // EndDialog, or -1 when the template could not be loaded.
  INT_PTR DoModal(HWND owner);
  // Creates the dialog modeless; it shows itself only when its template says WS_VISIBLE.
  bool CreateModeless(HWND parent);
  // Ends a modal dialog with `code`; destroys a modeless one.
  void EndDialog(INT_PTR code);

  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  void SetItemText(int id, const char* text) const { SetDlgItemTextA(hwnd_, id, text); }
  std::string ItemText(int id) const;
  bool IsModal() const { return modal_; }

  // Modeless keyboard navigation; a subclass that overrides it calls this for the rest.
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  // Return true to let the dialog manager set the focus.
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  bool OnCommand(int id, int code, HWND control) override;

 private:
  friend INT_PTR CALLBACK DialogProcThunk(HWND, UINT, WPARAM, LPARAM);
  int templateId_;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = -1;
};

// A form view: a child dialog from a template with the WS_CHILD style, filling a pane.
class FormView : public Dialog {
 public:
  explicit FormView(int templateId) : Dialog(templateId) {}
  bool CreateChild(HWND parent, int id);
  // Called once after creation, when the view is placed in its pane.
  virtual void OnInitialUpdate() {}

 protected:
  // A form view is never "ended" by Enter or Escape.
  void OnOK() override {}
  void OnCancel() override {}
};

}  // namespace ui
