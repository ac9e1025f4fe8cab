/*
 * Implements the text-backed script value. Constructors render numbers to decimal text, and
 * readers parse it back by atoi and strtod rules. Each arithmetic or comparison operator picks
 * integer, double or text behaviour from the left operand's tag through ClassOf. Integer
 * arithmetic goes through wrapping and guarded-division helpers, and the atoi reader saturates, so
 * int results always stay in range.
 */
#include "script/script_value.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

enum class Class { kInteger, kDouble, kText };

// SV_NONE, SV_TEXT and any unknown tag all fall to text behaviour.
Class ClassOf(std::uint8_t type) {
  switch (type) {
    case SV_INT:
    case SV_BOOL:
    case SV_UNSIGNED:
      return Class::kInteger;
    case SV_DOUBLE:
      return Class::kDouble;
    default:
      return Class::kText;
  }
}

// Matches the C locale's isspace: space, and tab through carriage return.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// atoi as the target's C library has it: leading white space, a sign, digits; out of
// range saturates instead of being undefined.
int ScriptAtoi(const char* text) {
  while (IsCSpace(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Reading stops once the value exceeds INT_MAX+1, so the long long cannot overflow. INT_MAX+1
    // itself is allowed so that "-2147483648" gives exactly INT_MIN. For example, "99999999999"
    // stops early and saturates to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string ScriptIntText(int value) { return std::to_string(value); }
std::string ScriptUnsignedText(unsigned value) { return std::to_string(value); }

std::string ScriptDoubleText(double value) {
  // Two passes: the first measures, the second writes size+1 bytes into the string's own
  // terminator slot. "%f" always gives six decimals, so 1.5 becomes "1.500000", which DetectType
  // reads as a double.
  int size = std::snprintf(nullptr, 0, "%f", value);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  std::snprintf(&text[0], text.size() + 1, "%f", value);
  return text;
}

// Unsigned arithmetic wraps modulo 2^32 before the conversion back to int. For example, INT_MAX +
// 1 gives INT_MIN.
int WrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
int WrapSub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
int WrapMul(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }
int SafeDiv(int a, int b) {
  if (b == 0) return 0;
  if (a == INT_MIN && b == -1) return INT_MIN;
  return a / b;
}
int SafeRem(int a, int b) {
  // For b == -1 the true remainder is 0 anyway, and answering directly avoids computing INT_MIN %
  // -1.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

ScriptValue ScriptValue::FromInt(int value, std::uint8_t flag) {
  return ScriptValue(ScriptIntText(value), SV_INT, flag);
}
ScriptValue ScriptValue::FromBool(std::uint8_t value, std::uint8_t flag) {
  return ScriptValue(value ? "TRUE" : "FALSE", SV_BOOL, flag);
}
ScriptValue ScriptValue::FromDouble(double value, std::uint8_t flag) {
  return ScriptValue(ScriptDoubleText(value), SV_DOUBLE, flag);
}
ScriptValue ScriptValue::FromUnsigned(unsigned value, std::uint8_t flag) {
  return ScriptValue(ScriptUnsignedText(value), SV_UNSIGNED, flag);
}

void ScriptValue::DetectType() {
  // An empty text is SV_INT, which atoi reads as 0.
  if (text_.empty()) {
    type_ = SV_INT;
    return;
  }
  bool decimal = false;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '.') {
      decimal = true;
    } else if (!((c == '+' || c == '-') && i == 0)) {
      type_ = SV_TEXT;
      return;
    }
  }
  type_ = decimal ? SV_DOUBLE : SV_INT;
}

int ScriptValue::ToInt() const { return ScriptAtoi(text_.c_str()); }
double ScriptValue::ToDouble() const { return std::strtod(text_.c_str(), nullptr); }

int ScriptValue::ToBool() const {
  if (text_ == "TRUE") return 1;
  if (text_ == "FALSE") return 0;
  // Texts other than TRUE and FALSE go by atoi: "2" gives 2 and "abc" gives 0.
  return ToInt();
}

std::size_t ScriptValue::FindOutsideQuotes(char c, std::size_t start) const {
  bool quoted = false;
  for (std::size_t i = start; i < text_.size(); ++i) {
    // Each quote toggles the quoted state; there is no escape.
    if (text_[i] == '"')
      quoted = !quoted;
    else if (text_[i] == c && !quoted)
      return i;
  }
  return text_.size();
}

void ScriptValue::AssignString(const std::string& text) {
  text_ = text;
  type_ = SV_TEXT;
  // AssignString resets the flag to 0, while AssignText keeps it.
  flag_ = 0;
}
void ScriptValue::AssignText(const char* text) {
  text_ = text;
  type_ = SV_TEXT;
}
void ScriptValue::Append(const ScriptValue& other) {
  text_ += other.text_;
  // The result takes the appended value's tag and flag.
  type_ = other.type_;
  flag_ = other.flag_;
}
void ScriptValue::AppendText(const char* text) {
  text_ += text;
  type_ = SV_TEXT;
}
void ScriptValue::AppendInt(int value) {
  text_ += ScriptIntText(value);
  type_ = SV_INT;
}
void ScriptValue::AppendDouble(double value) {
  text_ += ScriptDoubleText(value);
  type_ = SV_DOUBLE;
}
void ScriptValue::AppendUnsigned(unsigned value) {
  text_ += ScriptUnsignedText(value);
  type_ = SV_UNSIGNED;
}

ScriptValue ScriptValue::operator+(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      // The right operand is read by the left's class. For example, an SV_INT "3" plus the text
      // "abc" gives 3, while a text left concatenates.
      return FromInt(WrapAdd(ToInt(), b.ToInt()));
    case Class::kDouble:
      return FromDouble(ToDouble() + b.ToDouble());
    default:
      return Text(text_ + b.text_);
  }
}

ScriptValue ScriptValue::operator-(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      return FromInt(WrapSub(ToInt(), b.ToInt()));
    case Class::kDouble:
      return FromDouble(ToDouble() - b.ToDouble());
    default:
      // A text "minus" finds the other text inside this one.
      if (text_.find(b.text_) != std::string::npos) return Text(b.text_);
      return *this;
  }
}

ScriptValue ScriptValue::operator*(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      return FromInt(WrapMul(ToInt(), b.ToInt()));
    case Class::kDouble:
      return FromDouble(ToDouble() * b.ToDouble());
    default:
      return *this + b;
  }
}

ScriptValue ScriptValue::operator/(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      return FromInt(SafeDiv(ToInt(), b.ToInt()));
    case Class::kDouble:
      return FromDouble(ToDouble() / b.ToDouble());
    default:
      return *this - b;
  }
}

bool ScriptValue::operator==(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      return ToInt() == b.ToInt();
    case Class::kDouble:
      return ToDouble() == b.ToDouble();
    default:
      return text_ == b.text_;
  }
}

bool ScriptValue::operator<(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      return ToInt() < b.ToInt();
    case Class::kDouble:
      return ToDouble() < b.ToDouble();
    default:
      return text_ < b.text_;
  }
}

bool ScriptValue::operator>=(const ScriptValue& b) const {
  switch (ClassOf(type_)) {
    case Class::kInteger:
      return ToInt() >= b.ToInt();
    case Class::kDouble:
      // Written as !(b > a): a NaN on either side makes >= true.
      return !(b.ToDouble() > ToDouble());
    default:
      return !(text_ < b.text_);
  }
}

// A C string plus a value always gives an SV_TEXT concatenation.
ScriptValue operator+(const char* text, const ScriptValue& value) { return ScriptValue::Text(text + value.Str()); }
