// Bringing the table back after a mahjong request failed on the link: the table state is
// asked for up to three times, 3 s apart; with it the table is rebuilt, without it the
// player is told to log in to the lobby again and the stay at the table ends. There is no
// reconnect: a link that is gone stays gone, and the lobby's relaunch enters afresh. A link
// the server closed (or that broke) is not resumed at all: no request can pass it, and its
// link event ends the stay with the player's seat and the dropped notice.
#pragma once
#include <string>

class IResumeHost {
 public:
  virtual ~IResumeHost() = default;
  virtual int IsStandalone() = 0;         // no game server
  virtual int IsLinkLost() { return 0; }  // the server closed the link, or it broke
  virtual int RequestTableState() = 0;    // synchronous; 1 when the reply replaced the state
  virtual void Sleep(int milliseconds) = 0;
  virtual void RebuildTable() = 0;
  virtual int HasMainWindow() = 0;
  // The 10-second countdown box with "确定" and "取消", style 0x41.
  virtual void TimedBox(const std::string& text) = 0;
  virtual void Disconnect() = 0;
  virtual void PostCloseToMainWindow() = 0;
};

extern const char kResumeFailedText[];  // "您的网络出现了异常，请重新登录大厅。"

class CResumeSequence {
 public:
  // 1 when the table was rebuilt; 0 when it ended the stay, had no server, or a resume was
  // already running (a request it makes may fail and ask for another).
  int Run(IResumeHost& host);
  bool Running() const { return running_; }

 private:
  bool running_ = false;
};
