// What the facade needs of its host view and the application window.
#pragma once

namespace engine {

class EngineHost {
 public:
  virtual ~EngineHost() = default;
  virtual void KillTimers() = 0;
  virtual bool IsMainWindowVisible() = 0;
  // Moves the system pointer (screen coordinates); edge scrolling holds it off the edge.
  virtual void SetCursorPos(int x, int y) { (void)x, (void)y; }
  // The console's "/endgame": WM_QUIT to the application's main window.
  virtual void EndGame() {}
};

}  // namespace engine
