// Loading, running, resuming and failing of script contexts. The calls are in
// script_calls.cpp, the built-in functions in script_builtins.cpp and
// script_entity_builtins.cpp.
#include "script/script_host.h"

#include <cstdlib>
#include <cstring>

#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

namespace {

// Removes each "//" with everything up to and including the next line feed, or up to
// the end when none follows. Quotes are not honoured.
std::string StripComments(std::string block) {
  for (std::size_t at; (at = block.find("//")) != std::string::npos;) {
    const std::size_t line_feed = block.find('\n', at);
    block.erase(at, line_feed == std::string::npos ? std::string::npos : line_feed + 1 - at);
  }
  return block;
}

// Keeps a nesting count for the lifetime of one run.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

ScriptHost::ScriptHost(ScriptEngine& engine) : engine_(engine), compiler_(*this) {}

ScriptHost::~ScriptHost() = default;

int ScriptHost::LoadScripts(const ScriptValue& text) {
  const std::string& all = text.Str();
  int count = 0;
  for (std::size_t search = 0;;) {
    const std::size_t begin = all.find(sw::kScriptBegin, search);
    const std::size_t end = all.find(sw::kScriptEnd, search);
    if (begin == std::string::npos || end == std::string::npos) break;
    const std::size_t semicolon = all.find(';', end);
    if (semicolon == std::string::npos) break;
    search = semicolon + 1;
    ++count;
    // A "脚本结束" before the "脚本开始" leaves no block, which fails to compile.
    const std::string block = begin <= semicolon ? all.substr(begin, semicolon + 1 - begin) : std::string();
    const ScriptValue compiled = compiler_.CompileScript(ScriptValue::Text(StripComments(block)));
    if (compiled.GetType() == SV_NONE) return -1;
    ScriptContext script;
    script.globals = &globals_;
    if (!script.Init(compiled)) {
      if (!script.GetErrorText().IsEmpty()) ReportError(script.GetErrorText());
      return -1;
    }
    const ScriptValue name = script.GetName();
    scripts_.emplace(name, std::move(script));  // a later block of the same name is dropped
  }
  return count;
}

const ScriptContext* ScriptHost::FindTemplate(const std::string& name) const {
  auto found = scripts_.find(ScriptValue::Text(name));
  return found == scripts_.end() ? nullptr : &found->second;
}

std::vector<ScriptValue> ScriptHost::GetScriptNames() const {
  std::vector<ScriptValue> names;
  for (const auto& script : scripts_) names.push_back(script.first);
  return names;
}

ScriptContext& ScriptHost::StartCopy(const ScriptContext& script) {
  running_.push_back(Running{std::make_unique<ScriptContext>(script)});
  ScriptContext& copy = *running_.back().context;
  copy.caller = nullptr;
  copy.serial = NextSerial();
  return copy;
}

int ScriptHost::RunScriptByName(const ScriptValue& name, const ScriptValue& arguments) {
  auto found = scripts_.find(name);
  if (found == scripts_.end()) {
    ReportError(ScriptValue::Text(FormatScriptText(sw::kMissingScript, {name.Str()})));
    return SR_ERROR;
  }
  ScriptContext& context = StartCopy(found->second);
  if (!arguments.IsEmpty()) {
    context.ClearStack();
    context.PushList(arguments.CStr());
  }
  return RunContext(context);
}

ScriptHost::Running* ScriptHost::FindRunning(const ScriptContext* context) {
  for (Running& running : running_)
    if (running.context.get() == context) return &running;
  return nullptr;
}

int ScriptHost::RunContext(ScriptContext& context) {
  DepthGuard guard(depth_);
  if (depth_ > kMaxRunDepth) return Fail(context, FormatScriptText(sw::kRunTooDeep, {context.GetName().Str()}));
  const int result = StepContext(context);
  if (result != SR_DONE) return result;
  Finish(context);
  return SR_DONE;
}

int ScriptHost::StepContext(ScriptContext& context) {
  for (;;) {
    if (budget_on_ && budget_-- == 0) {
      budget_ = 0;
      return Fail(context, FormatScriptText(sw::kBudgetSpent, {context.GetName().Str()}));
    }
    const int result = context.RunStatement();
    if (result == SR_ERROR) return Fail(context, context.GetErrorText().Str());
    if (result == SR_DONE) return SR_DONE;
    int call = result;
    if (result == SR_CALL) {
      call = CallFunction(context);
      // The call has reported its own text; the context's own is often empty.
      if (call == SR_ERROR) return Fail(context, context.GetErrorText().Str());
    }
    if (call == SR_WAIT || call == SR_HOLD) {
      Running* running = FindRunning(&context);
      if (running && context.awaited_serial == 0) running->expect = Expect::kWake;
      return call;
    }
  }
}

// Reports the text (when there is one) and leaves the context listed, never resumed.
// Callers that await it cannot go on either: each is failed with the broken-chain text.
int ScriptHost::Fail(ScriptContext& context, const std::string& text) {
  if (!text.empty()) ReportError(ScriptValue::Text(text));
  ScriptContext* failed = &context;
  for (;;) {
    if (Running* running = FindRunning(failed)) {
      running->failed = true;
      running->expect = Expect::kNothing;
    }
    ScriptContext* caller = failed->caller;
    if (!caller || caller->awaited_serial == 0 || caller->awaited_serial != failed->serial) break;
    caller->awaited_serial = 0;
    ReportCallError(*failed, CE_CHAIN_BROKEN);
    failed = caller;
  }
  return SR_ERROR;
}

void ScriptHost::Finish(ScriptContext& context) {
  ScriptContext* caller = context.caller;
  if (caller) caller->PushList(context.JoinAll().CStr());
  if (context.completion) engine_.PostMessageRecord(*context.completion, kQueued);
  const int serial = context.serial;
  running_.remove_if([&context](const Running& running) { return running.context.get() == &context; });
  if (caller && caller->awaited_serial != 0 && caller->awaited_serial == serial) {
    caller->awaited_serial = 0;
    RunContext(*caller);
  }
}

int ScriptHost::OnMessage(std::uint32_t code, void* data) {
  if (code != EM_SCRIPT_WAKE && code != EM_SCRIPT_RUN) return 1;
  auto* context = static_cast<ScriptContext*>(data);
  Running* running = FindRunning(context);
  const Expect wanted = code == EM_SCRIPT_RUN ? Expect::kRun : Expect::kWake;
  // Only a listed context that waits for exactly this message is run: a stale or forged
  // pointer, a failed context or one that awaits its callee is left alone.
  if (!running || running->failed || running->expect != wanted || context->awaited_serial != 0) return 0;
  running->expect = Expect::kNothing;
  RunContext(*context);
  return 0;
}

void ScriptHost::ReportError(const ScriptValue& text) {
  char* copy = static_cast<char*>(std::malloc(text.Length() + 1));
  if (!copy) return;
  std::memcpy(copy, text.CStr(), text.Length() + 1);
  engine_.SendEngineMessage(EM_SCRIPT_POPUP, copy, 0, kDeliverNow);
}

int ScriptHost::ReportCallError(ScriptContext& context, int kind) {
  const std::string script = context.GetName().Str();
  const std::string called = context.GetCallName().Str();
  std::string text;
  switch (kind) {
    case CE_TOO_FEW_ARGS:
      text = FormatScriptText(sw::kCallTooFewArgs, {script, called});
      break;
    case CE_FAILED:
      text = FormatScriptText(sw::kCallFailed, {script, called});
      break;
    case CE_BAD_ARGS:
      text = FormatScriptText(sw::kCallBadArgs, {script, called});
      break;
    case CE_CHAIN_BROKEN:
      text = FormatScriptText(sw::kChainBroken, {script});
      break;
    default:
      break;
  }
  ReportError(ScriptValue::Text(text));
  return SR_ERROR;
}
