// A program's own folder for a test: what ships copied beside it, so that the INI file, logs
// and temp files it writes beside itself are the test's alone.
#pragma once
#include <windows.h>

#include <string>

// The folder of a Windows path, with its trailing backslash.
inline std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// Copies the files and sub-folders of `from` (ending in a backslash) into `to`.
inline void CopyFolder(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CopyFolder(from + name + "\\", to + name + "\\");
    } else {
      CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
