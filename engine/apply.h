// Animation requests ("Apply") and completion groups ("Event").
// ApplyParams is filled by the scenes word by word, so its field order is fixed; the step
// functions name the words by position.
#pragma once

#include <cstdint>

#include "engine/engine_message.h"

namespace engine {

class Entity;
class GameKernel;
class EngineClock;

struct ApplyParams {
  std::uint32_t lastStepTime = 0;         // word 0
  std::int32_t value = 0;                 // word 1: general value (a delayed message's delay)
  std::uint32_t startTime = 0;            // word 2
  std::uint32_t interval = 0;             // word 3
  std::int32_t words[13] = {-100, -100};  // words 4..16
  void* data = nullptr;                   // word 17: owned by the request when ownsData
  std::int32_t ownsData = 0;              // word 18
  EngineMessage completion;               // words 19..21

  // Words 4..16 by their position.
  std::int32_t& Word(int position) { return words[position - 4]; }
  std::int32_t Word(int position) const { return words[position - 4]; }
};

// Nonzero: done.
using StepFn = int (*)(Entity* entity, ApplyParams* params, GameKernel* kernel, std::uint32_t now);

// Stamps both times with the clock's last time, value 0, parameters -100, -100 then the
// eleven given (or 0), no owned data, completion {code, data, target}.
ApplyParams InitApplyParams(const EngineClock& clock, std::uint32_t interval, std::uint32_t code, void* data,
                            std::uint32_t target, const std::int32_t* further = nullptr);

enum ApplyFlag : std::uint32_t {
  APPLY_DELETE_ENTITY = 1,
  APPLY_CHAIN_HEAD = 0x10,
};

// Pending-list commands (records with Apply id 0).
enum ApplyCommand : std::uint32_t {
  CMD_NEST_EVENT = 1,
  CMD_NEXT_STEP = 2,
  CMD_END_SCOPE = 4,
  CMD_START_EVENT = 8,
  CMD_WAKE_CHAIN = 16,
  CMD_RESUME_ENTITY = 64,
  CMD_CANCEL = 256,
  CMD_CANCEL_ENTITY = 512,
  CMD_SUSPEND_ENTITY = 4096,
  CMD_SUSPEND_APPLY = 8192,
};

struct ApplyRecord {
  std::uint32_t id = 0;     // 0: cancelled, or a command in the pending list
  std::uint32_t flags = 0;  // command code for a command
  ApplyParams params;
  std::uint32_t entityId = 0;  // 0: no entity; looked up by id at every use
  StepFn step = nullptr;
  std::uint32_t awaitedEvent = 0;  // command: Event A
  std::uint32_t countedEvent = 0;  // command: Event B
  std::uint32_t wakeKey = 0;       // command: key
  std::uint32_t waiting = 0;       // command: mode (low byte)
  std::int32_t priority = 0;       // command: level
  std::uint32_t nextChained = 0;   // command: target id
  bool removed = false;            // finished during the current pass
};

struct EventRecord {
  std::uint32_t parent = 0;
  std::int32_t running = 0;
  std::uint32_t previous = 0;
  std::uint32_t next = 0;
};

}  // namespace engine
