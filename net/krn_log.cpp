#include "net/krn_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

class CStdLogSink : public IKrnLogSink {
 public:
  KrnLocalTime Now() override {
    std::time_t now = std::time(nullptr);
    std::tm tmNow{};
#if defined(_WIN32)
    localtime_s(&tmNow, &now);
#else
    localtime_r(&now, &tmNow);
#endif
    return {tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec};
  }
  void AppendToFile(const std::string& path, const std::string& bytes) override {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

struct LogState {
  std::string name = "KRNLog";
  std::string directory;
  unsigned nFlags = kKrnLogDefaultFlags;
  IKrnLogSink* pSink = nullptr;
  bool bOpen = false;  // nothing is written before KrnLogInit or after KrnLogShutdown
};

LogState& State() {
  static LogState s_state;
  return s_state;
}

}  // namespace

std::mutex& DailyLogAppendLock() {
  static std::mutex s_lock;
  return s_lock;
}

IKrnLogSink& DefaultLogSink() {
  static CStdLogSink s_sink;
  return s_sink;
}

void KrnLogInit(const char* pName, unsigned nFlags, const std::string& directory, IKrnLogSink* pSink) {
  std::lock_guard<std::mutex> lock(DailyLogAppendLock());
  LogState& state = State();
  if (pName) state.name = std::string(pName).substr(0, 259);
  if (nFlags) state.nFlags = nFlags;
  state.directory = directory;
  state.pSink = pSink;
  state.bOpen = true;
}

void KrnLogShutdown() {
  std::lock_guard<std::mutex> lock(DailyLogAppendLock());
  State().pSink = nullptr;
  State().bOpen = false;
}

void CutGbkText(std::string& text, size_t nMax) {
  size_t nLimit = text.size() < nMax ? text.size() : nMax;
  size_t i = 0;
  while (i < nLimit) {
    size_t nChar = (static_cast<unsigned char>(text[i]) >= 0x81) ? 2 : 1;
    if (i + nChar > nLimit) break;
    i += nChar;
  }
  text.resize(i);
}

std::string KrnLogLine(const KrnLocalTime& t, const std::string& text, unsigned nFlags) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d  %02d:%02d:%02d  ", t.nYear, t.nMonth, t.nDay, t.nHour, t.nMinute,
                t.nSecond);
  std::string line = stamp + text;
  if (nFlags & kKrnLogCrLf) line += "\r\n";
  return line;
}

std::string KrnLogFileName(const std::string& directory, const std::string& name, const KrnLocalTime& t) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", t.nYear, t.nMonth, t.nDay);
  return directory + name + date + ".log";
}

void KrnLogWrite(const char* pFormat, ...) {
  char text[kKrnLogTextMax + 1];
  va_list args;
  va_start(args, pFormat);
  int n = std::vsnprintf(text, sizeof text, pFormat, args);
  va_end(args);
  if (n < 0) return;
  std::string body(text);
  if (static_cast<size_t>(n) > kKrnLogTextMax)
    CutGbkText(body, kKrnLogTextMax);  // vsnprintf may have split a character

  std::lock_guard<std::mutex> lock(DailyLogAppendLock());
  LogState& state = State();
  if (!state.bOpen) return;
  IKrnLogSink& sink = state.pSink ? *state.pSink : DefaultLogSink();
  KrnLocalTime now = sink.Now();
  std::string line = KrnLogLine(now, body, state.nFlags);
  if (state.nFlags & kKrnLogToFile) sink.AppendToFile(KrnLogFileName(state.directory, state.name, now), line);
}
