// One running call of a script: its compiled statement text and read position, its
// state, value stack, locals and block stack, and the links to its caller and to the
// host's globals. The host keeps one context per loaded script as a template and runs
// copies of it; RunStatement executes one statement of the text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "script/script_value.h"

// State codes returned by every statement and call.
enum ScriptState : int {
  SR_DONE = 10000,
  SR_CONTINUE = 10500,
  SR_WAIT = 11000,
  SR_CALL = 12000,
  SR_ERROR = 13000,
  SR_HOLD = 14000,
  SR_NOT_HANDLED = 15000,
};

// How "运算" types its operands, set by the five type statements.
enum ScriptTypeMode : int {
  TM_DETECT = 0,    // "默认类型"
  TM_INT = 1,       // "整数"
  TM_UNSIGNED = 2,  // "句柄"
  TM_DOUBLE = 3,    // "小数"
  TM_TEXT = 4,      // "字符"
};

inline constexpr unsigned kMaxBlockDepth = 12;

// The message a context posts when it ends: the engine message's fields
// {code, data, target control id}, kept by value.
struct ScriptCompletionMessage {
  std::uint32_t code = 0;
  void* data = nullptr;
  std::int32_t target = 0;
};

class ScriptContext {
 public:
  ScriptContext() = default;

  // Value stack.
  std::size_t Push(const ScriptValue& value);
  int PushValue(const ScriptValue& value);
  ScriptValue Pop();
  ScriptValue GetAt(long i) const;
  std::size_t GetCount() const { return stack_.size(); }
  void ClearStack() { stack_.clear(); }
  std::size_t PushList(const char* text);
  ScriptValue JoinAll() const;

  // Variables and blocks.
  int SetLocal(const ScriptValue& name, const ScriptValue& value);
  ScriptValue GetValue(const ScriptValue& name) const;
  void PushValueOf(const ScriptValue& item);
  int GetParamValue(std::size_t index, const ScriptValue& name);
  void ClearLocals() { locals_.clear(); }
  int PushBlock(unsigned entry);
  const ScriptValueMap& Locals() const { return locals_; }
  unsigned BlockDepth() const { return block_depth_; }

  // Loading and life.
  int Init(const ScriptValue& text);
  void Reset();
  int ParseHeader();
  ScriptValue GetName() const { return name_; }
  ScriptValue GetErrorText() const { return error_; }
  ScriptValue GetCallName() const { return call_name_; }
  const ScriptValue& GetText() const { return text_; }

  // Executes the statement at the read position and returns its state code.
  int RunStatement();

  // Fields the host drives.
  std::optional<ScriptCompletionMessage> completion;
  int parallel_calls = 0;
  std::uint8_t param_count = 0;
  ScriptContext* caller = nullptr;  // not owned
  double version = 0.0;
  unsigned read_pos = 0;
  int state = 0;
  int serial = 0;
  int awaited_serial = 0;
  int type_mode = TM_DETECT;
  ScriptValueMap* globals = nullptr;  // the host's, not owned

 private:
  using Statement = int (ScriptContext::*)();
  static Statement FindStatement(const std::string& keyword);

  // Statements (script_statements.cpp, script_blocks.cpp).
  int DoVariable();
  int DoGlobal();
  int DoTakeIn();
  int DoPutOut();
  int DoCall();
  int DoJump();
  int DoLabel();
  int DoOperate();
  int DoScriptBegin();
  int DoEnd();
  int DoInterpreter();
  int DoMatch();
  int DoIf();
  int DoElse();
  int DoWhileStart();
  int DoWhile();
  int DoBreak();
  int DoForStart();
  int DoForBegin() { return SR_CONTINUE; }
  int DoForIf();
  int DoOpenBlock();
  int DoCloseBlock();
  int DoParallel();
  int DoDefaultType() { return SetTypeMode(TM_DETECT); }
  int DoIntType() { return SetTypeMode(TM_INT); }
  int DoDoubleType() { return SetTypeMode(TM_DOUBLE); }
  int DoTextType() { return SetTypeMode(TM_TEXT); }
  int DoHandleType() { return SetTypeMode(TM_UNSIGNED); }
  int DoEmpty();
  int DoMatchEnd() { return SR_CONTINUE; }

  // Helpers.
  int SetTypeMode(int mode);
  int Fail(const std::string& text);
  const char* At() const { return text_.CStr() + read_pos; }
  std::string Rest() const { return std::string(At()); }
  void Advance(unsigned consumed);
  void MovePastSemicolon(std::size_t from);
  ScriptValue ReadPrefixHere();
  ScriptValue ReadSuffixHere();
  int BindNames();
  int ApplyOperator(const std::string& op, const ScriptValue& a, const ScriptValue& b);
  int SkipFalseBlock(const char* unterminated);
  int EndLoop(int start_count, const char* unterminated);

  ScriptValue text_;
  ScriptValue name_;
  ScriptValue error_;
  std::array<unsigned, kMaxBlockDepth> blocks_{};
  std::uint8_t block_depth_ = 0;
  ScriptValue call_name_;
  std::vector<ScriptValue> stack_;
  ScriptValueMap locals_;
};
