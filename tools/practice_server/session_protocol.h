// The platform's session requests: hello is the transport's; version check, enter (with
// or without a table state), table state, running-game query, start, chat, call, leave.
#pragma once
#include "tools/practice_server/practice_server.h"

constexpr int kPracticeTableStateSize = 5048;

class SessionProtocol : public IRequestHandler {
 public:
  bool Handle(PracticeServer& server, PracticeSession& session, const PracticeRequest& request,
              PracticeReply* reply) override;
};
