// Communication thread: hidden owner window, wait bar, relay of network events.
// The socket library first: its winsock2.h must come before windows.h.
#include "net/win/krn_win_support.h"
#include "framework/game_comm_thread.h"

#include "framework/heap_text.h"
#include "framework/messages.h"
#include "net/krn_message.h"
#include "net/win/message_pointers.h"

CGameCommThread::CGameCommThread(const std::string& programIni, NetEventRelease release)
    : programIni_(programIni), release_(release) {}

CGameCommThread::~CGameCommThread() = default;

bool CGameCommThread::InitInstance() {
  const char* cls = ui::Window::RegisterClass("mj.comm.hidden", 0);
  // Style 0, default position and size, no parent: the owner of the wait bar, never shown.
  if (!cls ||
      !hidden_.Create(0, cls, "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr))
    return false;
  waitBar_.reset(new CWaitBarDlg(programIni_));
  waitBar_->CreateModeless(hidden_);
  return true;
}

bool CGameCommThread::OnThreadMessage(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_NET_EVENT:
      OnNetEvent(w, l);
      return true;
    case WM_NET_EVENTS_READY:
      OnEventsReady();
      return true;
    case WM_COMM_QUIT:
      OnQuit();
      return true;
    case WM_COMM_SET_TARGET:
      OnSetTarget(reinterpret_cast<HWND>(w));
      return true;
    case WM_WAITBAR_TEXT:
      OnWaitBarText(reinterpret_cast<char*>(w), int(l));
      return true;
  }
  return false;
}

void CGameCommThread::OnNetEvent(WPARAM w, LPARAM l) {
  // Only pairs our socket posted are ours to pass on or free; anything else is someone's numbers.
  if (!IsTrackedNetEvent(reinterpret_cast<KrnTransportHeader*>(w), reinterpret_cast<KrnMessage*>(l))) return;
  if (target_ && IsWindow(target_) && PostMessageA(target_, WM_NET_EVENT, w, l)) return;  // the frame frees them
  if (release_) release_(w, l);
}

// The events stay in the queue for the target, which takes them all; with no target to
// take them they are freed, as single events are.
void CGameCommThread::OnEventsReady() {
  if (target_ && IsWindow(target_) && PostMessageA(target_, WM_NET_EVENTS_READY, 0, 0)) return;
  if (events_) events_->FreeAll();
}

void CGameCommThread::OnQuit() {
  if (waitBar_) waitBar_->Destroy();
  waitBar_.reset();
  hidden_.Destroy();
  Quit(0);
}

void CGameCommThread::OnWaitBarText(char* heapText, int seconds) {
  if (heapText && !TakeOwnMessagePointer(heapText)) return;  // not posted by this process
  if (!waitBar_ || !waitBar_->Handle()) {
    FreeHeapText(heapText);
    return;
  }
  if (!heapText) {
    ShowWindow(waitBar_->Handle(), SW_HIDE);
    return;
  }
  std::string text = heapText;
  FreeHeapText(heapText);
  waitBar_->ShowText(text.c_str(), seconds);
}

bool PostWaitBarText(DWORD threadId, const char* text, int seconds) {
  char* copy = text ? NewHeapText(text) : nullptr;
  if (threadId && PostThreadWithPointer(threadId, WM_WAITBAR_TEXT, copy, LPARAM(seconds))) return true;
  FreeHeapText(copy);
  return false;
}

void StopCommThread(std::unique_ptr<CGameCommThread>& thread, DWORD ms) {
  if (!thread) return;
  thread->Post(WM_COMM_QUIT, 0, 0);
  if (!thread->Wait(ms)) {
    thread->Terminate(0);
    thread->Wait(INFINITE);
  }
  thread.reset();
}
