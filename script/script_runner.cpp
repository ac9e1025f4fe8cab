/*
 * Drives one context statement by statement. It passes each call request to the host and reports
 * each failure through that same host.
 */
#include "script/script_runner.h"

namespace {

int Failed(ScriptContext& context, ScriptCallTarget& target) {
  target.ReportError(context.GetErrorText());
  return SR_ERROR;
}

}  // namespace

int RunStatements(ScriptContext& context, ScriptCallTarget& target, unsigned long max_steps) {
  // A max_steps of 0 means no bound. A call and the statement that asked for it count as one step.
  for (unsigned long steps = 0; max_steps == 0 || steps < max_steps; ++steps) {
    const int result = context.RunStatement();
    if (result == SR_CALL) {
      const int call = target.CallFunction(context);
      // A wait or hold goes straight back to the caller without running further statements.
      if (call == SR_WAIT || call == SR_HOLD) return call;
      if (call == SR_ERROR) return Failed(context, target);
      continue;
    }
    if (result == SR_ERROR) return Failed(context, target);
    // A held context stays as it is until its holder releases it.
    if (result == SR_DONE || result == SR_HOLD) return result;
  }
  return SR_CONTINUE;
}
