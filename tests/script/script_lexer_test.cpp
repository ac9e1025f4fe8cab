/*
 * Checks the lexer's readers on short texts. Each reader returns the piece it read as a
 * ScriptValue and reports in consumed how many bytes it moved, with over-long input giving SV_NONE
 * plus an error text that holds the whole rest of the input. The file then checks the argument
 * counter, bracket matcher, assignment and unary tests, and the text formatter. The later tests
 * cover ScriptContext's value stack, the order of variable lookup, the block depth limit, and
 * header parsing in Init.
 */
#include "script/script_lexer.h"

#include <string>

#include <gtest/gtest.h>

#include "script/script_context.h"

namespace {

TEST(ScriptLexer, ReadNameStopsAtDelimitersAndLimits) {
  unsigned consumed = 0;
  ScriptValue error;
  // consumed is 6: three leading blanks plus abc, stopping before the opening bracket.
  ScriptValue name = ReadName(" \r\nabc(x)", consumed, &error);
  EXPECT_EQ(name.Str(), "abc");
  EXPECT_EQ(consumed, 6u);

  const std::string name32(32, 'n');
  EXPECT_EQ(ReadName(name32.c_str(), consumed, &error).Str(), name32);
  // 32 letters are still accepted; 33 give SV_NONE.
  const std::string name33 = std::string(33, 'n') + ";";
  EXPECT_EQ(ReadName(name33.c_str(), consumed, &error).GetType(), SV_NONE);
  EXPECT_EQ(error.Str(), "函数名超长:" + name33);
  EXPECT_EQ(ReadName("  ", consumed, &error).GetType(), SV_NONE);
  // A tab is kept as part of the name, not skipped.
  EXPECT_EQ(ReadName("\tx;", consumed, &error).Str(), "\tx") << "a tab is not a blank";
}

TEST(ScriptLexer, ReadPrefixAndSuffix) {
  unsigned consumed = 0;
  ScriptValue error;
  EXPECT_EQ(ReadPrefix("  x  =1;", consumed, &error).Str(), "x");
  EXPECT_EQ(consumed, 6u) << "up to and including the =";
  // Everything before the ; is taken, comma included, and consumed counts the ; as well: 4 + 1 =
  // 5.
  EXPECT_EQ(ReadPrefix("a, b;rest", consumed, &error).Str(), "a, b");
  EXPECT_EQ(consumed, 5u);
  // An empty prefix before = gives SV_NONE.
  EXPECT_EQ(ReadPrefix("=1", consumed, &error).GetType(), SV_NONE);
  const std::string long_prefix(257, 'p');
  EXPECT_EQ(ReadPrefix(long_prefix.c_str(), consumed, &error).GetType(), SV_NONE);
  EXPECT_EQ(error.Str(), "前缀超长:" + long_prefix);

  EXPECT_EQ(ReadSuffix(" \"a;b \"  ;x", consumed, &error).Str(), "\"a;b \"");
  // Worked count: 1 space + 6 quoted bytes + 2 spaces + the ; = 10. The trailing blanks outside
  // the quotes are trimmed from the value.
  EXPECT_EQ(consumed, 10u);
  EXPECT_EQ(ReadSuffix("tail  ", consumed, &error).Str(), "tail");
  EXPECT_EQ(consumed, 6u) << "the end of the text is not passed";
  EXPECT_EQ(ReadSuffix("\"open  ", consumed, &error).Str(), "\"open  ") << "quoted spaces stay";
  const std::string long_suffix(1025, 's');
  EXPECT_EQ(ReadSuffix(long_suffix.c_str(), consumed, &error).GetType(), SV_NONE);
  EXPECT_EQ(error.Str(), "后缀超长:" + long_suffix);
}

TEST(ScriptLexer, ReadConditionMatchesNestedBrackets) {
  unsigned consumed = 0;
  ScriptValue error;
  // consumed is 14: one blank plus the 13 bytes of the outer bracket pair. The inner pair is
  // matched, so it stays in the condition.
  EXPECT_EQ(ReadCondition(" (a > (b + 1)) {", consumed, &error).Str(), "a > (b + 1)");
  EXPECT_EQ(consumed, 14u);
  EXPECT_EQ(ReadCondition("(\")\")", consumed, &error).Str(), "\"") << "quotes are not honoured";
  EXPECT_EQ(ReadCondition("no bracket", consumed, &error).GetType(), SV_NONE);
  // With no opening bracket the reader still moves over the whole 10-byte text.
  EXPECT_EQ(consumed, 10u);
  EXPECT_EQ(ReadCondition("(open", consumed, &error).GetType(), SV_NONE);
  const std::string at_limit = "(" + std::string(1024, 'c') + ")";
  // 1024 bytes inside the brackets are accepted; 1025 fail.
  EXPECT_EQ(ReadCondition(at_limit.c_str(), consumed, &error).Length(), 1024u);
  const std::string over = "(" + std::string(1025, 'c') + ")";
  EXPECT_EQ(ReadCondition(over.c_str(), consumed, &error).GetType(), SV_NONE);
  EXPECT_EQ(error.Str(), "条件超长:" + over);
}

// Worked cases: for "a\r\n" consumed is 1, "\tx y" consumes the tab, the x and the following
// blank, a brace ends the read right after itself, and a 17-letter word gives SV_NONE with nothing
// consumed while 16 letters pass with the ; counted.
TEST(ScriptLexer, ReadKeywordCases) {
  struct Case {
    const char* text;
    const char* keyword;  // null: SV_NONE
    unsigned consumed;
  } cases[] = {
      {"       传出 a;", "传出", 12},
      {"}abc", "}", 1},
      {"  {;", "{", 3},
      {"返回;\r\n", "返回", 5},
      {"脚本开始 f(a)", "脚本开始", 9},
      {"如果(x)", "如果", 4},
      {"a\r\n", "a", 1},
      {"\tx y", "\tx", 3},
      {"   ", nullptr, 3},
      {";", nullptr, 1},
      {"abcdefghijklmnopq;", nullptr, 0},
      {"abcdefghijklmnop;", "abcdefghijklmnop", 17},
  };
  for (const Case& c : cases) {
    // consumed starts at 99, so a reader that never set it would show up as a mismatch.
    unsigned consumed = 99;
    ScriptValue keyword = ReadKeyword(c.text, consumed);
    if (c.keyword) {
      EXPECT_EQ(keyword.Str(), c.keyword) << c.text;
    } else
      EXPECT_EQ(keyword.GetType(), SV_NONE) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

TEST(ScriptLexer, ReadTokenKinds) {
  struct Case {
    const char* text;
    const char* token;
    int kind;
    unsigned consumed;
  } cases[] = {
      {"  == b", "==", 2, 4},  {"<=", "<=", 2, 2},      {"-1", "-", 2, 1},
      {";", ";", 0, 1},        {"abc+1", "abc", -1, 3}, {"\"a b\"+", "\"a b\"", -1, 5},
      {"f (a, b)", "f", 2, 3}, {"g()", "g", 0, 2},      {"h((a))", "h", 0, 2},
      {"整数;", "整数", 0, 4}, {"k(a", "k", -1, 1},     {"=x", "", -1, 0},
      {"!x", "", -1, 0},
  };
  for (const Case& c : cases) {
    unsigned consumed = 99;
    ScriptToken token = ReadToken(c.text, consumed);
    EXPECT_EQ(token.token.Str(), c.token) << c.text;
    if (consumed) {
      EXPECT_EQ(token.kind, c.kind) << c.text;
    }
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

TEST(ScriptLexer, CountArgsMatchParenHasAssignmentUnary) {
  EXPECT_EQ(CountArgs(""), 0);
  EXPECT_EQ(CountArgs("a, b + c"), 2);
  // A trailing comma adds no argument, commas inside brackets or quotes are not counted, and a
  // list that is wholly bracketed gives 0.
  EXPECT_EQ(CountArgs("a, b,"), 2);
  EXPECT_EQ(CountArgs("(a, b)"), 0);
  EXPECT_EQ(CountArgs("\"x,y\", f(1, 2)"), 2);
  EXPECT_EQ(CountArgs("  "), 0);

  // For this text the result is 7, the bracket just before x; with unmatched brackets the result
  // is -1.
  EXPECT_EQ(MatchParen("a(b)\")\")x"), 7);
  EXPECT_EQ(MatchParen("(("), -1);

  // ==, !=, >= and <= are not assignments. Only a lone = before the statement's first ; counts.
  EXPECT_EQ(HasAssignment("a == b;"), 0);
  EXPECT_EQ(HasAssignment("a != b >= c <= d;"), 0);
  EXPECT_EQ(HasAssignment("x = a == b;"), 1);
  EXPECT_EQ(HasAssignment("f(\"=\"); x = 1"), 0) << "only up to the statement's ;";
  EXPECT_EQ(HasAssignment("=1"), 1);

  // The second argument is the index just before the minus sign, or -1 when the minus starts the
  // text. A minus is unary after an operator, an opening bracket or the start of the text, and
  // binary after a value.
  EXPECT_EQ(IsUnaryContext("-a", -1), 1);
  EXPECT_EQ(IsUnaryContext("a * -b", 3), 1);
  EXPECT_EQ(IsUnaryContext("f(-b", 1), 1);
  EXPECT_EQ(IsUnaryContext("a - b", 1), 0);
}

TEST(ScriptLexer, FormatTextNeverReadsArgumentsAsFormats) {
  // Arguments are inserted as they are, so a %s inside one is never expanded again. With no
  // arguments, %s is dropped while %d stays.
  EXPECT_EQ(FormatScriptText("%s:%s!", {"a%s", "b"}), "a%s:b!");
  EXPECT_EQ(FormatScriptText("%d %s", {}), "%d ");
}

TEST(ScriptContextStack, PushListSplitsOutsideQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
  } cases[] = {
      {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {" x , y ", {"x", "y "}}, {"\"p,q\",r", {"\"p,q\"", "r"}}, {"", {}},
  };
  for (const Case& c : cases) {
    ScriptContext context;
    context.Push(ScriptValue::Text("old"));
    // PushList returns the new stack size: the old item plus each item it parsed.
    EXPECT_EQ(context.PushList(c.text), c.values.size() + 1) << c.text;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // Every item becomes SV_TEXT. Leading blanks are trimmed but trailing ones are kept, so " x
      // , y " gives x and "y ".
      EXPECT_EQ(context.GetAt(static_cast<long>(i) + 1).Str(), c.values[i]) << c.text;
      EXPECT_EQ(context.GetAt(static_cast<long>(i) + 1).GetType(), SV_TEXT) << c.text;
    }
  }
}

TEST(ScriptContextStack, JoinAllThenPushListMakesTexts) {
  ScriptContext context;
  EXPECT_EQ(context.JoinAll().GetType(), SV_NONE);
  context.Push(ScriptValue::FromInt(5));
  context.Push(ScriptValue::Text("a,b"));
  ScriptContext other;
  // Joining 5 and a,b gives "5,a,b". The comma inside a,b is not quoted, so re-splitting gives
  // three texts.
  other.PushList(context.JoinAll().CStr());
  ASSERT_EQ(other.GetCount(), 3u);
  EXPECT_EQ(other.GetAt(0).GetType(), SV_TEXT);
  EXPECT_EQ(other.GetAt(2).Str(), "b");
  // Indexes outside 0 to count − 1 give SV_NONE instead of failing.
  EXPECT_EQ(other.GetAt(-1).GetType(), SV_NONE);
  EXPECT_EQ(other.GetAt(3).GetType(), SV_NONE);
  EXPECT_EQ(other.Pop().Str(), "b");
}

TEST(ScriptContextVars, LookupOrderAndBlocks) {
  ScriptValueMap globals;
  globals[ScriptValue::Text("g")] = ScriptValue::Text("global");
  globals[ScriptValue::Text("x")] = ScriptValue::Text("global x");
  ScriptContext context;
  context.globals = &globals;
  context.SetLocal(ScriptValue::Text("x"), ScriptValue::FromInt(3));
  EXPECT_EQ(context.GetValue(ScriptValue::Text("x")).Str(), "3");
  EXPECT_EQ(context.GetValue(ScriptValue::Text("g")).Str(), "global");
  // GetValue looks in locals, then in globals, and otherwise returns the name itself.
  EXPECT_EQ(context.GetValue(ScriptValue::Text("none")).Str(), "none");

  context.PushValueOf(ScriptValue::Text("g"));  // globals are not consulted
  context.PushValueOf(ScriptValue::Text("x"));
  context.PushValueOf(ScriptValue::Text("\"q\""));
  // PushValueOf uses only locals, so g stays literal. It strips the quotes from "q", and x keeps
  // its integer type.
  EXPECT_EQ(context.JoinAll().Str(), "g,3,q");
  EXPECT_EQ(context.GetAt(1).GetType(), SV_INT);

  // Blocks can be opened up to kMaxBlockDepth times; one more returns 0 and sets the depth error
  // text.
  for (unsigned i = 0; i < kMaxBlockDepth; ++i) EXPECT_EQ(context.PushBlock(0), 1);
  EXPECT_EQ(context.PushBlock(0), 0);
  EXPECT_EQ(context.GetErrorText().Str(), "段落嵌套过多!");
}

TEST(ScriptContextLoad, InitParsesTheHeader) {
  ScriptContext context;
  // Init returns 1 for a named header with a bracketed parameter list, counts two parameters and
  // sets version to 1.0.
  EXPECT_EQ(context.Init(ScriptValue::Text("脚本开始 test(a, b);\r\n脚本结束;\r\n")), 1);
  EXPECT_EQ(context.GetName().Str(), "test");
  EXPECT_EQ(context.param_count, 2);
  EXPECT_DOUBLE_EQ(context.version, 1.0);

  ScriptContext unnamed;
  // A header with no name, no brackets or no header at all makes Init return 0.
  EXPECT_EQ(unnamed.Init(ScriptValue::Text("脚本开始 (a);")), 0);
  EXPECT_EQ(unnamed.GetErrorText().Str(), "脚本名为空!");
  ScriptContext no_brackets;
  EXPECT_EQ(no_brackets.Init(ScriptValue::Text("脚本开始 f;")), 0);
  ScriptContext no_header;
  EXPECT_EQ(no_header.Init(ScriptValue::Text("传出 a;")), 0);

  context.Push(ScriptValue::Text("v"));
  // Reset clears the stack and the text and sets the version back to 0.
  context.Reset();
  EXPECT_EQ(context.GetCount(), 0u);
  EXPECT_TRUE(context.GetText().IsEmpty());
  EXPECT_DOUBLE_EQ(context.version, 0.0);
}

}  // namespace
