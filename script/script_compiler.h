// The script compiler: rewrites the source of one script into the statement text the
// interpreter runs, one statement per line (seven spaces, the statement, ";\r\n").
// Keyword statements are copied; conditions, loops and expressions become "传出",
// "运算", "函数" and "传入" statements over the temporaries "缓存0" to "缓存4".
// Expressions go through a shunting-yard pass over fixed work areas, which the script
// host owns with the compiler.
#pragma once

#include <array>
#include <string>

#include "script/script_runner.h"
#include "script/script_value.h"

struct CompilerToken {
  ScriptValue token;
  int kind = 0;  // 2 operator, 0 punctuation or bare keyword, -1 operand, N >= 0 a call
};

class ScriptCompiler {
 public:
  static constexpr int kMaxOperators = 40;
  static constexpr int kMaxOutput = 60;
  static constexpr int kMaxValues = 60;
  static constexpr int kTempCount = 5;

  explicit ScriptCompiler(ScriptErrorSink& errors) : errors_(errors) {}

  // The statement text (SV_TEXT); SV_NONE for an empty source or an assignment without
  // a target (reported).
  ScriptValue CompileScript(const ScriptValue& source);
  // The statements computing an expression that ends in ";": an empty text when it
  // starts with a byte no token starts with, SV_NONE when an operator or call lacks
  // operands or the expression overflows the work areas (reported).
  ScriptValue CompileExpression(const std::string& text);
  // One "name = expression" part of a "从" header, or a plain expression.
  ScriptValue CompileAssignment(const std::string& part);

  void ResetCompiler();
  void EmitToken(const ScriptValue& token, int kind);
  void PushOperator(const ScriptValue& token, int kind);
  static bool PopsBefore(const CompilerToken& top, const ScriptValue& incoming);
  ScriptValue NewTemp() const;

 private:
  void CompileCondition(const std::string& keyword, const char* source, unsigned& pos, std::string& out);
  void CompileFor(const ScriptValue& source, unsigned& pos, std::string& out);
  void CompileWhile(const ScriptValue& source, unsigned& pos, std::string& out);
  bool CompileStatement(const ScriptValue& source, unsigned& pos, std::string& out);
  ScriptValue EmitStatements();
  void PushValue(const ScriptValue& value);
  std::string JoinValues(int from) const;

  ScriptErrorSink& errors_;
  std::array<CompilerToken, kMaxOperators> operators_;
  int operator_count_ = 0;
  std::array<CompilerToken, kMaxOutput> output_;
  int output_count_ = 0;
  std::array<ScriptValue, kMaxValues> values_;
  int value_count_ = 0;
  bool overflow_ = false;  // an expression needed more room than the work areas hold
};
