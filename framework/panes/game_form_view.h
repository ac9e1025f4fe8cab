// The base of every pane: a form view that reaches one pixel past its splitter cell on each
// side, paints its own background, keeps its last non-zero size, and lets the skin library
// go before it is hidden.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include "framework/panes/pane_host.h"
#include "framework/panes/pane_rules.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

// One COM interface pointer, released with its holder.
class CInterfaceHolder {
 public:
  CInterfaceHolder() = default;
  ~CInterfaceHolder() { Reset(); }
  CInterfaceHolder(const CInterfaceHolder&) = delete;
  CInterfaceHolder& operator=(const CInterfaceHolder&) = delete;
  void Reset(IUnknown* pointer = nullptr) {
    if (pointer_) pointer_->Release();
    pointer_ = pointer;
    words_[0] = words_[1] = words_[2] = words_[3] = 0;
  }
  IUnknown* Get() const { return pointer_; }

 private:
  IUnknown* pointer_ = nullptr;
  uintptr_t words_[4] = {};
};

class CGameFormView : public ui::FormView {
 public:
  CGameFormView(int templateId, PaneHost* host = nullptr) : ui::FormView(templateId), host_(host) {}
  ~CGameFormView() override;

  virtual void ShowPane(int command);
  virtual void Redraw();
  virtual PaneHost& GetApp() const { return host_ ? *host_ : CurrentPaneHost(); }

  int LastWidth() const { return size_.width; }
  int LastHeight() const { return size_.height; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnEraseBackground(HDC) override { return true; }
  // Stores a new non-zero size; true when it changed.
  virtual bool OnPaneSize(int width, int height) { return size_.Store(width, height); }
  void OnSize(UINT, int width, int height) override { OnPaneSize(width, height); }

  HDC memoryDc_ = nullptr;
  ui::Bitmap background_;
  CInterfaceHolder interfaces_;

 private:
  PaneHost* host_;
  PaneSize size_;
};
