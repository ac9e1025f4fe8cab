// The engine log: one time-stamped line appended to <exe dir>Game<yyyymmdd>.log per call.
// The network library writes its own lines into the same daily file; both writers take
// DailyLogAppendLock() around each append, so lines never interleave.
#pragma once

#include <cstdarg>
#include <mutex>
#include <string>

namespace engine {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Where the local time comes from (real: the C library's local time).
class LocalTimeSource {
 public:
  virtual ~LocalTimeSource() = default;
  virtual LocalTime Now() = 0;
};

// Appends bytes to a file, creating it when missing (real: C stdio in binary append mode).
class LogFileAppender {
 public:
  virtual ~LogFileAppender() = default;
  virtual bool Append(const std::string& path, const std::string& bytes) = 0;
};

LocalTimeSource& SystemLocalTime();
LogFileAppender& StdioAppender();

// "Game%d%02d%02d.log"
std::string GameLogFileName(const LocalTime& t);
// "%02d/%02d/%02d     %02d:%02d:%02d      %s\r\n" (four-digit year first)
std::string FormatGameLogLine(const LocalTime& t, const std::string& text);

class GameLog {
 public:
  GameLog(LocalTimeSource& time, LogFileAppender& appender, std::string directory);
  // The process's log in <exe dir> with the real time and file seams.
  static GameLog& Process();

  // printf-style; the text is cut to 1023 bytes, never inside a GBK character.
  void Write(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void WriteV(const char* format, va_list args);
  void WriteText(const std::string& text);

 private:
  LocalTimeSource& time_;
  LogFileAppender& appender_;
  std::string directory_;
};

// WriteGameLog: the process log (GameLog::Process()).
void WriteGameLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Cuts GBK text to at most maxBytes without splitting a double-byte character.
std::string CutGbk(const std::string& text, std::size_t maxBytes);

}  // namespace engine
