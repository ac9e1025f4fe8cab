// The communication thread: owns the wait bar and relays network events from the socket
// worker to the game's main window. It shares no data with the main thread: texts, paths and
// events cross as heap records in messages and belong to their receiver.
#pragma once
#include <memory>
#include <string>

#include "framework/wait_bar_dlg.h"
#include "net/krn_event_queue.h"
#include "platform/ui_thread.h"
#include "platform/window.h"

// Frees the records of a network event that reaches no window (the transport header in
// wparam and the message in lparam; the network library knows their layout).
using NetEventRelease = void (*)(WPARAM transportHeader, LPARAM message);

class CGameCommThread : public ui::UiThread {
 public:
  CGameCommThread(const std::string& programIni, NetEventRelease release);
  ~CGameCommThread() override;

  // The wait bar lives on this thread; other threads only read its handle.
  HWND WaitBarWindow() const { return waitBar_ ? waitBar_->Handle() : nullptr; }
  HWND HiddenWindow() const { return hidden_.Handle(); }
  // Set before Start: the queue the socket fills (see WM_NET_EVENTS_READY).
  void SetEventQueue(std::shared_ptr<CKrnEventQueue> queue) { events_ = std::move(queue); }

 protected:
  bool InitInstance() override;
  bool OnThreadMessage(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void OnNetEvent(WPARAM w, LPARAM l);
  void OnEventsReady();
  void OnQuit();
  void OnSetTarget(HWND target) { target_ = target; }
  void OnWaitBarText(char* heapText, int seconds);

  std::string programIni_;
  NetEventRelease release_;
  ui::Window hidden_;
  std::unique_ptr<CWaitBarDlg> waitBar_;
  HWND target_ = nullptr;
  std::shared_ptr<CKrnEventQueue> events_;
};

// Posts a wait-bar text (a heap copy) to the thread; a null text hides the bar. `seconds`
// above 0 hides it that much later. False when the post failed (the copy is freed then).
bool PostWaitBarText(DWORD threadId, const char* text, int seconds);

// Asks the thread to end, waits up to `ms`, terminates it otherwise; the object is deleted.
void StopCommThread(std::unique_ptr<CGameCommThread>& thread, DWORD ms = 1000);
