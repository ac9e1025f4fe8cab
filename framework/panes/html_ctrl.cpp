/*
 * Hosts the WebBrowser control inside a plain child window. CreateView makes the host window.
 * CreateBrowser then starts OLE, creates the control, gives it BrowserSite as its client site,
 * activates it in place over the client area, takes its IWebBrowser2 and connects the site as the
 * event sink. BrowserSite answers container calls with fixed results and routes BeforeNavigate2 to
 * the virtual OnBeforeNavigate2, whose answer sets the cancel flag. CloseBrowser undoes these
 * steps and runs on WM_DESTROY and again in the destructor. CAdvertView puts a CHtmlCtrl over a
 * template item and navigates it to the addresses that WM_TABLE_ENTERED carries.
 */
#include "framework/panes/html_ctrl.h"
#include "framework/web_links.h"

#include <oleauto.h>

#include <vector>

#include "framework/heap_text.h"
#include "framework/messages.h"
#include "framework/panes/custom_tab_ctrl.h"
#include "framework/panes/pane_rules.h"
#include "net/win/message_pointers.h"
#include "resources/panes_lists_ids.h"

namespace {

const CLSID kClsidWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID kIidWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID kIidBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
constexpr DISPID kDispBeforeNavigate2 = 250;
constexpr UINT kCodePage = 936;
const char kHostClass[] = "MjHtmlHost";

// Converts with the file's fixed code page; a null or empty text gives an empty string. The count
// n includes the terminator, and the resize to wcslen drops it.
std::wstring Wide(const char* text) {
  if (!text || !*text) return std::wstring();
  int n = MultiByteToWideChar(kCodePage, 0, text, -1, nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(kCodePage, 0, text, -1, &out[0], n);
  out.resize(wcslen(out.c_str()));
  return out;
}

// The reverse conversion, used for the addresses the browser reports in events.
std::string Narrow(const wchar_t* text) {
  if (!text || !*text) return std::string();
  int n = WideCharToMultiByte(kCodePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(kCodePage, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(strlen(out.c_str()));
  return out;
}

// A VARIANT argument that may come by reference.
const VARIANT* Deref(const VARIANT* v) { return V_VT(v) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(v) : v; }

}  // namespace

// The container side of the browser: client site, in-place site and frame, and the sink of
// the browser's events. It lives as long as its view and is never deleted through Release.
class BrowserSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
 public:
  explicit BrowserSite(CFixHtmlView* view) : view_(view) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    // Each interface ID maps to the base class that implements it. IID_IOleWindow resolves through
    // the site and IID_IOleInPlaceUIWindow through the frame, and the browser events interface is
    // served by the same IDispatch.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDispatch || iid == kIidBrowserEvents2)
      *out = static_cast<IDispatch*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the site and the frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = view_->Handle();
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    *frame = static_cast<IOleInPlaceFrame*>(this);
    *doc = nullptr;
    // The browser is placed over the host window's whole client area and clipped to that same
    // rectangle. The top-level ancestor is reported as the frame window, with no accelerators.
    GetClientRect(view_->Handle(), position);
    *clip = *position;
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(view_->Handle(), GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  // These answers tell the browser that no tool space is available around it.
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE tells the browser that the frame did not use the keystroke.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the browser's events
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // Every other event is acknowledged and otherwise ignored.
    if (id != kDispBeforeNavigate2) return S_OK;
    // (disp, url, flags, target, post data, headers, cancel), last argument first.
    if (!params || params->cArgs < 7) return DISP_E_BADPARAMCOUNT;
    // Index 5 holds the URL, which may arrive wrapped by reference. Index 0 holds the cancel flag,
    // which is expected as a reference to a VARIANT_BOOL.
    const VARIANT* url = Deref(&params->rgvarg[5]);
    VARIANT& cancel = params->rgvarg[0];
    // A URL that is not a string becomes an empty address. That empty address is still recorded
    // and still passed to OnBeforeNavigate2.
    std::string address = V_VT(url) == VT_BSTR ? Narrow(V_BSTR(url)) : std::string();
    view_->lastRequested_ = address;
    bool stop = view_->OnBeforeNavigate2(address);
    // Only a by-reference boolean can be written back. In any other form, the flag is left
    // untouched.
    if (V_VT(&cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancel))
      *V_BOOLREF(&cancel) = stop ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

 private:
  CFixHtmlView* view_;
};

// The site is made before any window or browser exists, so EventSink is usable from construction
// on.
CFixHtmlView::CFixHtmlView() : site_(std::make_unique<BrowserSite>(this)) {}

CFixHtmlView::~CFixHtmlView() {
  // The browser objects are released before OleUninitialize runs, which balances the OleInitialize
  // call made in CreateBrowser.
  CloseBrowser();
  Destroy();
  if (oleStarted_) OleUninitialize();
}

IDispatch* CFixHtmlView::EventSink() const { return static_cast<IDispatch*>(site_.get()); }

bool CFixHtmlView::CreateView(HWND parent, const RECT& rect, int id) {
  ui::Window::RegisterClass(kHostClass, CS_DBLCLKS, GetSysColorBrush(COLOR_WINDOW));
  if (!Create(0, kHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id))))
    return false;
  // A missing browser is only traced. The host window stays, and NavigateWithPost returns false
  // until a browser exists.
  if (!CreateBrowser()) ui::TraceLine("html view: the WebBrowser control could not be made");
  return true;
}

bool CFixHtmlView::CreateBrowser() {
  HRESULT ole = OleInitialize(nullptr);
  // SUCCEEDED also counts S_FALSE, which means OLE was already started on this thread; that call
  // must still be balanced in the destructor.
  oleStarted_ = SUCCEEDED(ole);
  if (FAILED(CoCreateInstance(kClsidWebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object_)))) {
    object_ = nullptr;
    return false;
  }
  // The client site is set before DoVerb, so that during activation the control can ask the site
  // for its window and rectangle.
  object_->SetClientSite(site_.get());
  RECT r;
  GetClientRect(hwnd_, &r);
  if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, hwnd_, &r)) ||
      FAILED(object_->QueryInterface(kIidWebBrowser2, reinterpret_cast<void**>(&browser_)))) {
    browser_ = nullptr;
    // CloseBrowser closes and releases the half-made control, so object_ ends up null after a
    // failure.
    CloseBrowser();
    return false;
  }
  // Without connection points the browser still works, but no BeforeNavigate2 arrives, so
  // OnBeforeNavigate2 is never called.
  IConnectionPointContainer* points = nullptr;
  if (SUCCEEDED(object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(points->FindConnectionPoint(kIidBrowserEvents2, &point))) {
      point->Advise(EventSink(), &cookie_);
      point->Release();
    }
    points->Release();
  }
  return true;
}

void CFixHtmlView::CloseBrowser() {
  // Unadvise runs only when a cookie was received earlier and the control still exists.
  if (object_ && cookie_) {
    IConnectionPointContainer* points = nullptr;
    if (SUCCEEDED(object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(points->FindConnectionPoint(kIidBrowserEvents2, &point))) {
        point->Unadvise(cookie_);
        point->Release();
      }
      points->Release();
    }
  }
  // Each pointer is reset, so a second call, such as from OnDestroy followed by the destructor,
  // does nothing.
  cookie_ = 0;
  if (browser_) browser_->Release();
  browser_ = nullptr;
  if (object_) {
    // The control is closed while it still has its site, and only then cut loose from the site and
    // released.
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_->Release();
  }
  object_ = nullptr;
}

bool CFixHtmlView::NavigateWithPost(const char* address, DWORD flags, const char* targetFrame, const char* headers,
                                    const void* postData, DWORD postLength) {
  if (!browser_ || !address) return false;
  BSTR url = SysAllocString(Wide(address).c_str());
  // Arguments that are not given stay VT_EMPTY, which Navigate treats as omitted.
  VARIANT vFlags, vTarget, vPost, vHeaders;
  VariantInit(&vFlags);
  VariantInit(&vTarget);
  VariantInit(&vPost);
  VariantInit(&vHeaders);
  V_VT(&vFlags) = VT_I4;
  V_I4(&vFlags) = LONG(flags);
  if (targetFrame) {
    V_VT(&vTarget) = VT_BSTR;
    V_BSTR(&vTarget) = SysAllocString(Wide(targetFrame).c_str());
  }
  if (headers) {
    V_VT(&vHeaders) = VT_BSTR;
    V_BSTR(&vHeaders) = SysAllocString(Wide(headers).c_str());
  }
  if (postData) {
    // A zero length means the post data is a C string. For "a=1&b=2" the length is 7, and the
    // terminator is not sent.
    DWORD length = postLength ? postLength : DWORD(strlen(static_cast<const char*>(postData)));
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, length);
    void* into = nullptr;
    // If the array cannot be filled, it is destroyed and the request goes out without post data.
    if (bytes && SUCCEEDED(SafeArrayAccessData(bytes, &into))) {
      memcpy(into, postData, length);
      SafeArrayUnaccessData(bytes);
      V_VT(&vPost) = VT_ARRAY | VT_UI1;
      V_ARRAY(&vPost) = bytes;
    } else if (bytes) {
      SafeArrayDestroy(bytes);
    }
  }
  HRESULT hr = browser_->Navigate(url, &vFlags, &vTarget, &vPost, &vHeaders);
  // VariantClear frees the BSTRs and the SAFEARRAY held in the variants. The URL BSTR is not in a
  // variant, so it is freed separately.
  VariantClear(&vFlags);
  VariantClear(&vTarget);
  VariantClear(&vPost);
  VariantClear(&vHeaders);
  SysFreeString(url);
  return SUCCEEDED(hr);
}

void CFixHtmlView::OnSize(UINT, int width, int height) {
  IOleInPlaceObject* inPlace = nullptr;
  if (object_ && SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
    // The browser's position and clip rectangles follow the host's new client size, with the
    // origin at 0,0.
    RECT r = {0, 0, width, height};
    inPlace->SetObjectRects(&r, &r);
    inPlace->Release();
  }
}

void CFixHtmlView::OnDestroy() { CloseBrowser(); }

LRESULT CFixHtmlView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  // The control never activates a frame of its own.
  if (msg == WM_MOUSEACTIVATE) return DefWindowProcA(hwnd_, msg, w, l);
  return ui::Window::WindowProc(msg, w, l);
}

bool CHtmlCtrl::CreateInPlaceOf(int id, HWND parent) {
  HWND spot = GetDlgItem(parent, id);
  if (!spot) return false;
  RECT r;
  GetWindowRect(spot, &r);
  // The placeholder's screen rectangle is mapped into the parent's client coordinates before the
  // placeholder is destroyed. The new host window reuses the same ID.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  DestroyWindow(spot);
  return CreateView(parent, r, id);
}

bool CHtmlCtrl::OnBeforeNavigate2(const std::string& address) {
  std::string rest;
  // Any other address returns false and lets the browser navigate. An app address passes the rest
  // that IsAppUrl gives back to OnAppUrl.
  if (!IsAppUrl(address, &rest)) return false;
  OnAppUrl(rest);
  return true;
}

std::string TakeWebAddress(WPARAM heapText) {
  char* text = reinterpret_cast<char*>(heapText);
  if (!TakeOwnMessagePointer(text)) return std::string();  // none, or not handed over by this process
  std::string address = text ? text : "";
  // The heap copy is freed before the check, so a refused address is still released. Only a
  // refused address that is not empty is traced.
  FreeHeapText(text);
  if (!IsSafeWebAddress(address)) {
    if (!address.empty()) ui::TraceLine("html view: an address that is not a web address was refused");
    return std::string();
  }
  return address;
}

CAdvertView::CAdvertView(PaneHost* host) : CGameFormView(IDD_ADVERT_PANE, host) {
  // Registering in the constructor, before the template is made into a window, lets the dialog
  // create its tab-strip item by class name.
  CCustomTabCtrl::RegisterWindowClass();  // the template holds a tab strip
}

// The HTML control takes over the template's placeholder once the form window exists.
void CAdvertView::OnInitialUpdate() { html_.CreateInPlaceOf(IDC_ADVERT_HTML_SPOT, hwnd_); }

void CAdvertView::OnSize(UINT type, int width, int height) {
  CGameFormView::OnSize(type, width, height);
  // The browser fills the whole pane. Before OnInitialUpdate there is no HTML window yet, so
  // nothing is moved.
  if (html_.Handle()) MoveWindow(html_.Handle(), 0, 0, width, height, TRUE);
}

LRESULT CAdvertView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_TABLE_ENTERED) {
    std::string address = TakeWebAddress(w);
    // The message is consumed even when the address is refused, so it never reaches the base
    // procedure.
    if (!address.empty()) html_.NavigateWithPost(address.c_str());
    return 0;
  }
  return CGameFormView::WindowProc(msg, w, l);
}
