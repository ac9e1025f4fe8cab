/*
 * Checks that ScriptCompiler turns script source into text with one instruction per line, and that
 * compiled scripts then run. Expressions become operand lines, operator lines and stores, with
 * intermediate results in numbered temporaries 缓存0, 缓存1 and on; statements already in instruction
 * form, labels and script headers pass through as written. Compile errors go to the FakeCallTarget
 * handed to the compiler. Program loads sources into a fake host, runs "main" with its arguments
 * and reads back the locals.
 */
#include "script/script_compiler.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/script/fake_call_target.h"
#include "tests/script/script_lines.h"

namespace {

struct CompileCase {
  const char* source;
  std::string compiled;
};

// The highest-precedence operator is emitted first: in "a + b * c" the product goes to 缓存0 and the
// sum uses it, and unary minus becomes 0 minus the operand. Loops open with a marker line, the for
// loop places its step before its condition, and each block closes with "}".
TEST(ScriptCompiler, CompiledFormsByteForByte) {
  const CompileCase cases[] = {
      {"x = a + b * c;", Lines({"传出 b,c", "运算 *", "传入 缓存0", "传出 a,缓存0", "运算 +", "传入 x"})},
      {"f(a, b + 1);", Lines({"传出 b,1", "运算 +", "传入 缓存0", "传出 a,缓存0", "函数 f"})},
      {"x = -a;", Lines({"传出 0,a", "运算 -", "传入 x"})},
      {"x = (a + b) * c;", Lines({"传出 a,b", "运算 +", "传入 缓存0", "传出 缓存0,c", "运算 *", "传入 x"})},
      {"x = a > 1 && b < 2;", Lines({"传出 a,1", "运算 >", "传入 缓存0", "传出 b,2", "运算 <", "传入 缓存1",
                                     "传出 缓存0,缓存1", "运算 &&", "传入 x"})},
      {"如果 (a > b) { y = 1; }",
       Lines({"传出 a,b", "运算 >", "传入 缓存0", "如果 缓存0", "{", "传出 1", "传入 y", "}"})},
      {"或者 (ok) {}", Lines({"传出 ok", "传入 缓存0", "或者 缓存0", "{", "}"})},
      {"当 (i < 3) { i = i + 1; }",
       Lines({"%WhileStart%", "传出 i,3", "运算 <", "传入 缓存0", "当 缓存0", "传出 i,1", "运算 +", "传入 i", "}"})},
      {"从 (i = 0; i < 3; i = i + 1) { s = s + i; }",
       Lines({"传出 0", "传入 i", "%ForStart%", "传出 i,1", "运算 +", "传入 i", "%ForBeGin%", "传出 i,3", "运算 <",
              "传入 缓存0", "%ForIF% 缓存0", "传出 s,i", "运算 +", "传入 s", "}"})},
      {"a, b = f(x);", Lines({"传出 x", "函数 f", "传入 a, b"})},
      {"f();", Lines({"函数 f"})},
      {"x = f() + 1;", Lines({"传入 x"})},
      {"x = 整数;", Lines({"整数", "传入 x"})},
      {"x = a = b;", Lines({"传入 x"})},
      {"否则 { 跳出; }", Lines({"否则", "{", "跳出", "}"})},
      {"如果 (a) x = 1;", Lines({"传出 a", "传入 缓存0", "如果 缓存0", "传出 1", "传入 x"})},
      {"传出 a;\r\n传出  a , \"b;c\" ;", Lines({"传出 a", "传出  a , \"b;c\" "})},
      {"变量 v=1 + 2;  标记 L1;", Lines({"变量 v=1 + 2", "标记 L1"})},
      {"脚本开始 t(a, b);\r\n脚本结束;", "脚本开始 t(a, b);\r\n脚本结束;\r\n"},
      {"  x;", Lines({"传出 x"})},
      {";", ""},
  };
  // A fresh compiler and error sink per case keep one case's reports out of the next; every case
  // must give text and report nothing.
  for (const CompileCase& c : cases) {
    FakeCallTarget errors;
    ScriptCompiler compiler(errors);
    const ScriptValue compiled = compiler.CompileScript(ScriptValue::Text(c.source));
    EXPECT_EQ(compiled.Str(), c.compiled) << c.source;
    EXPECT_EQ(compiled.GetType(), SV_TEXT) << c.source;
    EXPECT_TRUE(errors.errors.empty()) << c.source;
  }
}

TEST(ScriptCompiler, FailuresAndLimits) {
  FakeCallTarget errors;
  ScriptCompiler compiler(errors);
  // An empty value compiles to an empty value, and so does a source with an assignment lacking its
  // target, which also reports one error.
  EXPECT_EQ(compiler.CompileScript(ScriptValue()).GetType(), SV_NONE);

  EXPECT_EQ(compiler.CompileScript(ScriptValue::Text("x = 1; = 5;")).GetType(), SV_NONE);
  ASSERT_EQ(errors.errors.size(), 1u) << "an empty target is reported";

  errors.errors.clear();
  // A stray closing bracket is reported but compiling goes on, so a is still loaded and stored
  // into x.
  EXPECT_EQ(compiler.CompileScript(ScriptValue::Text("x = a);")).Str(), Lines({"传出 a", "传入 x"}));
  EXPECT_EQ(errors.errors, std::vector<std::string>{"运算格式括号不匹配!"});

  // Six pending products need a sixth temporary.
  errors.errors.clear();
  // Each bracket level leaves one product waiting in a temporary, so this needs six at once; only
  // the store line is kept, and rfind at position 0 tests that the error starts with the
  // complexity message.
  const char* deep = "x = a*b + (c*d + (e*f + (g*h + (i*j + k*l))));";
  EXPECT_EQ(compiler.CompileScript(ScriptValue::Text(deep)).Str(), Lines({"传入 x"}));
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0].rfind("运算式过于复杂:", 0), 0u);

  // More open brackets than the operator stack holds.
  errors.errors.clear();
  // Fifty nested brackets overflow the operator stack: one error, and again only the store line.
  const std::string nested = "x = " + std::string(50, '(') + "a" + std::string(50, ')') + ";";
  EXPECT_EQ(compiler.CompileScript(ScriptValue::Text(nested)).Str(), Lines({"传入 x"}));
  EXPECT_EQ(errors.errors.size(), 1u);

  // Five temporaries are enough for five pending products.
  errors.errors.clear();
  // One level fewer fits exactly, the deepest product landing in 缓存4.
  const ScriptValue five = compiler.CompileScript(ScriptValue::Text("x = a*b + (c*d + (e*f + (g*h + i*j)));"));
  EXPECT_NE(five.Str().find("传入 缓存4"), std::string::npos);
  EXPECT_TRUE(errors.errors.empty());
}

// Compiles and runs a script through the fake host; returns the main context's locals.
struct Program {
  // Each source is added to the host, then a copy of the "main" context gets the test's globals
  // and the argument list before its statements run.
  explicit Program(std::initializer_list<std::string> sources, const char* args = "") {
    for (const std::string& source : sources) EXPECT_TRUE(host.AddScript(source)) << source;
    context = *host.scripts.at("main");
    context.globals = &globals;
    context.PushList(args);
    result = RunStatements(context, host, 100000);
  }
  // A name never assigned reads back as its own text, as the 或者 case below shows.
  std::string Local(const char* name) const { return context.GetValue(ScriptValue::Text(name)).Str(); }

  FakeCallTarget host;
  ScriptValueMap globals;
  ScriptContext context;
  int result = 0;
};

std::string Main(const std::string& body) { return "脚本开始 main(a);\r\n" + body + "\r\n脚本结束;"; }

TEST(ScriptPrograms, ConditionalsPickTheirBranch) {
  const std::string body =
      "如果 (a > 1) { r = 1; }\r\n否则 { r = 2; }\r\n"
      "或者 (a == 5) { s = 1; }\r\n";
  // With a = 5 both 如果 and 或者 set their variable; with 0 the 否则 branch sets r to 2.
  Program big({Main(body)}, "5");
  EXPECT_EQ(big.result, SR_DONE) << (big.host.errors.empty() ? "" : big.host.errors[0]);
  EXPECT_EQ(big.Local("r"), "1");
  EXPECT_EQ(big.Local("s"), "1") << "或者 is tested even after 如果 ran";
  Program small({Main(body)}, "0");
  EXPECT_EQ(small.Local("r"), "2");
  EXPECT_EQ(small.Local("s"), "s") << "never assigned";
}

TEST(ScriptPrograms, LoopsCountAndBreak) {
  Program loops({Main("s = 0; 从 (i = 0; i < 5; i = i + 1) { s = s + i; }\r\n"
                      "n = 0; 当 (n < 100) { n = n + 1; 如果 (n == 7) { 跳出; } }\r\n"
                      "w = 0; 如果 (1) { 当 (w < 3) { w = w + 1; } t = w * 2; }\r\n"
                      "d = 小数; q = 7 / 2;")},
                "0");
  // s sums 0 to 4 to give 10 and i stops at 5; t is 3 × 2; 7 / 2 reads back as 3.500000; and depth
  // 0 shows every opened block was closed, including the one 跳出 left early.
  EXPECT_EQ(loops.result, SR_DONE) << (loops.host.errors.empty() ? "" : loops.host.errors[0]);
  EXPECT_EQ(loops.Local("s"), "10");
  EXPECT_EQ(loops.Local("i"), "5");
  EXPECT_EQ(loops.Local("n"), "7") << "跳出 leaves the 如果 block and the loop";
  EXPECT_EQ(loops.Local("t"), "6") << "the 如果 block goes on after its inner loop";
  EXPECT_EQ(loops.Local("q"), "3.500000");
  EXPECT_EQ(loops.context.BlockDepth(), 0u);
}

TEST(ScriptPrograms, ScriptFunctionsTakeArgumentsAndReturnResults) {
  Program calls({Main("r = add(a, 3); x, y = two(); z = add(add(1, 2), r);"),
                 "脚本开始 add(p, q);\r\np + q;\r\n脚本结束;", "脚本开始 two();\r\n1, \"b c\";\r\n脚本结束;"},
                "2");
  // add(2, 3) gives r = 5, so z = add(3, 5) = 8; two returns two values at once, the second
  // keeping its space.
  EXPECT_EQ(calls.result, SR_DONE) << (calls.host.errors.empty() ? "" : calls.host.errors[0]);
  EXPECT_EQ(calls.Local("r"), "5");
  EXPECT_EQ(calls.Local("x"), "1");
  EXPECT_EQ(calls.Local("y"), "b c");
  EXPECT_EQ(calls.Local("z"), "8");
}

TEST(ScriptPrograms, CopiedStatementsRunAsWritten) {
  const std::string body =
      "n = 0;\r\n标记 again;\r\nn = n + 1;\r\n如果 (n < 3) { 跳转 again; }\r\n"
      "匹配 a;\r\n标记 1; r = \"one\"; 返回;\r\n标记 2; r = \"two\";\r\n匹配完毕;\r\n"
      "全局变量 g=shared;\r\n变量 v=g;";
  Program two({Main(body)}, "2");
  // With a = 2 the label loop counts n up to 3 and 匹配 jumps to label 2, so the later lines also
  // set the global; with a = 1 label 1 runs and 返回 ends the script before that.
  EXPECT_EQ(two.result, SR_DONE) << (two.host.errors.empty() ? "" : two.host.errors[0]);
  EXPECT_EQ(two.Local("n"), "3");
  EXPECT_EQ(two.Local("r"), "two");
  EXPECT_EQ(two.globals.at(ScriptValue::Text("g")).Str(), "shared");
  EXPECT_EQ(two.Local("v"), "g") << "变量 takes its text literally";
  Program one({Main(body)}, "1");
  EXPECT_EQ(one.Local("r"), "one");
  EXPECT_TRUE(one.globals.empty()) << "返回 ended the script inside the section";
}

TEST(ScriptPrograms, MissingArgumentFailsTheHeader) {
  Program missing({Main("r = a;")});
  // main declares one parameter, so running it with no arguments fails at the header with this
  // message.
  EXPECT_EQ(missing.result, SR_ERROR);
  EXPECT_EQ(missing.host.errors.back(), "main:GetParamValue错误,传入参数不足!");
}

}  // namespace
