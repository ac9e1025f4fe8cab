// Drains the kernel's engine message queue once per render tick: targeted messages go to
// their control, the engine's own codes (31..96) to HandleEngineMessage, all others to
// the scene. The handlers that need the canvas, the input control, popups or button
// frames sit behind EngineUiHandlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine_message.h"

namespace engine {

class GameKernel;

// The scene's slots that the drain calls.
class SceneCommandSink {
 public:
  virtual ~SceneCommandSink() = default;
  // Nonzero: the engine frees the data.
  virtual int OnCommand(std::uint32_t code, void* data, std::uint32_t target) = 0;
  virtual int ShowTip(const char* text) {
    (void)text;
    return 0;
  }
  virtual int HideTip() { return 0; }
};

// The engine's own handlers that need later parts of the engine.
class EngineUiHandlers {
 public:
  virtual ~EngineUiHandlers() = default;
  // Codes 35..65, 67, 83, 84, 85, 86 and 88; the result as HandleEngineMessage returns it.
  virtual int HandleUiMessage(const EngineMessage& message) = 0;
  // Pointer position and the control under it, read from an input-state copy.
  virtual bool ReadPointer(const void* inputState, int& x, int& y, std::uint32_t& control) = 0;
};

class MessagePump {
 public:
  // Stops one drain after this many messages: a handler that queues a message for every
  // message it handles would otherwise never let the tick end. The rest waits for the
  // next drain.
  static constexpr std::size_t kDrainCap = 100000;

  MessagePump(GameKernel& kernel, SceneCommandSink& scene, EngineUiHandlers* ui = nullptr);

  void SetUiHandlers(EngineUiHandlers* ui) { ui_ = ui; }
  // The chat line of EM_DEBUG_POINTER (the host binds it to the chat pane).
  void SetChatLine(std::function<void(const std::string&)> chatLine) { chatLine_ = std::move(chatLine); }
  // CZovuVozi::Trace's switch: unanswered engine codes are logged only while it is on.
  void SetTraceOn(bool on) { traceOn_ = on; }

  // Returns the number of messages handled; polls the music afterwards.
  std::size_t PumpMessages();
  int HandleEngineMessage(const EngineMessage& message);

 private:
  void Route(const EngineMessage& message, bool borrowed);
  int DebugPointer(const EngineMessage& message);

  GameKernel& kernel_;
  SceneCommandSink& scene_;
  EngineUiHandlers* ui_;
  std::function<void(const std::string&)> chatLine_;
  bool traceOn_ = false;
};

}  // namespace engine
