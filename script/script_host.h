// The script manager of the 2D engine: loads ".script" texts into named templates, runs
// copies of them statement by statement, performs their calls (built-ins, an overridable
// hook, other scripts, synchronously or in parallel), resumes contexts when the engine
// delivers their wake-up message and reports failures as popup texts. Everything runs on
// the engine's thread; RunContext is re-entrant.
// The engine builds one with its ScriptEngine, gives it the id of a control of its own
// (SetControlId), passes that control's EM_SCRIPT_WAKE and EM_SCRIPT_RUN messages to
// OnMessage, hands it to the resource manager as its ScriptLoader and enables the three groups.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/script_compiler.h"
#include "script/script_engine.h"
#include "script/script_loader.h"
#include "script/script_runner.h"

// Failure kinds of ReportCallError.
enum ScriptCallError : int {
  CE_TOO_FEW_ARGS = 1,
  CE_FAILED = 10,
  CE_BAD_ARGS = 20,
  CE_CHAIN_BROKEN = 30,
};

class ScriptHost : public ScriptCallTarget, public ScriptLoader {
 public:
  // Nested runs (calls, resumes, started scripts) deeper than this fail the context.
  static constexpr int kMaxRunDepth = 64;

  explicit ScriptHost(ScriptEngine& engine);
  ~ScriptHost() override;
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // The id of the host's own engine control: the target of its wake and run messages.
  void SetControlId(std::int32_t id) { control_id_ = id; }
  std::int32_t GetControlId() const { return control_id_; }

  int EnableCreateBuiltins() { return enable_bits_ |= 1; }
  int EnableEntityBuiltins() { return enable_bits_ |= 2; }
  int EnableResourceBuiltins() { return enable_bits_ |= 4; }
  int GetEnableBits() const { return enable_bits_; }

  // The number of blocks found, or -1 when one fails to compile or has no header.
  int LoadScripts(const ScriptValue& text);
  int LoadScripts(const std::string& text) override { return LoadScripts(ScriptValue::Text(text)); }
  int RunScriptByName(const ScriptValue& name, const ScriptValue& arguments);
  virtual int RunContext(ScriptContext& context);
  // EM_SCRIPT_WAKE and EM_SCRIPT_RUN: runs the context and answers 0 (the data is the
  // host's); any other code answers 1.
  int OnMessage(std::uint32_t code, void* data);

  int CallFunction(ScriptContext& context) override;
  virtual int CallHook(ScriptContext& context);
  void ReportError(const ScriptValue& text) override;
  virtual int ReportCallError(ScriptContext& context, int kind);

  int NextSerial() { return ++serial_; }
  int GetRunningCount() const { return static_cast<int>(running_.size()); }
  int GetScriptCount() const { return static_cast<int>(scripts_.size()); }
  const ScriptValueMap& Globals() const { return globals_; }
  const ScriptContext* FindTemplate(const std::string& name) const;
  std::vector<ScriptValue> GetScriptNames() const;

  // Statements the host may still run in all, 0 for no limit (the default). When it runs
  // out the running context fails; tests and the fuzzer bound runaway scripts with it.
  void SetStatementBudget(unsigned long statements) {
    budget_ = statements;
    budget_on_ = statements != 0;
  }
  unsigned long GetStatementBudget() const { return budget_; }

 protected:
  ScriptEngine& Engine() { return engine_; }

 private:
  // What a listed context may be resumed by.
  enum class Expect { kNothing, kRun, kWake };
  struct Running {
    std::unique_ptr<ScriptContext> context;
    Expect expect = Expect::kNothing;
    bool failed = false;
  };

  Running* FindRunning(const ScriptContext* context);
  ScriptContext& StartCopy(const ScriptContext& script);
  int Fail(ScriptContext& context, const std::string& text);
  int StepContext(ScriptContext& context);
  void Finish(ScriptContext& context);
  int CallScript(ScriptContext& caller, const ScriptContext& script);

  int CallBuiltin(ScriptContext& context);
  int CallSystemBuiltin(ScriptContext& context);
  int CallCreateBuiltin(ScriptContext& context);
  int CallResourceBuiltin(ScriptContext& context);
  int CallEntityBuiltin(ScriptContext& context);

  ScriptEngine& engine_;
  std::int32_t control_id_ = 0;
  int enable_bits_ = 0;
  int serial_ = 0;
  std::map<ScriptValue, ScriptContext, ScriptValueLess> scripts_;
  std::list<Running> running_;
  ScriptValueMap globals_;
  ScriptCompiler compiler_;
  int depth_ = 0;
  unsigned long budget_ = 0;
  bool budget_on_ = false;
};
