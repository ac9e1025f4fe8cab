// The engine's diagnostic commands: whole, case-sensitive texts that switch the log and
// the overlays, show statistics or screen settings, end the program or reach the scene's
// hidden hook. A caller may pass every typed chat line and send the ones that are not
// commands.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What the commands act on (the facade).
class ConsoleTarget {
 public:
  virtual ~ConsoleTarget() = default;
  virtual void ShowSystemInfo() = 0;
  virtual void SetLogSwitch(bool on) = 0;
  virtual void SetFpsOverlay(bool on) = 0;
  virtual void SetFullScreenRedraw(bool on) = 0;
  virtual void SetDirtyRectOverlay(bool on) = 0;
  virtual void EndGame() = 0;
  virtual void ShowScreenInfo() = 0;
  virtual void OnHiddenCommand() = 0;
};

// 1 when the text was a command (and acted), 0 otherwise.
int RunConsoleCommand(ConsoleTarget& target, const char* text);

struct SystemStats {
  std::int64_t entities = 0, controls = 0, animations = 0, resources = 0, palettes = 0, objects = 0, memory = 0,
               messages = 0, sounds = 0, scriptsLoaded = 0, scriptsRunning = 0;
};

// The statistics popup's rich-text markup: each value red, followed by white.
std::string FormatSystemInfo(const SystemStats& stats);

// The screen popup's text; its /c(..) and /n pieces are not markup and show as written.
std::string FormatScreenInfo(std::int32_t logicalWidth, std::int32_t logicalHeight, std::int32_t deviceWidth,
                             std::int32_t deviceHeight, std::int32_t edgeScrollStep);

}  // namespace engine
