/*
 * Builds each day's file name from a LocalTime and appends whole byte strings to that file through
 * a LogFileAppender, with one process-wide mutex around every append; the stdio appender opens,
 * writes and closes the file on each call.
 */
#include "base/daily_log.h"

#include <cstdio>
#include <mutex>

namespace {

class CStdioAppender : public LogFileAppender {
 public:
  bool Append(const std::string& path, const std::string& bytes) override {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, so the handle is released; either failure gives
    // false.
    return std::fclose(f) == 0 && ok;
  }
};

std::mutex& AppendLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

LogFileAppender& StdioAppender() {
  static CStdioAppender appender;
  return appender;
}

std::string DailyLogFileName(const std::string& directory, const std::string& name, const LocalTime& t) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", t.year, t.month, t.day);
  return directory + name + date + ".log";
}

bool AppendDailyLog(LogFileAppender& appender, const std::string& directory, const std::string& name,
                    const LocalTime& t, const std::string& bytes) {
  const std::string path = DailyLogFileName(directory, name, t);
  // Only the append is under the lock; the path is built before it is taken.
  std::lock_guard<std::mutex> hold(AppendLock());
  return appender.Append(path, bytes);
}
