// The mahjong requests of the game connection: one sender per request (which code, how many
// body bytes, wait or not, what the caller gets back, what the journal is told), the
// mahjong-aware ending of every request, and the reply time-outs.
//
// Portable: the Windows connection (CMJGameConnection) derives from this class and from
// CGameConnection, whose SendRequest has the same signature, so one override serves both;
// tests derive a fake link.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "mahjong/protocol/game_journal.h"
#include "mahjong/protocol/mj_messages.h"

// Seconds a mahjong request waits for its reply; the framework's value for other codes.
int MJReplyTimeoutSeconds(int code);

class CMJRequestSenders {
 public:
  virtual ~CMJRequestSenders() = default;

  // The link underneath: sends `*length` body bytes under `code`; a synchronous request
  // waits for the reply, whose result goes to *result and whose payload (new[], the
  // caller's) and size go to *payload and *length. 1 when the request went out (and the
  // reply came back), else 0.
  virtual int SendRequest(std::string* text, int code, int* length, const void* body, int* result, uint8_t** payload,
                          int synchronous) = 0;

  virtual int AskWatchCards();
  virtual int AnswerWatchCards(int askerId, int allow);
  virtual int SendPass(std::string* text, const PassBody& body);
  // 0 when the request failed, else the server's result code.
  virtual int SendWin(std::string* text, const WinBody& body);
  // One of the three kong codes; 1 on RC_OK with the reply in *reply, whose tile is -1 (no
  // replacement, logged) when the reply stops before the words read. *result receives the
  // result code of every attempt that produced one.
  virtual int SendKong(std::string* text, int code, const ActionBody& body, TileReply* reply, int* result);
  // *result is stored only when the request went out.
  virtual int SendPung(std::string* text, int* result, const ActionBody& body);
  virtual int SendChow(std::string* text, const ActionBody& body, int* result);
  virtual int SendClaimChow(std::string* text, const ActionBody& body);
  virtual int SendClaimPung(std::string* text, const ActionBody& body);
  // 1 on RC_OK with the first 48 reply bytes in reply48.
  virtual int SendClaimKong(std::string* text, const ActionBody& body, uint8_t* reply48);
  // The discards send 104 + 4n bytes, n the body's count (refused outside 0-64).
  virtual int SendDiscard(std::string* text, const DiscardBody& body);
  // The server's result code, or RC_FAILED when the request failed.
  virtual int SendDiscardForResult(std::string* text, const DiscardBody& body);
  virtual int SendDiscardAsync(std::string* text, const DiscardBody& body);
  // 1 on RC_OK with the reply in *reply; on RC_NO_TILE the reply's tile is -1 and 0 returned.
  virtual int SendDraw(std::string* text, const DrawBody& body, TileReply* reply);
  virtual int SendDrawAsync(std::string* text, const DrawBody& body);
  virtual int SendFlower(std::string* text, const FlowerBody& body, TileReply* reply);
  // 1 when a reply came back.
  virtual int SendIdleDrop();
  virtual int SendPlayerPresence(int kind);
  virtual int SendCode229505();

 protected:
  // What the senders need of the program.
  virtual void WriteOwnIdentity(IdentityBlock* block) = 0;
  virtual IGameJournal* Journal() = 0;  // null while there is no scene
  virtual void LogLine(const std::string& line) = 0;
  // The table state is in doubt: refetch it and rebuild the table (the resume sequence).
  virtual void ResumeTable() = 0;

  // The mahjong ending of SendRequest: `sent` is what the link answered. A synchronous
  // mahjong request that failed on the link runs the resume sequence, then reports 0.
  int FinishRequest(int code, int synchronous, int sent);

 private:
  struct Reply;
  // Sends and frees the reply; copies at most `copy` reply bytes into `out` (zero beyond
  // what the payload holds). The journal hears the body under `echo` once it went out.
  int Send(std::string* text, int code, const void* body, size_t size, int synchronous, int echo, Reply* reply);
  int SendIdentityRequest(int code, int kind, int synchronous);
  int SendTileRequest(std::string* text, int code, const void* body, size_t size, int echo, TileReply* reply);
  bool DiscardSize(const DiscardBody& body, size_t* size);
};
