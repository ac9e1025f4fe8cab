// A text file a switch appends its lines to, each line flushed at once so that a test reads
// what a killed or crashed program wrote before it ended.
#pragma once
#include <cstdio>
#include <string>

class ProbeFile {
 public:
  explicit ProbeFile(const std::string& path);
  ~ProbeFile();
  ProbeFile(const ProbeFile&) = delete;
  ProbeFile& operator=(const ProbeFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // `line` without its end; the file gets "\r\n".
  void WriteLine(const std::string& line);

 private:
  std::FILE* file_ = nullptr;
};
