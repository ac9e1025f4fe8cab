/*
 * Gives a script host its view of the engine on top of the facade: messages, time, logging, sound,
 * resources and entities. For the two script codes, message calls pin the script data before
 * handing it over and unpin it when the facade answers zero. Entities reach scripts as one cached
 * EntityView per id, an adapter that also serves the plane and frame-animation interfaces.
 * FindEntity rebinds it to the live entity on each call and prunes views of vanished entities.
 * Script file names must stay inside their folder before use.
 */
#include "engine/script_bridge.h"

#include <cstdio>
#include <cstring>

#include "engine/engine_message.h"
#include "engine/engine_util.h"
#include "engine/entity.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/plane.h"
#include "engine/resources/resource_manager.h"
#include "engine/sound/sound_player.h"
#include "engine/facade.h"

namespace engine {

// The script host names the engine's codes and kinds on its own side.
static_assert(EM_SCRIPT_POPUP == EM_POPUP_TEXT);
// Script codes lie above every engine code, so IsScriptCode never matches an engine message.
static_assert(EM_SCRIPT_WAKE > EM_ENGINE_LAST && EM_SCRIPT_RUN > EM_ENGINE_LAST);
static_assert(kKindFrameAnimation == BIT_SINGLE && kKindPlane == KIND_PLANE);

namespace {

// Both region structs list the same fields in the same order, copied one by one.
ImageRegion ToEngine(const ScriptImageRegion& r) { return {r.imageId, r.x, r.y, r.width, r.height, r.pixels}; }
ScriptImageRegion ToScript(const ImageRegion& r) { return {r.imageId, r.x, r.y, r.width, r.height, r.pixels}; }

bool IsScriptCode(std::uint32_t code) { return code == EM_SCRIPT_WAKE || code == EM_SCRIPT_RUN; }

// A script names files inside the resource folder: no parent steps, no absolute paths.
bool IsInsideFolder(const std::string& file) {
  // Rejects empty names, any "..", any colon, and a leading slash or backslash: "fx/hit.wav"
  // passes, while "../x", "C:x" and "/x" fail.
  return !file.empty() && file.find("..") == std::string::npos && file.find(':') == std::string::npos &&
         file[0] != '/' && file[0] != '\\';
}

bool FileExists(const std::string& path) {
  // Exists here means fopen for binary reading succeeds, so an unreadable file counts as missing.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

// One engine entity seen through the script interfaces. The entity pointer is refreshed
// by every FindEntity and never kept past an engine call that may delete entities.
class ScriptBridge::EntityView : public ScriptEntity, public ScriptPlane, public ScriptFrameAnimation {
 public:
  void Bind(Entity* entity) { e_ = entity; }

  std::uint32_t GetId() override { return e_->GetId(); }
  std::uint32_t GetKind() override { return e_->GetKind(); }
  // An entity without a parent reports 0.
  std::uint32_t GetParentId() override { return e_->GetParent() ? e_->GetParent()->GetId() : 0; }
  bool IsVisible() override { return e_->IsVisible() != 0; }
  int GetX() override { return e_->GetX(); }
  int GetY() override { return e_->GetY(); }
  int GetLeft() override { return e_->GetLeft(); }
  int GetRight() override { return e_->GetRight(); }
  int GetTop() override { return e_->GetTop(); }
  int GetBottom() override { return e_->GetBottom(); }
  int GetWidth() override { return e_->GetWidth(); }
  int GetHeight() override { return e_->GetHeight(); }
  int GetZ() override { return e_->GetZ(); }
  double GetAlpha() override { return e_->GetAlpha(); }
  double GetAngle() override { return e_->GetGeometry().angle; }
  std::uint32_t GetChildId(int index) override {
    // A negative index answers 0 without asking the entity.
    const Entity* child = index >= 0 ? e_->GetChild(static_cast<std::size_t>(index)) : nullptr;
    return child ? child->GetId() : 0;
  }

  void MoveTo(int x, int y) override { e_->MoveTo(x, y); }
  void MoveBy(int dx, int dy) override { e_->MoveBy(dx, dy); }
  void SetZ(int z) override { e_->SetZ(z); }
  void ChangeZ(int dz) override { e_->ChangeZ(dz); }
  void SetSize(int width, int height) override { e_->SetSize(width, height); }
  void ResizeBy(int dw, int dh) override { e_->ResizeBy(dw, dh); }
  void SetAlpha(double alpha) override { e_->SetAlpha(alpha); }
  void RotateTo(double degrees) override { e_->RotateTo(degrees); }
  void RotateBy(double degrees) override { e_->RotateBy(degrees); }
  void RotateAround(int x, int y, double degrees) override { e_->RotateAround(x, y, degrees); }
  void Show() override { e_->Show(); }
  void Hide() override { e_->Hide(); }
  void Commit() override { e_->Commit(); }

  // Answers this same object when the entity has that kind. The plane and animation methods below
  // assume that kind; only SetBackColor tests for it itself.
  ScriptPlane* AsPlane() override { return Plane::Of(e_) ? this : nullptr; }
  ScriptFrameAnimation* AsFrameAnimation() override { return FrameAnimation::Of(e_) ? this : nullptr; }

  // Plane drawing changes pixels only: the commit makes the canvas draw them again.
  void ResizeBuffer(int width, int height) override {
    Plane::Of(e_)->ResizeBuffer(width, height);
    e_->Commit();
  }
  void SetBackColor(std::uint32_t color) override {
    if (Plane* plane = Plane::Of(e_))
      plane->SetBackColor(color);
    else if (FrameAnimation* animation = FrameAnimation::Of(e_))
      animation->SetBackColor(color);
    // Commits even when the entity is neither kind.
    e_->Commit();
  }
  void SetBlitColorKey(std::uint32_t color) override {
    Plane::Of(e_)->SetBlitColorKey(color);
    e_->Commit();
  }
  void DrawBorder(std::uint32_t color) override {
    Plane::Of(e_)->DrawBorder(color);
    e_->Commit();
  }
  void DrawText(int x, int y, const std::string& markup) override {
    Plane::Of(e_)->DrawText(x, y, markup.c_str());
    e_->Commit();
  }
  void DrawImage(int x, int y, const ScriptImageRegion& region, int width, int height, double angle, double alpha,
                 std::uint32_t colorKey) override {
    Plane::Of(e_)->DrawImage(x, y, ToEngine(region), width, height, angle, alpha, colorKey);
    e_->Commit();
  }

  int GetFrame() override { return FrameAnimation::Of(e_)->GetFrame(); }
  int GetFrameCount() override {
    const int count = FrameAnimation::Of(e_)->GetFrameCount();
    // A count of 0 or less reports 1, so scripts always see at least one frame.
    return count > 0 ? count : 1;
  }
  void SetFrame(int index) override { FrameAnimation::Of(e_)->SetFrameAt(index); }
  void Setup(const ScriptImageRegion& region, std::uint32_t backColor) override {
    FrameAnimation::Of(e_)->Setup(region.imageId, region.x, region.y, region.width, region.height, backColor);
    e_->Commit();
  }

 private:
  Entity* e_ = nullptr;
};

ScriptBridge::ScriptBridge(CZovuVozi& facade) : facade_(facade) {}
ScriptBridge::~ScriptBridge() = default;

void ScriptBridge::PinScriptData(std::uint32_t code, void* data) {
  // Only script codes carry data that the kernel pins; engine codes pass data through untouched.
  if (IsScriptCode(code)) facade_.GetKernel().PinMessageData(data);
}

// The engine refused the message (answer 0): the pin goes again.
template <typename Answer>
Answer ScriptBridge::Sent(std::uint32_t code, void* data, Answer answer) {
  // A zero or false answer unpins; the answer is returned unchanged.
  if (!answer && IsScriptCode(code)) facade_.GetKernel().UnpinMessageData(data);
  return answer;
}

void ScriptBridge::SendEngineMessage(std::uint32_t code, void* data, std::int32_t target, int mode) {
  PinScriptData(code, data);
  // A negative target becomes a large unsigned value through the cast.
  Sent(code, data, facade_.SendEngineMessage(code, data, static_cast<std::uint32_t>(target), mode));
}

void ScriptBridge::PostMessageRecord(const ScriptCompletionMessage& message, int mode) {
  PinScriptData(message.code, message.data);
  const EngineMessage record{message.code, message.data, static_cast<std::uint32_t>(message.target)};
  Sent(message.code, message.data, facade_.PostMessageRecord(&record, mode));
}

void ScriptBridge::PostAfterEvent(int ms, std::uint32_t code, void* data, std::int32_t target, int awaitedEvent) {
  PinScriptData(code, data);
  Sent(code, data,
       facade_.PostAfterEvent(ms, code, data, static_cast<std::uint32_t>(target),
                              static_cast<std::uint32_t>(awaitedEvent)));
}

int ScriptBridge::GetViewWidth() { return facade_.GetViewWidth(); }
int ScriptBridge::GetViewHeight() { return facade_.GetViewHeight(); }
// The kernel's time is narrowed to int.
int ScriptBridge::GetLastTime() { return static_cast<int>(facade_.GetKernel().Clock().GetLastTime()); }
void ScriptBridge::WriteGameLog(const std::string& line) { facade_.GetKernel().Log().WriteText(line); }

bool ScriptBridge::PlayFolderSound(const std::string& name) {
  // A sound object that is not a SoundPlayer also counts as sound off and reports success.
  auto* player = dynamic_cast<SoundPlayer*>(facade_.GetKernel().GetSound());
  if (!player) return true;  // no sound player: sound is off
  // The name must pass the folder check and exist under the player's folder; otherwise nothing
  // plays and the answer is false.
  if (!IsInsideFolder(name) || !FileExists(player->GetSoundFolder() + name)) return false;
  player->PlayFolderSound(name.c_str());
  return true;
}

void ScriptBridge::SetResourceDir(const std::string& folder) { facade_.SetResourceDir(folder.c_str()); }

// Unlike the facade's preload, a missing or unreadable file is an answer here, not the
// end of the program: the script reports it.
bool ScriptBridge::PreloadImage(const std::string& file) {
  if (!IsInsideFolder(file)) return false;
  ResourceManager& resources = facade_.GetResourceManager();
  // An image already known by its base name counts as loaded. The lookup uses the base name, while
  // registration uses the path as given.
  if (resources.GetImageIdByName(GetFileBaseName(file.c_str()).c_str())) return true;
  const std::uint32_t id = resources.RegisterFile(file.c_str(), nullptr, ".imge", false, true);
  ResourceRecord* record = id ? resources.FindRecord(id) : nullptr;
  if (record && resources.LoadResource(*record)) return true;
  // A registered file that fails to load is removed again, so no unloaded record stays registered.
  if (id) resources.Remove(id);
  return false;
}

ScriptImageRegion ScriptBridge::GetImageFrameByName(const std::string& name, int frame) {
  return ToScript(facade_.GetImageFrameByName(name.c_str(), frame));
}

std::uint32_t ScriptBridge::CreatePlane(int layer, int x, int y, int width, int height, std::uint32_t color,
                                        const std::string& name) {
  Entity* plane = facade_.CreatePlane(layer, x, y, width, height, color, name.c_str());
  // 0 tells the script that creation failed.
  return plane ? plane->GetId() : 0;
}

std::uint32_t ScriptBridge::CreateImageEntityEx(int layer, int x, int y, const ScriptImageRegion& region,
                                                const std::string& name, std::uint32_t backColor) {
  Entity* entity = facade_.CreateImageEntity(layer, x, y, region.imageId, region.x, region.y, region.width,
                                             region.height, name.c_str(), backColor);
  return entity ? entity->GetId() : 0;
}

void ScriptBridge::DropStaleViews() {
  for (auto it = views_.begin(); it != views_.end();)
    it = facade_.FindEntity(it->first) ? std::next(it) : views_.erase(it);
}

ScriptEntity* ScriptBridge::FindEntity(std::uint32_t id) {
  // Id 0 is never looked up and counts as missing.
  Entity* entity = id ? facade_.FindEntity(id) : nullptr;
  if (!entity) {
    // A missing entity also drops any cached view of its id.
    views_.erase(id);
    return nullptr;
  }
  // Entities deleted behind the bridge's back (children, timed deletions) leave views.
  if (views_.size() > 2 * facade_.GetKernel().GetEntityCount() + 16) DropStaleViews();
  // unique_ptr keeps each view's address fixed while the map changes, so the returned pointer
  // lasts until that id's view is erased.
  std::unique_ptr<EntityView>& view = views_[id];
  if (!view) view = std::make_unique<EntityView>();
  view->Bind(entity);
  return view.get();
}

void ScriptBridge::DeleteEntity(std::uint32_t id) {
  // Only this id's view goes; views of children deleted with it are pruned later.
  facade_.GetKernel().DeleteEntity(id);
  views_.erase(id);
}

void ScriptBridge::AttachChildEntity(std::uint32_t parent, std::uint32_t child, std::uint32_t flags) {
  facade_.AttachChildById(parent, child, flags);
}

void ScriptBridge::DetachChildEntity(std::uint32_t parent, std::uint32_t child) {
  facade_.GetKernel().DetachChildEntity(parent, child);
}

int ScriptBridge::PlayFrameAnimation(std::uint32_t entity, int mode, int count, int startFrame, int awaitedEvent,
                                     std::uint32_t code, void* data, std::int32_t target) {
  PinScriptData(code, data);
  // FindEntity's result, null for an unknown id, goes to the facade as it is; a zero answer unpins
  // the data.
  return static_cast<int>(Sent(code, data,
                               facade_.PlayFrameAnimation(facade_.FindEntity(entity), mode, count, startFrame,
                                                          static_cast<std::uint32_t>(awaitedEvent), code, data,
                                                          static_cast<std::uint32_t>(target))));
}

}  // namespace engine
