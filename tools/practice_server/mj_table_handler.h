// The mahjong table as a request handler of the practice server, in front of the session
// protocol: it binds sessions at ENTER, answers the table's requests, sends its notices
// (each one recorded per session) and adds the table's control commands:
//   table <chair>                      the chair's table state, in hexadecimal
//   notify-chair <chair> <code> [hex]  a notification to that chair's session alone
//   drop <chair>                       closes that seat's link (the seat is kept)
//   stall <code> <chair> <ms>          the chair's next request of that code is answered late
//   idle-drop <chair>                  the idle-drop notice to that chair
//   state                              every chair's and watcher's table summary, " ; " between
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tools/practice_server/mj_table.h"
#include "tools/practice_server/practice_server.h"

class CMJTableHandler : public IRequestHandler, public IMJTableLink {
 public:
  explicit CMJTableHandler(const MJTableOptions& options);
  ~CMJTableHandler() override;

  bool Handle(PracticeServer& server, PracticeSession& session, const PracticeRequest& request,
              PracticeReply* reply) override;
  void OnTick(PracticeServer& server) override;
  void OnClosing(PracticeServer& server, PracticeSession& session) override;
  bool OnCommand(PracticeServer& server, const std::string& line, std::string* answer) override;
  CMJPracticeTable& Table() { return *table_; }

 private:
  void Notice(int session, int code, const std::vector<uint8_t>& payload) override;
  void Record(const std::string& line) override;
  bool Recording() const override;
  int NoticesTo(int session) const override;
  void Bind(PracticeServer& server) { server_ = &server; }
  void LogRefusal(const std::string& line);

  struct Stall {
    int code, chair, ms;
  };
  struct Late {
    uint32_t due;
    int session, messageId;
    PracticeReply reply;
  };
  PracticeServer* server_ = nullptr;  // the server of the call under way
  std::unique_ptr<CMJPracticeTable> table_;
  std::vector<Stall> stalls_;
  std::vector<Late> late_;
  static constexpr int kRefusalLogMs = 1000;
  bool refusalLogged_ = false;
  uint32_t lastRefusalLog_ = 0;
  int refusalsNotLogged_ = 0;
};
