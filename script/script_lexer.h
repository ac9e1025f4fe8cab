// Readers that cut names, conditions, keywords and expression tokens out of GBK text,
// and the character classes they share. Each reader takes a NUL-terminated text (the
// script from some position on), reports how many bytes it consumed and, where it can
// fail, writes its failure text into *error (which may be null). A reader never reads
// past the terminating NUL.
#pragma once

#include <initializer_list>
#include <string>

#include "script/script_value.h"

// Item limits, tested byte by byte while reading.
inline constexpr unsigned kMaxNameBytes = 32;
inline constexpr unsigned kMaxConditionBytes = 1024;
inline constexpr unsigned kMaxPrefixBytes = 256;
inline constexpr unsigned kMaxSuffixBytes = 1024;
inline constexpr unsigned kMaxKeywordBytes = 16;

// Token kinds of ReadToken besides N >= 0, a call with N arguments.
inline constexpr int kTokenOperand = -1;
inline constexpr int kTokenPunct = 0;
inline constexpr int kTokenOperator = 2;

bool IsBlank(char c);         // space, CR, LF (not tab)
bool IsDelimiter(char c);     // NUL, space ( ) , ; =
bool IsOperatorChar(char c);  // + * - / % > < & | = !
bool IsOperatorToken(const std::string& token);
bool IsBareKeyword(const std::string& token);

ScriptValue ReadName(const char* text, unsigned& consumed, ScriptValue* error);
ScriptValue ReadCondition(const char* text, unsigned& consumed, ScriptValue* error);
ScriptValue ReadPrefix(const char* text, unsigned& consumed, ScriptValue* error);
ScriptValue ReadSuffix(const char* text, unsigned& consumed, ScriptValue* error);
ScriptValue ReadKeyword(const char* text, unsigned& consumed);

struct ScriptToken {
  ScriptValue token;
  int kind = kTokenPunct;
};
ScriptToken ReadToken(const char* text, unsigned& consumed);

int CountArgs(const std::string& text);
int MatchParen(const char* text);
int HasAssignment(const char* text);
int IsUnaryContext(const char* text, int index);

// Replaces each "%s" of the format, in order, with the next argument; the arguments are
// copied as bytes, never read as formats themselves.
std::string FormatScriptText(const char* format, std::initializer_list<std::string> args);
