// The chat pane's host in the running program: the application's connection, lobby data
// and paths; links go to the shell's default browser.
#pragma once
#include "framework/chat/chat_host.h"

class AppChatHost : public IChatHost {
 public:
  void SendChat(const std::string& text) override;
  bool IsOwnSpecial() override;
  bool IsSpecialUser(int userId) override;
  std::string DisplayName(int userId) override;
  std::string VenueName() override;
  std::string RoomName() override;
  int TableNo() override;
  std::string LobbyDir() override;
  void OpenUrl(const std::string& url) override;
  void StartNoticeDownload() override;
  unsigned TickCount() override;
};
