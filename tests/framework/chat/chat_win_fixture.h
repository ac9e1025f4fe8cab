// Shared pieces of the chat tests under Wine: a host that records what the pane sends and
// opens, a face folder of generated pictures, and reading a rich edit back.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <richole.h>

#include <string>
#include <vector>

#include "framework/chat/chat_host.h"
#include "tests/support/test_window.h"

class RecordingChatHost : public IChatHost {
 public:
  void SendChat(const std::string& text) override { sent.push_back(text); }
  bool IsOwnSpecial() override { return ownSpecial; }
  bool IsSpecialUser(int userId) override { return userId == specialUser; }
  std::string DisplayName(int userId) override { return "user" + std::to_string(userId); }
  std::string VenueName() override { return "Venue"; }
  std::string RoomName() override { return "Room"; }
  int TableNo() override { return 2; }
  std::string LobbyDir() override { return lobbyDir; }
  void OpenUrl(const std::string& url) override { opened.push_back(url); }
  void StartNoticeDownload() override { ++noticeStarts; }
  unsigned TickCount() override { return tick; }

  std::vector<std::string> sent, opened;
  bool ownSpecial = false;
  int specialUser = -1;
  std::string lobbyDir = "C:\\nowhere\\";
  unsigned tick = 5000;
  int noticeStarts = 0;
};

// A fresh folder under the temporary directory, ending in a backslash.
std::string MakeTempFolder(const char* name);
// A w x h 24-bit picture of one color with a black border.
bool WriteBitmapFile(const std::string& path, int w, int h, COLORREF color);

// Reading a rich edit back.
std::string RichText(HWND edit);
CHARFORMAT2A FormatAt(HWND edit, LONG from, LONG to);
LONG FindRichText(HWND edit, const std::string& text);  // character position, -1 when absent
int ObjectCount(HWND edit);
LONG ObjectPosition(HWND edit, int index);
