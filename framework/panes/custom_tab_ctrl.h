// A small tab strip, window class "CCustomTabCtrl", so that dialog templates can hold it.
// Tabs have a text of at most 29 bytes and an item word; a click selects a tab and tells
// the parent with WM_NOTIFY (code 0), the tab index in the word after the header.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

struct CustomTabNotify {
  NMHDR header;
  int item;
};

class CCustomTabCtrl : public ui::Window {
 public:
  static constexpr size_t kMaxTextBytes = 29;
  static const char kClassName[];  // "CCustomTabCtrl"

  // Registers the class (dialogs create the strip by its name); windows of the class that
  // nobody binds get an object of their own, deleted with the window.
  static bool RegisterWindowClass();

  // Binds the strip of a dialog control.
  static CCustomTabCtrl* FromDialogItem(HWND dialog, int id);

  // -1 when the text is too long or the index is beyond the end.
  int InsertItem(int index, const char* text);
  bool SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int SetCurSel(int index);
  int GetCurSel() const { return selected_; }
  int GetItemCount() const { return int(tabs_.size()); }
  std::string GetItemText(int index) const;
  void ModifyStyle(DWORD add);
  RECT ItemRect(int index) const;

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  void PostNcDestroy() override;

 private:
  struct Tab {
    std::string text;
    DWORD_PTR data = 0;
  };
  void Select(int index, bool notify);
  std::vector<Tab> tabs_;
  int selected_ = -1;
  bool ownsItself_ = false;
  friend LRESULT CALLBACK CustomTabProc(HWND, UINT, WPARAM, LPARAM);
};
