// The mahjong application under Wine: the accessors of the bare layer, the variant's
// members and where the setters write, notifications reaching the options through the
// application's dispatcher, and the connection's mahjong ending without a link (the resume
// sequence with its waits and box, or none).
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "mahjong/protocol/mj_messages.h"
#include "velka/velka_app.h"

namespace {

// Tests the mahjong application layer and its connection without a network. FakeScene stands in
// for the table scene and records each call as a short text, so tests can compare call order.
// TestVelkaApp replaces sleeping, boxes and the table-state fetch with counters, so a resume runs
// instantly and leaves a record. The bare CMJGameApp has no members and its setters skip them. The
// velka variant owns the options, scene link, connection and dispatcher. A synchronous request
// with no link either retries the fetch and fails, or rebuilds the scene when a fetch succeeds.
struct FakeScene : IMJTableScene {
  std::vector<std::string> calls;
  int OnGameStartNotify(const uint8_t*) override { return Say("start"); }
  int OnGameResult(const uint8_t*) override { return Say("result"); }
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
  int OnKongDone(int, const uint8_t*) override { return Say("kong done"); }
  int OnFlowerDone(const uint8_t*) override { return Say("flower done"); }
  int OnPlayerPresence(const uint8_t*) override { return Say("presence"); }
  void QueueGameMessage(int code, const void*, size_t) override { Say(("journal " + std::to_string(code)).c_str()); }
  // A fixed view mode of 2, unlike the bare layer's default of 1.
  int GetViewMode() override { return 2; }
  void SetChairCount(int n) override { Say(("chairs " + std::to_string(n)).c_str()); }
  void SetLayoutWord2(int v) override { Say(("word2 " + std::to_string(v)).c_str()); }
  void SetLayoutWord3(int v) override { Say(("word3 " + std::to_string(v)).c_str()); }
  void ResetTable() override { Say("reset"); }
  void RestoreTable() override { Say("restore"); }
  void RefreshScene(int what) override { Say(("refresh " + std::to_string(what)).c_str()); }
  int Say(const char* call) {
    calls.push_back(call);
    return 1;
  }
};

// velka's application with its waits and boxes recorded instead of shown.
struct TestVelkaApp : CVelkaApp {
  FakeScene scene;
  bool withScene = false;
  int slept = 0, fetches = 0, fetchAnswer = 0;
  std::vector<std::string> boxes;
  // Without withScene the application has no scene, so the setters and the dispatcher reach only
  // the options.
  IMJTableScene* GetScene() override { return withScene ? &scene : nullptr; }
  // Waits add up here instead of passing, so a test can check the total time the resume loop would
  // have slept.
  void Sleep(int ms) override { slept += ms; }
  void TimedBox(const std::string& text) override { boxes.push_back(text); }
  int RequestTableState() override {
    ++fetches;
    return fetchAnswer ? fetchAnswer : CVelkaApp::RequestTableState();  // no link: fails
  }
};

TEST(MJGameApp, TheBareLayerHasNoMembers) {
  CMJGameApp app("mj", 1, 1, 0);
  EXPECT_EQ(app.GetScene(), nullptr);
  EXPECT_EQ(app.GetSeatModel(), nullptr);
  EXPECT_EQ(app.GetOptions(), nullptr);
  EXPECT_EQ(app.GetConnection(), nullptr);
  EXPECT_EQ(app.GetDispatcher(), nullptr);
  EXPECT_EQ(app.GetSkinManager(), nullptr);
  EXPECT_EQ(app.GetTableStateBuffer(), nullptr);
  EXPECT_EQ(app.IsRejectKanPaiAsk(), 0);
  EXPECT_EQ(app.GetViewMode(), 1);
  // The setters skip what is absent.
  app.SetChairCount(3);
  app.SetLayoutWord2(5);
  app.SetLayoutWord3(2);
  app.SetViewMode(2);
  // The view mode is kept by the bare layer itself, so it changes even with no options present.
  EXPECT_EQ(app.GetViewMode(), 2);
}

TEST(MJGameApp, TheVariantHoldsTheMembersAndTheSettersReachThem) {
  TestVelkaApp app;
  app.withScene = true;
  CMJGameOptions* options = app.GetOptions();
  ASSERT_NE(options, nullptr);
  // The raw table-state buffer is the options' own table state, not a copy.
  EXPECT_EQ(app.GetTableStateBuffer(), reinterpret_cast<uint8_t*>(options->GetTableState()));
  EXPECT_EQ(options->GetFanUnitText(), "番");
  app.SetChairCount(3);
  app.SetLayoutWord3(2);
  app.SetViewMode(2);
  EXPECT_EQ(options->GetChairCount(), 3);
  EXPECT_EQ(options->GetLayoutWord3(), 2);
  EXPECT_EQ(options->GetViewMode(), 2);
  // The scene hears the chair count and layout word but not the view mode, which goes only to the
  // options.
  EXPECT_EQ(app.scene.calls, (std::vector<std::string>{"chairs 3", "word3 2"}));
  EXPECT_EQ(app.GetConnection()->GetReplyTimeout(GM_DRAW), 10);
  EXPECT_EQ(app.GetConnection()->GetReplyTimeout(GM_ENTER_GAME), 30);

  // A game start reaches the options and the scene through the application's dispatcher.
  std::vector<uint8_t> start(952, 0);
  const int32_t round = 4;
  // A zero-filled game-start body with the round number stored as a 32-bit integer at byte 32.
  std::memcpy(&start[32], &round, 4);
  app.scene.calls.clear();
  EXPECT_EQ(app.GetDispatcher()->Dispatch(GM_GAME_START, start.data(), start.size()), 1);
  EXPECT_EQ(options->GetRoundNumber(), 4);
  EXPECT_EQ(app.scene.calls, std::vector<std::string>{"start"});
}

TEST(MJGameConnection, ASynchronousRequestWithoutALinkResumesThenFails) {
  TestVelkaApp app;
  CMJGameConnection* connection = app.GetMJConnection();
  std::string text;
  int result = 99;
  EXPECT_EQ(connection->SendPung(&text, &result, ActionBody{}), 0);
  EXPECT_EQ(text, kTextDisconnected);
  EXPECT_EQ(result, 99);  // the request never went out
  EXPECT_EQ(app.fetches, 3);
  // Three failed fetches with 9000 ms of waits in all come before the request gives up with one
  // box.
  EXPECT_EQ(app.slept, 9000);
  EXPECT_EQ(app.boxes, std::vector<std::string>{kResumeFailedText});  // no main window: nothing to close

  // Asynchronous requests and the platform's codes never resume.
  EXPECT_EQ(connection->SendClaimPung(&text, ActionBody{}), 1);
  EXPECT_EQ(connection->SendPlayerPresence(PRESENCE_BACK), 1);
  text = "stale";
  // A failed start still overwrites the stale text, so its caller has a reason to show.
  EXPECT_EQ(connection->SendStart(&text), 0);
  EXPECT_EQ(text, kTextDisconnected) << "a failed start says why, for its box";
  EXPECT_EQ(app.fetches, 3);
}

TEST(MJGameConnection, AResumeThatFetchesTheStateRebuildsTheScene) {
  TestVelkaApp app;
  app.withScene = true;
  app.fetchAnswer = 1;
  app.SetViewMode(2);
  std::string text;
  TileReply reply{};
  // The first fetch succeeds, so there is no wait and no box. The scene is reset, restored and
  // refreshed with 100, yet the draw itself still returns 0.
  EXPECT_EQ(app.GetMJConnection()->SendDraw(&text, DrawBody{}, &reply), 0);
  EXPECT_EQ(app.slept, 0);
  EXPECT_TRUE(app.boxes.empty());
  EXPECT_EQ(app.scene.calls, (std::vector<std::string>{"reset", "restore", "refresh 100"}));
}

}  // namespace
