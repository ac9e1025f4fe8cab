/*
 * Holds the working state of one script call. It keeps a value stack with conversions to and from
 * comma-joined text, which carries call arguments in and results out. It also keeps locals, which
 * are searched before the host's globals, and a bounded block stack. Init replaces the compiled
 * text, rewinds the read position and state, and parses the script header for the name and the
 * parameter count. Failures in parameter binding, block pushing and header parsing set the error
 * text and answer 0.
 */
#include "script/script_context.h"

#include <algorithm>
#include <cstring>

#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

// Push answers the new depth, while PushValue answers 1, the success code the statements return.
std::size_t ScriptContext::Push(const ScriptValue& value) {
  stack_.push_back(value);
  return stack_.size();
}

int ScriptContext::PushValue(const ScriptValue& value) {
  stack_.push_back(value);
  return 1;
}

ScriptValue ScriptContext::Pop() {
  if (stack_.empty()) return ScriptValue();
  ScriptValue last = stack_.back();
  stack_.pop_back();
  return last;
}

ScriptValue ScriptContext::GetAt(long i) const {
  // An index outside the stack gives an empty value and sets no error.
  if (i < 0 || static_cast<std::size_t>(i) >= stack_.size()) return ScriptValue();
  return stack_[static_cast<std::size_t>(i)];
}

// Splits at commas outside quotes; pieces lose leading spaces and, all but the last,
// trailing spaces; an empty last piece (a text ending in ",") is not pushed.
std::size_t ScriptContext::PushList(const char* text) {
  const std::size_t length = std::strlen(text);
  std::size_t start = 0;
  bool quoted = false;
  // The loop runs through the terminating NUL, which closes the last piece; for example, "a, b
  // ,c," pushes "a", "b" and "c". Quoted commas do not split, and the quotes stay in the piece.
  for (std::size_t i = 0; i <= length; ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (c != '\0' && (c != ',' || quoted)) continue;
    std::size_t begin = start;
    std::size_t end = i;
    while (begin < end && text[begin] == ' ') ++begin;
    if (c == ',') {
      while (end > begin && text[end - 1] == ' ') --end;
    } else if (begin == end) {
      break;
    }
    Push(ScriptValue::Text(std::string(text + begin, end - begin)));
    start = i + 1;
  }
  return stack_.size();
}

ScriptValue ScriptContext::JoinAll() const {
  // An empty stack gives SV_NONE. Values are joined with "," and no spaces, so PushList splits the
  // result back unless a value holds a comma outside quotes.
  if (stack_.empty()) return ScriptValue();
  std::string joined = stack_[0].Str();
  for (std::size_t i = 1; i < stack_.size(); ++i) joined += "," + stack_[i].Str();
  return ScriptValue::Text(joined);
}

int ScriptContext::SetLocal(const ScriptValue& name, const ScriptValue& value) {
  locals_[name] = value;
  return 1;
}

ScriptValue ScriptContext::GetValue(const ScriptValue& name) const {
  auto local = locals_.find(name);
  if (local != locals_.end()) return local->second;
  if (globals) {
    auto global = globals->find(name);
    if (global != globals->end()) return global->second;
  }
  // A name bound nowhere evaluates to itself, so literals pass through unchanged.
  return name;
}

void ScriptContext::PushValueOf(const ScriptValue& item) {
  const std::string& text = item.Str();
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    Push(ScriptValue::Text(text.substr(1, text.size() - 2)));
    return;
  }
  // Unlike GetValue, only locals are searched here; an unknown item is pushed as it is.
  auto local = locals_.find(item);
  Push(local != locals_.end() ? local->second : item);
}

int ScriptContext::GetParamValue(std::size_t index, const ScriptValue& name) {
  // Too few arguments set the error text and answer 0 without binding the name.
  if (index < stack_.size()) return SetLocal(name, stack_[index]);
  error_.AssignText(FormatScriptText(sw::kTooFewParams, {name_.Str()}).c_str());
  return 0;
}

int ScriptContext::PushBlock(unsigned entry) {
  // At depth kMaxBlockDepth (12) the block is refused with an error.
  if (block_depth_ >= kMaxBlockDepth) {
    error_.AssignText(sw::kTooDeep);
    return 0;
  }
  blocks_[block_depth_++] = entry;
  return 1;
}

int ScriptContext::Init(const ScriptValue& text) {
  // Reinitialising clears the previous stack and locals before the new text is taken.
  if (!text_.IsEmpty()) Reset();
  text_ = text;
  version = 1.0;
  read_pos = 0;
  state = 0;
  return ParseHeader();
}

void ScriptContext::Reset() {
  ClearStack();
  ClearLocals();
  version = 0.0;
  read_pos = 0;
  call_name_.ClearType();
  text_ = ScriptValue();
}

// Reads the script name and counts the parameters of the "脚本开始" header.
int ScriptContext::ParseHeader() {
  const std::size_t begin = text_.Str().find(sw::kScriptBegin);
  if (begin == std::string::npos) {
    error_.AssignText(sw::kEmptyScriptName);
    return 0;
  }
  const std::size_t p = begin + std::strlen(sw::kScriptBegin);
  unsigned consumed = 0;
  ScriptValue name = ReadName(text_.CStr() + p, consumed, &error_);
  if (name.GetType() == SV_NONE) {
    error_.AssignText(sw::kEmptyScriptName);
    return 0;
  }
  name_ = name;
  const std::string& text = text_.Str();
  const std::size_t open = text.find('(', p + consumed);
  // A header without "(" or ")" answers 0 with no error text, though the name has already been
  // kept.
  if (open == std::string::npos) return 0;
  const std::size_t close = text.find(')', open);
  if (close == std::string::npos) return 0;
  const int count = CountArgs(text.substr(open + 1, close - open - 1));
  // The count is clamped so that it fits param_count's single byte.
  param_count = static_cast<std::uint8_t>(std::min(count, 255));
  return 1;
}
