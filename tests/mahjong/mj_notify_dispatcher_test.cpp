// The mahjong dispatcher: which handlers each notification reaches and in what order, the
// payloads it drops before any handler reads them, the watch request and the quit text;
// and the journal of the scene's own requests.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/game_protocol.h"
#include "mahjong/protocol/game_journal.h"
#include "mahjong/protocol/mj_chat_lines.h"
#include "mahjong/protocol/mj_notify_dispatcher.h"
#include "mahjong/protocol/mj_options_storage.h"
#include "tests/framework/lobby_fixture.h"
#include "tests/mahjong/mj_notice_fixtures.h"

namespace {

using namespace mj_notice_test;

// Collects calls in the order the fakes receive them, so each test compares one ordered list of
// strings across the scene, the plates and the hosts.
struct Calls {
  std::vector<std::string> list;
  void Add(const std::string& call) { list.push_back(call); }
};

// Each handler records one named call and returns 7, a value no test compares.
struct FakeScene : IMJSceneEvents {
  Calls* calls;
  CMJGameOptions* options = nullptr;
  explicit FakeScene(Calls* c) : calls(c) {}
  int Say(const char* name) {
    calls->Add(std::string("scene ") + name);
    return 7;
  }
  int OnGameStartNotify(const uint8_t*) override { return Say("start"); }
  // Reads the self-drawn flag from the options instead of from the payload. The expected string
  // therefore shows that the dispatcher wrote the result into the options before calling the
  // scene. The options pointer is null until the fixture's SetUp sets it.
  int OnGameResult(const uint8_t*) override {
    // The result is stored before the scene reads it.
    calls->Add(std::string("scene result, self-drawn ") + std::to_string(options->IsSelfDrawnWin()));
    return 7;
  }
  int OnWatchPermission(const uint8_t*) override { return Say("permission"); }
  int OnTileDiscarded(const uint8_t*) override { return Say("discarded"); }
  int OnHandTiles(const uint8_t*) override { return Say("hand"); }
  int OnTileDrawn(const uint8_t*) override { return Say("drawn"); }
  int OnClaimsCleared(const uint8_t*) override { return Say("cleared"); }
  int OnPungClaimed(const uint8_t*) override { return Say("pung claimed"); }
  int OnChowClaimed(const uint8_t*) override { return Say("chow claimed"); }
  int OnKongClaimed(const uint8_t*) override { return Say("kong claimed"); }
  int OnPungDone(const uint8_t*) override { return Say("pung done"); }
  int OnChowDone(const uint8_t*) override { return Say("chow done"); }
  // The three kong completions share this handler. The code argument is printed into the call, so
  // each expected string shows which notification arrived.
  int OnKongDone(int code, const uint8_t*) override { return Say(("kong done " + std::to_string(code)).c_str()); }
  int OnFlowerDone(const uint8_t*) override { return Say("flower done"); }
  int OnPlayerPresence(const uint8_t*) override { return Say("presence"); }
};

// Plates that record resets and highlights instead of drawing, built on the quiet hosts' plates
// host.
struct RecordingPlates : CSeatPlates {
  Calls* calls;
  RecordingPlates(SeatPlatesHost* host, Calls* c) : CSeatPlates(host), calls(c) {}
  void ResetPlates() override { calls->Add("plates reset"); }
  int HighlightChair(int chair) override {
    calls->Add("plates highlight " + std::to_string(chair));
    return 1;
  }
};

// Records what the dispatcher reaches; the lobby and the options are the quiet hosts'.
struct FakeHosts : QuietHosts<DornaResultRecord> {
  // Scene and plates hold a pointer to this list, so one list keeps the order across scene, plates
  // and host calls.
  Calls calls;
  std::vector<std::string> logs;
  FakeScene scene{&calls};
  RecordingPlates plates{&platesHost, &calls};
  // Returned by IsRejectKanPaiAsk; a nonzero value makes the dispatcher drop watch requests.
  int rejectAsk = 0;
  std::string announced;

  // INotifyHost
  void Log(const std::string& line) override { logs.push_back(line); }
  void StopGame() override { calls.Add("stop game"); }
  void AnnounceAndClose(const std::string&) override { calls.Add("announce and close"); }
  // IMJNotifyHost
  IMJSceneEvents* Scene() override { return hasScene ? &scene : nullptr; }
  CSeatPlates* SeatPlates() override { return &plates; }
  void ChatPlayerStarted(const uint8_t*) override { calls.Add("chat started"); }
  // The round number is read from the options the quiet hosts hold, so "round 3" in the expected
  // list is that stored round.
  void ChatGameSettings() override { calls.Add("chat settings, round " + std::to_string(options.GetRoundNumber())); }
  void ChatRoundSummary(const uint8_t*) override { calls.Add("chat summary"); }
  void ChatWatchPermission(const uint8_t*) override { calls.Add("chat permission"); }
  void ApplyHandResult(const uint8_t*, size_t) override { calls.Add("player pane result"); }
  void ShowCardViewRequest(int asker) override { calls.Add("card view request " + std::to_string(asker)); }
  void TableViewGameStopped() override { calls.Add("view stopped"); }
  void TableViewRestartClock() override { calls.Add("view clock"); }
  void TableViewResetForNextHand() override { calls.Add("view reset"); }
  int IsRejectKanPaiAsk() override { return rejectAsk; }
  void DroppedForIdling() override { calls.Add("idle dropped"); }
  // Keeps the last text, so the quit tests can compare it after Run has cleared the call list.
  void AnnounceQuit(const std::string& text) override {
    announced = text;
    calls.Add("announce quit");
  }
};

// One FakeHosts object serves as both host interfaces the dispatcher takes.
struct MJDispatcherTest : ::testing::Test {
  FakeHosts hosts;
  CMJNotifyDispatcher dispatcher{&hosts, &hosts};
  void SetUp() override {
    // OnGameResult dereferences this pointer, so it must be set before any game result is
    // dispatched.
    hosts.scene.options = &hosts.options;
    // The chairs and user ids in the expected calls, such as chair 2 and asker 2001, come from
    // this seated lobby, so seating must succeed first.
    ASSERT_TRUE(SeatFour(hosts.lobby));
  }
  // Clears the call list first, so the returned list holds only what this one dispatch produced.
  // Logs are not cleared here.
  std::vector<std::string> Run(int code, const Bytes& payload) {
    hosts.calls.list.clear();
    dispatcher.Dispatch(code, payload.data(), payload.size());
    return hosts.calls.list;
  }
};

// Each case lists the calls in the exact order expected. For example, a game result reaches the
// player pane, the chat and the view's stop before the scene, and the view reset comes last.
TEST_F(MJDispatcherTest, EachNotificationReachesItsHandlersInOrder) {
  const struct {
    int code;
    std::vector<std::string> calls;
  } cases[] = {
      {GM_START, {"chat started", "plates highlight 2"}},
      {GM_GAME_START, {"chat settings, round 3", "plates reset", "scene start"}},
      {GM_GAME_RESULT,
       {"player pane result", "chat summary", "view stopped", "scene result, self-drawn 1", "view reset"}},
      {GM_ASK_WATCH_CARDS, {"card view request 2001"}},
      {GM_WATCH_PERMISSION, {"scene permission", "chat permission"}},
      {GM_TILE_DISCARDED, {"view clock", "scene discarded"}},
      {GM_HAND_TILES, {"scene hand"}},
      {GM_TILE_DRAWN, {"scene drawn"}},
      {GM_PUNG_CLAIMED, {"scene pung claimed"}},
      {GM_CHOW_CLAIMED, {"scene chow claimed"}},
      {GM_KONG_CLAIMED, {"scene kong claimed"}},
      {GM_PUNG_DONE, {"scene pung done"}},
      {GM_CHOW_DONE, {"scene chow done"}},
      {GM_EXPOSED_KONG_DONE, {"scene kong done 229195"}},
      {GM_CONCEALED_KONG_DONE, {"scene kong done 229197"}},
      {GM_ADDED_KONG_DONE, {"scene kong done 229199"}},
      {GM_FLOWER_DONE, {"scene flower done"}},
      {GM_PLAYER_PRESENCE, {"scene presence"}},
  };
  // Codes are checked against the table one by one, so the fixture's notices must stay in the
  // table's order.
  const auto notices = ValidNotices();
  ASSERT_EQ(notices.size(), std::size(cases));
  for (size_t i = 0; i < notices.size(); ++i) {
    ASSERT_EQ(notices[i].code, cases[i].code);
    EXPECT_EQ(Run(notices[i].code, notices[i].payload), cases[i].calls) << notices[i].code;
  }
  // The streamed front() is evaluated only when the expectation fails, which is exactly when logs
  // is not empty.
  EXPECT_TRUE(hosts.logs.empty()) << hosts.logs.front();
}

// These two notices carry empty payloads and still reach their handlers, so a zero length is not a
// drop condition for them.
TEST_F(MJDispatcherTest, EmptyNoticesAreHandledNotSwallowed) {
  EXPECT_EQ(Run(GM_CLAIMS_CLEARED, {}), std::vector<std::string>{"scene cleared"});
  EXPECT_EQ(Run(GM_IDLE_DROP, {}), std::vector<std::string>{"idle dropped"});
  EXPECT_TRUE(hosts.logs.empty());
}

// Each valid payload is exactly its minimum size. One byte less drops it before any handler runs,
// with a single log line that contains the code.
TEST_F(MJDispatcherTest, OneByteShortIsDroppedWithALogLine) {
  for (const Notice& n : ValidNotices()) {
    const Bytes cut(n.payload.begin(), n.payload.end() - 1);
    hosts.logs.clear();
    EXPECT_TRUE(Run(n.code, cut).empty()) << n.code;
    ASSERT_EQ(hosts.logs.size(), 1u) << n.code;
    EXPECT_NE(hosts.logs[0].find(std::to_string(n.code)), std::string::npos);
  }
}

// Payload fixes the size and sets words at the given byte offsets. Every case has a full length,
// so only a range check can drop it; for example, chair 4 at +12 of a start notice.
TEST_F(MJDispatcherTest, OutOfRangeFieldsAreDropped) {
  const struct {
    const char* name;
    int code;
    Bytes payload;
  } cases[] = {
      {"start chair 4", GM_START, Payload(16, {{12, 4}})},
      {"discarder -1", GM_TILE_DISCARDED, Payload(88, {{4, -1}, {84, 5}})},
      {"discarded tile 152", GM_TILE_DISCARDED, Payload(88, {{4, 1}, {84, 152}})},
      {"discarded tile -2", GM_TILE_DISCARDED, Payload(88, {{4, 1}, {84, -2}})},
      {"hand count 33", GM_HAND_TILES, Payload(12 + 4 * 33, {{4, 1}, {8, 33}})},
      {"hand count beyond payload", GM_HAND_TILES, Payload(12 + 4 * 2, {{4, 1}, {8, 3}})},
      {"hand tile 199", GM_HAND_TILES, Payload(16, {{4, 1}, {8, 1}, {12, 199}})},
      {"drawn wall 136", GM_TILE_DRAWN, Payload(12, {{0, 1}, {4, 5}, {8, 136}})},
      {"drawn wall -1", GM_TILE_DRAWN, Payload(12, {{0, 1}, {4, 5}, {8, -1}})},
      {"kong source 9", GM_KONG_CLAIMED, Payload(32, {{0, 1}, {4, 9}, {8, 5}, {12, 1}})},
      {"kong kind 3", GM_KONG_CLAIMED, Payload(32, {{0, 1}, {4, 1}, {8, 5}, {12, 3}})},
      {"pung source 4", GM_PUNG_DONE, Payload(32, {{12, 1}, {16, 4}})},
      {"kong replacement wall 200", GM_ADDED_KONG_DONE, Payload(48, {{12, 1}, {16, 1}, {44, 200}})},
      {"flower wall without replacement", GM_FLOWER_DONE, Payload(28, {{12, 1}, {16, 136}, {20, 5}, {24, -1}})},
      {"presence chair 7", GM_PLAYER_PRESENCE, Payload(20, {{12, 7}})},
      {"result count 5", GM_GAME_RESULT, ResultRecord(5, 5)},
      {"result count -1", GM_GAME_RESULT, ResultRecord(-1, 0)},
      {"result entries missing", GM_GAME_RESULT, ResultRecord(4, 3)},
      {"start hand count 40", GM_GAME_START, Payload(952, {{196, 40}})},
  };
  // Each case must yield no calls and exactly one log line. The "hand count beyond payload" case
  // shows that the count is also checked against the 20 bytes, which hold only two tiles.
  for (const auto& c : cases) {
    hosts.logs.clear();
    EXPECT_TRUE(Run(c.code, c.payload).empty()) << c.name;
    EXPECT_EQ(hosts.logs.size(), 1u) << c.name;
  }
  // A chair the table does not have.
  hosts.options.SetChairCount(3);
  // With three chairs set, chair 3 is dropped while chair 2 still passes, so the chair limit
  // follows the options rather than a fixed four.
  EXPECT_TRUE(Run(GM_PUNG_CLAIMED, Payload(16, {{12, 3}})).empty());
  EXPECT_FALSE(Run(GM_PUNG_CLAIMED, Payload(16, {{12, 2}})).empty());
  // No replacement and no position is a flower laid on an empty wall.
  EXPECT_FALSE(Run(GM_FLOWER_DONE, Payload(28, {{12, 1}, {16, 136}, {20, -1}, {24, -1}})).empty());
  // And a kong made on an empty wall has no replacement position.
  for (int code : {GM_EXPOSED_KONG_DONE, GM_CONCEALED_KONG_DONE, GM_ADDED_KONG_DONE})
    EXPECT_FALSE(Run(code, Payload(48, {{12, 1}, {16, 1}, {44, -1}})).empty()) << code;
  // Only -1 is accepted as the empty-wall position; -2 on the same kong is dropped, just like 200.
  EXPECT_TRUE(Run(GM_ADDED_KONG_DONE, Payload(48, {{12, 1}, {16, 1}, {44, -2}})).empty());
}

TEST_F(MJDispatcherTest, UnknownCodesGoToTheFramework) {
  // An unknown code returns 1 and produces no call or log line.
  EXPECT_EQ(dispatcher.Dispatch(229999, nullptr, 0), 1);
  EXPECT_TRUE(hosts.calls.list.empty());
  EXPECT_TRUE(hosts.logs.empty());
  // The buffer is full-size, but only kChatTextAt bytes are handed over.
  Bytes chat(kChatBodySize, 0);
  EXPECT_EQ(dispatcher.Dispatch(GM_CHAT, chat.data(), kChatTextAt), 0);  // no text: the framework's check
}

TEST_F(MJDispatcherTest, WithoutASceneThePanesStillRun) {
  // Without a scene, the result still updates the options and runs every pane; only the scene's
  // call drops out of the order.
  hosts.hasScene = false;
  const auto result = ResultRecord(4, 4);
  EXPECT_EQ(Run(GM_GAME_RESULT, result),
            (std::vector<std::string>{"player pane result", "chat summary", "view stopped", "view reset"}));
  EXPECT_EQ(hosts.options.IsSelfDrawnWin(), 1);
  // A drawn tile has only a scene handler, so without a scene nothing is called and nothing is
  // logged.
  EXPECT_TRUE(Run(GM_TILE_DRAWN, Payload(12, {{8, 3}})).empty());
}

TEST_F(MJDispatcherTest, WatchRequestsUnlessRejectedOrUnwelcome) {
  // A user the lobby's lagging watcher list does not name yet still asks.
  EXPECT_EQ(Run(GM_ASK_WATCH_CARDS, Payload(4, {{0, 2999}})), std::vector<std::string>{"card view request 2999"});
  EXPECT_TRUE(hosts.logs.empty());
  // A nonzero reject flag drops the request with no call; clearing it lets the same asker through
  // again.
  hosts.rejectAsk = 1;
  EXPECT_TRUE(Run(GM_ASK_WATCH_CARDS, Payload(4, {{0, 2001}})).empty());
  hosts.rejectAsk = 0;
  EXPECT_EQ(Run(GM_ASK_WATCH_CARDS, Payload(4, {{0, 2001}})), std::vector<std::string>{"card view request 2001"});
  UserRecord rude = User(2002, 3, "rude", "", 1);
  rude.unwelcome = 1;
  // A watcher marked unwelcome in the lobby has their request dropped.
  ASSERT_TRUE(hosts.lobby.AddWatcher(rude));
  EXPECT_TRUE(Run(GM_ASK_WATCH_CARDS, Payload(4, {{0, 2002}})).empty());
}

TEST_F(MJDispatcherTest, PlayerQuitTexts) {
  // The word at +4 picks the seat name, the word at +8 picks the forced-quit text, and both
  // amounts are shown negated with the +24 amount first: -200 and -50 become 200 and 50. The game
  // is stopped before the announcement.
  EXPECT_EQ(Run(GM_PLAYER_QUIT, Payload(28, {{4, 2}, {8, 1}, {20, -50}, {24, -200}})),
            (std::vector<std::string>{"stop game", "announce quit"}));
  EXPECT_EQ(hosts.announced, "west 已经强行退出，游戏结束。(扣除200两,50分)");
  // With +8 zero, the plain leaving text is used without amounts, and chair 0 names east.
  Run(GM_PLAYER_QUIT, Payload(28, {{4, 0}}));
  EXPECT_EQ(hosts.announced, "east 已经离开，游戏结束。");
  // The third argument is the first amount shown: INT32_MIN negates to 2147483648, and INT32_MAX
  // to -2147483647.
  EXPECT_EQ(PlayerQuitText("x", 1, INT32_MIN, INT32_MAX), "x 已经强行退出，游戏结束。(扣除2147483648两,-2147483647分)");
  // Both amounts the smallest int, as a hostile server sent them: no negation overflows.
  Run(GM_PLAYER_QUIT, Payload(28, {{4, 2}, {8, 1}, {20, INT32_MIN}, {24, INT32_MIN}}));
  EXPECT_EQ(hosts.announced, "west 已经强行退出，游戏结束。(扣除2147483648两,2147483648分)");
  // The text reads up to the silver at +24: a shorter quit is dropped before anything reads it.
  hosts.logs.clear();
  // 27 bytes is one short of the 28 needed to reach the word at +24, so Dispatch returns 0 and
  // logs once.
  EXPECT_EQ(dispatcher.Dispatch(GM_PLAYER_QUIT, Payload(27).data(), 27), 0);
  EXPECT_EQ(hosts.logs.size(), 1u);
}

TEST(MJChatLines, NamesCannotRestyleTheLine) {
  LobbyData lobby;
  // The name, the nickname and the watcher's name each carry angle brackets that could open a
  // style tag.
  auto entry = Entry({User(1001, 0, "<c=1>x", "n>k")}, {User(2001, 5, "w<l>", "", 1)});
  ASSERT_EQ(lobby.StoreTableEntry(entry.data(), entry.size(), {2001, 5, 1}), 1);
  // The line's own leading tag stays as it is, while every < and > inside the names becomes its
  // full-width form; the nickname follows the name in square brackets.
  EXPECT_EQ(PlayerStartedLine(lobby, Payload(16, {{0, 1001}}).data()), "<c=8421504> ＜c=1＞x[n＞k] 已经开始\r\n");
  // Only the word at +20 differs between the two lines: 1 selects the allowing text and 0 the
  // forbidding one.
  EXPECT_EQ(WatchPermissionLine(lobby, Payload(24, {{0, 1001}, {16, 2001}, {20, 1}}).data()),
            " <c=2906200>＜c=1＞x允许w＜l＞看牌 \r\n");
  EXPECT_EQ(WatchPermissionLine(lobby, Payload(24, {{0, 1001}, {16, 2001}, {20, 0}}).data()),
            " <c=2906200>＜c=1＞x禁止w＜l＞看牌 \r\n");
}

TEST(GameJournal, NumbersOwnRequestsFromOneSinceTheGameStart) {
  CMJGameJournal journal;
  DiscardBody discard{};
  discard.id.nChair = 1;
  ActionBody pung{};
  ReplacementPos(pung) = 1;  // the tag is the body's word at 44
  // DiscardBodySize(1) is the length a one-tile discard is sent at, so the journal sees the same
  // size the sender would pass.
  journal.Append(GM_TILE_DISCARDED, &discard, DiscardBodySize(1), 1);
  journal.Append(GM_TILE_DRAWN, &discard, 96, 1);  // not journalled
  journal.Append(GM_TILE_DISCARDED, &discard, DiscardBodySize(1), 1);
  journal.Append(GM_PUNG_DONE, &pung, sizeof pung, 1);
  // Only the two discards and the pung are kept; the drawn tile leaves no record and takes no
  // sequence number.
  ASSERT_EQ(journal.Records().size(), 3u);
  // Numbers run 1, 2, 3 with no gap where the draw was skipped.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(journal.Records()[i].nSequence, i + 1);
  EXPECT_EQ(journal.Records()[2].nCode, GM_PUNG_DONE);
  EXPECT_EQ(journal.Records()[2].nTag, 1);
  EXPECT_EQ(journal.OwnCount(), 1);
  journal.Reset();
  // Reset empties the records and restarts numbering, since the next record gets 1 again.
  EXPECT_TRUE(journal.Records().empty());
  // A win body is 48 bytes: nothing beyond it is read, the rest of the record is zero.
  uint8_t win[sizeof(WinBody) + 16];
  // Filling with 0x77 makes any byte read past the body show up in the record.
  std::memset(win, 0x77, sizeof win);
  journal.Append(GM_WIN, win, sizeof(WinBody), 0);
  ASSERT_EQ(journal.Records().size(), 1u);
  const QueuedGameMessage& record = journal.Records()[0];
  EXPECT_EQ(record.nSequence, 1);
  EXPECT_EQ(record.body[47], 0x77);
  // Byte 47 is the last of the 48 copied; bytes 48 through 63 stay zero, so the record's body is
  // at least 64 bytes.
  EXPECT_EQ(record.body[48], 0);
  EXPECT_EQ(record.body[63], 0);
}

}  // namespace
