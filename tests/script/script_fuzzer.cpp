// Arbitrary bytes as script source (compiled, then run) and as hand-written statement
// text (run as it is), each with a statement budget. Calls answer at once, wait (and
// are resumed) or fail, chosen by the called name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/script_compiler.h"
#include "script/script_runner.h"

namespace {

constexpr unsigned long kStepBudget = 4000;

class FuzzCalls : public ScriptCallTarget {
 public:
  void ReportError(const ScriptValue& text) override { reported += text.Length(); }
  int CallFunction(ScriptContext& context) override {
    const std::string name = context.GetCallName().Str();
    if (name.empty()) return SR_CONTINUE;
    switch (static_cast<unsigned char>(name[0]) % 4) {
      case 0:
        context.ClearStack();
        context.PushList("1,\"a,b\",2.5");
        return SR_CONTINUE;
      case 1:
        return SR_WAIT;
      case 2:
        return SR_ERROR;
      default:
        return SR_CONTINUE;
    }
  }
  std::size_t reported = 0;
};

void RunWithBudget(ScriptContext& context, FuzzCalls& calls) {
  unsigned long spent = 0;
  for (int resumes = 0; resumes < 50 && spent < kStepBudget; ++resumes) {
    const int result = RunStatements(context, calls, 200);
    spent += 200;
    if (result != SR_WAIT && result != SR_CONTINUE) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const ScriptValue input = ScriptValue::Text(std::string(reinterpret_cast<const char*>(data), size));
  FuzzCalls calls;
  ScriptValueMap globals;

  ScriptCompiler compiler(calls);
  const ScriptValue compiled = compiler.CompileScript(input);
  ScriptContext script;
  script.globals = &globals;
  script.Init(compiled);
  script.PushList("1,2,x");
  RunWithBudget(script, calls);

  ScriptContext raw;
  raw.globals = &globals;
  raw.Init(input);
  ScriptContext copy = raw;  // templates are copied before they run
  copy.PushList(input.CStr());
  RunWithBudget(copy, calls);
  return 0;
}
