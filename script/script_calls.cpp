// The call of a "函数" statement: built-ins first, then the embedding's hook, then the
// loaded scripts, each run in a new context of its own.
#include "script/script_host.h"
#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

int ScriptHost::CallFunction(ScriptContext& context) {
  int result = CallBuiltin(context);
  if (result == SR_NOT_HANDLED) result = CallHook(context);
  if (result != SR_NOT_HANDLED) return result;
  auto found = scripts_.find(context.GetCallName());
  if (found == scripts_.end()) {
    ReportError(ScriptValue::Text(
        FormatScriptText(sw::kUnsupportedFunction, {context.GetName().Str(), context.GetCallName().Str()})));
    return SR_ERROR;
  }
  return CallScript(context, found->second);
}

int ScriptHost::CallHook(ScriptContext&) { return SR_NOT_HANDLED; }

int ScriptHost::CallBuiltin(ScriptContext& context) {
  int result = CallSystemBuiltin(context);
  if (result == SR_NOT_HANDLED && (enable_bits_ & 1)) result = CallCreateBuiltin(context);
  if (result == SR_NOT_HANDLED && (enable_bits_ & 2)) result = CallEntityBuiltin(context);
  if (result == SR_NOT_HANDLED && (enable_bits_ & 4)) result = CallResourceBuiltin(context);
  return result;
}

// The caller's stack becomes the callee's arguments (as texts); the callee's stack comes
// back as the caller's results when it ends.
int ScriptHost::CallScript(ScriptContext& caller, const ScriptContext& script) {
  ScriptContext& callee = StartCopy(script);
  callee.ClearStack();
  callee.PushList(caller.JoinAll().CStr());
  caller.ClearStack();
  if (caller.parallel_calls > 0) {
    --caller.parallel_calls;
    FindRunning(&callee)->expect = Expect::kRun;
    engine_.SendEngineMessage(EM_SCRIPT_RUN, &callee, control_id_, kQueued);
    return SR_CONTINUE;
  }
  callee.caller = &caller;
  const int serial = callee.serial;
  const int result = RunContext(callee);
  if (result == SR_ERROR) return SR_ERROR;
  if (result == SR_WAIT) {
    caller.awaited_serial = serial;
    caller.state = SR_WAIT;
    return SR_WAIT;
  }
  // A held callee goes on without its caller, which continues now and may end first.
  if (result == SR_HOLD) callee.caller = nullptr;
  return SR_CONTINUE;
}
