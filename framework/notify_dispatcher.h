// Routes the server's common notifications to one handler each. Every payload is checked
// against the bytes its handler reads before anything reads it; a payload that is too short
// is dropped with a log line and the program keeps running.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/lobby_data.h"

// What the handlers reach: panes, frame, lobby and the timed box. The application
// implements it on Windows; tests record the calls.
class INotifyHost {
 public:
  virtual ~INotifyHost() = default;
  virtual LobbyData& Lobby() = 0;
  virtual int OwnUserId() = 0;
  virtual void Log(const std::string& line) = 0;
  // Player list and chat pane; the chat calls do nothing when there is no chat pane.
  virtual int RefreshUsers(const uint8_t* payload, size_t length) = 0;
  virtual void RemoveUser(UserRecord* record) = 0;
  virtual void ChatLine(const uint8_t* body) = 0;      // 128-byte chat body, text terminated
  virtual void PlayerCalled(const uint8_t* body) = 0;  // 40-byte call body
  virtual void WatcherLeftChat(const UserRecord& record) = 0;
  virtual void PlaySoundRes(int id, int flags) = 0;
  virtual void PostLobbyNotify(int32_t value) = 0;
  // The table is over: stop reacting to the lobby, stop the table view, hide the wait bar,
  // disconnect.
  virtual void StopGame() = 0;
  // A 5-second timed box with the text, then WM_CLOSE posted to the main window.
  virtual void AnnounceAndClose(const std::string& text) = 0;
};

constexpr int kCallSoundId = 29012;
constexpr size_t kUserUpdateEntrySize = 52;

class CNotifyDispatcher {
 public:
  explicit CNotifyDispatcher(INotifyHost* host) : host_(host) {}
  virtual ~CNotifyDispatcher() = default;
  void SetHost(INotifyHost* host) { host_ = host; }

  // The handler's result; non-zero for a code it does not know, 0 for a dropped payload.
  virtual int Dispatch(int code, const uint8_t* payload, size_t length);
  virtual int OnUserUpdate(const uint8_t* payload, size_t length);
  virtual void OnPlayerQuit(const uint8_t* payload);
  // A whole 128-byte body, its text terminated (a shorter body arrives zero-filled).
  virtual void OnChat(const uint8_t* body);
  virtual int OnCallPlayer(const uint8_t* payload);
  virtual int OnForwardToLobby(const uint8_t* payload);
  virtual int OnWatcherLeft(const uint8_t* payload);
  virtual void OnSilverShort(const uint8_t* payload);
  virtual void OnScoreShort(const uint8_t* payload);
  virtual void OnScoreOverLimit(const uint8_t* payload);

  // Bytes a code's handlers read (this layer and the layers above it); 0 when they read none
  // (a quit: the layers above that read its fields ask for them), SIZE_MAX for an update
  // whose count the payload cannot hold.
  virtual size_t MinimumPayload(int code, const uint8_t* payload, size_t length) const;

 protected:
  INotifyHost& Host() { return *host_; }
  // Logs and returns false when the payload is shorter than its code needs.
  bool PayloadFits(int code, const uint8_t* payload, size_t length);

 private:
  void AnnounceShort(const char* format, const uint8_t* payload);
  INotifyHost* host_;
};
