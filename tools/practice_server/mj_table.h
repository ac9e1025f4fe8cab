// The practice server's mahjong table: four seats (players bound at ENTER, empty chairs
// played by bots), watchers, and whole hands played on the variant's rules object: the
// deal, discards and claims arbitrated by the rules' priorities, draws, kongs with their
// replacement and the window in which an added kong may be robbed, wins, the result record
// to everyone and the next hand. Every hand is checked as the referee checks its own.
//
// Sessions are plain ids: the handler (mj_table_handler.h) maps them to connections, so
// that the table can be played without sockets (the bots-only tests and the benchmark).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mahjong/protocol/auto_play_score.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/table_state.h"
#include "tools/practice_server/mj_table_options.h"
#include "tools/referee/hand_checks.h"
#include "tools/referee/hand_policy.h"

// Where the table's words go.
class IMJTableLink {
 public:
  virtual ~IMJTableLink() = default;
  virtual void Notice(int session, int code, const std::vector<uint8_t>& payload) = 0;
  // One line of the record (without its end of line).
  virtual void Record(const std::string& line) = 0;
  // Whether the record is kept (the table summaries are built only then).
  virtual bool Recording() const = 0;
  // How many notifications the session's link carried so far (the record's summaries name
  // it, so that a client's log lines up with them); 0 where the link does not count.
  virtual int NoticesTo(int session) const {
    (void)session;
    return 0;
  }
};

struct MJTableAnswer {
  int result = RC_FAILED;
  std::vector<uint8_t> payload;
};

class CMJPracticeTable {
 public:
  CMJPracticeTable(const MJTableOptions& options, IMJTableLink& link, Clock& clock);
  ~CMJPracticeTable();

  // The enter request (208 bytes: user +0, chair +20, look-on +56, score +60, silver +64):
  // binds the session to a seat or as a watcher and answers the table state; a chair another
  // user holds, and a second chair for a session that holds one, are refused.
  MJTableAnswer Enter(int session, const std::vector<uint8_t>& body, int enteredResult);
  // The session's link closed: a player's seat (each it held) is kept for his return.
  void Leave(int session);
  // A request of the table's (START and the mahjong codes); false for other codes.
  bool Request(int session, int code, const std::vector<uint8_t>& body, MJTableAnswer* answer);
  // Deadlines and the bots' moves that are due.
  void Tick();
  // Fills every empty chair with a bot and starts (a table of bots alone).
  void StartBotsOnly();

  // The table state record of a chair (the enter reply).
  std::vector<uint8_t> TableStateOf(int chair) const;
  // The session bound to a chair, 0 for none.
  int SessionOf(int chair) const;
  int ChairOf(int session) const;
  int HandsPlayed() const { return handsPlayed_; }
  // What a user holds at the table: the lobby's numbers at his first entry, then the table's
  // after each hand, kept when he leaves.
  struct Holding {
    int score = 0, silver = 0;
  };
  Holding HoldingOf(int user) const;
  // Every chair's table summary and each watcher's view, one line each, as the record
  // keeps them after a step: "summary hand H step N chair C session S notices K: <summary>"
  // ("watcher C" for a watcher of chair C).
  std::vector<std::string> SummaryLines() const;
  // What the table waits for from a chair.
  enum class Awaits { kNothing, kDiscard, kDraw, kClaimAnswer, kRobAnswer };
  Awaits AwaitsFrom(int chair) const;
  bool InHand() const { return phase_ != kIdle; }
  const RefereeStats& Stats() const { return stats_; }
  CVelkaRules& Rules() { return *rules_; }

 private:
  enum Phase { kIdle, kTurn, kDraw, kClaims, kRob };
  struct Seat {
    int session = 0;  // 0: nobody connected
    int user = 0;     // 0: the chair is empty
    bool bot = false;
    bool ready = false;
  };
  struct Watcher {
    int session, user, chair;
    bool permitted;
  };
  struct Claim {
    int op = 0;  // 0: none; CLAIM_WIN, CLAIM_KONG, CLAIM_PUNG, CLAIM_CHOW; -1 passed
    ActionBody body{};
  };

  // Requests by kind; each answers the result code.
  int OnStart(int chair, const std::vector<uint8_t>& body);
  int OnDiscard(int session, int chair, const std::vector<uint8_t>& body);
  int OnDraw(int session, int chair, const std::vector<uint8_t>& body, MJTableAnswer* answer);
  int OnPass(int chair, const std::vector<uint8_t>& body);
  int OnClaim(int chair, int code, const ActionBody& body, MJTableAnswer* answer);
  int OnOwnKong(int chair, int code, const ActionBody& body, MJTableAnswer* answer);
  int OnFlower(int chair, const std::vector<uint8_t>& body, MJTableAnswer* answer);
  int OnWin(int chair, const WinBody& body);
  bool OnWatchRequest(int session, int code, const std::vector<uint8_t>& body);  // false: refused

  // Seats a user (a bot or a player) at the chair with what he holds.
  void SeatUser(int chair, int user, bool bot, const Holding& lobby);
  // The moves, shared by players' requests, time-outs and bots.
  void StartHand();
  bool Discard(int chair, int card);
  // The draw of the chair whose turn it is; false on an empty wall (the hand ends drawn).
  bool Draw(int chair, TileReply* reply);
  // Carries out a claim on the discard; false when the rules refuse it.
  bool CarryOut(int chair, Claim claim, bool held, MJTableAnswer* answer);
  bool OwnKong(int chair, int family, const ActionBody& body, bool held, MJTableAnswer* answer);
  bool Win(WinBody body);
  // Claims answered or the window over: the highest held claim is carried out, else the
  // next chair draws.
  void SettleClaims(bool windowOver);
  void SettleRob(bool windowOver);
  void ClearClaims();
  void FinishHand();
  void EnterTurn(int chair, int drawn, Phase phase);

  // Bots and deadlines.
  void BotMoves();
  bool BotTurn(int chair);
  void BotClaims();
  void ActForStalled();
  uint32_t Now() const;
  // Since the phase began; 0 while the deal pause still holds it.
  uint32_t Waited() const;

  // Notices.
  void ToAll(int code, const std::vector<uint8_t>& payload, int skipChair = -1);
  void ToChair(int chair, int code, const std::vector<uint8_t>& payload);
  void ToActorAndOthers(int actor, int code, const std::vector<uint8_t>& payload, bool toActor);
  void DrawnNotice(int chair, int tile, int pos, bool toActor);
  void HandTiles(int chair, int session);
  void Presence(int chair, int kind);
  // After each step: the step counted and SummaryLines recorded.
  void RecordSummary();
  std::string SummaryOf(int chair, bool watcherView) const;

  bool Identified(int chair, const IdentityBlock& id) const;
  int UserOf(int chair) const { return chair >= 0 && chair < 4 ? seats_[chair].user : 0; }
  bool HasBots() const;

  MJTableOptions options_;
  IMJTableLink& link_;
  Clock& clock_;
  std::unique_ptr<ITableProfile> profile_;  // the deck file, or none
  CCountingRandom ids_;                     // hand ids counted from 0
  std::unique_ptr<CVelkaRules> rules_;
  RefereeStats stats_;
  CHandChecks checks_;
  AiWeights weights_;
  Seat seats_[4];
  std::vector<Watcher> watchers_;
  std::map<int, Holding> holdings_;  // by user
  Phase phase_ = kIdle;
  int current_ = -1;
  int drawn_ = -1;      // the tile the current chair drew (-1: after a claim)
  int discarder_ = -1;  // the claims phase: who discarded what
  int discard_ = -1;
  Claim claims_[4];      // answers to the discard, or to the added kong's rob window
  ActionBody robbed_{};  // the added kong that may be robbed
  uint32_t phaseStart_ = 0;
  bool timeoutUsed_ = false;  // one time-out move per turn
  uint32_t botDue_ = 0;
  int handsPlayed_ = 0;
  int hand_ = 0, step_ = 0;  // the hand under way (or just ended) and its steps so far
  uint32_t handSeed_ = 0;
  std::vector<int32_t> result_;
};
