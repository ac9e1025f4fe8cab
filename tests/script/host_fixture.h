// A script host on the fake engine, with every built-in group on and two functions of
// its own through the hook: "记录" keeps its arguments (joined with ",") and the calling
// context, "挂起" holds the calling context (and keeps it), "完成" gives the calling
// context a completion message.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/script_host.h"
#include "tests/script/fake_engine.h"

class RecordingHost : public ScriptHost {
 public:
  using ScriptHost::ScriptHost;

  int CallHook(ScriptContext& context) override {
    const std::string name = context.GetCallName().Str();
    if (name == "记录") {
      records.push_back(context.JoinAll().Str());
      last_recorder = &context;
      return SR_CONTINUE;
    }
    if (name == "挂起") {
      held = &context;
      return SR_HOLD;
    }
    if (name == "完成") {
      context.completion = ScriptCompletionMessage{500, nullptr, 9};
      return SR_CONTINUE;
    }
    return SR_NOT_HANDLED;
  }

  std::vector<std::string> records;
  ScriptContext* last_recorder = nullptr;
  ScriptContext* held = nullptr;
};

// One script block of the given name, parameters and body.
inline std::string Script(const std::string& name, const std::string& params, const std::string& body) {
  return "脚本开始 " + name + "(" + params + ");\r\n" + body + "\r\n脚本结束;\r\n";
}

class HostTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kHostControl = 7;

  HostTest() {
    engine.host = &host;
    host.SetControlId(kHostControl);
    host.EnableCreateBuiltins();
    host.EnableEntityBuiltins();
    host.EnableResourceBuiltins();
  }

  int Load(const std::string& text) { return host.LoadScripts(ScriptValue::Text(text)); }
  // Loads one script "main" with the body and runs it with the arguments.
  int RunMain(const std::string& body, const std::string& args = "", const std::string& params = "") {
    EXPECT_EQ(Load(Script("main", params, body)), 1);
    return host.RunScriptByName(ScriptValue::Text("main"), ScriptValue::Text(args));
  }
  std::string Records() const {
    std::string all;
    for (const std::string& r : host.records) all += (all.empty() ? "" : "|") + r;
    return all;
  }
  std::string LastPopup() const { return engine.popups.empty() ? "" : engine.popups.back(); }

  FakeEngine engine;
  RecordingHost host{engine};
};
