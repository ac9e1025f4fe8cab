// A window that takes its network events as the frame does: the socket's wake-up moves them
// from its queue into a batch pump, which hands them to the handler in bounded batches; a
// 10 ms timer counts the window's ticks, the turns its timers (and the paints after them) got
// while events came. The flood test's window and the flood benchmark's frame.
#pragma once
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <windows.h>

#include <memory>
#include <utility>

#include "framework/net_event_pump.h"

class PumpWindow {
 public:
  explicit PumpWindow(CNetEventInbox::Handler handler) : pump(kBatchMessage, kBatchTimer, std::move(handler)) {}
  virtual ~PumpWindow() = default;
  PumpWindow(const PumpWindow&) = delete;
  PumpWindow& operator=(const PumpWindow&) = delete;

  // A window whose messages come to this object (a child too, with `parent`); null when it
  // could not be made. The first one made without a parent is the one the pump posts to.
  HWND NewWindow(const char* title, DWORD style, int width, int height, HWND parent = nullptr) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "net.pump.window";
    RegisterClassA(&cls);  // fails harmlessly once registered
    HWND made = CreateWindowExA(0, cls.lpszClassName, title, style, 0, 0, width, height, parent, nullptr, cls.hInstance,
                                nullptr);
    if (!made) return nullptr;
    SetWindowLongPtrA(made, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (!parent && !window) {
      window = made;
      pump.SetWindow(window);
      SetTimer(window, kTickTimer, 10, nullptr);
    }
    return made;
  }

  std::shared_ptr<CKrnEventQueue> queue = std::make_shared<CKrnEventQueue>();
  CNetEventPump pump;
  HWND window = nullptr;
  long ticks = 0;

 protected:
  // The messages the pump and the tick timer leave.
  virtual LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, msg, w, l); }

 private:
  static constexpr UINT kBatchMessage = WM_APP + 1;
  static constexpr UINT_PTR kTickTimer = 7, kBatchTimer = 8;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<PumpWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, w, l);
    if (msg == WM_NET_EVENT) {
      self->pump.Queue(reinterpret_cast<KrnTransportHeader*>(w), reinterpret_cast<KrnMessage*>(l));
    } else if (msg == WM_NET_EVENTS_READY) {
      self->pump.TakeFrom(*self->queue);
    } else if (msg == kBatchMessage || (msg == WM_TIMER && w == kBatchTimer)) {
      self->pump.OnBatch();
    } else if (msg == WM_TIMER && w == kTickTimer) {
      ++self->ticks;
    } else {
      return self->OnMessage(hwnd, msg, w, l);
    }
    return 0;
  }
};
