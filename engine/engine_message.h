// The engine message {code, data, target control id} and the heap rule for its data:
// data that delivery may free is allocated with NewMessageData (or std::malloc) and is
// freed with FreeMessageData; data owned elsewhere (an event slot, a button) is pinned
// with the kernel and never freed by delivery.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct EngineMessage {
  std::uint32_t code = 0;  // 0: no message, never queued
  void* data = nullptr;
  std::uint32_t target = 0;  // control id, 0 = the engine or the scene
};

void* NewMessageData(std::size_t bytes);  // zero-filled
void FreeMessageData(void* data);
// A heap copy of a zero-terminated text, freeable with FreeMessageData.
char* NewMessageText(const char* text);

// Engine message codes of the engine's own range (31..96).
enum EngineCode : std::uint32_t {
  EM_CAPTURE_GAINED = 15,
  EM_CAPTURE_LOST = 16,
  EM_ENGINE_FIRST = 31,
  EM_REACT_BASE = 35,
  EM_REACT_LAST = 65,
  EM_RESET_BUTTONS = 67,
  EM_CONTROL_DISABLED = 69,
  EM_CONTROL_ENABLED = 70,
  EM_DEBUG_POINTER = 82,
  EM_DRAG_TO_POINTER = 83,
  EM_POINTER_RECHECK = 84,
  EM_SET_CURSOR = 85,
  EM_EDGE_SCROLL = 86,
  EM_POPUP_TEXT = 88,
  EM_SHOW_TIP = 91,
  EM_HIDE_TIP = 92,
  EM_DESTROY_OBJECT = 93,
  EM_DELETE_ENTITY = 94,
  EM_DELETE_CONTROL = 95,
  EM_ENGINE_LAST = 96,
};

}  // namespace engine
