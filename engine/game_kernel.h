// The registry of one engine instance: entities, controls, animation requests and
// completion groups under ids that are never reused, the engine message queue, the
// registered logic objects and the frame clock. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/apply.h"
#include "engine/canvas_port.h"
#include "engine/control_record.h"
#include "engine/engine_clock.h"
#include "engine/engine_message.h"
#include "engine/entity.h"
#include "engine/game_log.h"

namespace engine {

class EngineObject;

// The sound player the kernel owns: what the kernel needs of it (music polling, shutdown)
// and the effects that buttons play (program sound resources, files of the sound folder).
class SoundPort {
 public:
  virtual ~SoundPort() = default;
  virtual void CloseMusic() = 0;
  virtual void DisableBass() = 0;
  virtual void PollMusic() = 0;
  virtual void PlayResourceSound(int id, const char* type) = 0;
  virtual void PlayFolderSound(const char* name) = 0;
};

class GameKernel {
 public:
  static constexpr std::uint32_t kIdWarnLimit = 2000000000u;

  explicit GameKernel(std::unique_ptr<CanvasPort> canvas, EngineClock& clock = EngineClock::Process(),
                      GameLog& log = GameLog::Process());
  GameKernel(const GameKernel&) = delete;
  GameKernel& operator=(const GameKernel&) = delete;
  ~GameKernel();

  void Clear();
  CanvasPort* GetCanvas() const { return canvas_.get(); }
  void SetSoundPort(std::unique_ptr<SoundPort> sound) { sound_ = std::move(sound); }
  SoundPort* GetSound() const { return sound_.get(); }
  EngineClock& Clock() const { return clock_; }
  GameLog& Log() const { return log_; }

  // Entities.
  Entity* CreateEntity(std::uint32_t kind, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       double angle, std::int32_t z, int visible, double alpha);
  Entity* FindEntity(std::uint32_t id);
  // The release callback that entities of a kind get at creation (the kinds install
  // their own; the default frees owned kind data with FreeMessageData).
  void SetKindRelease(std::uint32_t kind, KindReleaseFn release) { kindReleases_[kind] = release; }
  void DeleteEntity(std::uint32_t id);
  void DestroyEntity(Entity* entity);
  std::uint32_t AttachChildById(std::uint32_t parentId, std::uint32_t childId, std::uint32_t flags);
  std::uint32_t AttachChildEntity(Entity* parent, Entity* child, std::uint32_t flags);
  std::uint32_t DetachChildEntity(std::uint32_t parentId, std::uint32_t childId);
  std::size_t GetEntityCount() const { return entities_.size(); }
  // Entities that a deletion request, queued or running, will remove.
  std::size_t CountEntitiesAwaitingDeletion() const;

  // Controls.
  ControlRecord* NewControl();
  ControlRecord* CreateControl(std::uint32_t entityId, std::uint32_t bindFlags);
  int BindControl(ControlRecord* record, Entity* entity, std::uint32_t bindFlags);
  int UnbindControl(std::uint32_t controlId);
  int UnbindControlRecord(ControlRecord* record);
  int DeleteControl(std::uint32_t controlId);
  void DestroyControlRecord(ControlRecord* record);
  void DeleteAllControls();
  ControlRecord* FindControl(std::uint32_t controlId);
  std::size_t GetControlCount() const { return controls_.size(); }
  std::uint32_t SetControlParentById(std::uint32_t parentId, std::uint32_t childId);
  std::uint32_t SetControlParent(ControlRecord* parent, ControlRecord* child);
  void CaptureOn(std::uint32_t controlId);
  void CaptureOff(std::uint32_t controlId);
  std::uint32_t GetCaptureControl();
  std::uint32_t SetFocusControl(std::uint32_t controlId);
  std::uint32_t GetFocusControl() const { return focus_; }
  void SetRootControl(std::uint32_t id) { root_ = id; }
  std::uint32_t GetRootControl() const { return root_; }

  // Registered logic objects.
  EngineObject* RegisterObject(EngineObject* object);
  // Registers a logic object with a control of its own (the object is the control's logic),
  // tells it its kernel, then that it is attached; returns the control.
  ControlRecord* AttachObject(EngineObject* object);
  void UnregisterObject(EngineObject* object);
  std::size_t GetObjectCount() const { return objects_.size(); }
  // Address checks for messages that carry a pointer: 0 / null when it names nothing live.
  EngineObject* FindLiveObject(const void* pointer) const;
  std::uint32_t EntityIdOf(const void* pointer) const;
  std::uint32_t ControlIdOf(const void* pointer) const;

  // Messages.
  int QueueMessage(std::uint32_t code, void* data);
  int SendToControl(std::uint32_t target, std::uint32_t code, void* data, int mode);
  int PostMessageRecord(const EngineMessage& message, int mode);
  // A message whose data stays its sender's: delivery never frees it (a repeated
  // message posts the same data many times).
  int PostBorrowedMessage(const EngineMessage& message);
  EngineMessage PopMessage();
  // Pops the first message and says whether its data is borrowed; false when empty.
  bool PopMessage(EngineMessage& message, bool& borrowed);
  std::size_t GetMessageCount() const { return queue_.size(); }
  // Frees delivered message data unless it is pinned (owned by an event slot or button).
  void FreeDeliveredData(void* data);
  void PinMessageData(void* data);
  void UnpinMessageData(void* data);
  bool IsPinned(void* data) const { return pinned_.count(data) != 0; }

  // Frames.
  void SetFrameInterval(std::uint32_t ms) { frameInterval_ = ms; }
  std::uint32_t GetFrameInterval() const { return frameInterval_; }
  int IsFrameDue();
  int Render(void* target);
  std::uint32_t Now() const { return now_; }

  // Applies and Events (game_kernel_apply.cpp).
  std::uint32_t CreateApply(std::uint32_t entityId, const ApplyParams& params, StepFn step, std::uint32_t awaitedEvent,
                            std::uint32_t flags, std::uint32_t wakeKey, std::int32_t priority);
  std::uint32_t SubmitApply(std::uint32_t entityId, const ApplyParams* params, StepFn step, std::uint32_t awaitedEvent,
                            std::uint32_t flags, std::uint32_t wakeKey, std::int32_t priority);
  void QueueCommand(const ApplyRecord& command);
  bool HasWork() const { return !active_.empty() || !pending_.empty(); }
  bool IsEntityAnimating(std::uint32_t entityId) const;
  bool IsEventPending(std::uint32_t eventId) const;
  std::uint32_t SuspendApply(std::uint32_t applyId, std::uint32_t key);
  std::uint32_t SuspendEntityApplies(std::uint32_t entityId, std::uint32_t key);
  int ResumeApply(std::uint32_t applyId);
  std::uint32_t ResumeEntityApplies(std::uint32_t entityId);
  int CancelApply(std::uint32_t applyId, std::int32_t level, int mode);
  std::uint32_t CancelEntityApplies(std::uint32_t entityId, std::int32_t level, int mode);
  std::uint32_t CancelEventApplies(std::uint32_t eventId, std::int32_t level, int mode);
  int StepApplies();
  void ClearApplies();
  std::uint32_t NewEventId();
  std::uint32_t LastEventId() const { return eventCounter_; }
  std::size_t GetActiveApplyCount() const { return active_.size(); }
  std::size_t GetPendingApplyCount() const { return pending_.size(); }
  std::size_t GetEventRecordCount() const { return events_.size(); }
  const EventRecord* FindEvent(std::uint32_t id) const;
  std::uint32_t GetCurrentEvent() const { return currentEvent_; }
  std::uint32_t GetEventScope() const { return eventScope_; }
  // Statistics: Event records plus active Applies.
  std::size_t GetAnimationCount() const { return events_.size() + active_.size(); }

  // The counters' last issued values.
  std::uint32_t LastEntityId() const { return entityCounter_; }
  std::uint32_t LastApplyId() const { return applyCounter_; }
  std::uint32_t LastControlId() const { return controlCounter_; }
  // For tests of the warning: sets a counter's last issued value.
  void SetCountersForTest(std::uint32_t apply, std::uint32_t event) {
    applyCounter_ = apply;
    eventCounter_ = event;
  }

 private:
  std::uint32_t NewEntityId() { return ++entityCounter_; }
  std::uint32_t NewControlId() { return ++controlCounter_; }
  std::uint32_t NewApplyId();
  void LinkControl(ControlRecord* record, Entity* entity, std::uint32_t bindFlags);
  void ReleaseBoundEntity(ControlRecord* record);
  int DeliverNow(const EngineMessage& message, bool borrowed = false);

  // Apply internals.
  std::uint32_t AddPending(std::uint32_t entityId, const ApplyParams& params, StepFn step, std::uint32_t awaitedEvent,
                           std::uint32_t flags, std::uint32_t wakeKey, std::int32_t priority);
  void Activate();
  void ActivateRecord(ApplyRecord record);
  void RunCommand(const ApplyRecord& command);
  void StepRecord(std::size_t index);
  void FinishApply(std::size_t index, bool post, bool destroy);
  void Restart(ApplyRecord& record);
  ApplyRecord* FindActive(std::uint32_t applyId);
  void CancelRecord(ApplyRecord& record, int mode);
  void Compact();
  std::uint32_t NewEventRecord();
  void LinkEvents(std::uint32_t a, std::uint32_t b);
  void DropEventQuietly(std::uint32_t id);
  void StartEvent(std::uint32_t id);
  void CountDownEvent(std::uint32_t id);

  std::unique_ptr<CanvasPort> canvas_;
  EngineClock& clock_;
  GameLog& log_;
  std::unique_ptr<SoundPort> sound_;

  std::map<std::uint32_t, Entity> entities_;
  std::map<std::uint32_t, KindReleaseFn> kindReleases_;
  std::map<std::uint32_t, ControlRecord> controls_;
  std::vector<ApplyRecord> active_;
  std::vector<ApplyRecord> pending_;
  std::map<std::uint32_t, EventRecord> events_;
  struct QueuedMessage {
    EngineMessage message;
    bool borrowed;
  };
  std::deque<QueuedMessage> queue_;
  std::vector<EngineObject*> objects_;
  std::unordered_map<void*, int> pinned_;

  std::uint32_t entityCounter_ = 0, applyCounter_ = 0, eventCounter_ = 0, controlCounter_ = 0;
  std::uint32_t focus_ = 0;
  std::uint32_t now_ = 0;
  std::uint32_t frameInterval_ = 40;
  std::uint32_t lastFrame_ = 0;
  std::uint32_t eventScope_ = 0, currentEvent_ = 0;
  std::uint32_t root_ = 0;
  bool stepping_ = false;
};

}  // namespace engine
