/*
 * Keeps one process-wide log state behind one mutex: KrnLogInit fills it and opens the log,
 * KrnLogShutdown drops the clock and appender and closes it, and KrnLogWrite formats a line and,
 * while the log is open and the file flag is set, appends it to the daily file.
 */
#include "net/krn_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct LogState {
  std::string name = "KRNLog";
  std::string directory;
  unsigned nFlags = kKrnLogDefaultFlags;
  Clock* pClock = nullptr;
  LogFileAppender* pAppender = nullptr;
  bool bOpen = false;  // nothing is written before KrnLogInit or after KrnLogShutdown
};

LogState& State() {
  static LogState s_state;
  return s_state;
}

std::mutex& StateLock() {
  static std::mutex s_lock;
  return s_lock;
}

}  // namespace

void KrnLogInit(const char* pName, unsigned nFlags, const std::string& directory, Clock* pClock,
                LogFileAppender* pAppender) {
  std::lock_guard<std::mutex> lock(StateLock());
  LogState& state = State();
  // The name is cut to 259 characters; a zero nFlags keeps the current flags, which after an
  // earlier init need not be the default.
  if (pName) state.name = std::string(pName).substr(0, 259);
  if (nFlags) state.nFlags = nFlags;
  state.directory = directory;
  state.pClock = pClock;
  state.pAppender = pAppender;
  state.bOpen = true;
}

void KrnLogShutdown() {
  std::lock_guard<std::mutex> lock(StateLock());
  State().pClock = nullptr;
  State().pAppender = nullptr;
  State().bOpen = false;
}

std::string KrnLogLine(const LocalTime& t, const std::string& text, unsigned nFlags) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d  %02d:%02d:%02d  ", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string line = stamp + text;
  if (nFlags & kKrnLogCrLf) line += "\r\n";
  return line;
}

void KrnLogWrite(const char* pFormat, ...) {
  char text[kKrnLogTextMax + 1];
  va_list args;
  va_start(args, pFormat);
  // Formatting happens outside the lock; vsnprintf returns the full length, so n above 4095 means
  // the text was cut.
  int n = std::vsnprintf(text, sizeof text, pFormat, args);
  va_end(args);
  if (n < 0) return;
  std::string body(text);
  if (static_cast<size_t>(n) > kKrnLogTextMax)
    CutGbkText(body, kKrnLogTextMax);  // vsnprintf may have split a character

  std::lock_guard<std::mutex> lock(StateLock());
  LogState& state = State();
  if (!state.bOpen) return;
  // Shutdown takes the same lock, so it waits for a write in progress before clearing the clock
  // and appender.
  LocalTime now = (state.pClock ? *state.pClock : SystemClock()).LocalNow();
  std::string line = KrnLogLine(now, body, state.nFlags);
  if (state.nFlags & kKrnLogToFile)
    AppendDailyLog(state.pAppender ? *state.pAppender : StdioAppender(), state.directory, state.name, now, line);
}
