#include "engine/game_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/engine_util.h"
#include "net/krn_log.h"

namespace engine {
namespace {

class CLocalTime : public LocalTimeSource {
 public:
  LocalTime Now() override {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
};

class CStdioAppender : public LogFileAppender {
 public:
  bool Append(const std::string& path, const std::string& bytes) override {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }
};

constexpr std::size_t kLogTextBytes = 1024;  // the text buffer, terminator included

}  // namespace

LocalTimeSource& SystemLocalTime() {
  static CLocalTime source;
  return source;
}

LogFileAppender& StdioAppender() {
  static CStdioAppender appender;
  return appender;
}

std::string GameLogFileName(const LocalTime& t) {
  return KrnLogFileName("", "Game", KrnLocalTime{t.year, t.month, t.day, t.hour, t.minute, t.second});
}

std::string FormatGameLogLine(const LocalTime& t, const std::string& text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d     %02d:%02d:%02d      ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return stamp + text + "\r\n";
}

std::string CutGbk(const std::string& text, std::size_t maxBytes) {
  std::string cut = text;
  CutGbkText(cut, maxBytes);
  return cut;
}

GameLog::GameLog(LocalTimeSource& time, LogFileAppender& appender, std::string directory)
    : time_(time), appender_(appender), directory_(std::move(directory)) {}

GameLog& GameLog::Process() {
  static GameLog log(SystemLocalTime(), StdioAppender(), EngineExeDir());
  return log;
}

void GameLog::WriteV(const char* format, va_list args) {
  std::vector<char> buffer(kLogTextBytes);
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) return;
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
  LocalTime t = time_.Now();
  std::string path = directory_ + GameLogFileName(t);
  std::string line = FormatGameLogLine(t, CutGbk(text, kLogTextBytes - 1));
  std::lock_guard<std::mutex> hold(::DailyLogAppendLock());
  appender_.Append(path, line);  // a file that cannot be opened drops the line
}

void WriteGameLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  GameLog::Process().WriteV(format, args);
  va_end(args);
}

}  // namespace engine
