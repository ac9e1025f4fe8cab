// The practice server's table over loopback: a scripted player and three bots play whole
// hands; refusals, time-out requests, a dropped seat and its return.
#include "tests/programs/practice_player.h"
#include "mahjong/protocol/table_summary.h"
#include "tools/practice_server/mj_table_handler.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {

using namespace practice_test;

class TableServerTest : public PracticeServerTest {
 protected:
  void AddHandlers(PracticeServer& server) override {
    auto handler = std::make_unique<CMJTableHandler>(options_);
    table_ = &handler->Table();
    server.AddHandler(std::move(handler));
  }
  void SetUp() override {
    options_.botDelayMs = 0;
    options_.dealPauseMs = 0;
  }
  void StartTable() { Start(config_); }
  // The record of a whole run, the server stopped once it closed every session.
  std::string Finish() {
    for (int i = 0; i < 500 && Command("sessions") != "0"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    StopServer();
    return RecordText();
  }
  MJTableOptions options_;
  CMJPracticeTable* table_ = nullptr;
};

// The record's summaries and results, as the end-to-end checker reads them: every chair's
// summary after each step numbered within its hand and naming how many notifications its
// link carried by then (the notice lines before it), each hand's result as the bytes every
// player was sent.
void ExpectStepsLineUpWithTheNotices(const std::string& record, int hands) {
  std::istringstream in(record);
  std::map<std::string, int> notices;  // by session
  std::string line, lastResult;
  int hand = 0, step = 0, results = 0;
  while (std::getline(in, line)) {
    char session[16] = {};
    int h = 0, n = 0, c = 0, k = 0;
    if (std::sscanf(line.c_str(), "session=%15[0-9]", session) == 1 && line.find(" notice=") != line.npos) {
      ++notices[session];
      if (line.find(" notice=211080 ") != line.npos) lastResult = line.substr(line.find("body=") + 5);
    } else if (std::sscanf(line.c_str(), "table: summary hand %d step %d chair %d session %15s notices %d:", &h, &n, &c,
                           session, &k) == 5) {
      if (c == 0) {
        if (h != hand) hand = h, step = 0;
        EXPECT_EQ(n, ++step) << line;
      }
      EXPECT_EQ(k, std::string(session) == "0" ? 0 : notices[session]) << line;
      EXPECT_NE(line.find(": chair " + std::to_string(c) + " turn "), line.npos) << line;
    } else if (std::sscanf(line.c_str(), "table: result hand %d ", &h) == 1) {
      EXPECT_EQ(h, ++results) << line;
      EXPECT_EQ(line.substr(line.rfind(' ') + 1), lastResult) << "hand " << h;
    }
  }
  EXPECT_EQ(results, hands);
  EXPECT_EQ(hand, hands);
}

TEST_F(TableServerTest, AScriptedPlayerAndThreeBotsPlayTwentyHandsTheSameWayTwice) {
  options_.variant = 2;
  options_.seed = 7;
  std::string records[2];
  for (std::string& record : records) {
    stop_ = false;
    StartTable();
    {
      ScriptedPlayer player(server_->Port(), server_->Config(), 2001, 0);
      ASSERT_EQ(player.Enter(), RC_ENTERED);
      ASSERT_TRUE(player.PlayHands(20));
    }
    record = Finish();
    EXPECT_EQ(table_->HandsPlayed(), 20);
    EXPECT_TRUE(table_->Stats().failures.empty()) << table_->Stats().failures.front();
  }
  if (records[0] != records[1]) {
    for (int run = 0; run < 2; ++run) std::ofstream(record_ + ".run" + std::to_string(run)) << records[run];
    ADD_FAILURE() << "the two runs' records differ: " << record_ << ".run0 and .run1";
  }
  EXPECT_NE(records[0].find("table: hand 20 digest "), std::string::npos);
  EXPECT_NE(records[0].find("session=1 notice=211080 length=2776 "), std::string::npos);
  EXPECT_NE(records[0].find("session=1 reply="), std::string::npos);
  ExpectStepsLineUpWithTheNotices(records[0], 20);
}

}  // namespace

namespace {

// A notice that hands the turn to a chair: its draw after an unclaimed discard (the chair
// above it discarded; turns run down the chairs).
struct TurnWatch {
  int discarder = -1;
  bool claimed = false;
  // True for the claims-cleared notice that leaves `chair` to draw.
  bool DrawTurn(const Received& r, int chair) {
    if (r.code == GM_TILE_DISCARDED) discarder = FromBytes<TileDiscardedNotice>(r.payload).nChair, claimed = false;
    if (r.code == GM_PUNG_DONE || r.code == GM_CHOW_DONE || r.code == GM_EXPOSED_KONG_DONE) claimed = true;
    return r.code == GM_CLAIMS_CLEARED && !claimed && discarder >= 0 && (discarder + 3) % 4 == chair;
  }
};

// Asks until the table accepts (a deadline of its own passes), at most 5 s.
Received AskUntilAccepted(Client& client, int code, const std::vector<uint8_t>& body) {
  Received r;
  for (int i = 0; i < 50; ++i) {
    if ((r = client.Ask(code, body)).code != RC_FAILED) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return r;
}

std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST_F(TableServerTest, RefusesWhatTheTableCannotTake) {
  options_.variant = 1;
  options_.seed = 3;
  options_.botDelayMs = 60000;  // the table waits at its first turn
  StartTable();
  ScriptedPlayer player(server_->Port(), server_->Config(), 2001, 0);
  Client stranger(server_->Port(), server_->Config());
  ASSERT_EQ(player.Enter(), RC_ENTERED);
  // Each refusal is recorded; the log gets a line, not one a refusal.
  ::testing::internal::CaptureStderr();
  ScriptedPlayer usurper(server_->Port(), server_->Config(), 2009, 0);
  EXPECT_EQ(usurper.Enter(), RC_FAILED) << "a chair another user holds";
  ASSERT_EQ(player.Start(), RC_OK);
  const Received start = player.client.NextOf(GM_GAME_START);
  ASSERT_EQ(start.type, kKrnRecordTypeMessage);
  const bool ownTurn = FromBytes<StateRecord>(start.payload).head.nCurrentChair == 0;
  const int held = player.State().anOwnHand[0];

  DrawBody otherUser = player.Draw();
  otherUser.id.nUserId = 2009;
  WinBody win = player.Win(0, held, 2);
  DiscardBody notHeld = player.Discard(ownTurn ? 151 : held);
  DiscardBody tooMany = player.Discard(held);
  tooMany.nCount = 65;
  const struct {
    const char* what;
    Client* from;
    int code;
    std::vector<uint8_t> body;
    int result;
  } cases[] = {
      {"an unknown mahjong code", &player.client, 229999, BytesOf(player.Id()), RC_UNSUPPORTED},
      {"a draw before ENTER", &stranger, GM_DRAW, BytesOf(player.Draw()), RC_FAILED},
      {"a draw one byte short", &player.client, GM_DRAW, Resized(BytesOf(player.Draw()), 95), RC_FAILED},
      {"a win one byte long", &player.client, GM_WIN, Resized(BytesOf(win), 49), RC_FAILED},
      {"a draw naming another user", &player.client, GM_DRAW, BytesOf(otherUser), RC_FAILED},
      {"a draw out of turn", &player.client, GM_DRAW, BytesOf(player.Draw()), RC_FAILED},
      {"a discard the table refuses", &player.client, GM_DISCARD, BytesOf(notHeld, DiscardBodySize(1)),
       RC_DISCARD_REFUSED},
      {"a discard of 65 tiles", &player.client, GM_DISCARD, Resized(BytesOf(tooMany, DiscardBodySize(64)), 364),
       RC_FAILED},
      {"a pung with nothing offered", &player.client, GM_PUNG, BytesOf(ActionBody{player.Id(), 1, held, {}, 0, {}}),
       RC_FAILED},
      {"a watch request from a player", &player.client, GM_ASK_WATCH_CARDS,
       BytesOf(IdentityRequestBody{player.Id(), 0, {}}), RC_FAILED},
      {"a watch answer one byte short", &player.client, GM_ANSWER_WATCH_CARDS,
       Resized(BytesOf(WatchAnswerBody{player.Id(), 3001, 1, {}}), sizeof(WatchAnswerBody) - 1), RC_FAILED},
  };
  for (const auto& c : cases) EXPECT_EQ(c.from->Ask(c.code, c.body).code, c.result) << c.what;
  const std::string log = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = 0; (at = log.find("practice_server: table ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_GE(lines, 1u) << log;
  EXPECT_LT(lines, 5u) << log;
  // An asynchronous request is refused with a log line only; the table still answers.
  player.client.Post(GM_PASS, Resized(BytesOf(player.Pass(1, held)), 39));
  EXPECT_EQ(player.client.Ask(229999, {}).code, RC_UNSUPPORTED);
  StopServer();
  EXPECT_NE(RecordText().find("table: refused: code 229005 from chair 0: result 10100"), std::string::npos);
  EXPECT_NE(RecordText().find("table: refused: a watch answer of 39 bytes"), std::string::npos);
}

TEST_F(TableServerTest, TimeOutRequestsComeOnceFromTheSuccessorAfterTheDeadline) {
  options_.variant = 2;
  options_.seed = 11;
  options_.turnSeconds = 1;
  StartTable();
  ScriptedPlayer successor(server_->Port(), server_->Config(), 2001, 0);
  ScriptedPlayer stalled(server_->Port(), server_->Config(), 2002, 1);
  ASSERT_EQ(successor.Enter(), RC_ENTERED);
  ASSERT_EQ(stalled.Enter(), RC_ENTERED);
  ASSERT_EQ(successor.Start(), RC_OK);
  ASSERT_EQ(stalled.Start(), RC_OK);
  // The bots play until chair 1 must draw; chair 1 never moves.
  TurnWatch watch;
  ASSERT_EQ(successor.PassUntil([&](const Received& r) { return watch.DrawTurn(r, 1); }).code, GM_CLAIMS_CLEARED);
  DrawBody draw = successor.Draw();
  draw.id = stalled.Id();  // the block names the stalled chair, the sender words the sender
  DrawBody wrongSender = draw;
  wrongSender.nSenderUser = 2002;
  EXPECT_EQ(successor.client.Ask(GM_DRAW, BytesOf(draw)).code, RC_FAILED) << "before the deadline";
  const Received drawn = AskUntilAccepted(successor.client, GM_DRAW, BytesOf(draw));
  ASSERT_EQ(drawn.code, RC_OK);
  EXPECT_EQ(FromBytes<TileReply>(drawn.payload).nTile, kHiddenTile) << "the sender may not see the tile";
  EXPECT_EQ(successor.client.Ask(GM_DRAW, BytesOf(draw)).code, RC_FAILED) << "twice";
  EXPECT_EQ(successor.client.Ask(GM_DRAW, BytesOf(wrongSender)).code, RC_FAILED) << "sender words not its own";
  DrawBody notSuccessor = draw;
  notSuccessor.id = {1013, 0, 0, 2};
  EXPECT_EQ(successor.client.Ask(GM_DRAW, BytesOf(notSuccessor)).code, RC_FAILED) << "for a chair it does not follow";

  DiscardBody discard = successor.Discard(-1);
  discard.id = stalled.Id();
  discard.nTimedOut = 1;
  discard.nOne = 0;
  discard.nSenderChair = 0;
  discard.nSenderUser = 2001;
  const std::vector<uint8_t> discardBytes = BytesOf(discard, DiscardBodySize(1));
  EXPECT_EQ(successor.client.Ask(GM_DISCARD, discardBytes).code, RC_FAILED) << "a new turn, a new deadline";
  EXPECT_EQ(AskUntilAccepted(successor.client, GM_DISCARD, discardBytes).code, RC_OK);
  const Received discarded = successor.PassUntil([](const Received& r) {
    return r.code == GM_TILE_DISCARDED && FromBytes<TileDiscardedNotice>(r.payload).nChair == 1;
  });
  EXPECT_EQ(discarded.code, GM_TILE_DISCARDED) << "the table discarded for chair 1";
  EXPECT_EQ(successor.client.Ask(GM_DISCARD, discardBytes).code, RC_FAILED) << "twice";
}

TEST_F(TableServerTest, ADroppedSeatIsKeptAndItsPlayerResumesTheRealTable) {
  options_.variant = 1;
  options_.seed = 5;
  StartTable();
  auto first = std::make_unique<ScriptedPlayer>(server_->Port(), server_->Config(), 2001, 0);
  ScriptedPlayer other(server_->Port(), server_->Config(), 2002, 1);
  const Received fresh = first->client.Ask(200110, EnterBody(2001, 0));
  ASSERT_EQ(fresh.code, RC_ENTERED);
  EXPECT_TRUE(fresh.payload.empty()) << "between hands there is nothing to resume";
  ASSERT_EQ(other.Enter(), RC_ENTERED);
  ASSERT_EQ(first->Start(), RC_OK);
  ASSERT_EQ(other.Start(), RC_OK);
  // The bots play until a player's turn, where the table waits (a turn of 20 s).
  TurnWatch watch;
  const Received turn = other.PassUntil([&](const Received& r) {
    const bool draws = watch.DrawTurn(r, 0) || watch.DrawTurn(r, 1);
    return draws || (r.code == GM_GAME_START && FromBytes<StateRecord>(r.payload).head.nCurrentChair < 2);
  });
  ASSERT_NE(turn.type, 0);

  EXPECT_EQ(Command("drop 0"), "ok");
  Received last;
  for (int i = 0; i < 1000 && (last = first->client.Next()).type != 0;) ++i;  // notices before the close
  EXPECT_EQ(last.type, 0) << "the link closes";
  const Received left = other.PassUntil([](const Received& r) { return r.code == GM_PLAYER_PRESENCE; });
  EXPECT_EQ(FromBytes<IdentityRequestBody>(left.payload).id.nChair, 0);
  EXPECT_EQ(FromBytes<IdentityRequestBody>(left.payload).nKind, PRESENCE_LEFT);
  first.reset();

  ScriptedPlayer back(server_->Port(), server_->Config(), 2001, 0);
  const Received enter = back.client.Ask(200110, EnterBody(2001, 0));
  EXPECT_EQ(enter.code, RC_ENTERED);
  EXPECT_EQ(ToHex(enter.payload), Command("table 0")) << "the enter reply is the table as it stands";
  EXPECT_GT(FromBytes<TableState>(enter.payload).anHandCount[0], 0);
  const Received returned = other.PassUntil([](const Received& r) { return r.code == GM_PLAYER_PRESENCE; });
  EXPECT_EQ(FromBytes<IdentityRequestBody>(returned.payload).nKind, PRESENCE_BACK);
  EXPECT_EQ(Command("drop 3"), "error") << "a bot's chair has no link";
}

}  // namespace

namespace {

// A table that stays at its first turn, its player at chair 0 and a watcher of that chair
// (user 3001); the watcher's game-start notice taken.
class WatchedTableTest : public TableServerTest {
 protected:
  void SetUp() override {
    options_.variant = 1;
    options_.botDelayMs = 60000;
    StartTable();
    player_ = std::make_unique<ScriptedPlayer>(server_->Port(), server_->Config(), 2001, 0);
    watcher_ = std::make_unique<Client>(server_->Port(), server_->Config());
    ASSERT_EQ(player_->Enter(), RC_ENTERED);
    ASSERT_EQ(watcher_->Ask(200110, EnterBody(3001, 0, true)).code, RC_ENTERED);
    ASSERT_EQ(player_->Start(), RC_OK);
    start_ = watcher_->NextOf(GM_GAME_START);
  }
  std::unique_ptr<ScriptedPlayer> player_;
  std::unique_ptr<Client> watcher_;
  Received start_;
};

TEST_F(WatchedTableTest, WatchRequestsAndAnswersAreRelayed) {
  ScriptedPlayer& player = *player_;
  Client& watcher = *watcher_;
  const auto seen = FromBytes<StateRecord>(start_.payload);
  EXPECT_EQ(seen.anOwnHand[0], -1) << "a watcher's state carries no hand";
  EXPECT_EQ(watcher.Ask(GM_ASK_WATCH_CARDS, BytesOf(IdentityRequestBody{{3001, 0, 0, 0}, 0, {}})).code, RC_OK);
  const Received asked = player.client.NextOf(GM_ASK_WATCH_CARDS);
  ASSERT_EQ(asked.payload.size(), 4u);
  EXPECT_EQ(KrnLoad32(asked.payload.data()), 3001u);

  const WatchAnswerBody allow{player.Id(), 3001, 1, {}};
  EXPECT_EQ(player.client.Ask(GM_ANSWER_WATCH_CARDS, BytesOf(allow)).code, RC_OK);
  const Received permission = watcher.NextOf(GM_WATCH_PERMISSION);
  EXPECT_EQ(permission.payload, BytesOf(allow));
  const auto hand = FromBytes<HandTilesNotice>(watcher.NextOf(GM_HAND_TILES).payload);
  EXPECT_EQ(hand.nChair, 0);
  EXPECT_EQ(hand.nCount, player.State().anHandCount[0]);
  EXPECT_EQ(hand.anTile[0], player.State().anOwnHand[0]);

  // The record names every answer, so that a client's choice can be read from it.
  const WatchAnswerBody refuse{player.Id(), 3001, 0, {}};
  EXPECT_EQ(player.client.Ask(GM_ANSWER_WATCH_CARDS, BytesOf(refuse)).code, RC_OK);
  EXPECT_EQ(watcher.NextOf(GM_WATCH_PERMISSION).payload, BytesOf(refuse));
  const std::string record = RecordText();
  const size_t allowed = record.find("table: watch answer chair 0 asker 3001 allow 1");
  EXPECT_NE(allowed, std::string::npos) << record;
  EXPECT_NE(record.find("table: watch answer chair 0 asker 3001 allow 0", allowed), std::string::npos) << record;
}

// A permission outlasts its hand: the next hand's start is followed by the player's faces.
TEST_F(TableServerTest, APermittedWatcherGetsTheFacesOfEachNewHand) {
  options_.variant = 1;
  options_.seed = 7;
  StartTable();
  ScriptedPlayer player(server_->Port(), server_->Config(), 2001, 0);
  Client watcher(server_->Port(), server_->Config());
  ASSERT_EQ(player.Enter(), RC_ENTERED);
  ASSERT_EQ(watcher.Ask(200110, EnterBody(3001, 0, true)).code, RC_ENTERED);
  ASSERT_EQ(player.client.Ask(GM_ANSWER_WATCH_CARDS, BytesOf(WatchAnswerBody{player.Id(), 3001, 1, {}})).code, RC_OK);
  ASSERT_TRUE(player.PlayHands(2));
  int starts = 0;
  for (Received r = watcher.Next(); r.type != 0 && starts < 2; r = watcher.Next()) {
    if (r.code != GM_GAME_START) continue;
    ++starts;
    const Received next = watcher.Next();
    ASSERT_EQ(next.code, GM_HAND_TILES) << "hand " << starts;
    const auto hand = FromBytes<HandTilesNotice>(next.payload);
    EXPECT_EQ(hand.nChair, 0);
    EXPECT_EQ(hand.nCount, 13 + (FromBytes<StateRecord>(r.payload).head.nCurrentChair == 0 ? 1 : 0));
  }
  EXPECT_EQ(starts, 2);
}

// The text after a summary line's head.
std::string SummaryText(const std::string& line) { return line.substr(line.find(": ") + 2); }

TEST_F(WatchedTableTest, StateNamesEveryChairsSummaryAndWhatTheWatcherMaySee) {
  ScriptedPlayer& player = *player_;
  auto state = [&] {
    std::vector<std::string> lines;
    const std::string text = Command("state");
    for (size_t at = 0, end; at <= text.size(); at = end + 3) {
      end = std::min(text.find(" ; ", at), text.size());
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  };
  const std::vector<std::string> lines = state();
  ASSERT_EQ(lines.size(), 5u);
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(lines[static_cast<size_t>(c)].rfind("summary hand 1 step 1 chair " + std::to_string(c) + " session ", 0),
              0u)
        << lines[static_cast<size_t>(c)];
  EXPECT_EQ(lines[4].rfind("summary hand 1 step 1 watcher 0 session ", 0), 0u) << lines[4];
  const std::string record = RecordText();
  for (const std::string& line : lines) EXPECT_NE(record.find("table: " + line + "\n"), record.npos) << line;

  // The player's line is his table state's summary; the watcher sees the same table
  // without the player's faces until the player allows it.
  const TableState own = player.State();
  const int wall = table_->Rules().DeckSize();
  EXPECT_EQ(SummaryText(lines[0]), TableSummaryLine(own, 0, 4, wall));
  TableSummary hidden = SummariseTableState(own, 0, 4, wall);
  ASSERT_FALSE(hidden.chairs[0].known.empty());
  hidden.chairs[0].known.clear();
  EXPECT_EQ(SummaryText(lines[4]), FormatTableSummary(hidden));
  for (int allow : {1, 0}) {
    const WatchAnswerBody answer{player.Id(), 3001, allow, {}};
    ASSERT_EQ(player.client.Ask(GM_ANSWER_WATCH_CARDS, BytesOf(answer)).code, RC_OK);
    EXPECT_EQ(SummaryText(state()[4]), allow ? SummaryText(lines[0]) : FormatTableSummary(hidden)) << allow;
  }
}

TEST_F(TableServerTest, ControlCommandsReachOneChair) {
  options_.variant = 2;
  StartTable();
  ScriptedPlayer player(server_->Port(), server_->Config(), 2001, 0);
  ASSERT_EQ(player.Enter(), RC_ENTERED);
  EXPECT_EQ(Command("notify-chair 0 211110 e9030000"), "ok");
  EXPECT_EQ(player.client.Next().payload, (std::vector<uint8_t>{0xe9, 0x03, 0, 0}));
  EXPECT_EQ(Command("idle-drop 0"), "ok");
  const Received idle = player.client.Next();
  EXPECT_EQ(idle.code, GM_IDLE_DROP);
  EXPECT_TRUE(idle.payload.empty());
  EXPECT_EQ(Command("notify-chair 1 211110"), "error") << "nobody sits there";
  EXPECT_EQ(Command("table 0").size(), 2 * sizeof(TableState));
  // A stalled request is answered after what the control port sends meanwhile.
  EXPECT_EQ(Command("stall 201140 0 300"), "ok");
  player.client.Request(201140, BytesOf(IdentityRequestBody{player.Id(), 0, {}}), true);
  player.client.ExpectReply();
  EXPECT_EQ(Command("notify-chair 0 211110 01000000"), "ok");
  EXPECT_EQ(player.client.Next().type, kKrnRecordTypeMessage);
  const Received late = player.client.Next();
  EXPECT_EQ(late.type, kKrnRecordTypeReply);
  EXPECT_EQ(late.payload.size(), sizeof(TableState));
}

}  // namespace
