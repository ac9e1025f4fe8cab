// The mahjong senders over a scripted link: what each sends, whether it waits, what the
// journal hears and what it returns per server answer; discard counts, short replies, and
// the resume sequence on a fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/game_protocol.h"
#include "mahjong/protocol/mj_request_senders.h"
#include "mahjong/protocol/resume_sequence.h"

namespace {

using Bytes = std::vector<uint8_t>;
// A value for answer that stands for a failed link rather than any server code.
constexpr int kLinkDown = -1;

// Plays both roles: SendRequest records each request and applies the scripted answer, and
// QueueGameMessage records each echo the journal hears.
struct FakeLink : CMJRequestSenders, IGameJournal {
  struct Sent {
    int code, length, synchronous;
    Bytes body;
  };
  std::vector<Sent> sent;
  std::vector<std::pair<int, size_t>> echoes;
  std::vector<std::string> logs;
  int answer = RC_OK;  // the server's result code, or kLinkDown
  // A 32-byte reply; the constructor puts tile 33 in its word at +4.
  Bytes reply = Bytes(32, 0);
  int resumes = 0;
  bool hasJournal = true;

  FakeLink() { SetReplyTile(33); }
  void SetReplyTile(int32_t tile) { std::memcpy(&reply[4], &tile, 4); }

  int SendRequest(std::string* text, int code, int* length, const void* body, int* result, uint8_t** payload,
                  int synchronous) override {
    const auto* bytes = static_cast<const uint8_t*>(body);
    sent.push_back({code, *length, synchronous, Bytes(bytes, bytes + *length)});
    // A downed link sets ok to 0, and only a synchronous send gets the timeout text and
    // RC_TIMEOUT. An asynchronous send gets no result either way.
    int ok = 1;
    if (answer == kLinkDown) {
      ok = 0;
      if (synchronous) *text = kTextTimeout, *result = RC_TIMEOUT;
    } else if (synchronous) {
      *result = answer;
      *payload = new uint8_t[reply.size() + 1];
      std::memcpy(*payload, reply.data(), reply.size());
      *length = static_cast<int>(reply.size());
    }
    // FinishRequest receives ok. The tests show that it resumes the table only for a synchronous
    // mahjong request that failed.
    return FinishRequest(code, synchronous, ok);
  }
  void QueueGameMessage(int code, const void*, size_t size) override { echoes.push_back({code, size}); }

 protected:
  // These four values lead every own body the senders build.
  void WriteOwnIdentity(IdentityBlock* block) override { *block = {1002, 7, 12, 1}; }
  // A false hasJournal makes Journal() null, the state before a scene exists.
  IGameJournal* Journal() override { return hasJournal ? this : nullptr; }
  void LogLine(const std::string& line) override { logs.push_back(line); }
  // Counts resumes, so a test can see when a failed request refetches the table.
  void ResumeTable() override { ++resumes; }
};

// Only the tile count is set, and it alone decides the length sent.
DiscardBody Discard(int count) {
  DiscardBody body{};
  body.nCount = count;
  return body;
}

struct SenderCase {
  const char* name;
  std::function<int(FakeLink&, std::string*)> call;
  // echo is the code the journal should hear, or 0 for none.
  int code, bytes, synchronous, echo;
  int returns[5];  // per answer: RC_OK, RC_CLAIM_PENDING, a refusal, RC_NO_TILE, link down
};

TEST(MJRequestSenders, EachSenderSendsWaitsEchoesAndReturns) {
  TileReply tile{};
  uint8_t claim[48];
  int result = 0;
  // Asynchronous senders return 1 for every answer, claim and tile senders return 1 only on RC_OK,
  // and win and discard-for-result return the server's own code.
  const SenderCase cases[] = {
      {"ask watch", [](FakeLink& l, std::string*) { return l.AskWatchCards(); }, 221050, 32, 0, 0, {1, 1, 1, 1, 1}},
      {"answer watch",
       [](FakeLink& l, std::string*) { return l.AnswerWatchCards(2001, 1); },
       221052,
       40,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"pass",
       [](FakeLink& l, std::string* t) { return l.SendPass(t, PassBody{}); },
       229005,
       40,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"win",
       [](FakeLink& l, std::string* t) { return l.SendWin(t, WinBody{}); },
       229080,
       48,
       1,
       229080,
       {RC_OK, RC_CLAIM_PENDING, RC_WIN_REFUSED, RC_NO_TILE, 0}},
      {"concealed kong",
       [&](FakeLink& l, std::string* t) { return l.SendKong(t, GM_CONCEALED_KONG, ActionBody{}, &tile, &result); },
       229047,
       64,
       1,
       0,
       {1, 0, 0, 0, 0}},
      {"pung",
       [&](FakeLink& l, std::string* t) { return l.SendPung(t, &result, ActionBody{}); },
       229025,
       64,
       1,
       229185,
       {1, 0, 0, 0, 0}},
      {"chow",
       [&](FakeLink& l, std::string* t) { return l.SendChow(t, ActionBody{}, &result); },
       229030,
       64,
       1,
       229190,
       {1, 0, 0, 0, 0}},
      {"claim chow",
       [](FakeLink& l, std::string* t) { return l.SendClaimChow(t, ActionBody{}); },
       229020,
       64,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"claim pung",
       [](FakeLink& l, std::string* t) { return l.SendClaimPung(t, ActionBody{}); },
       229010,
       64,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"claim kong",
       [&](FakeLink& l, std::string* t) { return l.SendClaimKong(t, ActionBody{}, claim); },
       229015,
       64,
       1,
       0,
       {1, 0, 0, 0, 0}},
      {"discard",
       [](FakeLink& l, std::string* t) { return l.SendDiscard(t, Discard(1)); },
       221080,
       108,
       1,
       221170,
       {1, 1, 1, 1, 0}},
      {"discard for result",
       [](FakeLink& l, std::string* t) { return l.SendDiscardForResult(t, Discard(1)); },
       221080,
       108,
       1,
       0,
       {RC_OK, RC_CLAIM_PENDING, RC_DISCARD_REFUSED, RC_NO_TILE, RC_FAILED}},
      {"discard async",
       [](FakeLink& l, std::string* t) { return l.SendDiscardAsync(t, Discard(1)); },
       221080,
       108,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"draw",
       [&](FakeLink& l, std::string* t) { return l.SendDraw(t, DrawBody{}, &tile); },
       229000,
       96,
       1,
       229160,
       {1, 0, 0, 0, 0}},
      {"draw async",
       [](FakeLink& l, std::string* t) { return l.SendDrawAsync(t, DrawBody{}); },
       229000,
       96,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"flower",
       [&](FakeLink& l, std::string* t) { return l.SendFlower(t, FlowerBody{}, &tile); },
       229060,
       44,
       1,
       229210,
       {1, 0, 0, 0, 0}},
      {"idle drop", [](FakeLink& l, std::string*) { return l.SendIdleDrop(); }, 229405, 32, 1, 0, {1, 1, 1, 1, 0}},
      {"presence",
       [](FakeLink& l, std::string*) { return l.SendPlayerPresence(PRESENCE_BACK); },
       229500,
       32,
       0,
       0,
       {1, 1, 1, 1, 1}},
      {"code 229505", [](FakeLink& l, std::string*) { return l.SendCode229505(); }, 229505, 32, 0, 0, {1, 1, 1, 1, 1}},
  };
  const int answers[] = {RC_OK, RC_CLAIM_PENDING, 0, RC_NO_TILE, kLinkDown};
  for (const SenderCase& c : cases) {
    for (int a = 0; a < 5; ++a) {
      FakeLink link;
      // The third answer is a refusal matched to the sender: the discard refusal for discard
      // requests and the win refusal for all others.
      link.answer = answers[a] ? answers[a] : (c.code == GM_DISCARD ? RC_DISCARD_REFUSED : RC_WIN_REFUSED);
      std::string text;
      const std::string what = std::string(c.name) + " answer " + std::to_string(link.answer);
      EXPECT_EQ(c.call(link, &text), c.returns[a]) << what;
      ASSERT_EQ(link.sent.size(), 1u) << what;
      EXPECT_EQ(link.sent[0].code, c.code) << what;
      EXPECT_EQ(link.sent[0].length, c.bytes) << what;
      EXPECT_EQ(link.sent[0].synchronous, c.synchronous) << what;
      const bool down = link.answer == kLinkDown;
      // An echo is queued only while the link is up, carrying the echo code and the sent size. For
      // pung and chow that code differs from the request code.
      EXPECT_EQ(link.echoes.size(), c.echo && !down ? 1u : 0u) << what;
      if (c.echo && !down) {
        EXPECT_EQ(link.echoes[0], std::make_pair(c.echo, static_cast<size_t>(c.bytes))) << what;
      }
      // Only a synchronous request on a downed link resumes the table; asynchronous ones return 1
      // even then.
      EXPECT_EQ(link.resumes, down && c.synchronous ? 1 : 0) << what;
    }
  }
}

TEST(MJRequestSenders, OwnBodiesCarryTheIdentity) {
  FakeLink link;
  link.SendPlayerPresence(PRESENCE_BACK);
  link.AnswerWatchCards(2001, 1);
  // After the four identity words come the request's fields, PRESENCE_BACK at +16 or asker 2001
  // and permission 1 at +16 and +20, and the rest is zero.
  const int32_t presence[8] = {1002, 7, 12, 1, PRESENCE_BACK, 0, 0, 0};
  EXPECT_EQ(std::memcmp(link.sent[0].body.data(), presence, sizeof presence), 0);
  const int32_t answer[10] = {1002, 7, 12, 1, 2001, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(link.sent[1].body.data(), answer, sizeof answer), 0);
}

TEST(MJRequestSenders, DiscardCountsOutsideTheBufferAreNeverSent) {
  const struct {
    int count;
    int bytes;
  } cases[] = {{-1, 0}, {0, 104}, {1, 108}, {64, 360}, {65, 0}};
  for (const auto& c : cases) {
    FakeLink link;
    std::string text;
    const int result = link.SendDiscardForResult(&text, Discard(c.count));
    if (c.bytes == 0) {
      EXPECT_EQ(result, RC_FAILED) << c.count;
      // Each rejected count sends nothing, sets kTextSendFailed and logs one line, so three calls
      // leave three lines.
      EXPECT_EQ(link.SendDiscard(&text, Discard(c.count)), 0) << c.count;
      EXPECT_EQ(link.SendDiscardAsync(&text, Discard(c.count)), 0) << c.count;
      EXPECT_TRUE(link.sent.empty()) << c.count;
      EXPECT_EQ(text, kTextSendFailed);
      EXPECT_EQ(link.logs.size(), 3u);
    } else {
      EXPECT_EQ(result, RC_OK) << c.count;
      ASSERT_EQ(link.sent.size(), 1u);
      EXPECT_EQ(link.sent[0].length, c.bytes) << c.count;
    }
  }
}

TEST(MJRequestSenders, RepliesAreCopiedOnlyAsFarAsTheyGo) {
  const struct {
    size_t size;
    int ok;
  } cases[] = {{0, 0}, {15, 0}, {16, 1}, {32, 1}, {48, 1}};
  for (const auto& c : cases) {
    FakeLink link;
    link.reply.assign(c.size, 0xAB);
    TileReply tile;
    std::memset(&tile, 0x11, sizeof tile);
    std::string text;
    EXPECT_EQ(link.SendDraw(&text, DrawBody{}, &tile), c.ok) << c.size;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&tile);
    // Bytes past the reply keep 0x11, so the copy stops at the end of the reply and never goes
    // past the tile's own size.
    for (size_t i = 0; i < sizeof tile; ++i) ASSERT_EQ(bytes[i], i < c.size ? 0xAB : 0x11) << c.size << " byte " << i;
    EXPECT_EQ(link.resumes, c.ok ? 0 : 1) << c.size;  // a short RC_OK refetches the table
    EXPECT_EQ(link.logs.size(), c.ok ? 0u : 1u) << c.size;

    // A 48-byte reply fills this buffer exactly, and the claim keeps the same 16-byte minimum as
    // the draw.
    uint8_t claim[48];
    std::memset(claim, 0x11, sizeof claim);
    EXPECT_EQ(link.SendClaimKong(&text, ActionBody{}, claim), c.ok) << c.size;
    for (size_t i = 0; i < sizeof claim; ++i) ASSERT_EQ(claim[i], i < c.size ? 0xAB : 0x11) << c.size << " byte " << i;
  }
}

// A kong's reply cut before the words read stands for no replacement: the kong is made, the
// tile is -1 and the log says why; the table is not fetched again.
TEST(MJRequestSenders, AShortKongReplyNamesNoReplacement) {
  const struct {
    size_t size;
    int tile, wallPos;
  } cases[] = {{0, -1, -1}, {8, -1, -1}, {15, -1, -1}, {16, 33, 0x0A0A0A0A}, {32, 33, 0x0A0A0A0A}};
  for (const auto& c : cases) {
    FakeLink link;
    // Bytes from +8 become 0x0A so the wall position read from the reply is recognisable, while
    // the tile at +4 stays 33.
    std::fill(link.reply.begin() + 8, link.reply.end(), 0x0A);
    link.reply.resize(c.size);
    TileReply tile;
    std::memset(&tile, 0x11, sizeof tile);
    int result = 0;
    std::string text;
    // Unlike a short draw, a short kong still returns 1 with RC_OK. It sets the tile and wall
    // position to -1 and logs once without resuming.
    EXPECT_EQ(link.SendKong(&text, GM_ADDED_KONG, ActionBody{}, &tile, &result), 1) << c.size;
    EXPECT_EQ(result, RC_OK) << c.size;
    EXPECT_EQ(std::vector<int>({tile.nTile, tile.nWallPos}), std::vector<int>({c.tile, c.wallPos})) << c.size;
    EXPECT_EQ(link.resumes, 0) << c.size;
    const std::vector<std::string> logs = {"reply to " + std::to_string(GM_ADDED_KONG) + " carries " +
                                           std::to_string(c.size) + " bytes, 16 expected: no replacement tile"};
    EXPECT_EQ(link.logs, c.tile < 0 ? logs : std::vector<std::string>{}) << c.size;
  }
}

TEST(MJRequestSenders, NoTileMarksTheReplyAndIsStillEchoed) {
  FakeLink link;
  link.answer = RC_NO_TILE;
  TileReply tile{};
  tile.nTile = 5;
  std::string text;
  // RC_NO_TILE returns 0 and writes -1 into the tile, yet the journal still hears a drawn tile.
  EXPECT_EQ(link.SendDraw(&text, DrawBody{}, &tile), 0);
  EXPECT_EQ(tile.nTile, -1);
  ASSERT_EQ(link.echoes.size(), 1u);
  EXPECT_EQ(link.echoes[0].first, GM_TILE_DRAWN);
  tile.nTile = 5;
  // The flower marks its reply with -1 in the same way.
  EXPECT_EQ(link.SendFlower(&text, FlowerBody{}, &tile), 0);
  EXPECT_EQ(tile.nTile, -1);
}

TEST(MJRequestSenders, ResultVariables) {
  FakeLink link;
  link.answer = kLinkDown;
  std::string text;
  TileReply tile{};
  int result = 99;
  link.SendPung(&text, &result, ActionBody{});
  EXPECT_EQ(result, 99);  // stored only when the request went out
  // The kong stores the code even when the link is down, unlike the pung just before it.
  link.SendKong(&text, GM_EXPOSED_KONG, ActionBody{}, &tile, &result);
  EXPECT_EQ(result, RC_TIMEOUT);  // every attempt that produced a code
  link.answer = RC_CLAIM_PENDING;
  // A pending claim returns 0 and leaves its code in result.
  EXPECT_EQ(link.SendPung(&text, &result, ActionBody{}), 0);
  EXPECT_EQ(result, RC_CLAIM_PENDING);
  text = "stale";
  link.answer = RC_OK;
  EXPECT_EQ(link.SendWin(&text, WinBody{}), RC_OK);
  EXPECT_EQ(text, "");  // emptied first
  link.answer = kLinkDown;
  // A downed link makes the win return 0 and leaves the timeout text.
  EXPECT_EQ(link.SendWin(&text, WinBody{}), 0);
  EXPECT_EQ(text, kTextTimeout);
  link.answer = RC_CLAIM_PENDING;
  link.hasJournal = false;  // no scene yet: nothing to tell
  // With no journal, the chow still sends and still stores the code.
  EXPECT_EQ(link.SendChow(&text, ActionBody{}, &result), 0);
  EXPECT_EQ(result, RC_CLAIM_PENDING);
}

TEST(MJRequestSenders, PlatformCodesNeverResume) {
  FakeLink link;
  link.answer = kLinkDown;
  std::string text;
  int length = 32, result = 0;
  uint8_t* payload = nullptr;
  const uint8_t body[32] = {};
  // A platform code such as GM_START that fails synchronously on a downed link does not resume.
  EXPECT_EQ(link.SendRequest(&text, GM_START, &length, body, &result, &payload, 1), 0);
  EXPECT_EQ(link.resumes, 0);
  // Replies to draw and discard are awaited 10 seconds, and replies to entering a game 30.
  EXPECT_EQ(MJReplyTimeoutSeconds(GM_DRAW), 10);
  EXPECT_EQ(MJReplyTimeoutSeconds(GM_DISCARD), 10);
  EXPECT_EQ(MJReplyTimeoutSeconds(GM_ENTER_GAME), 30);
}

// Each RequestTableState returns the next scripted answer, or 0 once they run out, and Sleep only
// adds up milliseconds.
struct FakeResumeHost : IResumeHost {
  std::vector<int> fetches;  // answers of the table-state requests, in order
  size_t asked = 0;
  int slept = 0, standalone = 0, lost = 0, window = 1;
  std::vector<std::string> calls;
  CResumeSequence* nested = nullptr;

  int IsStandalone() override { return standalone; }
  int IsLinkLost() override { return lost; }
  int RequestTableState() override {
    calls.push_back("fetch");
    // With nested set, each fetch calls Run again from inside the running sequence.
    if (nested) calls.push_back("nested " + std::to_string(nested->Run(*this)));
    return asked < fetches.size() ? fetches[asked++] : 0;
  }
  void Sleep(int ms) override { slept += ms; }
  void RebuildTable() override { calls.push_back("rebuild after " + std::to_string(slept)); }
  int HasMainWindow() override { return window; }
  void TimedBox(const std::string& text) override { calls.push_back("box " + text); }
  void Disconnect() override { calls.push_back("disconnect"); }
  void PostCloseToMainWindow() override { calls.push_back("close"); }
};

TEST(ResumeSequence, RetriesThreeTimesThenEndsTheStay) {
  using Calls = std::vector<std::string>;
  const std::string box = std::string("box ") + kResumeFailedText;
  const struct {
    const char* name;
    std::vector<int> fetches;
    int window;
    Calls calls;
    int slept;
  } cases[] = {
      {"first succeeds", {1}, 1, {"fetch", "rebuild after 0"}, 0},
      {"third succeeds", {0, 0, 1}, 1, {"fetch", "fetch", "fetch", "rebuild after 6000"}, 6000},
      {"all fail", {0, 0, 0}, 1, {"fetch", "fetch", "fetch", box, "disconnect", "close"}, 9000},
      {"all fail, window gone", {0, 0, 0}, 0, {"fetch", "fetch", "fetch", box}, 9000},
  };
  for (const auto& c : cases) {
    FakeResumeHost host;
    host.fetches = c.fetches;
    host.window = c.window;
    CResumeSequence resume;
    // Run returns 1 only when the table was rebuilt. Each failed fetch sleeps 3000 ms, including
    // the last: two failures give 6000 before the rebuild and three give 9000. After three
    // failures the box is shown, and disconnect and close follow only while a main window exists.
    EXPECT_EQ(resume.Run(host), c.calls.back().rfind("rebuild", 0) == 0 ? 1 : 0) << c.name;
    EXPECT_EQ(host.calls, c.calls) << c.name;
    EXPECT_EQ(host.slept, c.slept) << c.name;
    // The sequence stops running after every case, success or failure.
    EXPECT_FALSE(resume.Running());
  }
}

TEST(ResumeSequence, NestedStandaloneAndLostLinkReturnAtOnce) {
  FakeResumeHost host;
  CResumeSequence resume;
  host.nested = &resume;
  host.fetches = {1};
  EXPECT_EQ(resume.Run(host), 1);
  // The nested Run returns 0 at once without a fetch of its own, and the outer run goes on to
  // rebuild.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"fetch", "nested 0", "rebuild after 0"}));
  FakeResumeHost alone;
  alone.standalone = 1;
  // Standalone mode returns 0 before any fetch, and the same object is reused after a finished
  // run.
  EXPECT_EQ(resume.Run(alone), 0);
  EXPECT_TRUE(alone.calls.empty());
  // The link's own event ends the stay: no tries, no sleeps, no second box.
  FakeResumeHost closed;
  closed.lost = 1;
  EXPECT_EQ(resume.Run(closed), 0);
  EXPECT_TRUE(closed.calls.empty());
  EXPECT_EQ(closed.slept, 0);
}

}  // namespace
