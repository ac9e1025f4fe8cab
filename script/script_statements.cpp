// The statement step of a context: keyword dispatch and the data, call and arithmetic
// statements. Block and control statements are in script_blocks.cpp.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "script/script_context.h"
#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

// Maps a keyword to its handler through a table built on the first call. kIf and kOrIf share DoIf,
// and kScriptEnd and kReturn share DoEnd. An empty keyword maps to DoEmpty. Any other text gives
// nullptr, which RunStatement turns into a failure.
ScriptContext::Statement ScriptContext::FindStatement(const std::string& keyword) {
  static const std::unordered_map<std::string, Statement> kStatements = {
      {sw::kVariable, &ScriptContext::DoVariable},
      {sw::kGlobal, &ScriptContext::DoGlobal},
      {sw::kTakeIn, &ScriptContext::DoTakeIn},
      {sw::kPutOut, &ScriptContext::DoPutOut},
      {sw::kCall, &ScriptContext::DoCall},
      {sw::kJump, &ScriptContext::DoJump},
      {sw::kLabel, &ScriptContext::DoLabel},
      {sw::kOperate, &ScriptContext::DoOperate},
      {sw::kScriptBegin, &ScriptContext::DoScriptBegin},
      {sw::kScriptEnd, &ScriptContext::DoEnd},
      {sw::kInterpreter, &ScriptContext::DoInterpreter},
      {sw::kMatch, &ScriptContext::DoMatch},
      {sw::kIf, &ScriptContext::DoIf},
      {sw::kOrIf, &ScriptContext::DoIf},
      {sw::kElse, &ScriptContext::DoElse},
      {sw::kWhileStart, &ScriptContext::DoWhileStart},
      {sw::kWhile, &ScriptContext::DoWhile},
      {sw::kBreak, &ScriptContext::DoBreak},
      {sw::kForStart, &ScriptContext::DoForStart},
      {sw::kForBegin, &ScriptContext::DoForBegin},
      {sw::kForIf, &ScriptContext::DoForIf},
      {"{", &ScriptContext::DoOpenBlock},
      {"}", &ScriptContext::DoCloseBlock},
      {sw::kReturn, &ScriptContext::DoEnd},
      {sw::kParallel, &ScriptContext::DoParallel},
      {sw::kDefaultType, &ScriptContext::DoDefaultType},
      {sw::kIntType, &ScriptContext::DoIntType},
      {sw::kDoubleType, &ScriptContext::DoDoubleType},
      {sw::kTextType, &ScriptContext::DoTextType},
      {sw::kHandleType, &ScriptContext::DoHandleType},
      {"", &ScriptContext::DoEmpty},
      // The end of a "匹配" section, reached by running on after a matched label.
      {sw::kMatchEnd, &ScriptContext::DoMatchEnd},
  };
  auto found = kStatements.find(keyword);
  return found == kStatements.end() ? nullptr : found->second;
}

int ScriptContext::RunStatement() {
  // The end-of-text check comes first, so a context past its text reports SR_DONE even if it was
  // held.
  if (read_pos >= text_.Length()) {
    state = SR_DONE;
    return SR_DONE;
  }
  // A held or finished context returns its state without consuming text, so calling it again
  // changes nothing.
  if (state == SR_HOLD || state == SR_DONE) return state;
  state = SR_CONTINUE;
  unsigned consumed = 0;
  const ScriptValue keyword = ReadKeyword(At(), consumed);
  Advance(consumed);
  Statement statement = FindStatement(keyword.Str());
  if (!statement) return Fail(FormatScriptText(sw::kUnknownSymbol, {keyword.Str()}));
  return (this->*statement)();
}

// error_ keeps the failure text. The result is SR_ERROR so that handlers can write "return
// Fail(...)".
int ScriptContext::Fail(const std::string& text) {
  error_.AssignText(text.c_str());
  return SR_ERROR;
}

// Clamps to the text length so read_pos never passes the end. For example, with length 10,
// read_pos 8 and consumed 5, read_pos becomes 10.
void ScriptContext::Advance(unsigned consumed) {
  read_pos = static_cast<unsigned>(std::min<std::size_t>(read_pos + std::size_t{consumed}, text_.Length()));
}

// Semicolons inside double quotes are skipped. With none left, FindOutsideQuotes gives Length(),
// and the min turns Length()+1 into Length(), which ends the text.
void ScriptContext::MovePastSemicolon(std::size_t from) {
  const std::size_t semicolon = text_.FindOutsideQuotes(';', from);
  read_pos = static_cast<unsigned>(std::min(semicolon + 1, text_.Length()));
}

// Reader failures are written into error_. The position moves by whatever the reader consumed,
// even on failure.
ScriptValue ScriptContext::ReadPrefixHere() {
  unsigned consumed = 0;
  ScriptValue value = ReadPrefix(At(), consumed, &error_);
  Advance(consumed);
  return value;
}

ScriptValue ScriptContext::ReadSuffixHere() {
  unsigned consumed = 0;
  ScriptValue value = ReadSuffix(At(), consumed, &error_);
  Advance(consumed);
  return value;
}

int ScriptContext::SetTypeMode(int mode) {
  type_mode = mode;
  return SR_CONTINUE;
}

int ScriptContext::DoEmpty() {
  // Each empty keyword still moves read_pos forward by one byte.
  Advance(1);
  return SR_CONTINUE;
}

int ScriptContext::DoParallel() {
  ++parallel_calls;
  return SR_CONTINUE;
}

int ScriptContext::DoEnd() {
  state = 0;
  read_pos = 0;
  return SR_DONE;
}

int ScriptContext::DoVariable() {
  const ScriptValue name = ReadPrefixHere();
  // Name then value. The value is always tagged SV_TEXT whatever its text; DoOperate later types
  // it by the mode.
  ScriptValue value = ReadSuffixHere();
  value.SetType(SV_TEXT, value.GetFlag());
  SetLocal(name, value);
  return SR_CONTINUE;
}

// Without a host there are no globals to define: the statement then does nothing.
int ScriptContext::DoGlobal() {
  const ScriptValue name = ReadPrefixHere();
  ScriptValue value = ReadSuffixHere();
  // Both reads happen before this check, so the statement is consumed even when there is no host.
  if (!globals) return SR_CONTINUE;
  // A second definition of the same name fails. The message carries the current script's name and
  // the global's name.
  if (globals->count(name)) return Fail(FormatScriptText(sw::kDuplicateGlobal, {name_.Str(), name.Str()}));
  value.SetType(SV_TEXT, value.GetFlag());
  (*globals)[name] = value;
  return SR_CONTINUE;
}

// Binds the names of a "传入" list (or a header's parameter list) to the stack values
// by position; ")", ";" or the end close the list.
int ScriptContext::BindNames() {
  // index is the stack position bound to each name. For example, "a, b)" binds a to value 0 and b
  // to value 1, then stops at ')'. An empty name before ',' fails, while an empty name before ')',
  // ';' or the end closes the list, so "()" binds nothing.
  for (std::size_t index = 0;; ++index) {
    unsigned consumed = 0;
    const ScriptValue name = ReadName(At(), consumed, &error_);
    // A name rejected while no delimiter follows it ran past kMaxNameBytes. ReadName has already
    // written the error text.
    if (name.GetType() == SV_NONE && !IsDelimiter(At()[consumed])) return SR_ERROR;  // too long
    Advance(consumed);
    while (*At() && !std::strchr(",);", *At())) Advance(1);
    const char stop = *At();
    if (name.GetType() == SV_NONE) {
      if (stop == ',') return Fail(sw::kEmptyParamName);
      return SR_CONTINUE;
    }
    if (!GetParamValue(index, name)) return SR_ERROR;
    // The closing byte is left unread; callers move on with MovePastSemicolon.
    if (stop != ',') return SR_CONTINUE;
    Advance(1);
  }
}

int ScriptContext::DoTakeIn() {
  if (BindNames() == SR_ERROR) return SR_ERROR;
  MovePastSemicolon(read_pos);
  return SR_CONTINUE;
}

// Each comma-separated item is pushed through PushValueOf. An empty item before a comma pushes an
// empty value so positions stay aligned: "a,,b" pushes three values. An empty last item pushes
// nothing.
int ScriptContext::DoPutOut() {
  ClearStack();
  for (;;) {
    while (IsBlank(*At())) Advance(1);
    const char* item = At();
    unsigned length = 0;
    // Delimiters between double quotes do not end an item.
    for (bool quoted = false; item[length] && (quoted || !IsDelimiter(item[length])); ++length)
      if (item[length] == '"') quoted = !quoted;
    const std::string text(item, length);
    Advance(length);
    while (*At() && *At() != ',' && *At() != ';') Advance(1);
    const char stop = *At();
    if (!text.empty())
      PushValueOf(ScriptValue::Text(text));
    else if (stop == ',')
      Push(ScriptValue());
    // The stop byte is consumed unless it is the terminating NUL.
    Advance(stop ? 1 : 0);
    if (stop != ',') return SR_CONTINUE;
  }
}

int ScriptContext::DoCall() {
  const ScriptValue name = ReadPrefixHere();
  // A leading '@' makes the call indirect: the call name is whatever GetValue gives for the rest.
  // For example, "@f" calls the name held by f.
  if (name.CharAt(0) == '@')
    call_name_ = GetValue(ScriptValue::Text(name.Str().substr(1)));
  else
    call_name_ = name;
  // SR_CALL makes RunStatements hand the call to the host's CallFunction.
  state = SR_CALL;
  return SR_CALL;
}

// Labels are locals holding the position after their statement.
int ScriptContext::DoLabel() {
  const ScriptValue name = ReadPrefixHere();
  // The label's value is the position just after its name, stored as SV_UNSIGNED text.
  SetLocal(name, ScriptValue::FromUnsigned(read_pos));
  return SR_CONTINUE;
}

int ScriptContext::DoJump() {
  const ScriptValue name = ReadPrefixHere();
  auto label = Locals().find(name);
  // A jump to an unknown label does nothing.
  if (label == Locals().end()) return SR_CONTINUE;
  // The block depth is reset because a jump leaves whatever blocks were open.
  block_depth_ = 0;
  const int target = label->second.ToInt();
  // A negative stored position, such as a local holding "-5", jumps to the end. A position past
  // the text is clamped to its length.
  read_pos = target < 0 ? static_cast<unsigned>(text_.Length())
                        : static_cast<unsigned>(std::min<std::size_t>(target, text_.Length()));
  return SR_CONTINUE;
}

int ScriptContext::DoInterpreter() {
  const double wanted = ReadPrefixHere().ToDouble();
  // Versions above 1.0 fail; any lower version is stored.
  if (wanted > 1.0) return Fail(sw::kVersionTooHigh);
  version = wanted;
  return SR_CONTINUE;
}

int ScriptContext::DoScriptBegin() {
  unsigned consumed = 0;
  const ScriptValue name = ReadName(At(), consumed, &error_);
  Advance(consumed);
  if (name.GetType() == SV_NONE) return Fail(sw::kEmptyScriptName);
  name_ = name;
  while (IsBlank(*At())) Advance(1);
  // The '(' before the parameter list is optional. The list is bound like a "传入" list, then the
  // rest up to ';' is skipped.
  if (*At() == '(') Advance(1);
  if (BindNames() == SR_ERROR) return SR_ERROR;
  MovePastSemicolon(read_pos);
  return SR_CONTINUE;
}

int ScriptContext::DoMatch() {
  const ScriptValue value = GetValue(ReadPrefixHere());
  if (value.GetType() == SV_NONE) return Fail(sw::kMatchEmpty);
  const std::string& text = text_.Str();
  // The search for the end word is plain text, not aware of quotes.
  const std::size_t end_word = text.find(sw::kMatchEnd, read_pos);
  if (end_word == std::string::npos) return Fail(sw::kMatchNoEnd);
  // The +1 steps over the one byte after the end word.
  const std::size_t section_end = end_word + std::strlen(sw::kMatchEnd) + 1;
  // The value's label is looked up by plain text from read_pos. A label found beyond the section
  // end counts as not found, and the run continues after the section.
  const std::size_t label = text.find(sw::kLabelSearch + value.Str(), read_pos);
  if (label != std::string::npos && label < section_end) {
    const std::size_t semicolon = text.find(';', label);
    read_pos = static_cast<unsigned>(semicolon == std::string::npos ? text.size() : semicolon + 1);
  } else {
    read_pos = static_cast<unsigned>(std::min(section_end, text.size()));
  }
  return SR_CONTINUE;
}
