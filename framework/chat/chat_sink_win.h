// The chat pane behind a window handle (the frame's GetChatView), or null.
#pragma once
#include "framework/chat/chat_host.h"
#include "platform/window.h"

inline IChatSink* ChatSinkOf(HWND pane) {
  return pane ? dynamic_cast<IChatSink*>(ui::Window::FromHandle(pane)) : nullptr;
}
