// The engine log: one time-stamped line appended to <exe dir>Game<yyyymmdd>.log per call.
// The network library writes its own lines into the same daily file; both append through
// AppendDailyLog, so lines never interleave.
#pragma once

#include <cstdarg>
#include <string>

#include "base/clock.h"
#include "base/daily_log.h"

namespace engine {

// "%02d/%02d/%02d     %02d:%02d:%02d      %s\r\n" (four-digit year first)
std::string FormatGameLogLine(const LocalTime& t, const std::string& text);

class GameLog {
 public:
  GameLog(Clock& time, LogFileAppender& appender, std::string directory);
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
  Clock& time_;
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
