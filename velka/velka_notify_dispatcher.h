// velka's notification dispatcher: the mahjong routing, and a player who pressed start also
// gets the scene's ready mark.
#pragma once
#include "mahjong/protocol/mj_notify_dispatcher.h"

class CVelkaNotifyDispatcher : public CMJNotifyDispatcher {
 public:
  using CMJNotifyDispatcher::CMJNotifyDispatcher;
  // Chat line, seat plate highlight, then the chair's ready mark.
  int OnPlayerStarted(const uint8_t* payload) override;
};
