/*
 * Opens once for appending; when opening fails, every WriteLine returns without writing.
 */
#include "tests/programs/probe/probe_file.h"

// Binary mode keeps "\r\n" as written.
ProbeFile::ProbeFile(const std::string& path) : file_(std::fopen(path.c_str(), "ab")) {}

ProbeFile::~ProbeFile() {
  if (file_) std::fclose(file_);
}

void ProbeFile::WriteLine(const std::string& line) {
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fwrite("\r\n", 1, 2, file_);
  std::fflush(file_);
}
