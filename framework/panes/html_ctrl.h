// The HTML panes: the system's WebBrowser control in a window of our own, through a small
// OLE in-place container (`BrowserSite`), with a navigation call that takes the address
// alone or with post data (`CFixHtmlView`), "app:" links swallowed (`CHtmlCtrl`), and the
// plain advert pane (`CAdvertView`).
#pragma once
#include <windows.h>
#include <exdisp.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "framework/panes/game_form_view.h"
#include "platform/window.h"

class BrowserSite;

class CFixHtmlView : public ui::Window {
 public:
  CFixHtmlView();
  ~CFixHtmlView() override;

  // A child window at the rectangle (parent's client coordinates) holding the browser.
  // The window exists even when the browser cannot be made; `HasBrowser` tells.
  bool CreateView(HWND parent, const RECT& rect, int id);
  bool HasBrowser() const { return browser_ != nullptr; }
  IWebBrowser2* Browser() const { return browser_; }

  // Navigates to the address; post data (with its length, or the text's length when 0)
  // goes as a byte array. False when there is no browser or it refuses.
  bool NavigateWithPost(const char* address, DWORD flags = 0, const char* targetFrame = nullptr,
                        const char* headers = nullptr, const void* postData = nullptr, DWORD postLength = 0);

  // The browser's BeforeNavigate2: true cancels the navigation.
  virtual bool OnBeforeNavigate2(const std::string& address) { return false; }
  // The address of the last navigation the browser was asked to begin (for the panes' tests).
  const std::string& LastRequested() const { return lastRequested_; }

  // The event sink the browser calls (tests call it as the browser would).
  IDispatch* EventSink() const;

 protected:
  void OnSize(UINT, int width, int height) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  bool CreateBrowser();
  void CloseBrowser();
  std::unique_ptr<BrowserSite> site_;
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  DWORD cookie_ = 0;
  bool oleStarted_ = false;
  std::string lastRequested_;
  friend class BrowserSite;
};

class CHtmlCtrl : public CFixHtmlView {
 public:
  // Takes the place of the parent's dialog item `id` (which is destroyed); false when the
  // parent has no such item.
  bool CreateInPlaceOf(int id, HWND parent);
  // "app:" addresses (any case) go to OnAppUrl and are cancelled.
  bool OnBeforeNavigate2(const std::string& address) override;
  virtual void OnAppUrl(const std::string& rest) {}
};

class CAdvertView : public CGameFormView {
 public:
  explicit CAdvertView(PaneHost* host = nullptr);
  void OnInitialUpdate() override;
  CHtmlCtrl& Html() { return html_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  void OnSize(UINT type, int width, int height) override;

 private:
  CHtmlCtrl html_;
};

// WM_TABLE_ENTERED's heap address: copied, freed, and kept only when it is a web address;
// an address that this process did not send or post is neither read nor freed.
std::string TakeWebAddress(WPARAM heapText);
