// The player list's side that the frame reaches with the lobby's data, behind a window
// handle (the frame's GetPlayerView), or null.
#pragma once
#include "framework/lobby_records.h"
#include "platform/window.h"

class IPlayerListSink {
 public:
  virtual ~IPlayerListSink() = default;
  virtual void OnUserJoined(const UserRecord& record) = 0;
};

inline IPlayerListSink* PlayerListOf(HWND pane) {
  return pane ? dynamic_cast<IPlayerListSink*>(ui::Window::FromHandle(pane)) : nullptr;
}
