// Expressions: tokens to postfix through the operator stack, then postfix to statements
// through the emitter's value stack.
#include <cstring>

#include "script/script_compiler.h"
#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

namespace {

// Prefix of every emitted statement line; Line also appends ";\r\n".
constexpr char kIndent[] = "       ";

// Binding strength when deciding which stacked operators to emit first: higher binds tighter, and
// any unlisted token, such as a function name, gets 15, so it is emitted as soon as an operator
// follows its closing ")".
int Level(const std::string& token) {
  if (token == "*" || token == "/" || token == "%") return 10;
  if (token == "+" || token == "-") return 5;
  if (token == ">" || token == "<" || token == "==" || token == ">=" || token == "<=" || token == "!=") return 4;
  if (token == "&" || token == "|") return 3;
  if (token == "&&" || token == "||") return 2;
  if (token == ",") return 1;
  // Level 0 for ";" makes it pop every operator down to the nearest "(".
  if (token == ";" || token.empty() || token == "(") return 0;
  return 15;  // a function name
}

std::string Line(const std::string& statement) { return kIndent + statement + ";\r\n"; }

}  // namespace

// Clears the three stacks and the overflow flag before each expression; errors already reported
// are kept.
void ScriptCompiler::ResetCompiler() {
  operator_count_ = 0;
  output_count_ = 0;
  value_count_ = 0;
  overflow_ = false;
}

// When output_ is full the token is dropped and overflow_ set, which makes CompileExpression
// report the expression as too complex.
void ScriptCompiler::EmitToken(const ScriptValue& token, int kind) {
  if (output_count_ == kMaxOutput) {
    overflow_ = true;
    return;
  }
  output_[output_count_++] = {token, kind};
}

// Equal levels pop too, so operators of one level are left-associative: "a-b-c" becomes "a b - c
// -".
bool ScriptCompiler::PopsBefore(const CompilerToken& top, const ScriptValue& incoming) {
  if (top.token.Str() == "(") return false;
  return Level(top.token.Str()) >= Level(incoming.Str());
}

void ScriptCompiler::PushOperator(const ScriptValue& token, int kind) {
  if (overflow_) return;  // the expression is dropped; its brackets no longer pair up
  const std::string& text = token.Str();
  // A ")" emits everything above its "(" and discards that "(", leaving a function name beneath it
  // on the stack until the next operator pops it after its arguments.
  if (text == ")") {
    while (operator_count_ > 0 && operators_[operator_count_ - 1].token.Str() != "(") {
      const CompilerToken& top = operators_[--operator_count_];
      EmitToken(top.token, top.kind);
    }
    // An unmatched ")" is reported and dropped, and compiling goes on.
    if (operator_count_ == 0)
      errors_.ReportError(ScriptValue::Text(sw::kParenMismatch));
    else
      --operator_count_;
    return;
  }
  if (text != "(") {
    while (operator_count_ > 0 && PopsBefore(operators_[operator_count_ - 1], token)) {
      const CompilerToken& top = operators_[--operator_count_];
      EmitToken(top.token, top.kind);
    }
    // A "," only flushes its argument's operators down to the enclosing "(" and is never stacked
    // itself.
    if (text == ",") return;
  }
  if (operator_count_ == kMaxOperators) {
    overflow_ = true;
    return;
  }
  operators_[operator_count_++] = {token, kind};
}

// Picks the lowest-numbered kTempPrefix name not on the value stack, so a temp is reused once its
// value is consumed; SV_NONE when all kTempCount names are in use.
ScriptValue ScriptCompiler::NewTemp() const {
  for (int k = 0; k < kTempCount; ++k) {
    const std::string name = sw::kTempPrefix + std::to_string(k);
    bool taken = false;
    for (int i = 0; i < value_count_ && !taken; ++i) taken = values_[i].Str() == name;
    if (!taken) return ScriptValue::Text(name);
  }
  return ScriptValue();
}

void ScriptCompiler::PushValue(const ScriptValue& value) {
  if (value_count_ == kMaxValues) {
    overflow_ = true;
    return;
  }
  values_[value_count_++] = value;
}

// Comma-joins the values from index from to the top; empty when from equals value_count_.
std::string ScriptCompiler::JoinValues(int from) const {
  std::string joined;
  for (int i = from; i < value_count_; ++i) {
    if (i > from) joined += ",";
    joined += values_[i].Str();
  }
  return joined;
}

// Nothing drains the operator stack after the last token, so a closing ";" is what flushes pending
// operators into output_.
ScriptValue ScriptCompiler::CompileExpression(const std::string& text) {
  ResetCompiler();
  const char* source = text.c_str();
  const std::size_t length = std::strlen(source);
  for (std::size_t pos = 0; pos < length;) {
    unsigned consumed = 0;
    const ScriptToken read = ReadToken(source + pos, consumed);
    // An unusable token yields an empty text, not the SV_NONE of an overflow, and nothing is
    // reported.
    if (consumed == 0) return ScriptValue::Text("");
    const std::string& token = read.token.Str();
    if (IsOperatorToken(token) || IsBareKeyword(token)) {
      // consumed ends just past the "-", so start is its index; when the byte before it, spaces
      // skipped, is an operator, "(", "," or nothing, a "0" operand goes first so "-x" compiles as
      // "0 x -".
      const int start = static_cast<int>(pos + consumed) - 1;  // a "-" is one byte
      if (token == "-" && IsUnaryContext(source, start - 1)) EmitToken(ScriptValue::Text("0"), -1);
      PushOperator(read.token, read.kind);
    } else if (token == ";" || token == "(" || token == ")" || token == ",") {
      PushOperator(read.token, 0);
    } else if (read.kind >= 0) {
      PushOperator(read.token, read.kind);
      PushOperator(ScriptValue::Text("("), 0);
    } else {
      EmitToken(read.token, -1);
    }
    pos += consumed;
  }
  // EmitStatements may set overflow_ itself when temp names or value slots run out, hence the
  // second check.
  ScriptValue statements = overflow_ ? ScriptValue() : EmitStatements();
  if (overflow_) {
    errors_.ReportError(ScriptValue::Text(FormatScriptText(sw::kExpressionTooComplex, {text})));
    return ScriptValue();
  }
  return statements;
}

// Operands go on the value stack; a kind 0 entry becomes one bare line; an entry of kind n puts
// out its n top values, operates or calls, and takes the result into a temp that becomes a value.
// "g(f(a,b),c);" gives postfix a b f c g: put out a,b, call f, take in the first temp, put out
// that temp and c, call g.
ScriptValue ScriptCompiler::EmitStatements() {
  std::string out;
  for (int e = 0; e < output_count_; ++e) {
    const CompilerToken& entry = output_[e];
    const std::string& token = entry.token.Str();
    if (entry.kind < 0) {
      PushValue(entry.token);
    } else if (entry.kind == 0) {
      out += Line(IsBareKeyword(token) ? token : std::string(sw::kCall) + " " + token);
    } else {
      // Too few operands: SV_NONE with no error text.
      if (value_count_ < entry.kind) return ScriptValue();
      const int first = value_count_ - entry.kind;
      out += Line(std::string(sw::kPutOut) + " " + JoinValues(first));
      value_count_ = first;
      const char* keyword = IsOperatorToken(token) ? sw::kOperate : sw::kCall;
      out += Line(std::string(keyword) + " " + token);
      // The final entry's result is not captured when no value remains beside it.
      if (e == output_count_ - 1 && value_count_ == 0) break;
      const ScriptValue temp = NewTemp();
      if (temp.GetType() == SV_NONE) overflow_ = true;
      if (overflow_) break;
      out += Line(std::string(sw::kTakeIn) + " " + temp.Str());
      PushValue(temp);
    }
  }
  if (overflow_) return ScriptValue();
  // Leftover values are put out together in one last line.
  if (value_count_ > 0) out += Line(std::string(sw::kPutOut) + " " + JoinValues(0));
  return ScriptValue::Text(out);
}
