// A stand-in for the script host: records reported errors and calls, answers a few
// built-ins, and runs script functions synchronously the way the host does (arguments
// joined into the callee's stack, the callee's stack joined back as results).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/script_compiler.h"
#include "script/script_runner.h"

class FakeCallTarget : public ScriptCallTarget {
 public:
  using Builtin = std::function<int(ScriptContext&)>;

  FakeCallTarget() {
    // "总和": replaces the arguments with their integer sum.
    builtins["总和"] = [](ScriptContext& c) {
      int sum = 0;
      for (std::size_t i = 0; i < c.GetCount(); ++i) sum += c.GetAt(static_cast<long>(i)).ToInt();
      c.ClearStack();
      c.Push(ScriptValue::FromInt(sum));
      return SR_CONTINUE;
    };
    builtins["等待"] = [](ScriptContext&) { return SR_WAIT; };
    builtins["挂起"] = [](ScriptContext&) { return SR_HOLD; };
    builtins["失败"] = [](ScriptContext&) { return SR_ERROR; };
    builtins["空"] = [](ScriptContext&) { return SR_CONTINUE; };
  }

  void ReportError(const ScriptValue& text) override { errors.push_back(text.Str()); }

  int CallFunction(ScriptContext& context) override {
    const std::string name = context.GetCallName().Str();
    calls.push_back(name);
    auto builtin = builtins.find(name);
    if (builtin != builtins.end()) return builtin->second(context);
    auto script = scripts.find(name);
    if (script == scripts.end()) {
      ReportError(ScriptValue::Text("unknown function " + name));
      return SR_ERROR;
    }
    ScriptContext callee = *script->second;
    callee.globals = context.globals;
    callee.ClearStack();
    const ScriptValue arguments = context.JoinAll();
    callee.PushList(arguments.CStr());
    context.ClearStack();
    const int result = RunStatements(callee, *this, 100000);
    if (result == SR_ERROR) return SR_ERROR;
    context.PushList(callee.JoinAll().CStr());
    return SR_CONTINUE;
  }

  // Compiles a script source and registers its template under its name.
  bool AddScript(const std::string& source) {
    ScriptCompiler compiler(*this);
    const ScriptValue compiled = compiler.CompileScript(ScriptValue::Text(source));
    auto context = std::make_unique<ScriptContext>();
    if (compiled.GetType() == SV_NONE || !context->Init(compiled)) return false;
    const std::string name = context->GetName().Str();
    scripts[name] = std::move(context);
    return true;
  }

  std::map<std::string, Builtin> builtins;
  std::map<std::string, std::unique_ptr<ScriptContext>> scripts;
  std::vector<std::string> calls;
  std::vector<std::string> errors;
};
