/*
 * Drains the kernel's queue and routes each message, deciding whether the pump frees its data:
 * borrowed data never, owned data when a handler returns nonzero or a targeted post fails.
 * HandleEngineMessage passes interface codes to EngineUiHandlers and handles tips, deletions and
 * the debug pointer itself.
 */
#include "engine/message_pump.h"

#include <cstdio>

#include "engine/engine_object.h"
#include "engine/game_kernel.h"

namespace engine {

MessagePump::MessagePump(GameKernel& kernel, SceneCommandSink& scene, EngineUiHandlers* ui)
    : kernel_(kernel), scene_(scene), ui_(ui) {}

std::size_t MessagePump::PumpMessages() {
  std::size_t handled = 0;
  while (kernel_.GetMessageCount() > 0) {
    // Checked before popping, so at most kDrainCap messages are handled and the cap is logged.
    if (handled == kDrainCap) {
      kernel_.Log().Write("消息队列处理达到上限%u条，其余留待下一帧", static_cast<unsigned>(kDrainCap));
      break;
    }
    EngineMessage message;
    bool borrowed = false;
    // A failed pop or a zero code ends the drain without routing that message.
    if (!kernel_.PopMessage(message, borrowed) || !message.code) break;
    Route(message, borrowed);
    ++handled;
  }
  // Music is polled even when nothing was handled or the cap was hit.
  if (SoundPort* sound = kernel_.GetSound()) sound->PollMusic();
  return handled;
}

void MessagePump::Route(const EngineMessage& message, bool borrowed) {
  if (message.target) {
    // A target that no longer exists leaves the data undelivered: the queue was its
    // last holder, so it is freed here unless something else owns it.
    int delivered = borrowed ? kernel_.PostBorrowedMessage(message) : kernel_.PostMessageRecord(message, 0);
    if (!delivered && !borrowed) kernel_.FreeDeliveredData(message.data);
    return;
  }
  // Codes in the engine range go to HandleEngineMessage; every other code goes to the scene, whose
  // nonzero answer frees the data.
  int consumed = message.code >= EM_ENGINE_FIRST && message.code <= EM_ENGINE_LAST
                     ? HandleEngineMessage(message)
                     : scene_.OnCommand(message.code, message.data, message.target);
  if (consumed && !borrowed) kernel_.FreeDeliveredData(message.data);
}

int MessagePump::DebugPointer(const EngineMessage& message) {
  int x = 0, y = 0;
  std::uint32_t control = 0;
  // Returns 1 on every path, so the input-state copy is freed; without handlers or readable data
  // no chat line is written.
  if (!ui_ || !message.data || !ui_->ReadPointer(message.data, x, y, control)) return 1;
  char line[96];
  std::snprintf(line, sizeof line, "MousePoint:(%d,%d)\r\n", x, y);
  if (chatLine_) chatLine_(line);
  std::snprintf(line, sizeof line, "GetObject:%u\r\n", static_cast<unsigned>(control));
  if (chatLine_) chatLine_(line);
  return 1;
}

int MessagePump::HandleEngineMessage(const EngineMessage& m) {
  const std::uint32_t code = m.code;
  if ((code >= EM_REACT_BASE && code <= EM_REACT_LAST) || code == EM_RESET_BUTTONS || code == EM_DRAG_TO_POINTER ||
      code == EM_POINTER_RECHECK || code == EM_SET_CURSOR || code == EM_EDGE_SCROLL || code == EM_POPUP_TEXT) {
    if (ui_) return ui_->HandleUiMessage(m);
    // Without the handlers the data is still released as the handlers would release it.
    return code == EM_RESET_BUTTONS || code == EM_POINTER_RECHECK || code == EM_SET_CURSOR ? 0 : 1;
  }
  switch (code) {
    case EM_DEBUG_POINTER:
      return DebugPointer(m);
    case EM_SHOW_TIP:
      return scene_.ShowTip(static_cast<const char*>(m.data));
    case EM_HIDE_TIP:
      return scene_.HideTip();
    // Returning 0 leaves the data, which is the object pointer here, unfreed.
    case EM_DESTROY_OBJECT:
      // Only an object the kernel still knows: a stale pointer is never followed.
      if (auto* object = kernel_.FindLiveObject(m.data)) {
        if (auto* core = dynamic_cast<CoreObject*>(object)) core->Destroy();
      }
      return 0;
    case EM_DELETE_ENTITY:
      if (std::uint32_t id = kernel_.EntityIdOf(m.data)) kernel_.DeleteEntity(id);
      return 0;
    case EM_DELETE_CONTROL:
      if (std::uint32_t id = kernel_.ControlIdOf(m.data)) kernel_.DeleteControl(id);
      return 0;
    // These codes are consumed silently and their data is not freed.
    case 66:
    case 68:
    case 81:
    case 87:
      return 0;
    default:
      // Returns 1 so the data is freed whether or not the warning is logged.
      if (traceOn_) kernel_.Log().Write("警告：一个未响应的系统回调命令:%u", static_cast<unsigned>(code));
      return 1;
  }
}

}  // namespace engine
