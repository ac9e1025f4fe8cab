// Child processes and their windows, for tests that drive a program from outside.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A Windows path for a host path handed to a test under Wine ("/x/y" → "Z:\x\y"). The build's
// artefact folder and its tests' scratch folders are also the prefix's drives T: and S:
// (wine_prefix_setup in tools/env.sh), and a path inside them takes that form ("T:\y"): what
// the tests lay out there (program copies, lobby folders, records, screenshots) then stays
// within Windows' 260 characters however deep the checkout lies.
std::string WindowsPath(const std::string& hostPath);

struct ChildProcess {
  HANDLE process = nullptr;
  DWORD id = 0;
  ~ChildProcess();
  bool Start(const std::string& exe, const std::string& commandLine);
  // Waits for the process to end; returns its exit code, or -1 on time-out.
  long Wait(DWORD ms);
};

// A host path in the artefact folder for a host program's answer, "<stem>-<unique>": unique
// also among tests that run side by side, each in a Wine prefix of its own where the same
// process ids come again.
std::string HostScratchPath(const std::string& stem);

// Starts a host program under Wine (a command line naming it by its "Z:" path), which gives
// no process handle for it, and waits until it wrote one of `doneFiles` (Windows paths), its
// sign that it ended; false when it could not start or `ms` passed first.
bool RunHostProgram(const std::string& commandLine, const std::vector<std::string>& doneFiles, DWORD ms);

// The first visible top-level window of the process with this class ("#32770" for
// message boxes and dialogs), waiting up to `ms`; null when none appeared.
HWND WaitForWindow(DWORD processId, const char* className, DWORD ms);

// A top-level window of the process with this class, shown or hidden; null when it has none.
// Tests that run side by side start programs with the same window classes, so a window is
// looked for in the process that the test started, never by class alone.
HWND FindProcessWindow(DWORD processId, const char* className);

// Ends the process that owns the window (a program a failed test left behind); nothing for none.
void EndWindowProcess(HWND window);

// Polls every 100 ms until the condition holds or about `ms` passed; false when it never held.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD ms = 20000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (condition()) return true;
    Sleep(100);
  }
  return condition();
}

// Text of a dialog's control (message boxes keep their text in control 0xFFFF).
std::string DialogItemText(HWND dialog, int id);
