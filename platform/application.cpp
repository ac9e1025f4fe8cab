// Application object and its message loop.
#include "platform/application.h"

namespace ui {

static Application* g_app = nullptr;

Application::Application() { g_app = this; }
Application::~Application() {
  // Cleared only when this object is the current one, so destroying an older object leaves a newer
  // one registered.
  if (g_app == this) g_app = nullptr;
}

Application* CurrentApp() { return g_app; }

void QuitMessageLoop(int code) { PostQuitMessage(code); }

int Application::Run() {
  MSG msg;
  long idleCount = 0;
  for (;;) {
    // While the queue is empty, OnIdle runs with a rising count until it returns false; GetMessage
    // then blocks.
    while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) break;
    }
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
    idleCount = 0;
    if (PreTranslateChain(&msg) || PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  exitCode_ = int(msg.wParam);
  return exitCode_;
}

int RunApplication(Application& app) {
  try {
    if (app.InitInstance()) app.Run();
    return app.ExitInstance();
  } catch (...) {
    TraceLine("ui: an exception ended the application");
    return 1;
  }
}

}  // namespace ui
