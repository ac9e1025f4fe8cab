// The network library's log writer: time-stamped lines appended to the daily file
// <dir><name>yyyymmdd.log. The clock and the file go through a seam; the append lock
// is shared with the engine's log, which writes the same daily file.
#pragma once
#include <mutex>
#include <string>

struct KrnLocalTime {
  int nYear, nMonth, nDay, nHour, nMinute, nSecond;
};

class IKrnLogSink {
 public:
  virtual ~IKrnLogSink() = default;
  virtual KrnLocalTime Now() = 0;
  // Appends the bytes to the file, creating it when missing; failures are ignored.
  virtual void AppendToFile(const std::string& path, const std::string& bytes) = 0;
};

constexpr unsigned kKrnLogCrLf = 0x8;        // end every line with "\r\n"
constexpr unsigned kKrnLogToFile = 0x80000;  // append every line to the daily file
constexpr unsigned kKrnLogDefaultFlags = 0x80008;
constexpr size_t kKrnLogTextMax = 4095;  // the format buffer holds 4096 bytes

// Process-wide lock around every append to a daily log file (network and engine).
std::mutex& DailyLogAppendLock();

// The real sink: local time from the C library, files opened in binary append mode
// so that a line ends in exactly one CR LF.
IKrnLogSink& DefaultLogSink();

// Opens the log (nothing is written before): pName (null keeps "KRNLog") and nFlags (0 keeps 0x80008); the directory
// ends in a separator; a null sink uses DefaultLogSink().
void KrnLogInit(const char* pName, unsigned nFlags, const std::string& directory = "", IKrnLogSink* pSink = nullptr);
void KrnLogShutdown();
void KrnLogWrite(const char* pFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Pieces of the line format, also used by tests.
std::string KrnLogLine(const KrnLocalTime& t, const std::string& text, unsigned nFlags);
std::string KrnLogFileName(const std::string& directory, const std::string& name, const KrnLocalTime& t);
// Cuts GBK text to at most nMax bytes; a lead byte whose second byte is cut goes too.
void CutGbkText(std::string& text, size_t nMax);
