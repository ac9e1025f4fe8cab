// Block and control statements: braces, conditionals, loops, "跳出" and the for-loop
// markers the compiler writes. Blocks are found by scanning the text for braces outside
// double quotes; the block stack holds 0 for a plain block or a loop's restart position.
#include <algorithm>
#include <cstring>

#include "script/script_context.h"
#include "script/script_lexer.h"
#include "script/script_words.h"

namespace sw = script_words;

int ScriptContext::DoOpenBlock() {
  if (!PushBlock(0)) return SR_ERROR;
  MovePastSemicolon(read_pos);
  return SR_CONTINUE;
}

// A plain block leaves "TRUE" as the mark, read by "否则", that a conditional block ran.
// The ";" after the brace is left for the next step, which reads it as an empty keyword.
int ScriptContext::DoCloseBlock() {
  if (block_depth_ == 0) return Fail(sw::kStrayCloseBrace);
  const unsigned top = blocks_[block_depth_ - 1];
  if (top != 0) {
    read_pos = std::min<unsigned>(top, static_cast<unsigned>(text_.Length()));
    return SR_CONTINUE;
  }
  ClearStack();
  Push(ScriptValue::Text("TRUE"));
  --block_depth_;
  return SR_CONTINUE;
}

// Skips the block after a false "如果"/"或者" or a true "否则": up to the first "}" met
// while one "{" is open.
int ScriptContext::SkipFalseBlock(const char* unterminated) {
  const std::string& text = text_.Str();
  int count = 0;
  bool quoted = false;
  for (std::size_t i = read_pos; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '{') {
      ++count;
    } else if (c == '}') {
      if (count == 1) {
        MovePastSemicolon(i);
        return SR_CONTINUE;
      }
      --count;
    }
  }
  return Fail(FormatScriptText(unterminated, {Rest()}));
}

// Leaves a loop whose test failed: past the "}" that takes the brace count below its
// start, removing the loop's block entry.
int ScriptContext::EndLoop(int start_count, const char* unterminated) {
  const std::string& text = text_.Str();
  int count = start_count;
  bool quoted = false;
  for (std::size_t i = read_pos; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '{') {
      ++count;
    } else if (c == '}' && --count < start_count) {
      MovePastSemicolon(i);
      if (block_depth_ > 0) --block_depth_;
      return SR_CONTINUE;
    }
  }
  return Fail(FormatScriptText(unterminated, {Rest()}));
}

int ScriptContext::DoIf() {
  if (GetValue(ReadPrefixHere()).ToBool()) return SR_CONTINUE;
  return SkipFalseBlock(sw::kIfUnterminated);
}

int ScriptContext::DoElse() {
  if (GetCount() == 0) return Fail(FormatScriptText(sw::kElseWithoutIf, {Rest()}));
  if (!Pop().ToBool()) return SR_CONTINUE;
  return SkipFalseBlock(sw::kElseUnterminated);
}

int ScriptContext::DoWhileStart() { return PushBlock(read_pos) ? SR_CONTINUE : SR_ERROR; }

int ScriptContext::DoWhile() {
  if (GetValue(ReadPrefixHere()).ToBool()) return SR_CONTINUE;
  return EndLoop(1, sw::kWhileUnterminated);
}

// The loop restarts at the step statements; the first pass skips them. Without a
// "%ForBeGin%" the read position stays, so the step also runs on the first pass.
int ScriptContext::DoForStart() {
  if (!PushBlock(read_pos)) return SR_ERROR;
  const std::size_t begin = text_.Str().find(sw::kForBegin, read_pos);
  if (begin != std::string::npos) read_pos = static_cast<unsigned>(begin + std::strlen(sw::kForBegin));
  return SR_CONTINUE;
}

int ScriptContext::DoForIf() {
  if (GetValue(ReadPrefixHere()).ToBool()) return SR_CONTINUE;
  return EndLoop(0, sw::kIfUnterminated);
}

// Leaves plain blocks up to and including the innermost loop. When the plain blocks run
// out without a loop, execution goes on after the last closed block.
int ScriptContext::DoBreak() {
  if (block_depth_ == 0) return SR_CONTINUE;
  const std::string& text = text_.Str();
  int count = 0;
  bool quoted = false;
  for (std::size_t i = read_pos; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '{') {
      ++count;
    } else if (c == '}' && --count <= 0) {
      const unsigned top = blocks_[--block_depth_];
      if (top != 0 || block_depth_ == 0) {
        read_pos = static_cast<unsigned>(i + 1);
        return SR_CONTINUE;
      }
      count = 0;
    }
  }
  return Fail(FormatScriptText(sw::kBreakFailed, {Rest()}));
}
