// A logic object that records the messages it receives and its own life cycle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_object.h"

namespace engine_test {

// Shared by every RecordingObject built on it: each constructor adds one to alive and each
// destructor takes one away, so a test reads how many objects still exist.
struct ObjectLog {
  std::vector<std::string> events;
  int alive = 0;
};

class RecordingObject : public engine::CoreObject {
 public:
  RecordingObject(ObjectLog& log, std::string name, int answer = 1)
      : log_(log), name_(std::move(name)), answer_(answer) {
    ++log_.alive;
  }
  // The count drops before the "name:deleted" entry is logged.
  ~RecordingObject() override {
    --log_.alive;
    log_.events.push_back(name_ + ":deleted");
  }
  void OnUnregister() override { log_.events.push_back(name_ + ":unregister"); }
  // Logs "name:code" for each message and replies with the answer given at construction, so a test
  // can choose the reply.
  int OnMessage(engine::EngineMessage* m) override {
    log_.events.push_back(name_ + ":" + std::to_string(m->code));
    return answer_;
  }

 private:
  // A reference, so the ObjectLog must outlive every object that writes to it.
  ObjectLog& log_;
  std::string name_;
  int answer_;
};

}  // namespace engine_test
