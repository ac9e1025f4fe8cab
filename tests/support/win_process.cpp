/*
 * Turns host paths into Wine paths, starts and waits on child processes and host programs, and
 * finds a process's top-level windows by class. WindowsPath prefers the short drives for the
 * artefact and scratch folders, but only once it has checked, by volume serial and file index,
 * that the prefix maps each drive to its folder; otherwise it uses Z:. A host program's end is
 * seen only as a file it writes appearing.
 */
#include "tests/support/win_process.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// The build folders that the prefix also maps to short drives (wine_prefix_setup in
// tools/env.sh): the artefact folder and the tests' scratch folders.
struct ShortDrive {
  const char* hostRoot;
  const char* drive;
};
constexpr ShortDrive kShortDrives[] = {{MJ_ARTEFACTS_DEFAULT, "T:"}, {MJ_TEST_TMP_DEFAULT, "S:"}};

// An absolute host path gets the Z: drive and every slash becomes a backslash: /tmp/a becomes
// Z:\tmp\a.
std::string ZPath(std::string p) {
  if (!p.empty() && p[0] == '/') p = "Z:" + p;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// The identity of a file or folder: its volume and index.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access rights with full sharing only reads the file's information, and
  // FILE_FLAG_BACKUP_SEMANTICS lets the handle open a folder.
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, info) != 0;
  CloseHandle(h);
  return ok;
}

// Whether the prefix maps the drive to that folder (a prefix made by hand maps none).
bool Mapped(const ShortDrive& d) {
  BY_HANDLE_FILE_INFORMATION drive{}, folder{};
  return FileIdentity(std::string(d.drive) + "\\", &drive) && FileIdentity(ZPath(d.hostRoot) + "\\", &folder) &&
         drive.dwVolumeSerialNumber == folder.dwVolumeSerialNumber && drive.nFileIndexHigh == folder.nFileIndexHigh &&
         drive.nFileIndexLow == folder.nFileIndexLow;
}
}  // namespace

std::string WindowsPath(const std::string& hostPath) {
  // Checked on the first call only; the result holds for the rest of the process.
  static const std::vector<bool> mapped = [] {
    std::vector<bool> m;
    for (const ShortDrive& d : kShortDrives) m.push_back(Mapped(d));
    return m;
  }();
  for (size_t i = 0; i < mapped.size(); ++i) {
    const std::string root = kShortDrives[i].hostRoot;
    if (!mapped[i] || hostPath.compare(0, root.size(), root) != 0) continue;
    if (hostPath.size() == root.size()) return std::string(kShortDrives[i].drive) + "\\";
    // The root must end at a path separator: with root /b/art, /b/art/x.png becomes T:\x.png,
    // while /b/artefacts falls through to Z:.
    if (hostPath[root.size()] == '/') return ZPath(kShortDrives[i].drive + hostPath.substr(root.size()));
  }
  return ZPath(hostPath);
}

ChildProcess::~ChildProcess() {
  if (process) {
    // A child that has already exited is not terminated; only its handle is closed.
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
    CloseHandle(process);
  }
}

bool ChildProcess::Start(const std::string& exe, const std::string& commandLine) {
  // CreateProcessA may write into its command line, so it gets a writable, NUL-terminated copy.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "CreateProcess %s: error %lu\n", exe.c_str(), GetLastError());
    return false;
  }
  CloseHandle(pi.hThread);
  process = pi.hProcess;
  id = pi.dwProcessId;
  return true;
}

long ChildProcess::Wait(DWORD ms) {
  // -1 means the wait timed out or failed; otherwise this is the child's exit code.
  if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return long(code);
}

std::string HostScratchPath(const std::string& stem) {
  static LONG serial = 0;
  static const LONGLONG started = [] {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
  }();
  const char* dir = std::getenv("MJ_ARTEFACTS");
  char unique[96];
  // The process id, the counter value taken at first use and a per-call serial keep names apart
  // across processes, runs that reuse a process id, and threads.
  std::snprintf(unique, sizeof unique, "-%lu-%llx-%ld", GetCurrentProcessId(), static_cast<unsigned long long>(started),
                InterlockedIncrement(&serial));
  return std::string(dir ? dir : MJ_ARTEFACTS_DEFAULT) + "/" + stem + unique;
}

bool RunHostProgram(const std::string& commandLine, const std::vector<std::string>& doneFiles, DWORD ms) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // With no application name, the first word of the command line names the program.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  // Wine gives no handles for a host program: it leaves whatever its own stack held in the
  // thread's field (seen: 0x004a004d), and closing that value closed one of this process's
  // own handles (a socket, which then answered "not a socket"). Nothing is closed here.
  return WaitUntil(
      [&] {
        // Any one of the files ends the wait.
        for (const std::string& file : doneFiles)
          if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        return false;
      },
      ms);
}

namespace {
struct Search {
  DWORD pid;
  const char* cls;
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK Visit(HWND w, LPARAM arg) {
  Search* s = reinterpret_cast<Search*>(arg);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char cls[64] = {0};
  GetClassNameA(w, cls, sizeof cls);
  // The class must match exactly, case included.
  if (pid == s->pid && (!s->visibleOnly || IsWindowVisible(w)) && lstrcmpA(cls, s->cls) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND FindTopLevel(DWORD processId, const char* className, bool visibleOnly) {
  Search s = {processId, className, visibleOnly, nullptr};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
  return s.found;
}
}  // namespace

HWND WaitForWindow(DWORD processId, const char* className, DWORD ms) {
  DWORD start = GetTickCount();
  // At least one search runs, even when ms is zero; after that it polls every 50 ms.
  do {
    if (HWND found = FindTopLevel(processId, className, true)) return found;
    Sleep(50);
  } while (GetTickCount() - start < ms);
  return nullptr;
}

HWND FindProcessWindow(DWORD processId, const char* className) { return FindTopLevel(processId, className, false); }

std::string DialogItemText(HWND dialog, int id) {
  char text[1024] = {0};
  // Text longer than 1023 characters is cut.
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void EndWindowProcess(HWND window) {
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(window, &pid)) return;
  // When the process cannot be opened, nothing happens.
  if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
}
