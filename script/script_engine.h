// What the script host and its built-in functions need of the 2D engine: the facade's
// message, animation, creation, resource and sound services, and the entity, plane and
// frame-animation operations, named as the engine names them. The engine implements it
// over its facade and kernel; tests use a fake that records the calls. Portable.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_context.h"

// Engine message codes of the host. It receives EM_SCRIPT_WAKE and EM_SCRIPT_RUN, whose data
// is a ScriptContext the host keeps. Its popups go out as EM_SCRIPT_POPUP (the engine's
// popup text message) with a malloc'ed C string in rich-text markup, which the engine frees.
enum ScriptEngineCode : std::uint32_t {
  EM_SCRIPT_POPUP = 88,
  EM_SCRIPT_WAKE = 131,
  EM_SCRIPT_RUN = 132,
};

// SendEngineMessage modes.
inline constexpr int kDeliverNow = 0;
inline constexpr int kQueued = 1;

// Entity kind codes the built-ins test.
inline constexpr std::uint32_t kKindFrameAnimation = 1;  // BIT_SINGLE
inline constexpr std::uint32_t kKindPlane = 4096;

// The engine's color key: magenta, transparent in every image the built-ins draw.
inline constexpr std::uint32_t kScriptColorKey = 0xFF00FF;

// One frame of an image resource; imageId 0 when there is no such image.
struct ScriptImageRegion {
  std::uint32_t imageId = 0;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  const std::uint8_t* pixels = nullptr;
};

// Drawing operations of a Plane entity (kind 4096).
class ScriptPlane {
 public:
  virtual ~ScriptPlane() = default;
  virtual void ResizeBuffer(int width, int height) = 0;
  virtual void SetBackColor(std::uint32_t color) = 0;  // sets and clears
  virtual void SetBlitColorKey(std::uint32_t color) = 0;
  virtual void DrawBorder(std::uint32_t color) = 0;
  virtual void DrawText(int x, int y, const std::string& markup) = 0;
  virtual void DrawImage(int x, int y, const ScriptImageRegion& region, int width, int height, double angle,
                         double alpha, std::uint32_t colorKey) = 0;
};

// Frame operations of a FrameAnimation entity (kind 1).
class ScriptFrameAnimation {
 public:
  virtual ~ScriptFrameAnimation() = default;
  virtual int GetFrame() = 0;
  virtual int GetFrameCount() = 0;       // at least 1 for a set-up entity
  virtual void SetFrame(int index) = 0;  // index in 0..GetFrameCount()-1
  virtual void Setup(const ScriptImageRegion& region, std::uint32_t backColor) = 0;
  virtual void SetBackColor(std::uint32_t color) = 0;
};

// An engine entity as FindEntity returns it: valid until the next engine call that may
// delete entities.
class ScriptEntity {
 public:
  virtual ~ScriptEntity() = default;

  virtual std::uint32_t GetId() = 0;
  virtual std::uint32_t GetKind() = 0;
  virtual std::uint32_t GetParentId() = 0;  // 0 without a parent
  virtual bool IsVisible() = 0;
  virtual int GetX() = 0;  // centre
  virtual int GetY() = 0;
  virtual int GetLeft() = 0;
  virtual int GetRight() = 0;
  virtual int GetTop() = 0;
  virtual int GetBottom() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual int GetZ() = 0;
  virtual double GetAlpha() = 0;
  virtual double GetAngle() = 0;                    // degrees, from the entity's geometry block
  virtual std::uint32_t GetChildId(int index) = 0;  // 0 past the end

  virtual void MoveTo(int x, int y) = 0;
  virtual void MoveBy(int dx, int dy) = 0;
  virtual void SetZ(int z) = 0;
  virtual void ChangeZ(int dz) = 0;
  virtual void SetSize(int width, int height) = 0;
  virtual void ResizeBy(int dw, int dh) = 0;
  virtual void SetAlpha(double alpha) = 0;
  virtual void RotateTo(double degrees) = 0;
  virtual void RotateBy(double degrees) = 0;
  virtual void RotateAround(int x, int y, double degrees) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Commit() = 0;

  // Null unless the entity is of that kind.
  virtual ScriptPlane* AsPlane() = 0;
  virtual ScriptFrameAnimation* AsFrameAnimation() = 0;
};

class ScriptEngine {
 public:
  virtual ~ScriptEngine() = default;

  // Messages. SendEngineMessage: mode kDeliverNow delivers at once, kQueued at the next
  // pump; target 0 is the engine's own handling. PostMessageRecord posts a copy queued.
  virtual void SendEngineMessage(std::uint32_t code, void* data, std::int32_t target, int mode) = 0;
  virtual void PostMessageRecord(const ScriptCompletionMessage& message, int mode) = 0;
  // An Apply whose step interval is ms and whose first step ends it with the message
  // {code, data, target}; awaitedEvent 0 starts it at once.
  virtual void PostAfterEvent(int ms, std::uint32_t code, void* data, std::int32_t target, int awaitedEvent) = 0;

  // View, clock, log, sound.
  virtual int GetViewWidth() = 0;
  virtual int GetViewHeight() = 0;
  virtual int GetLastTime() = 0;                           // EngineClock::GetLastTime, ms
  virtual void WriteGameLog(const std::string& line) = 0;  // written unchanged
  // The named file of the sound folder; false when the file is missing (sound off is
  // not a failure).
  virtual bool PlayFolderSound(const std::string& name) = 0;

  // Resources. PreloadImage loads an image resource of the kind ".imge" unless one of that
  // path exists; false when the file is missing or cannot be read. It never ends the
  // program.
  virtual void SetResourceDir(const std::string& folder) = 0;
  virtual bool PreloadImage(const std::string& file) = 0;
  // Frame index taken modulo the image's frame count; a region of zeros without an image.
  virtual ScriptImageRegion GetImageFrameByName(const std::string& name, int frame) = 0;

  // Entities: creation answers the new id, 0 when nothing was made.
  virtual std::uint32_t CreatePlane(int layer, int x, int y, int width, int height, std::uint32_t color,
                                    const std::string& name) = 0;
  virtual std::uint32_t CreateImageEntityEx(int layer, int x, int y, const ScriptImageRegion& region,
                                            const std::string& name, std::uint32_t backColor) = 0;
  virtual ScriptEntity* FindEntity(std::uint32_t id) = 0;  // null when none
  virtual void DeleteEntity(std::uint32_t id) = 0;
  virtual void AttachChildEntity(std::uint32_t parent, std::uint32_t child, std::uint32_t flags) = 0;
  virtual void DetachChildEntity(std::uint32_t parent, std::uint32_t child) = 0;
  // Mode 0 loops count times (-1 endlessly), 1 plays count frames, 2 plays count ms.
  virtual int PlayFrameAnimation(std::uint32_t entity, int mode, int count, int startFrame, int awaitedEvent,
                                 std::uint32_t code, void* data, std::int32_t target) = 0;
};
