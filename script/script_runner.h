// What the statement loop needs of its embedding: the host performs the calls that
// "函数" asks for (built-ins, engine calls, script functions, waits on engine messages)
// and reports failures to the player. The engine's ScriptHost implements both.
#pragma once

#include "script/script_context.h"

class ScriptErrorSink {
 public:
  virtual ~ScriptErrorSink() = default;
  virtual void ReportError(const ScriptValue& text) = 0;
};

class ScriptCallTarget : public ScriptErrorSink {
 public:
  // Performs the call named by the context's call name, with the context's value stack as
  // arguments and results. Returns SR_CONTINUE, SR_WAIT, SR_HOLD or SR_ERROR.
  virtual int CallFunction(ScriptContext& context) = 0;
};

// Runs statements until the context ends (SR_DONE), fails (SR_ERROR, reported), waits
// in a call (SR_WAIT) or is held (SR_HOLD). A max_steps above 0 bounds the statements
// run; when it runs out the result is SR_CONTINUE and the context can be run on later.
int RunStatements(ScriptContext& context, ScriptCallTarget& target, unsigned long max_steps = 0);
