// The script host running a counting loop and a loop of script function calls, beside
// Lua 5.4 running the same loops (when the build found Lua). Both report loop passes per
// second; the script rows also report statements per second. Compiling is measured on
// its own.
#include <string>

#include <benchmark/benchmark.h>

#include "script/script_compiler.h"
#include "script/script_host.h"

#if defined(MJ_HAVE_LUA)
#include <lua.hpp>
#endif

namespace {

// Passes per script run, handed to the script as text. The Lua rows use the same count, so their
// passes/s can be compared.
constexpr int kPasses = 10000;

// The loops touch no engine service.
class NullEngine : public ScriptEngine {
 public:
  void SendEngineMessage(std::uint32_t, void*, std::int32_t, int) override {}
  void PostMessageRecord(const ScriptCompletionMessage&, int) override {}
  void PostAfterEvent(int, std::uint32_t, void*, std::int32_t, int) override {}
  // Every query returns zero or empty and every action does nothing. Loads and sounds report
  // success, so no script stops on them.
  int GetViewWidth() override { return 0; }
  int GetViewHeight() override { return 0; }
  int GetLastTime() override { return 0; }
  void WriteGameLog(const std::string&) override {}
  bool PlayFolderSound(const std::string&) override { return true; }
  void SetResourceDir(const std::string&) override {}
  bool PreloadImage(const std::string&) override { return true; }
  ScriptImageRegion GetImageFrameByName(const std::string&, int) override { return {}; }
  std::uint32_t CreatePlane(int, int, int, int, int, std::uint32_t, const std::string&) override { return 0; }
  std::uint32_t CreateImageEntityEx(int, int, int, const ScriptImageRegion&, const std::string&,
                                    std::uint32_t) override {
    return 0;
  }
  ScriptEntity* FindEntity(std::uint32_t) override { return nullptr; }
  void DeleteEntity(std::uint32_t) override {}
  void AttachChildEntity(std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void DetachChildEntity(std::uint32_t, std::uint32_t) override {}
  int PlayFrameAnimation(std::uint32_t, int, int, int, int, std::uint32_t, void*, std::int32_t) override { return 0; }
};

// count(n) adds i * 2 for i from 0 to n - 1, the same loop as kLuaCounting. Lines end in CRLF.
const char kCounting[] =
    "脚本开始 count(n);\r\n"
    "s = 0;\r\n"
    "从 (i = 0; i < n; i = i + 1) { s = s + i * 2; }\r\n"
    "脚本结束;\r\n";

// One source holds two scripts: add1 returns v + 1, and calls(n) applies add1 n times in a while
// loop, matching kLuaCalling.
const char kCalling[] =
    "脚本开始 add1(v);\r\nv + 1;\r\n脚本结束;\r\n"
    "脚本开始 calls(n);\r\n"
    "s = 0; i = 0;\r\n"
    "当 (i < n) { s = add1(s); i = i + 1; }\r\n"
    "脚本结束;\r\n";

void RunScript(benchmark::State& state, const char* file, const char* name) {
  NullEngine engine;
  ScriptHost host(engine);
  // A result below 1 is taken to mean nothing loaded. SkipWithError marks the row failed, and
  // returning at once keeps the timed loop from running.
  if (host.LoadScripts(ScriptValue::Text(file)) < 1) return state.SkipWithError("the scripts did not load");
  const ScriptValue script = ScriptValue::Text(name);
  const ScriptValue passes = ScriptValue::Text(std::to_string(kPasses));
  // One counted run gives the statements of a run; the timed runs have no budget.
  constexpr unsigned long kCountingBudget = 1ul << 40;
  host.SetStatementBudget(kCountingBudget);
  // The counted run must end with SR_DONE, or the statement count below would not describe a whole
  // run.
  if (host.RunScriptByName(script, passes) != SR_DONE) return state.SkipWithError("the script failed");
  // Statements per run are the budget used up. For example, if 50,000 statements were consumed and
  // 200 runs fit in a second, the row reports 10 million statements/s.
  const double statements = static_cast<double>(kCountingBudget - host.GetStatementBudget());
  host.SetStatementBudget(0);
  // Each timed run repeats the whole kPasses loop. The result is kept from being optimised away
  // but not checked.
  for (auto _ : state) benchmark::DoNotOptimize(host.RunScriptByName(script, passes));
  const double runs = static_cast<double>(state.iterations());
  // kIsRate divides the total by the elapsed time, giving passes per second.
  state.counters["passes/s"] = benchmark::Counter(runs * kPasses, benchmark::Counter::kIsRate);
  state.counters["statements/s"] = benchmark::Counter(runs * statements, benchmark::Counter::kIsRate);
}

void BM_Script_CountingLoop(benchmark::State& state) { RunScript(state, kCounting, "count"); }
void BM_Script_CallLoop(benchmark::State& state) { RunScript(state, kCalling, "calls"); }

void BM_Script_CompileOnly(benchmark::State& state) {
  NullEngine engine;
  ScriptHost errors(engine);
  std::string source = "脚本开始 big(a);\r\n";
  // Builds 100 conditional lines, each with nested arithmetic and a call, between one header and
  // one end line.
  for (int i = 0; i < 100; ++i)
    source += "如果 (a > " + std::to_string(i) + ") { x = (a + b) * c - f(d, e + 1); } 否则 { y = -x; }\r\n";
  source += "脚本结束;\r\n";
  for (auto _ : state) {
    // A new compiler is made on every pass, so its construction is timed along with the compile.
    ScriptCompiler compiler(errors);
    benchmark::DoNotOptimize(compiler.CompileScript(ScriptValue::Text(source)));
  }
  // The byte count is the encoded size of the source, so each multi-byte keyword counts every one
  // of its bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

#if defined(MJ_HAVE_LUA)
// The loop bound n - 1 is inclusive, matching i < n in the script version.
const char kLuaCounting[] = "function count(n) local s = 0 for i = 0, n - 1 do s = s + i * 2 end return s end";
const char kLuaCalling[] =
    "local function add1(v) return v + 1 end\n"
    "function calls(n) local s, i = 0, 0 while i < n do s = add1(s) i = i + 1 end return s end";

void RunLua(benchmark::State& state, const char* chunk, const char* name) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  // Running the chunk once defines the global functions. In kLuaCalling, add1 is local and reached
  // by calls as an upvalue.
  if (luaL_dostring(lua, chunk) != LUA_OK) {
    lua_close(lua);
    return state.SkipWithError("the Lua chunk failed");
  }
  for (auto _ : state) {
    // Each pass pushes the function and its argument and asks for one result. The pop keeps the
    // stack from growing across iterations.
    lua_getglobal(lua, name);
    lua_pushinteger(lua, kPasses);
    lua_call(lua, 1, 1);
    benchmark::DoNotOptimize(lua_tointeger(lua, -1));
    lua_pop(lua, 1);
  }
  lua_close(lua);
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPasses, benchmark::Counter::kIsRate);
}

void BM_Lua_CountingLoop(benchmark::State& state) { RunLua(state, kLuaCounting, "count"); }
void BM_Lua_CallLoop(benchmark::State& state) { RunLua(state, kLuaCalling, "calls"); }
#endif

}  // namespace

// The registration order puts each script row next to its Lua row when Lua is built in.
BENCHMARK(BM_Script_CountingLoop)->Unit(benchmark::kMillisecond);
#if defined(MJ_HAVE_LUA)
BENCHMARK(BM_Lua_CountingLoop)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Script_CallLoop)->Unit(benchmark::kMillisecond);
#if defined(MJ_HAVE_LUA)
BENCHMARK(BM_Lua_CallLoop)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Script_CompileOnly);
