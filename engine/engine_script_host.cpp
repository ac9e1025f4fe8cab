/*
 * Wires the script host into the engine. The bridge is built before the ScriptHost base, the
 * contexts of script wake and run messages are unpinned before they run, and the host takes its
 * control id once attached.
 */
#include "engine/engine_script_host.h"

#include "engine/control_record.h"
#include "engine/game_kernel.h"
#include "engine/resources/resource_manager.h"

namespace engine {

EngineScriptHost::EngineScriptHost(CZovuVozi& facade, ResourceManager& resources)
    : ScriptBridgeOwner(facade), ScriptHost(bridge_), resources_(resources) {}

EngineScriptHost::~EngineScriptHost() {
  // The resource manager's script host is cleared only while it still points at this object.
  if (resources_.GetScriptHost() == static_cast<ScriptLoader*>(this)) resources_.SetScriptHost(nullptr);
}

int EngineScriptHost::OnMessage(EngineMessage* message) {
  if (!message) return 1;
  // The bridge pinned the context when it handed it to the engine.
  if ((message->code == EM_SCRIPT_WAKE || message->code == EM_SCRIPT_RUN) && Kernel())
    Kernel()->UnpinMessageData(message->data);
  // Every message, unpinned or not, is then passed on by code and data.
  return ScriptHost::OnMessage(message->code, message->data);
}

void EngineScriptHost::OnAttached() { SetControlId(static_cast<std::int32_t>(EngineObject::GetControlId())); }

}  // namespace engine
