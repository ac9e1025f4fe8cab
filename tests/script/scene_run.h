// One script run on a fresh host and fake engine that already holds a plane (id 100),
// two image entities (101, 102) and an image "tiles" of four frames.
#pragma once

#include <string>

#include "tests/script/host_fixture.h"

struct SceneRun {
  explicit SceneRun(const std::string& body, bool all_groups = true) {
    engine.host = &host;
    host.SetControlId(7);
    if (all_groups) {
      host.EnableCreateBuiltins();
      host.EnableEntityBuiltins();
      host.EnableResourceBuiltins();
    }
    engine.Add(kKindPlane);
    engine.Add(kKindFrameAnimation);
    engine.Add(kKindFrameAnimation);
    engine.images["tiles"] = 4;
    engine.missing_files = {"missing.bmp", "gone.wav"};
    engine.log.clear();
    host.LoadScripts(ScriptValue::Text(Script("main", "", body)));
    result = host.RunScriptByName(ScriptValue::Text("main"), ScriptValue());
  }
  std::string Log() const { return Joined(engine.log); }
  std::string Records() const { return Joined(host.records); }
  std::string Popups() const { return Joined(engine.popups); }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "|") + line;
    return all;
  }

  FakeEngine engine;
  RecordingHost host{engine};
  int result = 0;
};

// The text a failed call of `called` from the script "main" reports.
inline std::string CallErrorText(int kind, const std::string& called) {
  const std::string head = "<color=255>脚本<rgb=0,0,255;>main<rgb=255,255,255>调用函数<rgb=0,255,0>" + called;
  if (kind == CE_TOO_FEW_ARGS) return head + "<rgb=255,255,255>参数不足!";
  if (kind == CE_FAILED) return head + "<rgb=255,255,255>失败!";
  return head + "<rgb=255,255,255>失败,参数不合法!";
}

// A case: a script body, what it leaves in the engine's log and the records (each lines
// joined with "|"), and the failure it reports (kind 0: none).
struct BuiltinCase {
  const char* body;
  const char* log;
  const char* records;
  int failure;
  const char* failed_call;
};

inline void CheckCases(std::initializer_list<BuiltinCase> cases) {
  for (const BuiltinCase& c : cases) {
    SceneRun run(c.body);
    EXPECT_EQ(run.Log(), c.log) << c.body;
    EXPECT_EQ(run.Records(), c.records) << c.body;
    if (c.failure == 0) {
      EXPECT_EQ(run.result, SR_DONE) << c.body;
      EXPECT_EQ(run.Popups(), "") << c.body;
    } else {
      EXPECT_EQ(run.result, SR_ERROR) << c.body;
      EXPECT_EQ(run.Popups(), CallErrorText(c.failure, c.failed_call)) << c.body;
    }
  }
}
