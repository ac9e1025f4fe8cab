// Arbitrary bytes as a script file: loaded by the host on the fake engine (which holds a
// plane, two image entities and an image), then every script it registered is run, and
// the timed wake-ups and queued starts are delivered for a few rounds. A statement budget
// bounds endless loops.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/script/fake_engine.h"

namespace {

constexpr unsigned long kStatementBudget = 20000;
constexpr int kWakeRounds = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  FakeEngine engine;
  ScriptHost host(engine);
  engine.host = &host;
  host.SetControlId(7);
  host.EnableCreateBuiltins();
  host.EnableEntityBuiltins();
  host.EnableResourceBuiltins();
  host.SetStatementBudget(kStatementBudget);
  engine.Add(kKindPlane);
  engine.Add(kKindFrameAnimation);
  engine.Add(kKindFrameAnimation);
  engine.images["tiles"] = 3;

  host.LoadScripts(ScriptValue::Text(std::string(reinterpret_cast<const char*>(data), size)));
  for (const ScriptValue& name : host.GetScriptNames()) host.RunScriptByName(name, ScriptValue::Text("1,2,x"));
  for (int round = 0; round < kWakeRounds && !(engine.timers.empty() && engine.queue.empty()); ++round)
    engine.FireTimers();
  return 0;
}
