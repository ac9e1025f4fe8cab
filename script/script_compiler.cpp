// Script compilation statement by statement; expressions are in script_expression.cpp.
#include "script/script_compiler.h"

#include <algorithm>
#include <cstring>

#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

namespace {

// Every emitted statement line starts with these seven spaces; copied keyword statements get them
// too, while the script begin and end lines are copied without them.
constexpr char kIndent[] = "       ";

// Keyword statements the interpreter reads as written: copied up to their ";".
bool IsCopiedKeyword(const std::string& keyword) {
  static const char* const kCopied[] = {sw::kInterpreter, sw::kTakeIn, sw::kPutOut, sw::kVariable,
                                        sw::kGlobal,      sw::kCall,   sw::kJump,   sw::kLabel,
                                        sw::kOperate,     sw::kReturn, sw::kMatch};
  for (const char* word : kCopied)
    if (keyword == word) return true;
  return false;
}

// Wraps one statement as a full output line: for a statement "x" the result is the seven spaces,
// then "x;", then CR LF.
std::string Line(const std::string& statement) { return kIndent + statement + ";\r\n"; }

// The lines that test a condition held in the first temporary.
std::string TestLines(const char* keyword) {
  // The take-in line stores the condition's computed value in temporary 0, and the keyword line
  // then tests that temporary, so the store must come first.
  const std::string temp = std::string(sw::kTempPrefix) + "0";
  return Line(std::string(sw::kTakeIn) + " " + temp) + Line(std::string(keyword) + " " + temp);
}

// One past the next byte c outside quotes at or after from, at most the length.
unsigned PastNext(const ScriptValue& text, char c, std::size_t from) {
  // Example: in "a{b" with c '{' and from 0 the brace is at 1, so the answer is 2. The min keeps
  // the answer from passing the end of the text.
  return static_cast<unsigned>(std::min(text.FindOutsideQuotes(c, from) + 1, text.Length()));
}

}  // namespace

ScriptValue ScriptCompiler::CompileAssignment(const std::string& part) {
  const char* text = part.c_str();
  unsigned consumed = 0;
  ScriptValue error;
  // With no "=" outside quotes, the whole part is compiled as a plain expression and nothing is
  // stored.
  if (ScriptValue::Text(part).FindOutsideQuotes('=', 0) == part.size()) {
    const ScriptValue expression = ReadSuffix(text, consumed, &error);
    return CompileExpression(expression.Str() + ";");
  }
  const ScriptValue target = ReadPrefix(text, consumed, &error);
  // A part whose target cannot be read yields SV_NONE here, and the reason left in error is not
  // reported.
  if (target.GetType() == SV_NONE) return ScriptValue();
  unsigned rest = 0;
  const ScriptValue expression = ReadSuffix(text + consumed, rest, &error);
  const std::string statements = CompileExpression(expression.Str() + ";").Str();
  // The take-in line follows the expression's statements, so the target receives the computed
  // value.
  return ScriptValue::Text(statements + Line(std::string(sw::kTakeIn) + " " + target.Str()));
}

void ScriptCompiler::CompileCondition(const std::string& keyword, const char* source, unsigned& pos, std::string& out) {
  unsigned consumed = 0;
  ScriptValue error;
  const ScriptValue condition = ReadCondition(source + pos, consumed, &error);
  pos += consumed;
  // The keyword itself (if or or-if) becomes the test line, so both keywords share this path.
  out += CompileExpression(condition.Str() + ";").Str() + TestLines(keyword.c_str());
}

// 从 (start; test; step) { body }: start, a loop mark, the step (skipped on the first
// pass), the test, then the body whose "}" returns to the step.
void ScriptCompiler::CompileFor(const ScriptValue& source, unsigned& pos, std::string& out) {
  unsigned consumed = 0;
  ScriptValue error;
  const ScriptValue header = ReadCondition(source.CStr() + pos, consumed, &error);
  pos += consumed;
  const std::string& text = header.Str();
  // Splitting example: for "i=0; i<3; i=i+1", s is 3 and t is 8, which gives start "i=0;", test "
  // i<3;" and step " i=i+1".
  const std::size_t s = header.FindOutsideQuotes(';', 0);
  // Without a first ";" the test ends up as just ";" and the step is empty.
  const std::size_t t = s < text.size() ? header.FindOutsideQuotes(';', s + 1) : text.size();
  const std::string start = text.substr(0, std::min(s + 1, text.size()));
  std::string test = s < text.size() ? text.substr(s + 1, std::min(t + 1, text.size()) - s - 1) : "";
  // A header with only one ";", such as "i=0; i<3", leaves the test without its ";", which
  // CompileExpression needs at the end.
  if (test.empty() || test.back() != ';') test += ";";
  const std::string step = t < text.size() ? text.substr(t + 1) : "";
  out += CompileAssignment(start).Str();
  out += Line(sw::kForStart);
  out += CompileAssignment(step).Str();
  out += Line(sw::kForBegin);
  out += CompileExpression(test).Str();
  out += TestLines(sw::kForIf);
  // pos moves past the "{" that opens the body, so the next statement read is the body's first.
  pos = PastNext(source, '{', pos);
}

void ScriptCompiler::CompileWhile(const ScriptValue& source, unsigned& pos, std::string& out) {
  unsigned consumed = 0;
  ScriptValue error;
  const ScriptValue condition = ReadCondition(source.CStr() + pos, consumed, &error);
  pos += consumed;
  out += Line(sw::kWhileStart);
  out += CompileExpression(condition.Str() + ";").Str() + TestLines(sw::kWhile);
  pos = PastNext(source, '{', pos);
}

// Compiles the statement at pos. False when an assignment has no target (reported).
bool ScriptCompiler::CompileStatement(const ScriptValue& source, unsigned& pos, std::string& out) {
  const char* text = source.CStr();
  unsigned consumed = 0;
  const std::string keyword = ReadKeyword(text + pos, consumed).Str();
  // Blanks before the keyword are skipped, so the copied text begins at the keyword itself.
  unsigned first = pos;  // the keyword's first byte
  while (IsBlank(text[first])) ++first;
  if (keyword == sw::kScriptBegin || keyword == sw::kScriptEnd || IsCopiedKeyword(keyword)) {
    // Copied statements keep their own text through the first ";" outside quotes and get CR LF. A
    // statement without such a ";" runs to the end of the source.
    const unsigned end = PastNext(source, ';', first);
    out += (IsCopiedKeyword(keyword) ? kIndent : "") + source.Str().substr(first, end - first) + "\r\n";
    pos = end;
  } else if (IsBareKeyword(keyword) || keyword == sw::kElse) {
    out += Line(keyword);
    pos += consumed;
  } else if (keyword == sw::kIf || keyword == sw::kOrIf) {
    pos += consumed;
    CompileCondition(keyword, text, pos, out);
  } else if (keyword == sw::kFor) {
    pos += consumed;
    CompileFor(source, pos, out);
  } else if (keyword == sw::kWhile) {
    pos += consumed;
    CompileWhile(source, pos, out);
  } else {
    ScriptValue error;
    ScriptValue targets;
    // Any other statement is an expression, with targets when it contains an assignment. The
    // take-in of the targets follows the expression's statements.
    if (HasAssignment(text + pos)) {
      targets = ReadPrefix(text + pos, consumed, &error);
      if (targets.GetType() == SV_NONE) {
        // A missing target is reported, and the false return ends CompileScript, which then
        // returns SV_NONE.
        errors_.ReportError(error);
        return false;
      }
      pos += consumed;
    }
    const ScriptValue expression = ReadSuffix(text + pos, consumed, &error);
    pos += consumed;
    out += CompileExpression(expression.Str() + ";").Str();
    if (targets.GetType() != SV_NONE) out += Line(std::string(sw::kTakeIn) + " " + targets.Str());
  }
  return true;
}

ScriptValue ScriptCompiler::CompileScript(const ScriptValue& source) {
  if (source.IsEmpty()) return ScriptValue();
  std::string out;
  for (unsigned pos = 0; pos < source.Length();) {
    const unsigned before = pos;
    if (!CompileStatement(source, pos, out)) return ScriptValue();
    // A byte no statement starts with (a NUL inside the source) is passed over.
    if (pos == before) ++pos;
  }
  return ScriptValue::Text(out);
}
