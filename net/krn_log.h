// The network library's log writer: time-stamped lines appended to the daily file
// <dir><name>yyyymmdd.log (AppendDailyLog, shared with the engine's log, which writes the
// same daily file). The clock and the file go through seams.
#pragma once
#include <string>

#include "base/clock.h"
#include "base/daily_log.h"
#include "base/gbk_text.h"

constexpr unsigned kKrnLogCrLf = 0x8;        // end every line with "\r\n"
constexpr unsigned kKrnLogToFile = 0x80000;  // append every line to the daily file
constexpr unsigned kKrnLogDefaultFlags = 0x80008;
constexpr size_t kKrnLogTextMax = 4095;  // the format buffer holds 4096 bytes

// Opens the log (nothing is written before): pName (null keeps "KRNLog") and nFlags (0 keeps 0x80008); the directory
// ends in a separator; a null clock is the system clock, a null appender C stdio.
void KrnLogInit(const char* pName, unsigned nFlags, const std::string& directory = "", Clock* pClock = nullptr,
                LogFileAppender* pAppender = nullptr);
void KrnLogShutdown();
void KrnLogWrite(const char* pFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The line format, also used by tests.
std::string KrnLogLine(const LocalTime& t, const std::string& text, unsigned nFlags);
