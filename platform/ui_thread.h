// User-interface threads: a thread with its own message loop, windows and thread messages.
//
// Start creates the thread and returns once its message queue exists, so messages posted
// right after Start are never lost. Thread messages (no window) go to OnThreadMessage;
// window messages are dispatched as on the main thread. The thread ends when its loop
// receives WM_QUIT (Quit from inside, or RequestQuit from any thread).
#pragma once
#include <windows.h>

namespace ui {

class UiThread {
 public:
  UiThread() = default;
  virtual ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  bool Start();
  DWORD Id() const { return id_; }
  HANDLE Handle() const { return handle_; }
  bool Post(UINT msg, WPARAM w, LPARAM l) const;
  // Waits for the thread's end; false on time-out.
  bool Wait(DWORD ms) const;
  // Ends a thread that did not stop in time. Its objects are leaked, not destroyed.
  void Terminate(DWORD code);
  DWORD ExitCode() const;

 protected:
  // On the new thread. False ends it at once (ExitInstance still runs).
  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return exitCode_; }
  // True when the message was handled.
  virtual bool OnThreadMessage(UINT msg, WPARAM w, LPARAM l) { return false; }
  // Ends the loop after the current message (call on the thread itself).
  void Quit(int code) { PostQuitMessage(code); }

  int exitCode_ = 0;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  int Run();
  HANDLE handle_ = nullptr;
  HANDLE ready_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace ui
