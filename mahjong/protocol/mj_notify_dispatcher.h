// The mahjong notification dispatcher: routes each mahjong notification to one handler,
// which updates options, seat plates and panes and passes the game event on to the table
// scene; every other code goes to the framework's dispatcher. Each payload is checked once,
// here, before any handler reads it (mj_notice_checks.h); a bad one is logged and dropped.
#pragma once
#include "framework/notify_dispatcher.h"
#include "mahjong/protocol/mj_notify_host.h"

class CMJNotifyDispatcher : public CNotifyDispatcher {
 public:
  CMJNotifyDispatcher(INotifyHost* host, IMJNotifyHost* mahjong) : CNotifyDispatcher(host), mj_(mahjong) {}
  void SetMahjongHost(IMJNotifyHost* mahjong) { mj_ = mahjong; }

  int Dispatch(int code, const uint8_t* payload, size_t length) override;
  // The quit text reads the framework's quit body up to the silver at +24.
  size_t MinimumPayload(int code, const uint8_t* payload, size_t length) const override;
  void OnPlayerQuit(const uint8_t* payload) override;

  virtual int OnGameStartNotify(const uint8_t* payload, size_t length);
  virtual int OnGameResult(const uint8_t* payload, size_t length);
  virtual int OnPlayerStarted(const uint8_t* payload);
  virtual int OnTileDiscarded(const uint8_t* payload);
  virtual int OnTileDrawn(const uint8_t* payload);
  virtual int OnAskWatchCards(const uint8_t* payload);
  virtual int OnWatchPermission(const uint8_t* payload);
  virtual int OnHandTiles(const uint8_t* payload);
  virtual int OnClaimsCleared(const uint8_t* payload);
  virtual int OnPungClaimed(const uint8_t* payload);
  virtual int OnPungDone(const uint8_t* payload);
  virtual int OnChowClaimed(const uint8_t* payload);
  virtual int OnChowDone(const uint8_t* payload);
  virtual int OnKongClaimed(const uint8_t* payload);
  virtual int OnKongDone(int code, const uint8_t* payload);
  virtual int OnFlowerDone(const uint8_t* payload);
  virtual int OnIdleDrop(const uint8_t* payload);
  virtual int OnPlayerPresence(const uint8_t* payload);

 protected:
  IMJNotifyHost& Mahjong() { return *mj_; }

 private:
  // The scene's handler, or 0 while there is no scene.
  template <class Call>
  int ToScene(Call call);

  IMJNotifyHost* mj_;
};

// The text of a player's leaving: forced, with the silver and the points taken from him.
std::string PlayerQuitText(const std::string& name, int forced, int32_t silver, int32_t score);
