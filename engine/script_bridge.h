// The script host's view of the engine: ScriptEngine over the facade, its kernel, the
// resource manager and the kernel's sound player. Entities are handed out as adapters
// that look the engine entity up again on every FindEntity. Portable.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "script/script_engine.h"

namespace engine {

class CZovuVozi;
class Entity;

class ScriptBridge : public ScriptEngine {
 public:
  explicit ScriptBridge(CZovuVozi& facade);
  ~ScriptBridge() override;
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  void SendEngineMessage(std::uint32_t code, void* data, std::int32_t target, int mode) override;
  void PostMessageRecord(const ScriptCompletionMessage& message, int mode) override;
  void PostAfterEvent(int ms, std::uint32_t code, void* data, std::int32_t target, int awaitedEvent) override;

  int GetViewWidth() override;
  int GetViewHeight() override;
  int GetLastTime() override;
  void WriteGameLog(const std::string& line) override;
  bool PlayFolderSound(const std::string& name) override;

  void SetResourceDir(const std::string& folder) override;
  bool PreloadImage(const std::string& file) override;
  ScriptImageRegion GetImageFrameByName(const std::string& name, int frame) override;

  std::uint32_t CreatePlane(int layer, int x, int y, int width, int height, std::uint32_t color,
                            const std::string& name) override;
  std::uint32_t CreateImageEntityEx(int layer, int x, int y, const ScriptImageRegion& region, const std::string& name,
                                    std::uint32_t backColor) override;
  ScriptEntity* FindEntity(std::uint32_t id) override;
  void DeleteEntity(std::uint32_t id) override;
  void AttachChildEntity(std::uint32_t parent, std::uint32_t child, std::uint32_t flags) override;
  void DetachChildEntity(std::uint32_t parent, std::uint32_t child) override;
  int PlayFrameAnimation(std::uint32_t entity, int mode, int count, int startFrame, int awaitedEvent,
                         std::uint32_t code, void* data, std::int32_t target) override;

  class EntityView;

 private:
  // Script contexts travel as message data but stay the host's: pinned, the kernel never
  // frees them, even when their target has gone.
  void PinScriptData(std::uint32_t code, void* data);
  template <typename Answer>
  Answer Sent(std::uint32_t code, void* data, Answer answer);
  void DropStaleViews();

  CZovuVozi& facade_;
  std::map<std::uint32_t, std::unique_ptr<EntityView>> views_;
};

}  // namespace engine
