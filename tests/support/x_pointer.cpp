#include "tests/support/x_pointer.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

bool XInput(const std::string& arguments, DWORD ms) {
  const std::string host = HostScratchPath("pointer");
  const std::string done = WindowsPath(host);
  const std::string line =
      "\"" + WindowsPath("/bin/sh") + "\" \"" + MJ_POINTER_SCRIPT + "\" \"" + host + "\" " + arguments;
  const bool ended = RunHostProgram(line, {done}, ms);
  const std::string code = test_support::ReadFile(done), log = test_support::ReadFile(done + ".log");
  DeleteFileA(done.c_str());
  DeleteFileA((done + ".log").c_str());
  const bool ok = ended && std::atoi(code.c_str()) == 0 && !code.empty();
  if (!ok) std::fprintf(stderr, "xdotool %s: %s %s\n", arguments.c_str(), ended ? "failed" : "no end", log.c_str());
  return ok;
}

// (xdotool's --sync would wait for ever on a move to where the pointer already is: the X
// server takes the requests of one client in order, so the move comes before a later click.)
bool XPointerTo(int x, int y) { return XInput("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

bool XClick(int x, int y, int button, int times) {
  // A short rest on the spot first: the program sees the pointer arrive before the press.
  return XPointerTo(x, y) &&
         XInput("sleep 0.15 click --repeat " + std::to_string(times) + " --delay 120 " + std::to_string(button));
}

bool XType(const std::string& text, bool enter) {
  return XInput("type --delay 60 " + text) && (!enter || XInput("key Return"));
}
