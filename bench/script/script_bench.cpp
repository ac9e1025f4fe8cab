// Compile and run of two small scripts: a counting loop and a loop that calls a
// built-in every pass. Reports statements per second besides the time per run.
#include <string>

#include <benchmark/benchmark.h>

#include "script/script_compiler.h"
#include "script/script_runner.h"

namespace {

class BenchCalls : public ScriptCallTarget {
 public:
  void ReportError(const ScriptValue&) override { ++errors; }
  // "加一": replaces the arguments with the first one plus one.
  int CallFunction(ScriptContext& context) override {
    const int value = context.GetAt(0).ToInt();
    context.ClearStack();
    context.Push(ScriptValue::FromInt(value + 1));
    return SR_CONTINUE;
  }
  int errors = 0;
};

const char kCounting[] =
    "脚本开始 count(n);\r\n"
    "s = 0;\r\n"
    "从 (i = 0; i < n; i = i + 1) { s = s + i * 2; }\r\n"
    "脚本结束;\r\n";

const char kCalling[] =
    "脚本开始 calls(n);\r\n"
    "s = 0; i = 0;\r\n"
    "当 (i < n) { s = 加一(s); i = i + 1; }\r\n"
    "脚本结束;\r\n";

void CompileAndRun(benchmark::State& state, const char* source) {
  BenchCalls calls;
  ScriptValueMap globals;
  const std::string count = std::to_string(state.range(0));
  long statements = 0;
  for (auto _ : state) {
    ScriptCompiler compiler(calls);
    ScriptContext context;
    context.globals = &globals;
    context.Init(compiler.CompileScript(ScriptValue::Text(source)));
    context.PushList(count.c_str());
    for (int result; (result = context.RunStatement()) != SR_DONE; ++statements) {
      if (result == SR_CALL) calls.CallFunction(context);
      if (result == SR_ERROR) ++calls.errors;
      if (calls.errors) break;
    }
    benchmark::DoNotOptimize(context.GetCount());
  }
  if (calls.errors) state.SkipWithError("the script failed");
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

void BM_CountingLoop(benchmark::State& state) { CompileAndRun(state, kCounting); }
void BM_CallLoop(benchmark::State& state) { CompileAndRun(state, kCalling); }

void BM_CompileOnly(benchmark::State& state) {
  BenchCalls calls;
  std::string source = "脚本开始 big(a);\r\n";
  for (int i = 0; i < 100; ++i)
    source += "如果 (a > " + std::to_string(i) + ") { x = (a + b) * c - f(d, e + 1); } 否则 { y = -x; }\r\n";
  source += "脚本结束;\r\n";
  for (auto _ : state) {
    ScriptCompiler compiler(calls);
    benchmark::DoNotOptimize(compiler.CompileScript(ScriptValue::Text(source)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

}  // namespace

BENCHMARK(BM_CountingLoop)->Arg(1000);
BENCHMARK(BM_CallLoop)->Arg(1000);
BENCHMARK(BM_CompileOnly);
