/*
 * Puts the practice table behind the server's handler interface. Handle answers ENTER and
 * table-state requests itself, passes every other request to the table, and may hold back a reply
 * that a pending stall names. OnTick drives the table's clock and sends held replies once they are
 * due, while OnCommand parses the console control commands. Each entry point first binds server_
 * to the calling server, and the table's notices and record lines go out through server_.
 */
#include "tools/practice_server/mj_table_handler.h"

#include <cstdio>
#include <sstream>

#include "framework/game_protocol.h"

CMJTableHandler::CMJTableHandler(const MJTableOptions& options)
    : table_(std::make_unique<CMJPracticeTable>(options, *this, SystemClock())) {}

CMJTableHandler::~CMJTableHandler() = default;

bool CMJTableHandler::Handle(PracticeServer& server, PracticeSession& session, const PracticeRequest& request,
                             PracticeReply* reply) {
  Bind(server);
  MJTableAnswer answer;
  if (request.code == GM_ENTER_GAME) {
    answer = table_->Enter(session.id, request.body, server.Config().enterResult);
  } else if (request.code == GM_GET_TABLE_STATE) {
    answer = {RC_OK, table_->TableStateOf(table_->ChairOf(session.id))};
  } else if (!table_->Request(session.id, request.code, request.body, &answer)) {
    return false;
  }
  reply->result = answer.result;
  reply->payload = std::move(answer.payload);
  const int chair = table_->ChairOf(session.id);
  // Only the first stall matching this code and chair is used, and only when the client wants a
  // reply. The stall is used up: a copy of the reply is queued for now + ms, and the live reply is
  // marked deferred.
  for (size_t i = 0; i < stalls_.size(); ++i) {
    if (stalls_[i].code != request.code || stalls_[i].chair != chair || !request.replyWanted) continue;
    late_.push_back(
        {SystemClock().NowMs() + static_cast<uint32_t>(stalls_[i].ms), session.id, request.messageId, *reply});
    reply->deferred = true;
    stalls_.erase(stalls_.begin() + static_cast<long>(i));
    break;
  }
  return true;
}

void CMJTableHandler::OnTick(PracticeServer& server) {
  Bind(server);
  table_->Tick();
  const uint32_t now = SystemClock().NowMs();
  // The walk goes backwards so that erasing an entry does not skip the next one. The signed
  // difference handles a wrapped clock.
  for (size_t i = late_.size(); i-- > 0;) {
    if (static_cast<int32_t>(now - late_[i].due) < 0) continue;
    server.Reply(late_[i].session, late_[i].messageId, late_[i].reply);
    late_.erase(late_.begin() + static_cast<long>(i));
  }
}

void CMJTableHandler::OnClosing(PracticeServer& server, PracticeSession& session) {
  Bind(server);
  table_->Leave(session.id);
}

bool CMJTableHandler::OnCommand(PracticeServer& server, const std::string& line, std::string* answer) {
  Bind(server);
  std::istringstream in(line);
  std::string verb;
  int chair = -1;
  in >> verb;
  // "state" joins every summary line with " ; ". Unknown verbs return false so the caller can try
  // them; malformed commands answer "error" and return true.
  if (verb == "state") {
    answer->clear();
    for (const std::string& line : table_->SummaryLines()) *answer += (answer->empty() ? "" : " ; ") + line;
    return true;
  }
  if (verb != "table" && verb != "notify-chair" && verb != "drop" && verb != "stall" && verb != "idle-drop")
    return false;
  if (verb == "stall") {
    Stall stall{};
    *answer =
        (in >> stall.code >> stall.chair >> stall.ms) && stall.ms >= 0 ? (stalls_.push_back(stall), "ok") : "error";
    return true;
  }
  if (!(in >> chair)) return verb == "drop" ? false : (*answer = "error", true);  // "drop" alone: every link
  if (chair < 0 || chair > 3) return *answer = "error", true;
  if (verb == "table") {
    *answer = ToHex(table_->TableStateOf(chair));
    return true;
  }
  PracticeSession* session = server.FindSession(table_->SessionOf(chair));
  if (!session) return *answer = "error", true;
  if (verb == "drop") {
    session->closing = true;
  } else if (verb == "idle-drop") {
    Notice(session->id, GM_IDLE_DROP, {});
  } else {
    int code = 0;
    std::string hex;
    std::vector<uint8_t> payload;
    // notify-chair requires a code. The hex body is optional and sends an empty payload when
    // absent, but a hex body that fails to parse is an error.
    if (!(in >> code) || ((in >> hex) && !FromHex(hex, &payload))) return *answer = "error", true;
    Notice(session->id, code, payload);
  }
  *answer = "ok";
  return true;
}

void CMJTableHandler::Notice(int session, int code, const std::vector<uint8_t>& payload) {
  if (!server_) return;
  PracticeSession* target = server_->FindSession(session);
  if (!target) return;
  // Every notice is written to the record with its session, code, length and hex body before it is
  // sent.
  server_->RecordLine("session=" + std::to_string(session) + " notice=" + std::to_string(code) +
                      " length=" + std::to_string(payload.size()) + " body=" + ToHex(payload));
  server_->Notify(target, code, payload);
}

void CMJTableHandler::Record(const std::string& line) {
  // Lines beginning "refused" or "enter refused" also go to stderr, at a limited rate; every line
  // goes to the record when a server is bound.
  if (line.rfind("refused", 0) == 0 || line.rfind("enter refused", 0) == 0) LogRefusal(line);
  if (server_) server_->RecordLine("table: " + line);
}

// At most one line a second, so that a client sending refused requests in a loop cannot
// flood the log; the next line counts those left out.
void CMJTableHandler::LogRefusal(const std::string& line) {
  const uint32_t now = SystemClock().NowMs();
  // Example: refusals at 0, 300, 700 and 1200 ms. The first is printed, the two in between are
  // counted, and the one at 1200 ms is printed with "(2 more refused before it, not shown)".
  if (refusalLogged_ && static_cast<int32_t>(now - lastRefusalLog_) < kRefusalLogMs) {
    ++refusalsNotLogged_;
    return;
  }
  std::string more;
  if (refusalsNotLogged_ > 0) more = " (" + std::to_string(refusalsNotLogged_) + " more refused before it, not shown)";
  std::fprintf(stderr, "practice_server: table %s%s\n", line.c_str(), more.c_str());
  refusalLogged_ = true;
  lastRefusalLog_ = now;
  refusalsNotLogged_ = 0;
}

// True only with a bound server whose configuration names a record path.
bool CMJTableHandler::Recording() const { return server_ && !server_->Config().recordPath.empty(); }

int CMJTableHandler::NoticesTo(int session) const {
  // The session's nextMessageId serves as the count; it is 0 for an unknown session or when no
  // server is bound.
  const PracticeSession* s = server_ ? server_->FindSession(session) : nullptr;
  return s ? s->nextMessageId : 0;
}
