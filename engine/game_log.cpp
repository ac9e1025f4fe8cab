/*
 * Formats a message into a 1024-byte buffer and cuts it to 1023 bytes without splitting a GBK
 * character. It then stamps the text with the local time from the injected clock and appends it
 * through AppendDailyLog to the daily file under the log's directory. Process() holds a single
 * function-local static log built on the system clock, the stdio appender and the engine's
 * executable folder, and WriteGameLog formats into that log.
 */
#include "engine/game_log.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/engine_util.h"
#include "base/gbk_text.h"

namespace engine {
namespace {

constexpr std::size_t kLogTextBytes = 1024;  // the text buffer, terminator included

}  // namespace

std::string FormatGameLogLine(const LocalTime& t, const std::string& text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d     %02d:%02d:%02d      ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  // The stamp is a char array, so it converts for std::string's operator+; the line always ends in
  // CRLF.
  return stamp + text + "\r\n";
}

std::string CutGbk(const std::string& text, std::size_t maxBytes) {
  std::string cut = text;
  CutGbkText(cut, maxBytes);
  return cut;
}

GameLog::GameLog(Clock& time, LogFileAppender& appender, std::string directory)
    : time_(time), appender_(appender), directory_(std::move(directory)) {}

GameLog& GameLog::Process() {
  static GameLog log(SystemClock(), StdioAppender(), EngineExeDir());
  return log;
}

void GameLog::WriteV(const char* format, va_list args) {
  std::vector<char> buffer(kLogTextBytes);
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) return;
  // vsnprintf returns the length the full text would have had, so a longer result is clamped to
  // what was written: 1500 becomes 1023.
  std::string text(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), kLogTextBytes - 1));
  WriteText(text);
}

void GameLog::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(format, args);
  va_end(args);
}

void GameLog::WriteText(const std::string& text) {
  LocalTime t = time_.LocalNow();
  // The text is cut again here because callers can pass WriteText text of any length directly.
  std::string line = FormatGameLogLine(t, CutGbk(text, kLogTextBytes - 1));
  AppendDailyLog(appender_, directory_, "Game", t, line);  // a file that cannot be opened drops the line
}

void WriteGameLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  GameLog::Process().WriteV(format, args);
  va_end(args);
}

}  // namespace engine
