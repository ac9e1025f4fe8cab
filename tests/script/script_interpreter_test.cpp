// Statement text run directly, as the compiler writes it or as a script author may.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/script/fake_call_target.h"
#include "tests/script/script_lines.h"

namespace {

// Runs one statement text in a fresh context with its own globals map and FakeCallTarget, for
// 10000 steps, and keeps the result. The members are constructed before the constructor body, so
// context can point at globals safely.
struct Ran {
  explicit Ran(const std::string& text) {
    context.globals = &globals;
    context.Init(ScriptValue::Text(text));
    result = RunStatements(context, target, 10000);
  }
  std::string Local(const char* name) const {
    auto found = context.Locals().find(ScriptValue::Text(name));
    return found == context.Locals().end() ? "<none>" : found->second.Str();
  }
  std::string Stack() const { return context.JoinAll().Str(); }
  // Returns the last error text the target received, or an empty text if none was reported.
  std::string Error() const { return target.errors.empty() ? "" : target.errors.back(); }

  ScriptValueMap globals;
  ScriptContext context;
  FakeCallTarget target;
  int result = 0;
};

struct ProgramCase {
  const char* what;
  std::string text;
  const char* stack;  // the value stack joined with ","
};

// Each 传出 in these programs starts the stack afresh, so only the last 传出 and whatever follows it
// decide the joined result.
TEST(ScriptInterpreter, ProgramsLeaveTheirResultsOnTheStack) {
  const ProgramCase cases[] = {
      {"putout items", Lines({"传出 a, \"x;y\" , b"}), "a,x;y,b"},
      {"quoted comma is one item", Lines({"传出 \"x,y\""}), "x,y"},
      {"text after an item is ignored", Lines({"传出 f(1),b c"}), "f,b"},
      {"sum", Lines({"传出 3,4", "运算 +"}), "7"},
      {"integer greater", Lines({"传出 1.5,1.2", "运算 >"}), "FALSE"},
      {"typed >= under default", Lines({"传出 1.5,1.2", "运算 >="}), "TRUE"},
      {"typed >= under 小数", Lines({"小数", "传出 1.5,1.2", "运算 >="}), "TRUE"},
      {"TRUE is text by default", Lines({"传出 TRUE,1", "运算 +"}), "TRUE1"},
      {"整数 forces integers", Lines({"整数", "传出 TRUE,1", "运算 +"}), "1"},
      {"字符 compares bytes", Lines({"字符", "传出 10,9", "运算 <"}), "TRUE"},
      {"句柄 is integer arithmetic", Lines({"句柄", "传出 7,2", "运算 /"}), "3"},
      {"remainder keeps the sign", Lines({"传出 -7,2", "运算 %"}), "-1"},
      {"bit and", Lines({"传出 6,3", "运算 &"}), "2"},
      {"bit or", Lines({"传出 6,3", "运算 |"}), "7"},
      {"less or equal", Lines({"传出 2,2", "运算 <="}), "TRUE"},
      {"not equal", Lines({"传出 1,2", "运算 !="}), "TRUE"},
      {"and", Lines({"传出 TRUE,0", "运算 &&"}), "FALSE"},
      {"or", Lines({"传出 TRUE,0", "运算 ||"}), "TRUE"},
      {"locals are pushed with their value", Lines({"变量 x=hello world", "传出 x,y"}), "hello world,y"},
      {"indirect call", Lines({"变量 f=总和", "传出 1,2", "函数 @f"}), "3"},
      {"jump back to a label",
       Lines({"变量 n=0", "标记 top", "传出 n,1", "运算 +", "传入 n", "传出 n,3", "运算 <", "传入 c", "如果 c", "{",
              "跳转 top", "}", "传出 n"}),
       "3"},
      {"jump to a label not yet passed does nothing", Lines({"跳转 later", "传出 a", "标记 later"}), "a"},
      {"match finds the first label text, 10 before 1",
       Lines({"变量 v=1", "匹配 v", "标记 10", "传出 ten", "返回", "标记 1", "传出 one", "返回", "匹配完毕",
              "传出 none"}),
       "ten"},
      {"match without a label goes past the section",
       Lines({"变量 v=2", "匹配 v", "标记 1", "传出 one", "匹配完毕", "传出 none"}), "none"},
      {"a matched case runs on through the section end",
       Lines({"变量 v=1", "匹配 v", "标记 1", "传出 one", "匹配完毕"}), "one"},
      {"return ends the context", Lines({"传出 a", "返回", "传出 b"}), "a"},
      {"a closed plain block leaves TRUE", Lines({"传出 a", "{", "}"}), "TRUE"},
      {"else after a taken block is skipped",
       Lines({"传出 1", "传入 c", "如果 c", "{", "传出 then", "}", "否则", "{", "传出 else", "}"}), ""},
      {"else after a skipped block runs",
       Lines({"传出 0", "传入 c", "如果 c", "{", "传出 then", "}", "否则", "{", "传出 else", "}"}), "TRUE"},
      {"break with no block does nothing", Lines({"跳出", "传出 a"}), "a"},
      {"break out of plain blocks only goes on after the last",
       Lines({"{", "{", "跳出", "传出 x", "}", "传出 y", "}", "传出 z"}), "z"},
      {"jump to a negative label ends the text", Lines({"变量 L=-5", "跳转 L", "传出 never"}), ""},
      {"for start without its begin mark runs on", Lines({"%ForStart%", "传出 a"}), "a"},
      {"the match end statement does nothing", Lines({"匹配完毕", "传出 a"}), "a"},
  };
  // Every program must finish with SR_DONE; the last error text is added to the failure message to
  // make failures easy to diagnose.
  for (const ProgramCase& c : cases) {
    Ran run(c.text);
    EXPECT_EQ(run.result, SR_DONE) << c.what << ": " << run.Error();
    EXPECT_EQ(run.Stack(), c.stack) << c.what;
  }
}

TEST(ScriptInterpreter, ElseRunsTheOtherBranch) {
  const std::string tail = Lines({"如果 c", "{", "传出 then", "传入 r", "}", "否则", "{", "传出 else", "传入 r", "}"});
  // A value of 1 counts as true and FALSE as false, and the branch that runs stores its own text
  // in r.
  EXPECT_EQ(Ran(Lines({"传出 1", "传入 c"}) + tail).Local("r"), "then");
  EXPECT_EQ(Ran(Lines({"传出 FALSE", "传入 c"}) + tail).Local("r"), "else");
}

TEST(ScriptInterpreter, NulBytesInTheTextAreSteppedOver) {
  const char text[] = "传出 a;\0\0传出 b;";
  // sizeof text - 1 drops only the array's closing NUL, so both inner NULs reach the interpreter.
  // Only b remains, which shows the second 传出 still ran.
  Ran run(std::string(text, sizeof text - 1));
  EXPECT_EQ(run.result, SR_DONE);
  EXPECT_EQ(run.Stack(), "b");
}

TEST(ScriptInterpreter, PutOutPushesNoneForAnEmptyItem) {
  // An empty item between commas pushes an SV_NONE, while a trailing comma or an empty list adds
  // nothing.
  Ran run(Lines({"传出 a,,b"}));
  ASSERT_EQ(run.context.GetCount(), 3u);
  EXPECT_EQ(run.context.GetAt(1).GetType(), SV_NONE);
  EXPECT_EQ(Ran(Lines({"传出 a,"})).context.GetCount(), 1u);
  EXPECT_EQ(Ran(Lines({"传出 "})).context.GetCount(), 0u);
}

TEST(ScriptInterpreter, VariablesTakeLiteralTexts) {
  Ran run(Lines({"变量 x", "传出 a", "变量 q=\"1;2\"", "传出 5", "传入 n"}));
  // 变量 with no = takes the next statement's text as its value, and that statement is not run.
  EXPECT_EQ(run.Local("x"), "传出 a") << "the next statement became the value";
  EXPECT_EQ(run.Stack(), "5");
  EXPECT_EQ(run.Local("q"), "\"1;2\"");
  // 传入 n binds n to a text copy of 5, and the stack still shows 5 afterwards.
  EXPECT_EQ(run.context.Locals().at(ScriptValue::Text("n")).GetType(), SV_TEXT);
}

TEST(ScriptInterpreter, GlobalsAreSharedAndDefinedOnce) {
  ScriptValueMap globals;
  ScriptContext first;
  first.globals = &globals;
  first.Init(ScriptValue::Text("脚本开始 t();\r\n" + Lines({"全局变量 g=7", "变量 g=local"})));
  FakeCallTarget target;
  EXPECT_EQ(RunStatements(first, target), SR_DONE);
  EXPECT_EQ(globals.at(ScriptValue::Text("g")).Str(), "7");
  // 全局变量 writes to the shared map, while 变量 of the same name makes a local that hides it.
  EXPECT_EQ(first.GetValue(ScriptValue::Text("g")).Str(), "local") << "locals shadow globals";

  ScriptContext second;
  second.globals = &globals;
  second.Init(ScriptValue::Text(Lines({"传出 g", "如果 g", "{", "全局变量 g=8", "}"})));
  // The second context sees g already defined and fails on 全局变量 with a duplicate-definition error.
  EXPECT_EQ(RunStatements(second, target), SR_ERROR);
  EXPECT_EQ(second.GetAt(0).Str(), "g") << "传出 does not read globals";
  EXPECT_EQ(target.errors.back(), "脚本全局变量g重复定义!");
}

TEST(ScriptInterpreter, HeaderBindsParametersAndEndResets) {
  ScriptContext context;
  context.Init(ScriptValue::Text("脚本开始 f(a, b);\r\n" + Lines({"传出 b,a"}) + "脚本结束;\r\n"));
  context.PushList("5,6");
  FakeCallTarget target;
  // The header binds a = 5 and b = 6 from the pushed list. Reaching the end word resets state and
  // read_pos to 0, so the context could run again.
  EXPECT_EQ(RunStatements(context, target), SR_DONE);
  EXPECT_EQ(context.JoinAll().Str(), "6,5");
  EXPECT_EQ(context.state, 0);
  EXPECT_EQ(context.read_pos, 0u);
}

TEST(ScriptInterpreter, CallsWaitAndResume) {
  Ran run(Lines({"传出 5", "函数 等待", "传出 after"}));
  EXPECT_EQ(run.result, SR_WAIT);
  EXPECT_EQ(run.Stack(), "5");
  // The second RunStatements resumes after the waiting call, and the call is logged only once.
  EXPECT_EQ(RunStatements(run.context, run.target), SR_DONE);
  EXPECT_EQ(run.Stack(), "after");
  EXPECT_EQ(run.target.calls, std::vector<std::string>{"等待"});
}

TEST(ScriptInterpreter, HeldContextDoesNotMove) {
  Ran run(Lines({"函数 挂起", "传出 after"}));
  EXPECT_EQ(run.result, SR_HOLD);
  // With state set to SR_HOLD, RunStatements returns SR_HOLD at once and read_pos does not move.
  run.context.state = SR_HOLD;
  const unsigned pos = run.context.read_pos;
  EXPECT_EQ(RunStatements(run.context, run.target), SR_HOLD);
  EXPECT_EQ(run.context.read_pos, pos);
}

TEST(ScriptInterpreter, ParallelAndVersionStatements) {
  Ran run(Lines({"并行", "并行", "解释器 0.5"}));
  EXPECT_EQ(run.context.parallel_calls, 2);
  EXPECT_DOUBLE_EQ(run.context.version, 0.5);
}

TEST(ScriptInterpreter, StepBudgetStopsAnEndlessLoop) {
  Ran run(Lines({"标记 top", "跳转 top"}));
  // The endless jump runs out of the 10000 steps and returns SR_CONTINUE, not an error.
  EXPECT_EQ(run.result, SR_CONTINUE);
}

struct FailureCase {
  const char* what;
  std::string text;
  std::string error;
};

// Worked checks: a 17-letter keyword is reported from its second letter; a division error shows
// both operands, as in 1/0; and 13 nested braces go past the block depth limit.
TEST(ScriptInterpreter, FailuresReportTheirTexts) {
  const std::string header = "脚本开始 t();\r\n";
  const FailureCase cases[] = {
      {"unknown keyword", Lines({"乱码 x"}), "脚本调用了一个无法识别的符号:乱码!"},
      {"over-long keyword then unknown", "abcdefghijklmnopq;", "脚本调用了一个无法识别的符号:bcdefghijklmnopq!"},
      {"too few operands", Lines({"传出 a", "运算 +"}), "运算传入参数不能小于2,+;\r\n"},
      {"unknown operator", Lines({"传出 1,2", "运算 ^"}), "无法匹配的运算操作符^!"},
      {"integer division by zero", Lines({"传出 1,0", "运算 /"}), "运算除数不能为零:1/0"},
      {"remainder by zero", Lines({"传出 1,0", "运算 %"}), "运算除数不能为零:1%0"},
      {"too few parameters", header + Lines({"传出 1,2", "传入 a,b,c"}), "t:GetParamValue错误,传入参数不足!"},
      {"empty parameter name", Lines({"传出 1", "传入 ,a"}), "传入：接受参数名不能为空!"},
      {"version too high", Lines({"解释器 2.0"}), "脚本版本号过高,请换用更高级的脚本解释器!"},
      {"empty script name", "脚本开始 (a);", "脚本名为空!"},
      {"stray close brace", Lines({"}"}), "右括号匹配错误!少了一个左括号,大哥!"},
      {"too deep", Lines({"{", "{", "{", "{", "{", "{", "{", "{", "{", "{", "{", "{", "{"}), "段落嵌套过多!"},
      {"unterminated if", Lines({"如果 0", "{", "传出 a"}), "条件句括号匹配错误!\r\n       {;\r\n       传出 a;\r\n"},
      {"else without a value", Lines({"否则", "{", "}"}), "Else语法错误，缺乏前置条件\r\n       {;\r\n       };\r\n"},
      {"unterminated else", Lines({"传出 1", "否则", "{"}), "条件句Else括号匹配错误!\r\n       {;\r\n"},
      {"unterminated while", Lines({"%WhileStart%", "当 0", "传出 a"}),
       "While条件句括号匹配错误!\r\n       传出 a;\r\n"},
      {"unterminated for", Lines({"%ForIF% 0", "{"}), "条件句括号匹配错误!\r\n       {;\r\n"},
      {"unterminated break", Lines({"{", "跳出"}), "跳出失败!\r\n"},
      {"match of nothing", Lines({"匹配 "}), "匹配语句不能匹配空."},
      {"match without its end", Lines({"匹配 1", "标记 1"}), "匹配错误，没有正确的结束语."},
  };
  // Each failing text must end with SR_ERROR, and the last text reported to the target must match
  // exactly, including line breaks.
  for (const FailureCase& c : cases) {
    Ran run(c.text);
    EXPECT_EQ(run.result, SR_ERROR) << c.what;
    EXPECT_EQ(run.Error(), c.error) << c.what;
  }
}

}  // namespace
