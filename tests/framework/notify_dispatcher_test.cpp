// Routing of the common notifications, what each handler changes and calls, and the
// payloads that are dropped before any handler reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/game_protocol.h"
#include "framework/notify_dispatcher.h"
#include "tests/framework/lobby_fixture.h"

namespace {

// Records every host call as a short string, so a test can check which handlers ran and in what
// order.
class RecordingHost : public INotifyHost {
 public:
  LobbyData lobby;
  std::vector<std::string> calls, logs;
  std::string announced;
  LobbyData& Lobby() override { return lobby; }
  int OwnUserId() override { return 1002; }
  void Log(const std::string& line) override { logs.push_back(line); }
  // The fixed 7 is what user-update tests expect back from Dispatch, so Dispatch passes on
  // RefreshUsers' result.
  int RefreshUsers(const uint8_t*, size_t length) override {
    calls.push_back("refresh " + std::to_string(length));
    return 7;
  }
  // Zeroing the record is what makes a later FindUserRecord for the removed id return null.
  void RemoveUser(UserRecord* r) override {
    calls.push_back("remove " + std::to_string(r->userId));
    std::memset(r, 0, sizeof *r);
  }
  void ChatLine(const uint8_t* body) override {
    // The text is read as a C string starting at kChatTextAt, so the dispatcher must have
    // terminated it inside the body.
    calls.push_back(std::string("chat ") + reinterpret_cast<const char*>(body + kChatTextAt));
  }
  void PlayerCalled(const uint8_t*) override { calls.push_back("called"); }
  void WatcherLeftChat(const UserRecord& r) override { calls.push_back(std::string("left ") + r.name); }
  void PlaySoundRes(int id, int flags) override {
    calls.push_back("sound " + std::to_string(id) + "," + std::to_string(flags));
  }
  void PostLobbyNotify(int32_t v) override { calls.push_back("lobby " + std::to_string(v)); }
  void StopGame() override { calls.push_back("stop"); }
  void AnnounceAndClose(const std::string& text) override {
    announced = text;
    calls.push_back("close");
  }
};

// The buffer is zero-filled to size or to four bytes per word, whichever is larger, with words
// copied in host byte order. So Words({2}, 12) gives 2 followed by eight zero bytes.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words, size_t size = 0) {
  std::vector<uint8_t> bytes(std::max(size, words.size() * 4), 0);
  size_t at = 0;
  for (int32_t w : words) std::memcpy(&bytes[at], &w, 4), at += 4;
  return bytes;
}

struct DispatcherFixture : ::testing::Test {
  RecordingHost host;
  CNotifyDispatcher dispatcher{&host};
  void SetUp() override {
    auto entry = Entry({User(1001, 0, "east"), User(1002, 1, "south")}, {User(2001, 5, "watcher", "", 1)});
    // The table holds seats 1001 "east" and 1002 "south" plus watcher 2001. The host's own id,
    // 1002, matches the identity given here.
    ASSERT_EQ(host.lobby.StoreTableEntry(entry.data(), entry.size(), {1002, 1, 0}), 1);
  }
  int Send(int code, const std::vector<uint8_t>& payload) {
    // An empty payload is sent as a null pointer with length 0, so handlers see the same thing a
    // real empty message would give.
    return dispatcher.Dispatch(code, payload.empty() ? nullptr : payload.data(), payload.size());
  }
};

TEST_F(DispatcherFixture, UserUpdateChangesKnownUsersAndRefreshesTheList) {
  std::vector<uint8_t> p = Words({2}, 4 + 2 * kUserUpdateEntrySize);
  auto entry = [&p](int i, int32_t user, int32_t score, int32_t silver, int32_t value, const char* level) {
    uint8_t* e = &p[4 + i * kUserUpdateEntrySize];
    // These word indexes put user, score, silver and value at byte offsets 16, 24, 28 and 32 of
    // each entry.
    for (auto [word, v] : {std::pair{4, user}, {6, score}, {7, silver}, {8, value}}) std::memcpy(e + 4 * word, &v, 4);
    // The expected level is the written text followed by only as much 'L' filler as fits before a
    // terminator.
    std::memset(e + 36, 'L', 16);  // no terminator: cut to the field
    std::memcpy(e + 36, level, std::strlen(level));
  };
  entry(0, 1001, 300, 4000, 9, "高手");
  entry(1, 5555, 1, 1, 1, "x");  // in no record: skipped
  EXPECT_EQ(Send(GM_USER_UPDATE, p), 7);
  const UserRecord* r = host.lobby.FindUserRecord(1001);
  EXPECT_EQ(r->score, 300);
  EXPECT_EQ(r->silver, 4000);
  EXPECT_EQ(r->enterValue, 9);
  EXPECT_EQ(std::string(r->level), std::string("高手") + std::string(11, 'L'));
  // RefreshUsers receives the whole payload's length, including the count word and the skipped
  // entry.
  EXPECT_EQ(host.calls, std::vector<std::string>{"refresh " + std::to_string(p.size())});
}

TEST_F(DispatcherFixture, UserUpdateWithCountZeroStillRefreshes) {
  EXPECT_EQ(Send(GM_USER_UPDATE, Words({0})), 7);
  EXPECT_EQ(host.calls, std::vector<std::string>{"refresh 4"});
}

TEST_F(DispatcherFixture, CallForSelfPlaysTheSoundForAnotherNot) {
  // Only the call whose fifth word is the own id 1002 plays the sound. Both calls still reach
  // PlayerCalled.
  Send(GM_CALL_PLAYER, Words({1001, 55, 3, 0, 1002, 1}, kCallPlayerSize));
  Send(GM_CALL_PLAYER, Words({1002, 55, 3, 1, 1001, 0}, kCallPlayerSize));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"called", "sound 29012,1", "called"}));
}

TEST_F(DispatcherFixture, ChatTextIsTerminatedInsideTheBody) {
  std::vector<uint8_t> p(kChatBodySize, 'z');
  Send(GM_CHAT, p);
  // With no zero anywhere in the body, the shown text stops one byte before the body's end.
  EXPECT_EQ(host.calls, std::vector<std::string>{"chat " + std::string(kChatBodySize - kChatTextAt - 1, 'z')});
}

TEST_F(DispatcherFixture, WatcherLeftFreesTheRecordOrDoesNothing) {
  // An unknown id returns 0 and calls nothing. A known watcher is first reported to the chat and
  // then removed.
  EXPECT_EQ(Send(GM_WATCHER_LEFT, Words({9999})), 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Send(GM_WATCHER_LEFT, Words({2001})), 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"left watcher", "remove 2001"}));
  EXPECT_EQ(host.lobby.FindUserRecord(2001), nullptr);
}

TEST_F(DispatcherFixture, ShortOfSilverOrPointsAnnouncesAndCloses) {
  struct Case {
    int code;
    int32_t user;
    const char* text;
  } cases[] = {
      {GM_SILVER_SHORT, 1001, "east的银子不够了，这一桌游戏结束。"},
      {GM_SCORE_SHORT, 1002, "south的积分不够了，这一桌游戏结束。"},
      {GM_SCORE_OVER_LIMIT, 4444, "的积分超出限制，这一桌游戏结束。"},
  };
  for (const Case& c : cases) {
    Send(c.code, Words({c.user}));
    EXPECT_EQ(host.announced, c.text);
  }
}

TEST_F(DispatcherFixture, QuitAndForward) {
  Send(GM_PLAYER_QUIT, Words({1001, 0, 1, 0, 0, 20, 30}));
  // The first word of a forward reaches PostLobbyNotify unchanged, negative values included.
  Send(GM_FORWARD_TO_LOBBY, Words({-17}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "lobby -17"}));
}

// The base reads no field of a quit: however short, the table stops.
TEST_F(DispatcherFixture, QuitOfAnyLengthStopsTheGame) {
  for (const std::vector<uint8_t>& p : {std::vector<uint8_t>{}, Words({1, 2})}) {
    host.calls.clear();
    EXPECT_EQ(Send(GM_PLAYER_QUIT, p), 1) << p.size();
    EXPECT_EQ(host.calls, std::vector<std::string>{"stop"}) << p.size();
  }
  EXPECT_TRUE(host.logs.empty());
}

// A chat body is taken as long as its text ends inside what arrived; the handler still
// sees a whole body.
TEST_F(DispatcherFixture, ChatShorterOrLongerThanTheBodyIsShownWhenItsTextEnds) {
  struct Case {
    const char* what;
    size_t size;
    std::string shown;
  } cases[] = {
      {"text and terminator only", kChatTextAt + 3, "hi"},
      {"terminator is the last byte", kChatTextAt + 1, ""},
      {"longer than the body", kChatBodySize + 40, "hi"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p(c.size, 0);
    // "hi" is written only when there is room for it and a following zero. The zero-filled vector
    // supplies the terminator in every case.
    if (c.size >= kChatTextAt + 3) std::memcpy(&p[kChatTextAt], "hi", 2);
    host.calls.clear();
    EXPECT_EQ(Send(GM_CHAT, p), 1) << c.what;
    EXPECT_EQ(host.calls, std::vector<std::string>{"chat " + c.shown}) << c.what;
  }
}

// Every case returns 0 with exactly one log line, and across all of them no handler runs.
TEST_F(DispatcherFixture, ShortEmptyAndOverCountedPayloadsAreDroppedWithALogLine) {
  struct Case {
    const char* what;
    int code;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"empty chat", GM_CHAT, {}},
      {"chat without a terminator", GM_CHAT, std::vector<uint8_t>(kChatBodySize - 1, 'a')},
      {"chat ending before its text", GM_CHAT, std::vector<uint8_t>(kChatTextAt, 0)},
      {"short call", GM_CALL_PLAYER, Words({1, 2, 3, 4, 1002})},
      {"empty watcher left", GM_WATCHER_LEFT, {}},
      {"three-byte silver short", GM_SILVER_SHORT, {1, 2, 3}},
      {"update count above the entries", GM_USER_UPDATE, Words({2}, 4 + kUserUpdateEntrySize)},
      {"negative update count", GM_USER_UPDATE, Words({-1})},
      {"empty update", GM_USER_UPDATE, {}},
  };
  for (const Case& c : cases) {
    host.logs.clear();
    EXPECT_EQ(Send(c.code, c.payload), 0) << c.what;
    EXPECT_EQ(host.logs.size(), 1u) << c.what;
  }
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(DispatcherFixture, UnknownCodesAreIgnored) {
  // Codes this dispatcher does not handle return nonzero without logging, so a caller can pass
  // them on elsewhere.
  EXPECT_NE(Send(123456, Words({1})), 0);
  EXPECT_NE(Send(GM_ENTER_GAME, {}), 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(host.logs.empty());
}

}  // namespace
