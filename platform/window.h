// Windows bound to C++ objects.
//
// A `Window` owns the binding between one HWND and one C++ object: messages reach the
// object's `WindowProc`, which calls the virtual handlers below; controls created by
// dialogs are bound with `Subclass`. Notifications a control sends to its parent
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM) are offered to the control's own
// object first (`OnReflect`), so a control class can handle its own drawing.
// No C++ exception leaves a window procedure: one that escapes a handler is caught,
// written to the debugger output, and the message gets its default processing.
#pragma once
#include <windows.h>

namespace ui {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Destroys the window if it still exists (a window never outlives its object).
  virtual ~Window();

  HWND Handle() const { return hwnd_; }
  operator HWND() const { return hwnd_; }
  static Window* FromHandle(HWND hwnd);

  // Registers a window class whose procedure dispatches to bound objects; returns the name.
  static const char* RegisterClass(const char* name, UINT style = CS_DBLCLKS, HBRUSH background = nullptr,
                                   HICON icon = nullptr);
  // Creates a window of a class registered with RegisterClass, bound from its first message.
  bool Create(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width, int height,
              HWND parent, HMENU menuOrId);
  // Binds an existing window (normally a dialog control) by replacing its procedure.
  bool Subclass(HWND hwnd);
  // Lets go of the window without destroying it.
  void Unbind();
  void Destroy();

  // Called by message loops before dispatching; true when the message was consumed.
  virtual bool PreTranslateMessage(MSG* msg) { return false; }

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return SendMessageA(hwnd_, msg, w, l); }
  bool Post(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return PostMessageA(hwnd_, msg, w, l) != 0; }

 protected:
  // Dispatches to the handlers; override for messages without a handler of their own,
  // and call this for the rest.
  virtual LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);
  // The processing the message would have had without this object.
  LRESULT Default(UINT msg, WPARAM w, LPARAM l);

  // Handlers answer true when they handled the message (false: default processing).
  virtual bool OnCreate(CREATESTRUCTA*) { return false; }
  virtual void OnDestroy() {}
  // After the last message: the window is gone; an object that deletes itself does it here.
  virtual void PostNcDestroy() {}
  virtual bool OnCommand(int id, int code, HWND control) { return false; }
  virtual bool OnNotify(NMHDR* header, LRESULT* result) { return false; }
  virtual bool OnTimer(UINT_PTR id) { return false; }
  virtual bool OnPaint() { return false; }
  virtual bool OnEraseBackground(HDC dc) { return false; }
  virtual void OnSize(UINT type, int width, int height) {}
  virtual bool OnClose() { return false; }
  virtual void OnShowWindow(bool show) {}
  // A null brush means default coloring.
  virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT msg) { return nullptr; }
  virtual bool OnDrawItem(int id, DRAWITEMSTRUCT* item) { return false; }
  virtual bool OnMeasureItem(int id, MEASUREITEMSTRUCT* item) { return false; }
  // A notification this window sent to its parent, offered back to it first.
  virtual bool OnReflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result) { return false; }

  HWND hwnd_ = nullptr;
  bool isDialog_ = false;  // default processing is "not handled" for dialog procedures

 private:
  friend LRESULT CALLBACK WindowProcThunk(HWND, UINT, WPARAM, LPARAM);
  friend INT_PTR CALLBACK DialogProcThunk(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT GuardedDispatch(Window*, UINT, WPARAM, LPARAM, bool*);
  void Bind(HWND hwnd);
  // `defaulted` tells a dialog procedure that the message went to Default.
  LRESULT Dispatch(UINT msg, WPARAM w, LPARAM l, bool* defaulted);
  bool Reflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result);

  WNDPROC originalProc_ = nullptr;  // of a subclassed window
  bool* defaulted_ = nullptr;       // of the innermost message being dispatched
};

// Offers a message to the bound windows from its target up to the top-level window, each
// one's PreTranslateMessage in turn; true when one consumed it.
bool PreTranslateChain(MSG* msg);

// Writes a line to the debugger output; the platform layer's only diagnostics.
void TraceLine(const char* text);

}  // namespace ui
