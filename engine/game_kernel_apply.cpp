// Apply and Event: creation into the pending list, activation, the step pass, finishing,
// cancel levels, suspension, chains and completion groups.
#include <algorithm>
#include <set>
#include <vector>

#include "engine/game_kernel.h"

namespace engine {

// Both timestamps start at the clock's last time, so a fresh record has startTime equal to
// lastStepTime, and Restart reads that as not yet started. The words from index 2 through 12 take
// the 11 further values, or zeros when none are given.
ApplyParams InitApplyParams(const EngineClock& clock, std::uint32_t interval, std::uint32_t code, void* data,
                            std::uint32_t target, const std::int32_t* further) {
  ApplyParams p;
  p.lastStepTime = p.startTime = clock.GetLastTime();
  p.interval = interval;
  for (int i = 0; i < 11; ++i) p.words[2 + i] = further ? further[i] : 0;
  p.completion = {code, data, target};
  return p;
}

std::uint32_t GameKernel::NewApplyId() {
  // The counter is incremented before use, so ids start at 1 and 0 can mean none; once past
  // kIdWarnLimit, every new id writes a warning line.
  if (++applyCounter_ > kIdWarnLimit) log_.WriteText("Apply数量超过2亿，警戒!");
  return applyCounter_;
}

std::uint32_t GameKernel::NewEventId() {
  if (++eventCounter_ > kIdWarnLimit) log_.WriteText("Event数量超过2亿，警戒!");
  return eventCounter_;
}

// An entity id of 0 means the request has no entity; any other id must name a placed entity, or 0
// is returned before an id is used up. The record only goes into pending_, so it starts at the
// next Activate and never grows the list being stepped.
std::uint32_t GameKernel::AddPending(std::uint32_t entityId, const ApplyParams& params, StepFn step,
                                     std::uint32_t awaitedEvent, std::uint32_t flags, std::uint32_t wakeKey,
                                     std::int32_t priority) {
  if (entityId) {
    Entity* entity = FindEntity(entityId);
    if (!entity || !entity->IsPlaced()) return 0;
  }
  ApplyRecord record;
  record.id = NewApplyId();
  record.flags = flags;
  record.params = params;
  record.entityId = entityId;
  record.step = step;
  record.awaitedEvent = awaitedEvent;
  record.wakeKey = wakeKey;
  record.priority = priority;
  pending_.push_back(record);
  return record.id;
}

std::uint32_t GameKernel::CreateApply(std::uint32_t entityId, const ApplyParams& params, StepFn step,
                                      std::uint32_t awaitedEvent, std::uint32_t flags, std::uint32_t wakeKey,
                                      std::int32_t priority) {
  return AddPending(entityId, params, step, awaitedEvent, flags, wakeKey, priority);
}

std::uint32_t GameKernel::SubmitApply(std::uint32_t entityId, const ApplyParams* params, StepFn step,
                                      std::uint32_t awaitedEvent, std::uint32_t flags, std::uint32_t wakeKey,
                                      std::int32_t priority) {
  // The awaited event must already have been issued: with the event counter at 5, an awaitedEvent
  // of 6 returns 0, while 0 (awaiting nothing) passes.
  if (!params || awaitedEvent > eventCounter_) return 0;
  return AddPending(entityId, *params, step, awaitedEvent, flags, wakeKey, priority);
}

void GameKernel::QueueCommand(const ApplyRecord& command) {
  ApplyRecord record = command;
  // An id of 0 marks a command: Activate hands it to RunCommand instead of activating it, and
  // RunCommand reads the record's fields as arguments.
  record.id = 0;
  pending_.push_back(record);
}

// ---- Queries and direct operations ----

ApplyRecord* GameKernel::FindActive(std::uint32_t applyId) {
  // Cancelled records have id 0 and finished ones are marked removed, so neither can be found by
  // id.
  if (!applyId) return nullptr;
  for (ApplyRecord& r : active_)
    if (r.id == applyId && !r.removed) return &r;
  return nullptr;
}

std::size_t GameKernel::CountEntitiesAwaitingDeletion() const {
  std::set<std::uint32_t> doomed;
  for (const std::vector<ApplyRecord>* list : {&active_, &pending_})
    for (const ApplyRecord& r : *list)
      if (!r.removed && (r.flags & APPLY_DELETE_ENTITY) && entities_.count(r.entityId)) doomed.insert(r.entityId);
  return doomed.size();
}

bool GameKernel::IsEntityAnimating(std::uint32_t entityId) const {
  // Suspended and cancelled-but-unfinished records also count, and an entity id of 0 never
  // matches.
  return std::any_of(active_.begin(), active_.end(),
                     [&](const ApplyRecord& r) { return !r.removed && r.entityId && r.entityId == entityId; });
}

bool GameKernel::IsEventPending(std::uint32_t eventId) const {
  return std::any_of(active_.begin(), active_.end(),
                     [&](const ApplyRecord& r) { return !r.removed && r.awaitedEvent == eventId; });
}

std::uint32_t GameKernel::SuspendApply(std::uint32_t applyId, std::uint32_t key) {
  ApplyRecord* r = FindActive(applyId);
  if (!r) return 0;
  r->waiting = 1;
  // StepRecord skips waiting records; the wake key defaults to the apply id, and an unknown id
  // returns 0.
  r->wakeKey = key ? key : applyId;
  return r->wakeKey;
}

std::uint32_t GameKernel::SuspendEntityApplies(std::uint32_t entityId, std::uint32_t key) {
  std::uint32_t count = 0;
  for (ApplyRecord& r : active_) {
    if (r.removed || !r.id || !entityId || r.entityId != entityId) continue;
    r.waiting = 1;
    r.wakeKey = key ? key : r.id;
    ++count;
  }
  return count;
}

void GameKernel::Restart(ApplyRecord& r) {
  r.waiting = 0;
  // An untouched record has its start moved to the resume time as well. For example, a record
  // created at 1000 and resumed at 5000 ends with both times at 5000. The last step time is always
  // reset, so the suspended span is not counted.
  if (r.params.startTime == r.params.lastStepTime) r.params.startTime = now_;
  r.params.lastStepTime = now_;
}

int GameKernel::ResumeApply(std::uint32_t applyId) {
  ApplyRecord* r = FindActive(applyId);
  if (!r) return 0;
  Restart(*r);
  return 1;
}

std::uint32_t GameKernel::ResumeEntityApplies(std::uint32_t entityId) {
  std::uint32_t count = 0;
  for (ApplyRecord& r : active_) {
    if (r.removed || !r.id || !entityId || r.entityId != entityId) continue;
    Restart(r);
    ++count;
  }
  return count;
}

void GameKernel::CancelRecord(ApplyRecord& r, int mode) {
  // Zeroing the id leaves the record for the next step pass, which finishes it and deletes its
  // entity if so flagged. Mode 0 keeps the completion message so it is still posted. Mode 1 frees
  // its data and clears the code. Any other nonzero mode only clears the code, so nothing is
  // posted.
  r.id = 0;
  if (mode == 1 && r.params.completion.data) {
    FreeDeliveredData(r.params.completion.data);
    r.params.completion.data = nullptr;
  }
  if (mode != 0) r.params.completion.code = 0;
}

int GameKernel::CancelApply(std::uint32_t applyId, std::int32_t level, int mode) {
  if (!applyId) return 0;
  for (ApplyRecord& r : active_) {
    // Only records with priority at or below the level are cancelled: level 5 cancels priorities 3
    // and 5 but not 7.
    if (r.removed || r.id != applyId || r.priority > level) continue;
    CancelRecord(r, mode);
    return 1;
  }
  return 0;
}

std::uint32_t GameKernel::CancelEntityApplies(std::uint32_t entityId, std::int32_t level, int mode) {
  std::uint32_t count = 0;
  if (!entityId) return 0;
  for (ApplyRecord& r : active_) {
    if (r.removed || !r.id || r.entityId != entityId || r.priority > level) continue;
    CancelRecord(r, mode);
    ++count;
  }
  return count;
}

std::uint32_t GameKernel::CancelEventApplies(std::uint32_t eventId, std::int32_t level, int mode) {
  std::uint32_t count = 0;
  if (!eventId) return 0;
  for (ApplyRecord& r : active_) {
    if (r.removed || !r.id || r.awaitedEvent != eventId || r.priority > level) continue;
    CancelRecord(r, mode);
    ++count;
  }
  return count;
}

// ---- Activation ----

void GameKernel::Activate() {
  // Commands may create no Applies, but step callbacks run later may; take the list whole.
  std::vector<ApplyRecord> pending;
  pending.swap(pending_);
  for (ApplyRecord& record : pending) {
    if (record.id == 0)
      RunCommand(record);
    else
      ActivateRecord(record);
  }
}

void GameKernel::ActivateRecord(ApplyRecord record) {
  bool chained = false;
  // A record awaiting an event joins the chain for that event as the successor of the first live
  // record that has none. It then waits until that predecessor finishes, and FinishApply restarts
  // it.
  if (std::uint32_t a = record.awaitedEvent) {
    for (ApplyRecord& r : active_) {
      if (r.removed || !r.id || r.awaitedEvent != a || r.nextChained) continue;
      r.nextChained = record.id;
      chained = true;
      break;
    }
  }
  std::uint32_t current = currentEvent_;
  // The event that is current at activation is remembered even when the record is not counted into
  // it; StartEvent wakes records by this field.
  record.countedEvent = current;
  auto countIn = [&] {
    record.waiting = 1;
    if (auto it = events_.find(current); it != events_.end()) ++it->second.running;
  };
  // A record that awaits nothing runs at once when no event is current. Otherwise it waits, and
  // the current event's running count goes up. A new chain head does the same, while a chained
  // follower only waits, so each chain counts into its event once.
  if (!record.awaitedEvent) {
    if (current) countIn();
  } else if (chained) {
    record.waiting = 1;
  } else {
    record.flags |= APPLY_CHAIN_HEAD;
    if (current) countIn();
  }
  // A wake key forces waiting in every case, so such a record runs only once it is resumed or
  // woken.
  if (record.wakeKey) record.waiting = 1;
  active_.push_back(record);
}

void GameKernel::RunCommand(const ApplyRecord& c) {
  // Command arguments: awaitedEvent is event A, countedEvent is event B, wakeKey is the key, the
  // low byte of waiting is the cancel mode, priority is the level, nextChained is the target id,
  // and flags selects the command.
  const std::uint32_t eventA = c.awaitedEvent, eventB = c.countedEvent, key = c.wakeKey;
  const int mode = static_cast<int>(c.waiting & 0xFF);
  const std::int32_t level = c.priority;
  const std::uint32_t target = c.nextChained;
  switch (c.flags) {
    // B becomes current. When a different event was current, that event gains a running count for
    // B, B records it as its parent, and the scope moves to it so CMD_END_SCOPE can return there.
    case CMD_NEST_EVENT: {
      std::uint32_t parent = currentEvent_;
      currentEvent_ = eventB;
      if (parent && parent != eventB) {  // an Event never nests in itself
        if (auto it = events_.find(parent); it != events_.end()) ++it->second.running;
        if (auto it = events_.find(eventB); it != events_.end()) it->second.parent = parent;
        eventScope_ = parent;
      }
      break;
    }
    case CMD_NEXT_STEP: {
      // A new event is always created and made current. If the old current event still has running
      // work, the new one follows it. If the old one is idle but has a predecessor, it is dropped
      // and the new event follows that predecessor. If neither holds, the old event stays current.
      std::uint32_t e = NewEventRecord();
      std::uint32_t p = currentEvent_;
      currentEvent_ = e;
      auto it = events_.find(p);
      if (!p || it == events_.end()) break;
      if (it->second.running != 0) {
        LinkEvents(p, e);
      } else if (std::uint32_t q = it->second.previous) {
        DropEventQuietly(p);
        LinkEvents(q, e);
      } else {
        currentEvent_ = p;
      }
      break;
    }
    case CMD_END_SCOPE: {
      // With no scope, no event is current afterwards; otherwise the scope event becomes current
      // again and the scope moves up to its parent, or to 0 if that record is gone.
      currentEvent_ = 0;
      std::uint32_t s = eventScope_;
      if (!s) break;
      auto it = events_.find(s);
      eventScope_ = it == events_.end() ? 0 : it->second.parent;
      currentEvent_ = s;
      break;
    }
    case CMD_START_EVENT:
      StartEvent(eventB);
      break;
    case CMD_WAKE_CHAIN:
      // Only the first chain head found for event A is restarted.
      for (ApplyRecord& r : active_) {
        if (r.removed || !r.id || r.awaitedEvent != eventA || !(r.flags & APPLY_CHAIN_HEAD)) continue;
        Restart(r);
        break;
      }
      break;
    case CMD_RESUME_ENTITY:
      ResumeEntityApplies(target);
      break;
    case CMD_CANCEL:
      // A target apply id takes precedence over event A; with neither, nothing is cancelled.
      if (target)
        CancelApply(target, level, mode);
      else if (eventA)
        CancelEventApplies(eventA, level, mode);
      break;
    case CMD_CANCEL_ENTITY:
      CancelEntityApplies(target, level, mode);
      break;
    case CMD_SUSPEND_ENTITY:
      SuspendEntityApplies(target, key);
      break;
    case CMD_SUSPEND_APPLY:
      SuspendApply(target, key);
      break;
    default:
      break;
  }
}

// ---- Events ----

std::uint32_t GameKernel::NewEventRecord() {
  std::uint32_t id = NewEventId();
  events_[id] = EventRecord{};
  return id;
}

const EventRecord* GameKernel::FindEvent(std::uint32_t id) const {
  auto it = events_.find(id);
  return it == events_.end() ? nullptr : &it->second;
}

void GameKernel::LinkEvents(std::uint32_t a, std::uint32_t b) {
  auto ia = events_.find(a), ib = events_.find(b);
  // Both records must exist, or nothing is linked; the link is kept in both directions.
  if (!a || !b || ia == events_.end() || ib == events_.end()) return;
  ia->second.next = b;
  ib->second.previous = a;
}

void GameKernel::DropEventQuietly(std::uint32_t id) {
  auto it = events_.find(id);
  // The record is erased without starting its successor or counting down its parent; its
  // neighbours are rejoined only when both exist.
  if (it == events_.end()) return;
  EventRecord record = it->second;
  events_.erase(it);
  if (record.previous && record.next) LinkEvents(record.previous, record.next);
}

void GameKernel::StartEvent(std::uint32_t id) {
  auto it = events_.find(id);
  if (it == events_.end()) return;
  // A cleared previous link marks the event as started. An event whose parent is the current event
  // is left alone, and the walk below skips such child events together with their subtrees.
  it->second.previous = 0;
  if (it->second.parent && it->second.parent == currentEvent_) return;
  // Depth first in Event-id order; an Event is started once, so a parent loop built by
  // nesting commands cannot recurse for ever.
  std::set<std::uint32_t> started;
  std::vector<std::uint32_t> work{id};
  while (!work.empty()) {
    std::uint32_t e = work.back();
    work.pop_back();
    if (!started.insert(e).second || !events_.count(e)) continue;
    if (e != id) {
      events_[e].previous = 0;
      if (events_[e].parent == currentEvent_ && currentEvent_) continue;
    }
    for (ApplyRecord& r : active_) {
      if (r.removed || !r.id || r.countedEvent != e) continue;
      // Chained followers are not restarted here; they wait for their predecessor to finish.
      if (!r.awaitedEvent || (r.flags & APPLY_CHAIN_HEAD)) Restart(r);
    }
    std::vector<std::uint32_t> children;
    for (const auto& [childId, child] : events_)
      if (child.parent == e && childId != e) children.push_back(childId);
    // The map iterates in ascending id order and the children are pushed reversed, so the lowest
    // id is popped and started first.
    work.insert(work.end(), children.rbegin(), children.rend());
  }
}

void GameKernel::CountDownEvent(std::uint32_t id) {
  // Each round erases a record, so a parent loop in the map cannot run for ever.
  while (id) {
    auto it = events_.find(id);
    if (it == events_.end()) return;
    // The count never goes below 0. For example, running 2 becomes 1 and the loop stops; the next
    // call takes it to 0, erases the record, starts its successor and then counts down the parent,
    // which undoes the count added by CMD_NEST_EVENT.
    if (it->second.running > 0) --it->second.running;
    if (it->second.running > 0) return;
    EventRecord done = it->second;
    events_.erase(it);
    if (done.next) StartEvent(done.next);
    id = done.parent;
  }
}

// ---- Step pass and finishing ----

void GameKernel::FinishApply(std::size_t index, bool post, bool destroy) {
  // The record is marked removed before posting, so lookups and a second finish during the post
  // ignore it; Compact erases it after the pass.
  active_[index].removed = true;
  ApplyRecord r = active_[index];  // a copy: posting may reach code that changes the list
  if (post && r.params.completion.code) PostMessageRecord(r.params.completion, 0);
  // The successor resumes and inherits the head flag so it can be woken as the head. Only a record
  // without a successor counts down its event.
  if (r.nextChained) {
    if (ApplyRecord* next = FindActive(r.nextChained)) {
      Restart(*next);
      if (r.flags & APPLY_CHAIN_HEAD) next->flags |= APPLY_CHAIN_HEAD;
    }
  } else if (r.countedEvent) {
    CountDownEvent(r.countedEvent);
  }
  if (r.params.ownsData && r.params.data) FreeDeliveredData(r.params.data);
  // ClearApplies passes destroy as false, so clearing never deletes entities.
  if (destroy && (r.flags & APPLY_DELETE_ENTITY) && r.entityId) {
    // By id: the entity may already be gone through another request or a deletion.
    if (Entity* entity = FindEntity(r.entityId)) DestroyEntity(entity);
  }
}

void GameKernel::StepRecord(std::size_t i) {
  if (active_[i].removed) return;
  // A cancelled record is finished even while suspended, and its completion is posted if the
  // cancel kept the code.
  if (active_[i].id == 0) {
    FinishApply(i, true, true);
    return;
  }
  if (active_[i].waiting) return;
  Entity* entity = nullptr;
  if (active_[i].entityId && !(entity = FindEntity(active_[i].entityId))) {
    // Its entity was deleted under it: finish it like a cancelled request.
    active_[i].id = 0;
    FinishApply(i, true, true);
    return;
  }
  if (!IsStepDue(active_[i].params.lastStepTime, active_[i].params.interval, now_, clock_.GetMode())) return;
  std::uint32_t id = active_[i].id;
  // The list only grows at activation, so the record stays in place during the callback.
  int done = active_[i].step ? active_[i].step(entity, &active_[i].params, this, now_) : 1;
  // A callback that cancelled its own record leaves it to the next pass.
  if (done && !active_[i].removed && active_[i].id == id) FinishApply(i, true, true);
}

void GameKernel::Compact() {
  active_.erase(std::remove_if(active_.begin(), active_.end(), [](const ApplyRecord& r) { return r.removed; }),
                active_.end());
}

// now_ is read once, so every record in the pass sees the same time. Pending records are activated
// first; the result is 0 when nothing is active, 1 otherwise.
int GameKernel::StepApplies() {
  now_ = clock_.GetTime();
  Activate();
  if (active_.empty()) return 0;
  stepping_ = true;
  // Records are only appended at activation, so indices stay valid during the pass.
  for (std::size_t i = 0; i < active_.size(); ++i) StepRecord(i);
  stepping_ = false;
  Compact();
  return 1;
}

void GameKernel::ClearApplies() {
  // Every live record is finished without posting or deleting entities. Chained successors, event
  // countdowns and owned step data are still handled. Outside a pass, Activate first turns pending
  // records into active ones and runs pending commands.
  if (stepping_) {
    // Called from a step callback: activating now could move the record being stepped.
    for (ApplyRecord& r : pending_)
      if (r.id && r.params.ownsData) FreeDeliveredData(r.params.data);
    pending_.clear();
  }
  Activate();
  for (std::size_t i = 0; i < active_.size(); ++i)
    if (!active_[i].removed) FinishApply(i, false, false);
  pending_.clear();
  // During a pass the loop still walks the list; the pass compacts it afterwards.
  if (!stepping_) active_.clear();
}

}  // namespace engine
