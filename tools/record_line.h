// The stand-ins' records: one line appended to a text file per call, the file opened and
// closed each time, so that a test reads every line a killed stand-in wrote.
#pragma once
#include <cstdarg>
#include <cstdio>

// Appends the printf-formatted line and "\r\n" to `path`; nothing when it cannot be opened.
inline void AppendRecordLine(const char* path, const char* format, va_list args) {
  FILE* f = std::fopen(path, "ab");
  if (!f) return;
  std::vfprintf(f, format, args);
  std::fputs("\r\n", f);
  std::fclose(f);
}
