/*
 * Copies a built program and what ships beside it into a test's own folder, recursing through
 * sub-folders, then reads back what the program writes there: INI values of any length and its
 * game log.
 */
#include "tests/support/program_folder.h"

#include <windows.h>

#include "tests/support/test_files.h"

void CopyFolder(const std::string& from, const std::string& to) {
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

bool InstallProgramCopy(const std::string& exe, const std::string& folder) {
  const size_t slash = exe.find_last_of('\\');
  // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so built is empty and name
  // is the whole path.
  const std::string built = exe.substr(0, slash + 1), name = exe.substr(slash + 1);
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!CopyFileA(exe.c_str(), (folder + name).c_str(), FALSE)) return false;
  // A failed copy of the library, or a missing folder, does not fail the install.
  CopyFileA((built + "rwSkin.dll").c_str(), (folder + "rwSkin.dll").c_str(), FALSE);
  for (const char* sub : {"skins\\", "sound\\"}) CopyFolder(built + sub, folder + sub);
  return true;
}

std::string IniString(const std::string& file, const char* section, const char* key) {
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::string value(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section, key, "", &value[0], size, file.c_str());
    // Example: a 260-byte buffer that cuts the value returns 259, so the check fails and the loop
    // retries with 520.
    if (n + 1 < size) return value.substr(0, n);  // a cut value fills the buffer to its last character
  }
}

std::string ReadGameLog(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "Game*.log").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  // Only the first matching file is read.
  FindClose(search);
  return test_support::ReadFile(folder + found.cFileName);
}
