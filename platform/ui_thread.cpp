// User-interface thread: start-up handshake and message loop.
#include "platform/ui_thread.h"

#include "platform/window.h"

namespace ui {

UiThread::~UiThread() {
  if (handle_) CloseHandle(handle_);
}

// A second Start fails while a handle is held, even after the thread has ended. The manual-reset
// event starts unsignaled, and Start blocks until the new thread has signaled it.
bool UiThread::Start() {
  if (handle_) return false;
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!ready_) return false;
  handle_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &id_);
  if (handle_) WaitForSingleObject(ready_, INFINITE);
  // The event is closed whether or not the thread was created; the new thread does not touch it
  // after SetEvent.
  CloseHandle(ready_);
  ready_ = nullptr;
  return handle_ != nullptr;
}

DWORD WINAPI UiThread::ThreadMain(void* param) {
  auto* self = static_cast<UiThread*>(param);
  MSG msg;
  // Peeking forces the thread's message queue into existence before Start returns, so
  // PostThreadMessageA calls made right after Start can reach it.
  PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // creates the queue
  SetEvent(self->ready_);
  try {
    // When InitInstance fails, Run never runs, and ExitInstance's result becomes the thread's exit
    // code.
    if (self->InitInstance()) self->exitCode_ = self->Run();
    return DWORD(self->ExitInstance());
  } catch (...) {
    TraceLine("ui: an exception ended a user-interface thread");
    return 1;
  }
}

int UiThread::Run() {
  MSG msg;
  // GetMessageA returns 0 for WM_QUIT and -1 on error, and either one ends the loop; for WM_QUIT,
  // wParam carries the code given to PostQuitMessage.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Thread messages that OnThreadMessage does not handle still go through PreTranslateChain and
    // dispatch.
    if (!msg.hwnd && OnThreadMessage(msg.message, msg.wParam, msg.lParam)) continue;
    if (PreTranslateChain(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}

// Returns false before Start, while id_ is 0.
bool UiThread::Post(UINT msg, WPARAM w, LPARAM l) const { return id_ && ::PostThreadMessageA(id_, msg, w, l) != 0; }

// A thread that was never started counts as ended.
bool UiThread::Wait(DWORD ms) const { return !handle_ || WaitForSingleObject(handle_, ms) == WAIT_OBJECT_0; }

void UiThread::Terminate(DWORD code) {
  if (handle_) TerminateThread(handle_, code);
}

DWORD UiThread::ExitCode() const {
  // STILL_ACTIVE is also the answer when no thread exists.
  DWORD code = STILL_ACTIVE;
  if (handle_) GetExitCodeThread(handle_, &code);
  return code;
}

}  // namespace ui
