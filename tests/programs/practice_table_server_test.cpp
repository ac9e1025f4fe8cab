// The practice server's table over loopback: a scripted player and three bots play whole
// hands; refusals, time-out requests, a dropped seat and its return.
#include "tests/programs/practice_player.h"
#include "tools/practice_server/mj_table_handler.h"

namespace {

using namespace practice_test;

class TableServerTest : public PracticeServerTest {
 protected:
  void AddHandlers(PracticeServer& server) override {
    auto handler = std::make_unique<CMJTableHandler>(options_);
    table_ = &handler->Table();
    server.AddHandler(std::move(handler));
  }
  void StartTable() {
    options_.botDelayMs = 0;
    Start(config_);
  }
  // The record of a whole run, the server stopped.
  std::string Finish() {
    StopServer();
    return RecordText();
  }
  MJTableOptions options_;
  CMJPracticeTable* table_ = nullptr;
};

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
  EXPECT_EQ(records[0], records[1]);
  EXPECT_NE(records[0].find("table: hand 20 digest "), std::string::npos);
  EXPECT_NE(records[0].find("session=1 notice=211080 length=2776 "), std::string::npos);
  EXPECT_NE(records[0].find("session=1 reply="), std::string::npos);
  EXPECT_NE(records[0].find("table: chair 0 turn "), std::string::npos) << "the table summaries";
}

}  // namespace
