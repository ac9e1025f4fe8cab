// The mahjong table's game connection: the framework's connection with the mahjong senders
// (mj_request_senders.h) and their reply time-outs. One SendRequest override ends every
// request, the framework's own included: a synchronous mahjong request that failed on the
// link runs the application's resume sequence before it reports failure.
#pragma once
#include <string>

#include "framework/game_connection.h"
#include "mahjong/protocol/mj_request_senders.h"

// What the connection needs of the mahjong application.
class IMJConnectionHost {
 public:
  virtual ~IMJConnectionHost() = default;
  virtual IGameJournal* GetJournal() = 0;  // the scene's, null while there is none
  virtual void ResumeAfterReconnect() = 0;
  virtual void Log(const std::string& line) = 0;
};

class CMJGameConnection : public CGameConnection, public CMJRequestSenders {
 public:
  // No key, no cipher or compression flags until EnableEncryption.
  CMJGameConnection(IConnectionOwner* owner, IMJConnectionHost* host);
  ~CMJGameConnection() override;

  int SendRequest(std::string* text, int code, int* length, const void* body, int* result, uint8_t** payload,
                  int synchronous) override;
  int GetReplyTimeout(int code) override { return MJReplyTimeoutSeconds(code); }

 protected:
  void WriteOwnIdentity(IdentityBlock* block) override;
  IGameJournal* Journal() override { return host_->GetJournal(); }
  void LogLine(const std::string& line) override { host_->Log(line); }
  void ResumeTable() override { host_->ResumeAfterReconnect(); }

 private:
  IMJConnectionHost* host_;
};
