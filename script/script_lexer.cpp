/*
 * Splits script statement text into the pieces the compiler needs: names, bracketed conditions,
 * the parts around an "=", block keywords and expression tokens. Each reader takes a pointer into
 * the text and sets consumed to the bytes it used, leading blanks included, so the caller advances
 * by that count. Readers with a byte limit fail past it, writing a formatted text to error when
 * one is given. ReadToken relies on MatchParen and CountArgs to tell a call from an operand.
 */
#include "script/script_lexer.h"

#include <cstring>

#include "script/script_words.h"

namespace sw = script_words;

// Only space, CR and LF are skipped; a tab is not.
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// '\0' counts as a delimiter so scans stop at the end of the text; CR and LF do not.
bool IsDelimiter(char c) { return c == '\0' || c == ' ' || c == '(' || c == ')' || c == ',' || c == ';' || c == '='; }

// '\0' is excluded explicitly because strchr would match the string's own terminator.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("+*-/%><&|=!", c) != nullptr; }

// A lone "=" or "!" is not an operator.
bool IsOperatorToken(const std::string& token) {
  static const char* const kOperators[] = {
      "+", "*", "-", "/", "%", ">", "<", "==", ">=", "<=", "&&", "||", "&", "|", "!="};
  for (const char* op : kOperators)
    if (token == op) return true;
  return false;
}

// Tokens that stand alone as statements; the compiler emits them without a call word.
bool IsBareKeyword(const std::string& token) {
  static const char* const kWords[] = {sw::kParallel, sw::kIntType,     sw::kDoubleType, sw::kHandleType,
                                       sw::kTextType, sw::kDefaultType, sw::kMatchEnd,   "{",
                                       "}",           sw::kBreak};
  for (const char* word : kWords)
    if (token == word) return true;
  return false;
}

// Each "%s" takes the next argument; one with none left becomes empty and surplus arguments are
// ignored, so ("%s in %s", {"x"}) gives "x in ". Other "%" bytes are copied.
std::string FormatScriptText(const char* format, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next != args.end()) out += *next++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

namespace {

unsigned SkipBlanks(const char* text) {
  unsigned i = 0;
  while (IsBlank(text[i])) ++i;
  return i;
}

// The failure text is built from the whole remaining text, not only the piece read.
ScriptValue Fail(const char* format, const char* text, ScriptValue* error) {
  if (error) error->AssignText(FormatScriptText(format, {text}).c_str());
  return ScriptValue();
}

// An SV_TEXT value of the bytes, or SV_NONE when there are none.
ScriptValue TextOrNone(const char* begin, std::size_t length) {
  if (length == 0) return ScriptValue();
  return ScriptValue::Text(std::string(begin, length));
}

}  // namespace

// Reads up to the next delimiter, which is not consumed. A name of exactly kMaxNameBytes passes;
// one more byte fails with consumed at the limit.
ScriptValue ReadName(const char* text, unsigned& consumed, ScriptValue* error) {
  unsigned i = SkipBlanks(text);
  const unsigned start = i;
  for (; !IsDelimiter(text[i]); ++i) {
    if (i - start == kMaxNameBytes) {
      consumed = i;
      return Fail(sw::kNameTooLong, text, error);
    }
  }
  consumed = i;
  return TextOrNone(text + start, i - start);
}

// Without a "(" or without its closing ")" the reader stops at the end of the text and
// yields nothing, without a failure text.
ScriptValue ReadCondition(const char* text, unsigned& consumed, ScriptValue* error) {
  // Takes the bytes between the first "(" and its matching ")", with consumed just past that ")":
  // "if (f(x)) go" yields "f(x)". Quotes are not honoured, so a ")" inside one still counts.
  unsigned i = 0;
  while (text[i] && text[i] != '(') ++i;
  if (!text[i]) {
    consumed = i;
    return ScriptValue();
  }
  const unsigned start = ++i;
  for (int level = 1; text[i]; ++i) {
    // Tested before the level changes, so only the ")" closing the first "(" ends the read.
    if (text[i] == ')' && level == 1) {
      consumed = i + 1;
      return TextOrNone(text + start, i - start);
    }
    if (i - start == kMaxConditionBytes) {
      consumed = i;
      return Fail(sw::kConditionTooLong, text, error);
    }
    if (text[i] == '(')
      ++level;
    else if (text[i] == ')')
      --level;
  }
  consumed = i;
  return ScriptValue();
}

// Reads up to ";" or "=", consumes that byte and drops trailing spaces: "  x = 5;" yields "x" with
// consumed 5.
ScriptValue ReadPrefix(const char* text, unsigned& consumed, ScriptValue* error) {
  unsigned i = SkipBlanks(text);
  const unsigned start = i;
  for (; text[i] && text[i] != ';' && text[i] != '='; ++i) {
    if (i - start == kMaxPrefixBytes) {
      consumed = i;
      return Fail(sw::kPrefixTooLong, text, error);
    }
  }
  consumed = text[i] ? i + 1 : i;
  unsigned end = i;
  while (end > start && text[end - 1] == ' ') --end;
  return TextOrNone(text + start, end - start);
}

// Reads up to the first ";" outside quotes and consumes it; quoted spaces are kept and only
// trailing unquoted spaces dropped, so ` "a b" ;` yields `"a b"` with consumed 8.
ScriptValue ReadSuffix(const char* text, unsigned& consumed, ScriptValue* error) {
  unsigned i = SkipBlanks(text);
  const unsigned start = i;
  unsigned end = i;  // one past the last byte that is not a space outside quotes
  bool quoted = false;
  for (; text[i] && (quoted || text[i] != ';'); ++i) {
    if (i - start == kMaxSuffixBytes) {
      consumed = i;
      return Fail(sw::kSuffixTooLong, text, error);
    }
    if (text[i] == '"') quoted = !quoted;
    if (quoted || text[i] != ' ') end = i + 1;
  }
  consumed = text[i] ? i + 1 : i;
  return TextOrNone(text + start, end - start);
}

// A brace is a token alone. Other words end at a blank, ";", "(" or "{"; a following space or ";"
// is consumed, the rest left for the next read. A word over kMaxKeywordBytes gives SV_NONE,
// consumed 0 and no failure text.
ScriptValue ReadKeyword(const char* text, unsigned& consumed) {
  unsigned i = SkipBlanks(text);
  const unsigned start = i;
  if (text[i] == '{' || text[i] == '}') {
    consumed = i + 1;
    return ScriptValue::Text(std::string(1, text[i]));
  }
  for (; text[i] && !std::strchr(" ;(\r\n{", text[i]); ++i) {
    if (i - start == kMaxKeywordBytes) {
      consumed = 0;
      return ScriptValue();
    }
  }
  const unsigned end = i;
  if (text[i] == ' ' || text[i] == ';') ++i;
  consumed = i;
  return TextOrNone(text + start, end - start);
}

namespace {

// Space, comma and the operator and bracket bytes end an operand; quoted bytes never reach this
// test.
bool EndsOperand(char c) { return c == '\0' || std::strchr("+-*/%()&|=><!; ,", c) != nullptr; }

int TwoByteOperator(const char* p) {
  static const char* const kPairs[] = {"==", "&&", "||", ">=", "<=", "!="};
  for (const char* pair : kPairs)
    if (p[0] == pair[0] && p[1] == pair[1]) return 1;
  return 0;
}

}  // namespace

// Tried in order: two-byte operators first so ">=" is not split, then single operators,
// punctuation, then an operand or name. A name followed, past spaces, by a "(" with a matching ")"
// is a call: kind is its argument count and consumed stops just after the "(", so "max(a, b)+1"
// yields "max", kind 2, consumed 4.
ScriptToken ReadToken(const char* text, unsigned& consumed) {
  ScriptToken out;
  unsigned i = SkipBlanks(text);
  if (text[i] && TwoByteOperator(text + i)) {
    consumed = i + 2;
    return {ScriptValue::Text(std::string(text + i, 2)), kTokenOperator};
  }
  if (text[i] && std::strchr("+-*/%&|><", text[i])) {
    consumed = i + 1;
    return {ScriptValue::Text(std::string(1, text[i])), kTokenOperator};
  }
  if (text[i] && std::strchr(";(),", text[i])) {
    consumed = i + 1;
    return {ScriptValue::Text(std::string(1, text[i])), kTokenPunct};
  }
  unsigned j = i;
  // A quoted run stays whole, delimiters and all; an unclosed quote runs to the end.
  for (bool quoted = false; text[j] && (quoted || !EndsOperand(text[j])); ++j)
    if (text[j] == '"') quoted = !quoted;
  if (j == i) {  // a lone "=" or "!", or the end: nothing the compiler can use
    consumed = 0;
    return out;
  }
  out.token = ScriptValue::Text(std::string(text + i, j - i));
  consumed = j;
  if (IsBareKeyword(out.token.Str())) return out;
  unsigned k = j;
  while (text[k] == ' ') ++k;
  int close = text[k] == '(' ? MatchParen(text + k + 1) : -1;
  if (close < 0) {  // no call, or a "(" that is never closed: an operand
    out.kind = kTokenOperand;
    return out;
  }
  out.kind = CountArgs(std::string(text + k + 1, static_cast<std::size_t>(close)));
  consumed = k + 1;
  return out;
}

// Counts top-level commas, plus one when the last argument holds anything: "a,b" gives 2, "a," 1,
// "" 0, "f(x,y)" 1. Quoted bytes count as content.
int CountArgs(const std::string& text) {
  int count = 0;
  int level = 0;
  bool quoted = false;
  bool filled = false;  // the current argument holds a byte other than blanks and delimiters
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    // After the toggle quoted is false on a closing quote, so the second test keeps that quote
    // inside the argument too.
    if (quoted || c == '"') {
      if (level <= 0) filled = true;
      continue;
    }
    if (c == '(')
      ++level;
    else if (c == ')')
      --level;
    else if (level <= 0 && c == ',') {
      ++count;
      filled = false;
    } else if (level <= 0 && !IsDelimiter(c) && !IsBlank(c)) {
      filled = true;
    }
  }
  return filled ? count + 1 : count;
}

// text starts just after an opening "("; returns the index of its matching ")" or -1, ignoring
// brackets in quotes: "a,(b))" gives 5.
int MatchParen(const char* text) {
  int level = 1;
  bool quoted = false;
  for (int i = 0; text[i]; ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (text[i] == '(')
      ++level;
    else if (text[i] == ')' && --level == 0)
      return i;
  }
  return -1;
}

// 1 when an unquoted "=" not part of "==", ">=", "<=" or "!=" comes before the first unquoted ";":
// "x=a>=b" gives 1, "a==b" 0.
int HasAssignment(const char* text) {
  bool quoted = false;
  for (int i = 0; text[i]; ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (text[i] == ';') return 0;
    if (text[i] != '=') continue;
    const bool after_operator = i > 0 && std::strchr("<>=!", text[i - 1]);
    if (!after_operator && text[i + 1] != '=') return 1;
  }
  return 0;
}

// index -1 means nothing precedes, which counts as unary, as does an operator byte, "(" or ","
// once spaces are skipped: the "-" in "a*-b" is unary.
int IsUnaryContext(const char* text, int index) {
  int i = index;
  while (i >= 0 && text[i] == ' ') --i;
  if (i < 0) return 1;
  return IsOperatorChar(text[i]) || text[i] == '(' || text[i] == ',';
}
