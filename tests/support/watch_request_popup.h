// The watch request pop-up a watched player's program shows (one per request), found and
// answered as the player would answer it: by clicking its "agree" or "refuse" link.
#pragma once
#include <windows.h>

#include <utility>
#include <vector>

namespace test_support {

constexpr int kWatchAgreeLink = 1017, kWatchRefuseLink = 1018;

inline BOOL CALLBACK KeepWatchRequestPopup(HWND w, LPARAM arg) {
  auto* found = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(arg);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == found->first && IsWindowVisible(w) && GetDlgItem(w, kWatchAgreeLink)) found->second.push_back(w);
  return TRUE;
}

// The watch request pop-ups the process shows.
inline std::vector<HWND> WatchRequestPopups(DWORD pid) {
  std::pair<DWORD, std::vector<HWND>> found{pid, {}};
  EnumWindows(KeepWatchRequestPopup, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

// Clicks one of the pop-up's links.
inline void AnswerWatchRequest(HWND popup, int link) {
  PostMessageA(popup, WM_COMMAND, MAKEWPARAM(link, BN_CLICKED), LPARAM(GetDlgItem(popup, link)));
}

}  // namespace test_support
