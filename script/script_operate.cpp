// The "运算" statement: two stack values typed by the default type mode, one result.
#include "script/script_context.h"
#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

namespace {

// Retags a copy by the type mode and keeps its flag. The text itself is never converted: under
// TM_INT the text "3.7" stays "3.7", and ToInt later reads it as 3. Any other mode lets DetectType
// choose from the text, so "12" becomes SV_INT, "1.5" SV_DOUBLE and "x1" SV_TEXT.
ScriptValue Typed(ScriptValue value, int mode) {
  switch (mode) {
    case TM_INT:
      value.SetType(SV_INT, value.GetFlag());
      break;
    case TM_UNSIGNED:
      value.SetType(SV_UNSIGNED, value.GetFlag());
      break;
    case TM_DOUBLE:
      value.SetType(SV_DOUBLE, value.GetFlag());
      break;
    case TM_TEXT:
      value.SetType(SV_TEXT, value.GetFlag());
      break;
    default:
      value.DetectType();
      break;
  }
  return value;
}

// Comparison results are SV_BOOL values with the text "TRUE" or "FALSE", which ToBool reads back
// as 1 or 0.
ScriptValue Truth(bool value) { return ScriptValue::FromBool(value ? 1 : 0); }

// Both operands are read as signed ints by atoi rules and then reinterpreted as unsigned. For
// example, "-1" & "6" is 4294967295 & 6 = 6. The result is tagged SV_UNSIGNED.
ScriptValue Bits(const ScriptValue& a, const ScriptValue& b, bool both) {
  const unsigned x = static_cast<unsigned>(a.ToInt());
  const unsigned y = static_cast<unsigned>(b.ToInt());
  return ScriptValue::FromUnsigned(both ? (x & y) : (x | y));
}

}  // namespace

// Needs at least two stack values. The operator is the statement's suffix text, and the operands
// are stack values 0 and 1, typed before the stack is cleared. If the suffix read fails (SV_NONE),
// the reader has already written the error text.
int ScriptContext::DoOperate() {
  if (GetCount() < 2) return Fail(FormatScriptText(sw::kTooFewOperands, {Rest()}));
  const ScriptValue op = ReadSuffixHere();
  if (op.GetType() == SV_NONE) return SR_ERROR;
  const ScriptValue a = Typed(GetAt(0), type_mode);
  const ScriptValue b = Typed(GetAt(1), type_mode);
  ClearStack();
  return ApplyOperator(op.Str(), a, b);
}

int ScriptContext::ApplyOperator(const std::string& op, const ScriptValue& a, const ScriptValue& b) {
  // Integer "/" and "%" by zero fail the script rather than giving a made-up number.
  const bool integer_division = op == "%" || (op == "/" && IsIntegerType(a.GetType()));
  // "%" always divides as integers, and "/" does so only when the left tag is integer. So "7/0"
  // with an SV_INT left fails, while an SV_DOUBLE left goes on to double division. A divisor whose
  // text reads as 0 by atoi rules, such as "0" or "x", counts as zero.
  if (integer_division && b.ToInt() == 0) return Fail(FormatScriptText(sw::kDivideByZero, {a.Str() + op + b.Str()}));
  ScriptValue result;
  // The left operand's tag picks integer, double or text behaviour inside the ScriptValue
  // operators. ">" reads both sides as ints whatever their tags, and "<=" is built from < and ==.
  if (op == "+")
    result = a + b;
  else if (op == "-")
    result = a - b;
  else if (op == "*")
    result = a * b;
  else if (op == "/")
    result = a / b;
  else if (op == "%")
    result = ScriptValue::FromInt(SafeRem(a.ToInt(), b.ToInt()));
  else if (op == ">")
    result = Truth(a.ToInt() > b.ToInt());
  else if (op == ">=")
    result = Truth(a >= b);
  else if (op == "<")
    result = Truth(a < b);
  else if (op == "==")
    result = Truth(a == b);
  else if (op == "!=")
    result = Truth(a != b);
  else if (op == "<=")
    result = Truth(a < b || a == b);
  else if (op == "&&")
    result = Truth(a.ToBool() && b.ToBool());
  else if (op == "||")
    result = Truth(a.ToBool() || b.ToBool());
  else if (op == "&")
    result = Bits(a, b, true);
  else if (op == "|")
    result = Bits(a, b, false);
  else
    return Fail(FormatScriptText(sw::kUnknownOperator, {op}));
  // Exactly one result is left on the now-empty stack. SR_CONTINUE lets the statement loop go on.
  Push(result);
  return SR_CONTINUE;
}
