// The script language's one value type: a GBK text with a type tag and a flag byte.
// Numbers are held as their decimal text and read back with atoi/atof rules, so every
// operation works on the text; the tag of the left operand decides how arithmetic and
// comparison read both operands. The engine's image buttons keep their sounds in it too.
#pragma once

#include <cstdint>
#include <map>
#include <string>

enum ScriptValueType : std::uint8_t {
  SV_NONE = 0,
  SV_TEXT = 5,
  SV_INT = 10,
  SV_BOOL = 20,
  SV_DOUBLE = 30,
  SV_UNSIGNED = 40,
};

class ScriptValue {
 public:
  ScriptValue() = default;
  ScriptValue(const std::string& text, std::uint8_t type, std::uint8_t flag = 0)
      : text_(text), type_(type), flag_(flag) {}
  // An SV_TEXT value of the bytes, flag 0.
  static ScriptValue Text(const std::string& text) { return ScriptValue(text, SV_TEXT); }

  static ScriptValue FromInt(int value, std::uint8_t flag = 0);
  static ScriptValue FromBool(std::uint8_t value, std::uint8_t flag = 0);
  static ScriptValue FromDouble(double value, std::uint8_t flag = 0);
  static ScriptValue FromUnsigned(unsigned value, std::uint8_t flag = 0);

  std::uint8_t GetType() const { return type_; }
  std::uint8_t GetFlag() const { return flag_; }
  void SetType(std::uint8_t type, std::uint8_t flag) {
    type_ = type;
    flag_ = flag;
  }
  void ClearType() { type_ = SV_NONE; }
  void DetectType();

  std::string GetText() const { return text_; }
  // The text without a copy; valid until the value changes.
  const std::string& Str() const { return text_; }
  const char* CStr() const { return text_.c_str(); }
  std::size_t Length() const { return text_.size(); }
  bool IsEmpty() const { return text_.empty(); }
  char CharAt(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  int ToInt() const;
  double ToDouble() const;
  int ToBool() const;
  // First index at or after start of the byte outside double quotes; Length() if none.
  std::size_t FindOutsideQuotes(char c, std::size_t start) const;
  bool EqualsText(const char* text) const { return text_ == text; }
  bool DiffersText(const char* text) const { return text_ != text; }

  void Assign(const ScriptValue& other) { *this = other; }
  void AssignString(const std::string& text);
  void AssignText(const char* text);
  void Append(const ScriptValue& other);
  void AppendText(const char* text);
  void AppendInt(int value);
  void AppendDouble(double value);
  void AppendUnsigned(unsigned value);

  ScriptValue operator+(const ScriptValue& b) const;
  ScriptValue operator-(const ScriptValue& b) const;
  ScriptValue operator*(const ScriptValue& b) const;
  ScriptValue operator/(const ScriptValue& b) const;
  bool operator==(const ScriptValue& b) const;
  bool operator!=(const ScriptValue& b) const { return !(*this == b); }
  bool operator<(const ScriptValue& b) const;
  bool operator>=(const ScriptValue& b) const;
  bool GreaterThanDouble(double d) const { return ToDouble() > d; }

 private:
  std::string text_;
  std::uint8_t type_ = SV_NONE;
  std::uint8_t flag_ = 0;
};

ScriptValue operator+(const char* text, const ScriptValue& value);

// SV_INT, SV_BOOL and SV_UNSIGNED: the tags whose arithmetic is on integers.
inline bool IsIntegerType(std::uint8_t type) { return type == SV_INT || type == SV_BOOL || type == SV_UNSIGNED; }

// Text forms and readers shared by the value and the interpreter.
int ScriptAtoi(const char* text);
std::string ScriptIntText(int value);
std::string ScriptUnsignedText(unsigned value);
std::string ScriptDoubleText(double value);
// 32-bit arithmetic that wraps like the target's instructions instead of trapping.
int WrapAdd(int a, int b);
int WrapSub(int a, int b);
int WrapMul(int a, int b);
int SafeDiv(int a, int b);  // b == 0 gives 0; INT_MIN / -1 gives INT_MIN
int SafeRem(int a, int b);  // b == 0 gives 0; INT_MIN % -1 gives 0

// Orders map keys by their bytes (strcmp order). Names are always texts, where this is
// the value's own text order; unlike operator< it stays a strict order for mixed tags.
struct ScriptValueLess {
  bool operator()(const ScriptValue& a, const ScriptValue& b) const { return a.Str() < b.Str(); }
};
using ScriptValueMap = std::map<ScriptValue, ScriptValue, ScriptValueLess>;
