// The application object: start, message loop with idle time, exit.
//
// One object per process. `RunApplication` calls InitInstance; when it succeeds the message
// loop runs until WM_QUIT, then ExitInstance gives the exit code. ExitInstance also runs
// when InitInstance fails. The loop offers every message to PreTranslateChain and then to
// the application's own PreTranslateMessage before dispatching it.
#pragma once
#include <windows.h>

#include "platform/window.h"

namespace ui {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return exitCode_; }
  // Called while the queue is empty, with a count that restarts after each message;
  // return true to be called again before waiting.
  virtual bool OnIdle(long count) { return false; }
  virtual bool PreTranslateMessage(MSG* msg) { return false; }

  int Run();
  Window* MainWindow() const { return mainWindow_; }
  // The main window's destruction ends the message loop.
  void SetMainWindow(Window* window) { mainWindow_ = window; }
  int ExitCode() const { return exitCode_; }

 protected:
  Window* mainWindow_ = nullptr;
  int exitCode_ = 0;
};

// The process's application object (null before one is built).
Application* CurrentApp();

// InitInstance, Run, ExitInstance; returns the process exit code. No exception leaves it.
int RunApplication(Application& app);

// Ends the loop that runs on this thread, as closing the main window does.
void QuitMessageLoop(int code);

}  // namespace ui
