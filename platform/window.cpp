// Binding of HWNDs to objects, message dispatch and reflection.
#include "platform/window.h"

#include <mutex>
#include <unordered_map>

#include "platform/menu_owner_draw.h"

namespace ui {

// The bound windows of this process. Every message looks its window's object up (and its
// parents' on the way through the loop's filters), so the look-up stays in the process: a
// window property would cost a round trip to the Wine server each time.
// Never destroyed: windows of global objects unbind after the statics are gone.
struct Bound {
  // Guards the map, since objects on several user-interface threads bind and look up windows at
  // the same time.
  std::mutex lock;
  std::unordered_map<HWND, Window*> windows;
};
static Bound& g_bound = *new Bound;

// Erases the entry only while it still names this object, so an entry that was rebound to another
// object in the meantime survives.
static void Forget(HWND hwnd, const Window* self) {
  std::lock_guard<std::mutex> lock(g_bound.lock);
  const auto it = g_bound.windows.find(hwnd);
  if (it != g_bound.windows.end() && it->second == self) g_bound.windows.erase(it);
}
// The object a window being created belongs to, until its first message binds it.
static thread_local Window* g_creating = nullptr;

void TraceLine(const char* text) {
  OutputDebugStringA(text);
  OutputDebugStringA("\n");
}

// A null handle returns at once without taking the lock.
Window* Window::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(g_bound.lock);
  const auto it = g_bound.windows.find(hwnd);
  return it == g_bound.windows.end() ? nullptr : it->second;
}

Window::~Window() { Destroy(); }

// Overwrites any earlier entry for the same handle.
void Window::Bind(HWND hwnd) {
  hwnd_ = hwnd;
  std::lock_guard<std::mutex> lock(g_bound.lock);
  g_bound.windows[hwnd] = this;
}

// A subclassed window gets its previous procedure back. A window made by Create keeps
// WindowProcThunk, which then sends its messages to DefWindowProcA.
void Window::Unbind() {
  if (!hwnd_) return;
  Forget(hwnd_, this);
  if (originalProc_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProc_));
  originalProc_ = nullptr;
  hwnd_ = nullptr;
}

void Window::Destroy() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);  // WM_NCDESTROY unbinds
  if (hwnd_) Forget(hwnd_, this);                      // a window that went without WM_NCDESTROY reaching it
  hwnd_ = nullptr;
}

// On an exception, the result is 0 with *defaulted set, so a dialog procedure reports the message
// as not handled.
LRESULT GuardedDispatch(Window* self, UINT msg, WPARAM w, LPARAM l, bool* defaulted) {
  try {
    return self->Dispatch(msg, w, l, defaulted);
  } catch (...) {
    TraceLine("ui: an exception reached a window procedure; default processing used");
  }
  *defaulted = true;
  return 0;
}

// The first message for a window being created on this thread (it arrives before CreateWindowExA
// returns) binds it to the pending object.
LRESULT CALLBACK WindowProcThunk(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  Window* self = Window::FromHandle(hwnd);
  if (!self && g_creating) {
    self = g_creating;
    // Cleared at once so that windows the object creates while handling its first messages are not
    // bound to it.
    g_creating = nullptr;
    self->Bind(hwnd);
  }
  if (!self) return DefWindowProcA(hwnd, msg, w, l);
  // The defaulted flag is only read by dialog procedures; a plain window procedure returns the
  // result as it is.
  bool defaulted = false;
  LRESULT r = GuardedDispatch(self, msg, w, l, &defaulted);
  return r;
}

const char* Window::RegisterClass(const char* name, UINT style, HBRUSH background, HICON icon) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A class already registered in this module is reused as it is, whatever its procedure.
  if (GetClassInfoExA(instance, name, &wc)) return name;
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = WindowProcThunk;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  return RegisterClassExA(&wc) ? name : nullptr;
}

// hwnd_ is set by Bind when the first message arrives. Clearing g_creating afterwards means a
// creation that failed before any message leaves nothing pending.
bool Window::Create(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId) {
  g_creating = this;
  HWND hwnd = CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menuOrId,
                              GetModuleHandleA(nullptr), nullptr);
  g_creating = nullptr;
  if (!hwnd) hwnd_ = nullptr;
  return hwnd != nullptr;
}

// Fails for a null handle, an object already bound, or a handle bound to another object. Binding
// comes before the procedure is swapped, so the first message through the thunk finds the object.
bool Window::Subclass(HWND hwnd) {
  if (!hwnd || hwnd_ || FromHandle(hwnd)) return false;
  Bind(hwnd);
  originalProc_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcThunk)));
  return true;
}

// A subclassed window forwards to its previous procedure. A dialog only flags the message as
// defaulted and returns 0, so the dialog manager does the default work. Any other window gets
// DefWindowProcA.
LRESULT Window::Default(UINT msg, WPARAM w, LPARAM l) {
  if (originalProc_) return CallWindowProcA(originalProc_, hwnd_, msg, w, l);
  if (isDialog_) {
    if (defaulted_) *defaulted_ = true;
    return 0;
  }
  return DefWindowProcA(hwnd_, msg, w, l);
}

// The control a parent notification came from, when the message names one.
static HWND NotifyingControl(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(l);
    case WM_NOTIFY:
      return reinterpret_cast<NMHDR*>(l)->hwndFrom;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
      return reinterpret_cast<HWND>(l);
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
  }
  return nullptr;
}

bool Window::Reflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  HWND control = NotifyingControl(msg, w, l);
  // A notification naming this window itself, or an unbound control, is not reflected.
  Window* child = control && control != hwnd_ ? FromHandle(control) : nullptr;
  return child && child->OnReflect(msg, w, l, result);
}

LRESULT Window::Dispatch(UINT msg, WPARAM w, LPARAM l, bool* defaulted) {
  LRESULT reflected = 0;
  // When the control handles its reflected notification, its result is returned and this window's
  // handlers never see the message.
  if (Reflect(msg, w, l, &reflected)) return reflected;
  // Puts back the outer message's flag pointer, so a message sent to the window while another is
  // being handled does not leave its own pointer behind.
  struct Restore {  // also when a handler throws
    bool** slot;
    bool* outer;
    ~Restore() { *slot = outer; }
  };
  if (msg != WM_NCDESTROY) {
    Restore restore{&defaulted_, defaulted_};
    defaulted_ = defaulted;
    return WindowProc(msg, w, l);
  }
  // WM_NCDESTROY skips Restore because PostNcDestroy may delete the object. Default runs before
  // Unbind because it needs hwnd_ and originalProc_, and Unbind clears both. Unbinding before
  // PostNcDestroy leaves no map entry pointing at a deleted object.
  defaulted_ = defaulted;
  {
    LRESULT r = Default(msg, w, l);
    Unbind();
    PostNcDestroy();  // may delete this
    return r;
  }
}

// A handler that returns false falls through to Default; WM_DESTROY, WM_SIZE and WM_SHOWWINDOW
// always get default processing after their handler.
LRESULT Window::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_CREATE:
      if (OnCreate(reinterpret_cast<CREATESTRUCTA*>(l))) return 0;
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_COMMAND:
      if (OnCommand(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l))) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT r = 0;
      if (OnNotify(reinterpret_cast<NMHDR*>(l), &r)) return r;
      break;
    }
    case WM_TIMER:
      if (OnTimer(w)) return 0;
      break;
    case WM_PAINT:
      if (OnPaint()) return 0;
      break;
    case WM_ERASEBKGND:
      // A nonzero result tells the system the background is already erased.
      if (OnEraseBackground(reinterpret_cast<HDC>(w))) return 1;
      break;
    case WM_SIZE:
      OnSize(UINT(w), LOWORD(l), HIWORD(l));
      break;
    case WM_CLOSE:
      if (OnClose()) return 0;
      break;
    case WM_SHOWWINDOW:
      OnShowWindow(w != 0);
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
      if (HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), msg))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      if (OnDrawItem(int(w), item)) return TRUE;
      // Owner-drawn menu items that OnDrawItem leaves alone are offered to RouteMenuDrawItem
      // before default processing.
      if (item->CtlType == ODT_MENU && RouteMenuDrawItem(item)) return TRUE;
      break;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      if (OnMeasureItem(int(w), item)) return TRUE;
      if (item->CtlType == ODT_MENU && RouteMenuMeasureItem(item)) return TRUE;
      break;
    }
  }
  return Default(msg, w, l);
}

bool PreTranslateChain(MSG* msg) {
  // Example: a button in a dialog is offered first to the button's object, then to the dialog's;
  // the dialog has no WS_CHILD style, so the walk stops there. Unbound windows on the way are
  // passed over.
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
    if (Window* window = Window::FromHandle(hwnd))
      if (window->PreTranslateMessage(msg)) return true;
    if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) break;  // stop at the top-level window
  }
  return false;
}

}  // namespace ui
