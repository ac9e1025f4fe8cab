// Portable system utilities.
#include "framework/sys_utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char* TrimBlanks(char* text) {
  if (!text) return text;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  size_t start = 0;
  while (text[start] == ' ') ++start;
  // Trailing blanks are cut first, so length ends at the last non-blank character. The move
  // includes the terminator: "  ab " gives length 4 and start 2, and 3 bytes "ab\0" are moved.
  if (start > 0) std::memmove(text, text + start, length - start + 1);
  return text;
}

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  // Empty or all-blank input gives an empty string. Otherwise a last non-blank exists, so the
  // length is at least 1.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rest after the first blank, trimmed; empty when there is no blank.
static std::string AfterFirstBlank(const std::string& text) {
  size_t blank = text.find(' ');
  return blank == std::string::npos ? std::string() : TrimBlanks(text.substr(blank + 1));
}

ColorRef ParseRgbText(const char* text, ColorRef fallback) {
  if (!text || !*text) return fallback;
  std::string rest = text;
  // One number fills all three channels, and with two numbers green is reused for blue: "10 20"
  // gives Rgb(10, 20, 20) and "10 20 30" gives Rgb(10, 20, 30). Text that is not a number reads as
  // 0.
  int red = std::atoi(rest.c_str()), green = red, blue = red;
  if (rest.find(' ') != std::string::npos) {
    rest = AfterFirstBlank(rest);
    green = blue = std::atoi(rest.c_str());
    if (rest.find(' ') != std::string::npos) blue = std::atoi(AfterFirstBlank(rest).c_str());
  }
  return Rgb(red, green, blue);
}

const char* WealthTitleText(long long amount) {
  static const char* const kTitles[] = {"待业",   "临时工",   "合同工", "正式工",   "副主管",    "主管", "副经理",
                                        "经理",   "副总经理", "总经理", "副总裁",   "总裁",      "董事", "副董事长",
                                        "董事长", "富豪",     "大富豪", "超级富豪", "超级大富豪"};
  if (amount < 0) return "负债";
  // Title k covers amounts from 100 * 2^(k-1) up to below 100 * 2^k. For 150, the first test
  // against 100 fails and the one against 200 passes, giving the second title. Amounts of 26214400
  // (100 * 2^18) or more get the text after the loop.
  long long bound = 100;  // upper bounds double from 100
  for (const char* title : kTitles) {
    if (amount < bound) return title;
    bound *= 2;
  }
  return "世界首富";
}

char* WealthTitle(long long amount, char* out) {
  // The copy is cut to kWealthTitleSize - 1 bytes and always terminated.
  std::snprintf(out, kWealthTitleSize, "%s", WealthTitleText(amount));
  return out;
}

std::string IntToText(int value) { return std::to_string(value); }

std::string FormatText(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  // The first pass with a null buffer only measures. The copy `again` is needed because this pass
  // uses up `args`.
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // Passing size + 1 lets vsnprintf write its terminator into the string's extra slot. A negative
  // size gives an empty string.
  if (size > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  return text;
}

bool IsSkinRelativePath(const std::string& path) {
  return !path.empty() && path[0] != '\\' && path[0] != '/' && path.find(':') == std::string::npos;
}

int CollectMacsFromAdapters(const std::vector<AdapterInfo>& adapters, uint8_t* out) {
  size_t used = 0;
  int count = 0;
  bool full = false;  // once an address does not fit, later ones are counted, not stored
  for (const AdapterInfo& adapter : adapters) {
    if (!adapter.ethernet) continue;
    ++count;
    // `full` latches: once one address would overflow the buffer, every later one is skipped,
    // however small. With 6-byte addresses the 22nd would need 132 bytes, so 21 are stored (126
    // bytes) and 22 is returned.
    full = full || used + adapter.address.size() > kMacBufferSize;
    if (full) continue;
    std::memcpy(out + used, adapter.address.data(), adapter.address.size());
    used += adapter.address.size();
  }
  return count;
}

void GetMachineUniqueId(MachineIdSource& source, char* out) {
  uint8_t macs[kMacBufferSize] = {0};
  std::string id;
  // The whole zero-filled buffer is turned into hex, then cut to 31 digits: two 6-byte addresses
  // plus 7 digits of the third. A result of -1 from a failed list falls through to the stored
  // identifier.
  if (source.CollectEthernetMacs(macs) >= 1) {
    static const char kHex[] = "0123456789abcdef";
    for (uint8_t byte : macs) {
      id += kHex[byte >> 4];
      id += kHex[byte & 15];
    }
    id.resize(31);
  } else {
    id = source.ReadStoredId().substr(0, 31);
  }
  id = TrimBlanks(id);
  // Only an empty result gets a new random identifier. It is written back so later calls read the
  // same value.
  if (id.empty()) {
    id = source.RandomHexDigits(30).substr(0, 30);
    source.WriteStoredId(id);
  }
  // 31 characters plus the terminator fill the 32-byte `out` at most.
  std::snprintf(out, 32, "%s", id.c_str());
}
