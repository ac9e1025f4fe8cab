// The mahjong game connection against the practice server playing hands with three bots:
// enter, start, a draw and a discard, each body as the server recorded it; a reply held past
// its time-out ends in the time-out text, the resume and 0; a link the server drops ends the
// next request with the resume's box.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/table_state.h"
#include "net/krn_message.h"
#include "tests/framework/lobby_fixture.h"
#include "tests/support/practice_control.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"
#include "velka/velka_app.h"

namespace {

using test_support::Env;
using test_support::ReadFile;
using test_support::ServerCommand;

constexpr int kUser = 1010, kChair = 0;  // the bots sit as users 1011 + chair

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char two[3];
  for (uint8_t b : bytes) std::snprintf(two, sizeof two, "%02x", b), text += two;
  return text;
}

struct Sent {
  int code, synchronous;
  std::vector<uint8_t> body;
};

// The mahjong connection, keeping a copy of every request body it is given.
class RecordingConnection : public CMJGameConnection {
 public:
  using CMJGameConnection::CMJGameConnection;
  int SendRequest(std::string* text, int code, int* length, const void* body, int* result, uint8_t** payload,
                  int synchronous) override {
    const auto* bytes = static_cast<const uint8_t*>(body);
    sent.push_back({code, synchronous, std::vector<uint8_t>(bytes, bytes + (bytes ? *length : 0))});
    return CMJGameConnection::SendRequest(text, code, length, body, result, payload, synchronous);
  }
  std::vector<Sent> sent;
};

// velka's application on the recording connection, its waits and boxes recorded.
struct TestVelkaApp : CVelkaApp {
  RecordingConnection link{this, this};
  int slept = 0, fetches = 0;
  std::vector<std::string> boxes;
  CGameConnection* GetConnection() override { return &link; }
  void Sleep(int ms) override { slept += ms; }
  void TimedBox(const std::string& text) override { boxes.push_back(text); }
  int RequestTableState() override {
    ++fetches;
    return CVelkaApp::RequestTableState();
  }
};

struct Notice {
  int code;
  std::vector<uint8_t> payload;
};

class MJConnectionServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before notices are posted to it
    const std::string line = "\"1|127.0.0.1|3|0|0|" + std::to_string(kUser) + "|5|" + std::to_string(kChair) +
                             "|0|0|mj-connection|" + Env("MJ_PRACTICE_PORT") + "\"";
    ASSERT_TRUE(app_.ParseLobbyCommandLine(line.c_str()));
    const auto entry = Entry({User(kUser, kChair, "me")}, {});
    ASSERT_EQ(app_.StoreTableEntry(entry.data(), entry.size()), 1);
    RecordingConnection& link = app_.link;
    link.SetKey(KeyFromSetting("", kDefaultServerKey));
    link.EnableEncryption();
    link.SetOwnerThread(GetCurrentThreadId());
    int proxyFailed = 0;
    ASSERT_TRUE(link.Connect("", "127.0.0.1", std::atoi(Env("MJ_PRACTICE_PORT").c_str()), &proxyFailed));
    int major = 0, minor = 0;
    ASSERT_TRUE(link.CheckVersion(&text_, &major, &minor)) << text_;
    ASSERT_TRUE(link.EnterGame(&text_)) << text_;
  }

  void TearDown() override {
    app_.link.Disconnect();
    Drain();
  }

  // Takes the notices that arrived; a closed link comes as code 1 (2: a link error).
  void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_NET_EVENT, WM_NET_EVENT, PM_REMOVE)) {
      auto* header = reinterpret_cast<KrnTransportHeader*>(m.wParam);
      auto* message = reinterpret_cast<KrnMessage*>(m.lParam);
      const uint8_t* p = message->pPayload;
      notices_.push_back(
          {static_cast<int>(KrnLoad32(message->header + 4)), std::vector<uint8_t>(p, p + (p ? message->nLength : 0))});
      FreeNetEvent(header, message);
    }
  }

  bool Heard(int code) const {
    for (const Notice& n : notices_)
      if (n.code == code) return true;
    return false;
  }

  // Waits with the thread's queue read, up to `ms`.
  template <class Condition>
  bool WaitFor(Condition condition, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      Drain();
      if (condition()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
  }

  IdentityBlock Own() {
    IdentityBlock id{};
    uint8_t bytes[sizeof id];
    WriteIdentityBlock(app_.CommandLine(), bytes);
    std::memcpy(&id, bytes, sizeof id);
    return id;
  }

  const TableState& State() { return *reinterpret_cast<const TableState*>(app_.GetTableStateBuffer()); }

  // Starts a hand and waits for its start notice.
  void StartHand() {
    ASSERT_EQ(app_.link.SendStart(&text_), 1);
    ASSERT_TRUE(WaitFor([&] { return Heard(GM_GAME_START); })) << "no game start";
  }

  std::string ServerRecord() const { return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))); }

  TestVelkaApp app_;
  std::string text_;
  std::vector<Notice> notices_;
};

// Plays the own chair until it drew a tile and discarded one (passing on the bots' tiles).
TEST_F(MJConnectionServer, DrawAndDiscardBodiesArriveByteForByte) {
  StartHand();
  RecordingConnection& link = app_.link;
  bool drew = false, discarded = false;
  size_t passed = 0;
  const bool played = WaitFor(
      [&] {
        // A bot's tile the own chair could claim waits for its pass.
        for (; passed < notices_.size(); ++passed) {
          const Notice& n = notices_[passed];
          TileDiscardedNotice discard{};
          if (n.code != GM_TILE_DISCARDED || n.payload.size() < sizeof discard) continue;
          std::memcpy(&discard, n.payload.data(), sizeof discard);
          if (discard.nChair == kChair || discard.anClaimFlags[kChair] == 0) continue;
          PassBody pass{};
          pass.id = Own();
          pass.nSource = discard.nChair;
          pass.nTile = discard.nTile;
          link.SendPass(&text_, pass);
        }
        if (!link.RequestTableState() || State().head.nCurrentChair != kChair) return false;
        const int held = State().anHandCount[kChair];
        if (held % 3 == 1 && !drew) {
          DrawBody draw{};
          draw.id = Own();
          TileReply reply{};
          drew = link.SendDraw(&text_, draw, &reply) == 1;
          if (drew) EXPECT_GE(reply.nTile, 0);
        } else if (held % 3 == 2) {
          DiscardBody discard{};
          discard.id = Own();
          discard.nOne = 1;
          discard.nCount = 1;
          for (int32_t& card : discard.anCard) card = -1;
          discard.anCard[0] = State().anOwnHand[held - 1];
          discarded = link.SendDiscard(&text_, discard) == 1;
        }
        return drew && discarded;
      },
      60000);
  ASSERT_TRUE(played) << "drew " << drew << " discarded " << discarded;

  // Every body the client sent is in the server's record, in order and byte for byte.
  const std::string record = ServerRecord();
  size_t at = 0;
  std::vector<int> codes;
  for (const Sent& s : link.sent) {
    const std::string line = " code=" + std::to_string(s.code) + " wait=" + std::to_string(s.synchronous) +
                             " length=" + std::to_string(s.body.size()) + " body=" + Hex(s.body) + "\n";
    const size_t found = record.find(line, at);
    ASSERT_NE(found, std::string::npos) << "not recorded after byte " << at << ":" << line;
    at = found + line.size();
    codes.push_back(s.code);
  }
  for (int code : {int{GM_ENTER_GAME}, int{GM_START}, int{GM_DRAW}, int{GM_DISCARD}})
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  EXPECT_TRUE(app_.boxes.empty());
}

// The server answers the pung late: the client gives up at its time-out, refetches the
// table state and reports failure; the late answer changes nothing.
TEST_F(MJConnectionServer, AHeldSynchronousRequestTimesOut) {
  StartHand();
  const int seconds = app_.link.GetReplyTimeout(GM_PUNG);
  ASSERT_EQ(ServerCommand("stall " + std::to_string(GM_PUNG) + " " + std::to_string(kChair) + " " +
                          std::to_string(seconds * 1000 + 3000)),
            "ok");
  ActionBody pung{};
  pung.id = Own();
  pung.nSource = (kChair + 3) % 4;
  int result = 99;
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(app_.link.SendPung(&text_, &result, pung), 0);
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
  EXPECT_EQ(text_, kTextTimeout);
  EXPECT_EQ(result, 99);  // no reply came
  EXPECT_GE(waited.count(), seconds - 1);
  // The resume: one fetch that brought the state back, no wait, no box.
  EXPECT_EQ(app_.fetches, 1);
  EXPECT_EQ(app_.slept, 0);
  EXPECT_TRUE(app_.boxes.empty());
  // The link still serves after the late reply came (the fetch's and the pung's replies
  // are recorded after the pung).
  auto repliesAfterPung = [&] {
    const std::string record = ServerRecord();
    const size_t pungAt = record.find(" code=" + std::to_string(GM_PUNG) + " ");
    int replies = 0;
    for (size_t at = pungAt; at != std::string::npos && (at = record.find(" reply=", at + 1)) != std::string::npos;)
      ++replies;
    return pungAt == std::string::npos ? 0 : replies;
  };
  ASSERT_TRUE(WaitFor([&] { return repliesAfterPung() >= 2; }, (seconds + 10) * 1000)) << ServerRecord();
  EXPECT_EQ(app_.link.RequestTableState(), 1);
}

// The server closes the seat's link: the link's owner hears it close (the frame turns that
// into its box and the lobby's notice); a synchronous request made before the owner closed
// the link fails at once, without waiting out its time-out, and no resume is tried on a
// link that is gone: no table-state tries, no sleeps, no second box.
TEST_F(MJConnectionServer, ADroppedLinkIsLeftToItsLinkEventWithoutAResume) {
  StartHand();
  ASSERT_EQ(ServerCommand("drop " + std::to_string(kChair)), "ok");
  EXPECT_TRUE(WaitFor([&] { return Heard(1); })) << "the closed link was not reported";
  DrawBody draw{};
  draw.id = Own();
  TileReply reply{};
  const DWORD start = GetTickCount();
  EXPECT_EQ(app_.link.SendDraw(&text_, draw, &reply), 0);
  // Its time-out is 10 s (MJReplyTimeoutSeconds): ending before it means it did not wait it out.
  EXPECT_LT(GetTickCount() - start, 10000u) << "the request waited for a reply that cannot come";
  EXPECT_FALSE(text_.empty());
  EXPECT_EQ(app_.fetches, 0);
  EXPECT_EQ(app_.slept, 0);
  EXPECT_TRUE(app_.boxes.empty());
}

}  // namespace
