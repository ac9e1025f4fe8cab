// The host: loading script files into templates, running copies, calls between scripts,
// waits and resumes through engine messages, parallel starts, failures and their texts,
// and the guards against runaway or stale runs.
#include <gtest/gtest.h>

#include "engine/game_log.h"
#include "tests/engine/resources/resource_test_support.h"
#include "tests/script/host_fixture.h"

namespace {

// One loading case. `result` is what LoadScripts returns: 0 when the text holds no complete block,
// -1 when loading fails, otherwise the number of blocks read. `scripts` is how many templates
// GetScriptCount reports afterwards.
struct LoadCase {
  const char* what;
  std::string text;
  int result;
  int scripts;
};

// The same-name case returns 2 but registers only one template, so the return counts blocks and
// not registrations. The failing-second-block case returns -1 yet leaves a registered, so a failed
// load can keep the templates made before the failure.
TEST_F(HostTest, LoadingCountsBlocksAndRegistersTheFirstOfEachName) {
  const LoadCase cases[] = {
      {"no block", "记录(1);", 0, 0},
      {"no semicolon after the end", "脚本开始 a();\r\n脚本结束", 0, 0},
      {"two blocks", Script("a", "", "") + Script("b", "x", ""), 2, 2},
      {"same name twice", Script("a", "", "记录(first);") + Script("a", "", "记录(second);"), 2, 1},
      {"no parameter list", "脚本开始 a;\r\n脚本结束;", -1, 0},
      {"nameless", "脚本开始 ();\r\n脚本结束;", -1, 0},
      {"an end before the start", "脚本结束;\r\n脚本开始 a();", -1, 0},
      {"second block fails to compile", Script("a", "", "") + Script("b", "", "= 1;"), -1, 1},
  };
  // Each case gets its own engine and host, so templates from one case never add to the next
  // case's count.
  for (const LoadCase& c : cases) {
    FakeEngine fresh_engine;
    RecordingHost fresh(fresh_engine);
    EXPECT_EQ(fresh.LoadScripts(ScriptValue::Text(c.text)), c.result) << c.what;
    EXPECT_EQ(fresh.GetScriptCount(), c.scripts) << c.what;
  }
  // Records() joins each 记录 call's arguments with commas and separate calls with |, as the
  // expectations across this file show. Here only "first" appears, so running a reaches the first
  // block of that name.
  EXPECT_EQ(Load(Script("a", "", "记录(first);") + Script("a", "", "记录(second);")), 2);
  host.RunScriptByName(ScriptValue::Text("a"), ScriptValue());
  EXPECT_EQ(Records(), "first");
}

TEST_F(HostTest, CommentsAreCutToTheLineEndOrTheBlockEnd) {
  // The comment holds the block's own end word: the block ends there and the comment
  // takes the rest of it, so the script runs to the end of its text.
  const std::string text = "脚本开始 a();\r\n记录(1); // note\r\n记录(2); // 脚本结束;\r\n记录(3);\r\n脚本结束;\r\n";
  // The whole text still loads as one block even though the block's end word sits inside a
  // comment.
  EXPECT_EQ(Load(text), 1);
  EXPECT_EQ(host.RunScriptByName(ScriptValue::Text("a"), ScriptValue()), SR_DONE);
  // The comment after 记录(2) swallows the 记录(3) line, so only 1 and 2 are recorded, and no popup
  // shows the cut caused no error.
  EXPECT_EQ(Records(), "1|2");
  EXPECT_TRUE(engine.popups.empty());
}

TEST_F(HostTest, ACommentMarkInsideQuotesStillCutsTheLine) {
  // The // inside the quoted x//y still starts a comment, so the rest of that line is dropped
  // while the next line, 记录(4), stays.
  EXPECT_EQ(Load(Script("a", "", "记录(1); 记录(\"x//y\"); 记录(3);\r\n记录(4);")), 1);
  const ScriptContext* script = host.FindTemplate("a");
  // FindTemplate returns null for an unregistered name; ASSERT stops the test before the pointer
  // is used.
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->GetText().Str().find("3"), std::string::npos) << script->GetText().Str();
  EXPECT_EQ(script->GetText().Str().find("y"), std::string::npos) << script->GetText().Str();
}

TEST_F(HostTest, ArgumentsArriveAsTextsAndAMissingScriptIsReported) {
  EXPECT_EQ(RunMain("记录(p, q);", "a, b", "p, q"), SR_DONE);
  EXPECT_EQ(Records(), "a,b");
  // A run that ends with SR_DONE leaves no context listed.
  EXPECT_EQ(host.GetRunningCount(), 0);
  EXPECT_EQ(host.RunScriptByName(ScriptValue::Text("nobody"), ScriptValue()), SR_ERROR);
  // An unknown script name fails at once with SR_ERROR, and the popup names the missing script.
  EXPECT_EQ(LastPopup(), "<break;break;>   脚本运行错误,nobody不存在!<break;break>");
}

TEST_F(HostTest, ScriptFunctionsReturnTheirStackAndBuiltinsWinOverScripts) {
  Load(Script("twice", "v", "v * 2;") + Script("颜色", "a, b, c", "记录(script);"));
  // Script results are the callee's stack: twice(21) leaves 42, and twice(42) leaves 84. 颜色 is
  // also a builtin, and the builtin is chosen, so the script's 记录(script) never runs and c
  // receives 1.
  EXPECT_EQ(RunMain("r = twice(21); s = twice(r); 记录(r, s); c = 颜色(1, 0, 0); 记录(c);"), SR_DONE);
  EXPECT_EQ(Records(), "42,84|1");
  EXPECT_EQ(host.GetRunningCount(), 0);
}

TEST_F(HostTest, AWaitResumesAfterItsWakeWithTheArgumentStillOnTheStack) {
  EXPECT_EQ(RunMain("记录(1); 等待(50); 传入 v; 记录(v);"), SR_WAIT);
  EXPECT_EQ(Records(), "1");
  // The log line for the wait starts with the requested delay of 50, and the context stays listed
  // until its wake arrives.
  ASSERT_EQ(engine.log.back(), "PostAfterEvent 50 131 7 0");
  EXPECT_EQ(host.GetRunningCount(), 1);
  engine.FireTimers();
  // After the wake, 传入 v takes the 50 that 等待 left on the stack, so the second record is 50.
  EXPECT_EQ(Records(), "1|50");
  EXPECT_EQ(host.GetRunningCount(), 0);
}

TEST_F(HostTest, AWaitingCalleeMakesItsCallersWaitAndResumesThem) {
  Load(Script("inner", "x", "等待(5); x + 1;") + Script("middle", "y", "z = inner(y); z * 10;"));
  // Worked through: inner(4) waits, then leaves 4 + 1 = 5; middle sets z = 5 and leaves 50; main
  // records 50.
  EXPECT_EQ(RunMain("记录(before); r = middle(4); 记录(r);"), SR_WAIT);
  EXPECT_EQ(Records(), "before");
  // main, middle and inner are all listed while inner waits.
  EXPECT_EQ(host.GetRunningCount(), 3);
  // The waiting caller is not woken by a stray wake: only its callee's end resumes it.
  EXPECT_EQ(host.OnMessage(EM_SCRIPT_WAKE, host.last_recorder), 0);
  EXPECT_EQ(Records(), "before");
  engine.FireTimers();
  EXPECT_EQ(Records(), "before|50");
  EXPECT_EQ(host.GetRunningCount(), 0);
}

TEST_F(HostTest, AParallelCallStartsFromThePumpAndTheNextCallIsAwaited) {
  Load(Script("a", "n", "记录(a, n);") + Script("b", "n", "记录(b, n);"));
  // 并行 turns the next call, a(1), into a queued start, so b(2) and main run and finish first.
  EXPECT_EQ(RunMain("并行; a(1); b(2); 记录(main);"), SR_DONE);
  EXPECT_EQ(Records(), "b,2|main");
  ASSERT_EQ(engine.queue.size(), 1u);
  EXPECT_EQ(engine.queue.front().code, EM_SCRIPT_RUN);
  EXPECT_EQ(engine.queue.front().target, kHostControl);
  // Only pumping the queued EM_SCRIPT_RUN message runs a, after everything main did.
  engine.Pump();
  EXPECT_EQ(Records(), "b,2|main|a,1");
  EXPECT_EQ(host.GetRunningCount(), 0);
}

TEST_F(HostTest, RunScriptStartsAnotherScriptAndGoesOn) {
  Load(Script("x", "p, q", "记录(p, q); 等待(1); 记录(xend);"));
  // 触发脚本 starts x with 1 and 2, and main goes on without waiting. x records, then waits; main
  // records; the timer later lets x finish.
  EXPECT_EQ(RunMain("触发脚本(x, 1, 2); 记录(main);"), SR_DONE);
  EXPECT_EQ(Records(), "1,2|main");
  engine.FireTimers();
  EXPECT_EQ(Records(), "1,2|main|xend");
}

TEST_F(HostTest, AHeldCalleeOutlivesItsCallerWithoutReachingBack) {
  // 挂起 holds sub, yet main does not wait for it and completes, leaving sub as the only listed
  // context.
  Load(Script("sub", "", "挂起(); 记录(subresumed); 7;"));
  EXPECT_EQ(RunMain("sub(); 记录(maindone);"), SR_DONE);
  EXPECT_EQ(Records(), "maindone");
  ASSERT_EQ(host.GetRunningCount(), 1);
  // The caller is gone; the held callee's end must not hand it results.
  EXPECT_EQ(host.OnMessage(EM_SCRIPT_WAKE, host.held), 0);
  // Waking the held context through host.held lets sub finish. Its result of 7 is dropped because
  // no caller remains.
  EXPECT_EQ(Records(), "maindone|subresumed");
  EXPECT_EQ(host.GetRunningCount(), 0);
}

TEST_F(HostTest, EndingContextsPostTheirCompletionMessage) {
  EXPECT_EQ(RunMain("完成();"), SR_DONE);
  // 完成() leads to a logged record message and one queued message addressed to target 9.
  EXPECT_EQ(engine.log.back(), "PostMessageRecord 500 mode1");
  ASSERT_EQ(engine.queue.size(), 1u);
  EXPECT_EQ(engine.queue.front().target, 9);
}

TEST_F(HostTest, FailuresAreReportedOnceAndTheContextStaysListed) {
  // The unsupported call stops main after its first record.
  EXPECT_EQ(RunMain("记录(1); nowhere(2); 记录(3);"), SR_ERROR);
  ASSERT_EQ(engine.popups.size(), 1u) << "the context's own error text is empty and not shown";
  EXPECT_EQ(engine.popups[0],
            "<color=255>脚本<rgb=0,0,255;>main<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>nowhere");
  EXPECT_EQ(Records(), "1");
  // The failed context is not removed, so the count stays at 1.
  EXPECT_EQ(host.GetRunningCount(), 1);
  // A failed context is never resumed.
  EXPECT_EQ(host.OnMessage(EM_SCRIPT_WAKE, host.last_recorder), 0);
  EXPECT_EQ(Records(), "1");

  engine.popups.clear();
  // 传入 with an empty stack fails. The popup starts with the script's name and a colon.
  Load(Script("bad", "", "传入 a;"));
  EXPECT_EQ(host.RunScriptByName(ScriptValue::Text("bad"), ScriptValue()), SR_ERROR);
  EXPECT_EQ(engine.popups, std::vector<std::string>{"bad:GetParamValue错误,传入参数不足!"});
}

TEST_F(HostTest, ACalleeFailingAfterItsWaitBreaksTheChainOfItsCallers) {
  Load(Script("inner", "", "等待(5); nowhere();") + Script("middle", "", "inner(); 记录(middle);"));
  // inner waits and then makes an unsupported call, so nothing after any call in the chain runs.
  EXPECT_EQ(RunMain("middle(); 记录(main);"), SR_WAIT);
  engine.FireTimers();
  // The first popup is inner's own failure. Then each waiting caller, from inner outward to
  // middle, adds a broken-chain popup naming the script whose call failed.
  ASSERT_EQ(engine.popups.size(), 3u);
  EXPECT_EQ(engine.popups[1], "<color=255>调用脚本<rgb=0,0,255;>inner<rgb=255,255,255>失败,串行调用被打断!");
  EXPECT_EQ(engine.popups[2], "<color=255>调用脚本<rgb=0,0,255;>middle<rgb=255,255,255>失败,串行调用被打断!");
  EXPECT_EQ(Records(), "");
  // All three contexts stay listed after the failure.
  EXPECT_EQ(host.GetRunningCount(), 3);
}

TEST_F(HostTest, MessagesForUnknownContextsAndOtherCodesAreLeftAlone) {
  ScriptContext stranger;
  EXPECT_EQ(host.OnMessage(EM_SCRIPT_WAKE, &stranger), 0);
  EXPECT_EQ(host.OnMessage(EM_SCRIPT_RUN, nullptr), 0);
  EXPECT_EQ(host.OnMessage(88, nullptr), 1);
  // A wake that came twice: the context ended at the first and is gone.
  EXPECT_EQ(RunMain("等待(1); 记录(woken);"), SR_WAIT);
  ASSERT_EQ(engine.timers.size(), 1u);
  // A copy of the wake is kept before firing, so the same message can be delivered a second time
  // after the context has ended.
  const FakeEngine::Message wake = engine.timers[0];
  engine.FireTimers();
  EXPECT_EQ(host.OnMessage(wake.code, wake.data), 0);
  EXPECT_EQ(Records(), "woken");
}

TEST_F(HostTest, EndlessRecursionStopsAtTheDepthLimit) {
  // main calls itself until the depth check fails. The failing level and every caller above it
  // stay listed, giving kMaxRunDepth + 1 contexts.
  EXPECT_EQ(RunMain("main();"), SR_ERROR);
  ASSERT_FALSE(engine.popups.empty());
  EXPECT_EQ(engine.popups[0], "<color=255>脚本<rgb=0,0,255;>main<rgb=255,255,255>调用嵌套过深!");
  EXPECT_EQ(host.GetRunningCount(), ScriptHost::kMaxRunDepth + 1);
}

TEST_F(HostTest, AStatementBudgetStopsAnEndlessLoop) {
  host.SetStatementBudget(500);
  // With a budget of 500 statements, the loop 当 (1) ends in SR_ERROR instead of running forever.
  EXPECT_EQ(RunMain("当 (1) { x = 1; }"), SR_ERROR);
  EXPECT_EQ(LastPopup(), "<color=255>脚本<rgb=0,0,255;>main<rgb=255,255,255>运行语句超出限额!");
}

// Wires a real ResourceManager to the script host. Registering a .kws file under the .script type
// passes its text to the host, so good's two blocks become two templates. The failing bad file
// shows up as one exit code on the recording resource host.
TEST(ScriptHostResources, ScriptResourcesLoadThroughTheResourceManager) {
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  engine::GameLog log{time, appender, "logs/"};
  restest::RecordingHost resource_host;
  const std::string folder = restest::TempFolder("ScriptHostResources");
  engine::ResourceManager manager{resource_host, log, folder};
  FakeEngine fake;
  ScriptHost host(fake);
  manager.SetScriptHost(&host);

  const std::string good = Script("a", "", "") + Script("b", "", "");
  restest::WriteFile(folder + "good.kws", std::vector<std::uint8_t>(good.begin(), good.end()));
  manager.RegisterFile((folder + "good.kws").c_str(), nullptr, ".script", true, false);
  EXPECT_NE(manager.GetByName("good.script"), nullptr);
  EXPECT_EQ(host.GetScriptCount(), 2);
  EXPECT_TRUE(resource_host.exitCodes.empty());

  const std::string bad = Script("c", "", "= 1;");
  restest::WriteFile(folder + "bad.kws", std::vector<std::uint8_t>(bad.begin(), bad.end()));
  manager.RegisterFile((folder + "bad.kws").c_str(), nullptr, ".script", true, false);
  EXPECT_EQ(resource_host.exitCodes.size(), 1u) << "a script file that fails is a failed load";
  // Release is called explicitly because the manager still holds a pointer to the stack-local
  // host.
  manager.Release();
}

}  // namespace
