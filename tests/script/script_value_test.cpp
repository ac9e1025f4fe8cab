/*
 * Pins ScriptValue's behaviour with table-driven gtest cases: reading a type from text, the text
 * forms of numbers, parsing in the manner of the C library, arithmetic and comparisons whose
 * meaning the left operand's type picks, quote-aware search, how appending and assigning change
 * type and flag, and how map keys are ordered. Each row streams its text or operands, so a failure
 * names its row.
 */
#include "script/script_value.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

ScriptValue V(const char* text, std::uint8_t type) { return ScriptValue(text, type); }

// A dot anywhere makes a double, even twice as in 1.2.3; a sign and digits make an int, so the
// empty text and a lone sign count as ints, while an exponent, a leading blank or a trailing sign
// make text.
TEST(ScriptValue, DetectTypeReadsTheText) {
  struct Case {
    const char* text;
    std::uint8_t type;
  } cases[] = {
      {"", SV_INT},       {"12", SV_INT},   {"-5", SV_INT},       {"+5", SV_INT},  {"-", SV_INT},
      {"1.5", SV_DOUBLE}, {".", SV_DOUBLE}, {"1.2.3", SV_DOUBLE}, {"5-", SV_TEXT}, {"1e3", SV_TEXT},
      {"TRUE", SV_TEXT},  {" 1", SV_TEXT},  {"缓存0", SV_TEXT},
  };
  for (const Case& c : cases) {
    ScriptValue v = V(c.text, SV_NONE);
    // SetType's second argument is the flag; setting 7 lets the loop check that DetectType changes
    // only the type.
    v.SetType(SV_NONE, 7);
    v.DetectType();
    EXPECT_EQ(v.GetType(), c.type) << c.text;
    EXPECT_EQ(v.GetFlag(), 7) << "the flag is kept";
  }
}

TEST(ScriptValue, TextFormsOfNumbers) {
  EXPECT_EQ(ScriptValue::FromInt(-42).Str(), "-42");
  EXPECT_EQ(ScriptValue::FromInt(INT_MIN).Str(), "-2147483648");
  EXPECT_EQ(ScriptValue::FromUnsigned(4294967295u).Str(), "4294967295");
  EXPECT_EQ(ScriptValue::FromDouble(1.5).Str(), "1.500000");
  EXPECT_EQ(ScriptValue::FromBool(2).Str(), "TRUE");
  EXPECT_EQ(ScriptValue::FromBool(0).Str(), "FALSE");
  EXPECT_EQ(ScriptValue::FromBool(1, 3).GetFlag(), 3);
  // %f writes all 301 integer digits of 1e300, a point and six decimals: 301 + 1 + 6 = 308
  // characters.
  EXPECT_EQ(ScriptValue::FromDouble(1e300).Str().size(), 308u) << "a long %f text is not cut";
}

// Parsing ignores the value's type: leading blanks are skipped, trailing junk is ignored and too
// large a number clamps to INT_MAX or INT_MIN; ToBool knows only the exact upper-case words and
// otherwise reads a number.
TEST(ScriptValue, ReadsNumbersLikeTheCLibrary) {
  EXPECT_EQ(V("  -12abc", SV_TEXT).ToInt(), -12);
  EXPECT_EQ(V("TRUE", SV_BOOL).ToInt(), 0);
  EXPECT_EQ(V("99999999999", SV_INT).ToInt(), INT_MAX);
  EXPECT_EQ(V("-99999999999", SV_INT).ToInt(), INT_MIN);
  EXPECT_DOUBLE_EQ(V("2.5x", SV_TEXT).ToDouble(), 2.5);
  EXPECT_EQ(V("TRUE", SV_TEXT).ToBool(), 1);
  EXPECT_EQ(V("FALSE", SV_TEXT).ToBool(), 0);
  EXPECT_EQ(V("true", SV_TEXT).ToBool(), 0);
  EXPECT_EQ(V("7", SV_TEXT).ToBool(), 7);
}

// TRUE read as an int is 0, so 0 + 1 gives 1; an unsigned left operand still yields SV_INT;
// integer division truncates toward zero, so -7 / 2 is -3.
TEST(ScriptValue, ArithmeticFollowsTheLeftOperand) {
  struct Case {
    ScriptValue a;
    char op;
    ScriptValue b;
    const char* text;
    std::uint8_t type;
  } cases[] = {
      {V("TRUE", SV_BOOL), '+', V("1", SV_INT), "1", SV_INT},
      {V("12", SV_TEXT), '+', V("3", SV_INT), "123", SV_TEXT},
      {V("12", SV_INT), '+', V("3x", SV_TEXT), "15", SV_INT},
      {V("abc", SV_TEXT), '-', V("b", SV_TEXT), "b", SV_TEXT},
      {V("abc", SV_INT), '-', V("z", SV_TEXT), "0", SV_INT},
      {V("abc", SV_TEXT), '-', V("z", SV_TEXT), "abc", SV_TEXT},
      {V("abc", SV_NONE), '-', V("z", SV_TEXT), "abc", SV_NONE},
      {V("7", SV_INT), '/', V("2", SV_INT), "3", SV_INT},
      {V("-7", SV_INT), '/', V("2", SV_INT), "-3", SV_INT},
      {V("7", SV_DOUBLE), '/', V("2", SV_INT), "3.500000", SV_DOUBLE},
      {V("7", SV_UNSIGNED), '*', V("6", SV_TEXT), "42", SV_INT},
      {V("ab", SV_TEXT), '*', V("cd", SV_TEXT), "abcd", SV_TEXT},
      {V("abcd", SV_TEXT), '/', V("bc", SV_TEXT), "bc", SV_TEXT},
      {V("1.5", SV_DOUBLE), '-', V("0.25", SV_TEXT), "1.250000", SV_DOUBLE},
      // No trap where the machine would: wrap and zero divisor.
      {V("2147483647", SV_INT), '+', V("1", SV_INT), "-2147483648", SV_INT},
      {V("-2147483648", SV_INT), '/', V("-1", SV_INT), "-2147483648", SV_INT},
      {V("5", SV_INT), '/', V("0", SV_INT), "0", SV_INT},
      {V("65536", SV_INT), '*', V("65536", SV_INT), "0", SV_INT},
  };
  // The wrapping rows follow 32-bit two's complement: 65536 * 65536 = 2^32 leaves 0, and INT_MAX +
  // 1 becomes INT_MIN.
  for (const Case& c : cases) {
    ScriptValue r = c.op == '+' ? c.a + c.b : c.op == '-' ? c.a - c.b : c.op == '*' ? c.a * c.b : c.a / c.b;
    EXPECT_EQ(r.Str(), c.text) << c.a.Str() << c.op << c.b.Str();
    EXPECT_EQ(r.GetType(), c.type) << c.a.Str() << c.op << c.b.Str();
  }
}

// An SV_DOUBLE or SV_INT left operand compares numbers, so 1.50 equals 1.5 and 10 equals 10abc; an
// SV_TEXT left operand compares bytes, so 9 sorts after 10 because '9' is above '1'.
TEST(ScriptValue, ComparisonsFollowTheLeftOperand) {
  EXPECT_TRUE(V("1.50", SV_DOUBLE) == V("1.5", SV_TEXT));
  EXPECT_FALSE(V("1.50", SV_TEXT) == V("1.5", SV_TEXT));
  EXPECT_TRUE(V("10", SV_INT) == V("10abc", SV_TEXT));
  EXPECT_TRUE(V("9", SV_INT) < V("10", SV_INT));
  EXPECT_FALSE(V("9", SV_TEXT) < V("10", SV_INT)) << "texts compare bytes";
  EXPECT_TRUE(V("a", SV_TEXT) < V("\xb0\xa1", SV_TEXT)) << "bytes compare unsigned";
  EXPECT_TRUE(V("2", SV_DOUBLE) >= V("2", SV_INT));
  EXPECT_TRUE(V("abc", SV_TEXT) >= V("abc", SV_TEXT));
  EXPECT_TRUE(V("1", SV_INT) != V("2", SV_INT));
  EXPECT_TRUE(V("2", SV_DOUBLE).GreaterThanDouble(1.5));
}

TEST(ScriptValue, FindOutsideQuotesSkipsQuotedBytes) {
  const ScriptValue v("a\"b;c\";d", SV_TEXT);
  EXPECT_EQ(v.FindOutsideQuotes(';', 0), 6u);
  EXPECT_EQ(V("abc", SV_TEXT).FindOutsideQuotes(';', 0), 3u);
  // From 0, the quote at index 1 hides the ';' at 3, so the first free one is at 6; from 3 no
  // quote has been passed yet, so 3 itself comes back.
  EXPECT_EQ(v.FindOutsideQuotes(';', 3), 3u) << "quote state counts from start";
}

TEST(ScriptValue, AppendAndAssignSetTypeAndFlag) {
  ScriptValue v("x", SV_DOUBLE, 9);
  // AppendInt(',') appends the character's code, 44, and each append sets the type to its own
  // kind.
  v.AppendInt(',');
  EXPECT_EQ(v.Str(), "x44");
  EXPECT_EQ(v.GetType(), SV_INT);
  v.AppendText("!");
  EXPECT_EQ(v.GetType(), SV_TEXT);
  EXPECT_EQ(v.GetFlag(), 9);
  v.AppendDouble(0.5);
  EXPECT_EQ(v.Str(), "x44!0.500000");
  EXPECT_EQ(v.GetType(), SV_DOUBLE);
  v.AppendUnsigned(7);
  EXPECT_EQ(v.GetType(), SV_UNSIGNED);
  v.Append(ScriptValue("z", SV_BOOL, 2));
  EXPECT_EQ(v.GetType(), SV_BOOL);
  EXPECT_EQ(v.GetFlag(), 2);
  v.AssignText("t");
  EXPECT_EQ(v.GetFlag(), 2);
  // AssignText keeps the flag, while AssignString resets it to 0 and the type to SV_TEXT.
  v.AssignString("s");
  EXPECT_EQ(v.GetFlag(), 0);
  EXPECT_EQ(v.GetType(), SV_TEXT);
  v.ClearType();
  EXPECT_EQ(v.GetType(), SV_NONE);
  EXPECT_EQ(("pre" + ScriptValue::FromInt(5)).Str(), "pre5");
  EXPECT_TRUE(v.EqualsText("s"));
  EXPECT_TRUE(v.DiffersText("t"));
}

TEST(ScriptValue, MapKeysAreOrderedByTheirBytes) {
  ScriptValueMap map;
  map[ScriptValue("10", SV_INT)] = ScriptValue::Text("int");
  map[ScriptValue::Text("abc")] = ScriptValue::Text("a");
  map[ScriptValue::Text("xyz")] = ScriptValue::Text("x");
  EXPECT_EQ(map.size(), 3u) << "keys whose atoi is equal stay apart";
  // The int-typed key "10" is found through a text key, so the type plays no part in ordering
  // keys.
  EXPECT_EQ(map[ScriptValue::Text("10")].Str(), "int");
}

}  // namespace
