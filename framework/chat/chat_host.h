// What the chat pane needs of the rest of the program, as a seam: the application gives
// the real one (AppChatHost), tests give their own and observe what the pane sends and
// opens. Also the interface through which the application hands server lines to the pane.
#pragma once
#include <cstdint>
#include <string>

#include "framework/lobby_records.h"

class IChatHost {
 public:
  virtual ~IChatHost() = default;
  virtual void SendChat(const std::string& text) = 0;  // GM_CHAT; the result is not looked at
  virtual bool IsOwnSpecial() = 0;
  virtual bool IsSpecialUser(int userId) = 0;
  virtual std::string DisplayName(int userId) = 0;
  virtual std::string VenueName() = 0;
  virtual std::string RoomName() = 0;
  virtual int TableNo() = 0;
  virtual std::string LobbyDir() = 0;  // ends in a backslash
  // Only http and https addresses reach this.
  virtual void OpenUrl(const std::string& url) = 0;
  virtual void StartNoticeDownload() = 0;
  virtual unsigned TickCount() = 0;
};

// The chat pane's side: lines from the server and the program.
class IChatSink {
 public:
  virtual ~IChatSink() = default;
  virtual void OnChatLine(const uint8_t* body) = 0;      // 128-byte GM_CHAT body, text terminated
  virtual void OnPlayerCalled(const uint8_t* body) = 0;  // 40-byte GM_CALL_PLAYER body
  virtual void OnWatcherJoined(const UserRecord& record) = 0;
  virtual void OnWatcherLeft(int userId) = 0;
  virtual void AppendSystemText(const std::string& markup) = 0;
};
