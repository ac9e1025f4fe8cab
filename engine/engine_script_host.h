// The engine's script host: the script manager as a registered engine object. It owns
// the bridge it runs scripts through, takes the script wake and run messages addressed
// to its own control and, when the kernel deletes it, leaves the resource manager.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"
#include "engine/script_bridge.h"
#include "script/script_host.h"

namespace engine {

class CZovuVozi;
class ResourceManager;

// Built before the ScriptHost base that keeps a reference to the bridge.
class ScriptBridgeOwner {
 protected:
  explicit ScriptBridgeOwner(CZovuVozi& facade) : bridge_(facade) {}
  ScriptBridge bridge_;
};

class EngineScriptHost : private ScriptBridgeOwner, public ScriptHost, public CoreObject {
 public:
  // `resources` is where the facade hands the host; the host takes itself out again.
  EngineScriptHost(CZovuVozi& facade, ResourceManager& resources);
  ~EngineScriptHost() override;

  using ScriptHost::GetControlId;
  using ScriptHost::OnMessage;
  // EM_SCRIPT_WAKE and EM_SCRIPT_RUN run their context (the data stays the host's);
  // anything else may be freed.
  int OnMessage(EngineMessage* message) override;
  // The own control is known now: the host's messages are addressed to it.
  void OnAttached() override;

  ScriptBridge& Bridge() { return bridge_; }

 private:
  ResourceManager& resources_;
};

}  // namespace engine
