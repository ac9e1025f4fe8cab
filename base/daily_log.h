// Daily log files: "<directory><name>yyyymmdd.log", lines appended whole. The network and
// engine logs write the same daily file; every append goes through AppendDailyLog, whose
// one process-wide lock keeps their lines from interleaving.
#pragma once

#include <string>

#include "base/clock.h"

// Appends bytes to a file, creating it when missing (real: C stdio in binary append mode,
// so that a line ends in exactly the bytes given).
class LogFileAppender {
 public:
  virtual ~LogFileAppender() = default;
  virtual bool Append(const std::string& path, const std::string& bytes) = 0;
};

LogFileAppender& StdioAppender();

// "<directory><name>yyyymmdd.log"; the directory ends in a separator or is empty.
std::string DailyLogFileName(const std::string& directory, const std::string& name, const LocalTime& t);

// Appends the bytes to the day's file under the shared lock; false when the append failed.
bool AppendDailyLog(LogFileAppender& appender, const std::string& directory, const std::string& name,
                    const LocalTime& t, const std::string& bytes);
