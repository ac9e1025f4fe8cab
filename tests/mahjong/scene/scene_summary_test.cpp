// The scene's table summary against the practice table's: whole hands played by the
// table's bots and a player at chair 0 who draws, discards and passes every claim, each
// notification to that player handed to the scene through the dispatcher. After every step
// the scene shows what the table state the table would give that chair shows.
#include "mahjong/scene/scene_summary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "mahjong/scene/scene_wall.h"
#include "tests/mahjong/scene/event_fixture.h"
#include "tests/programs/practice_table_support.h"
#include "tools/practice_server/mj_table.h"
#include "tools/referee/hand_policy.h"

namespace {

using namespace scene_test;
using practice_test::BytesOf;

// The table's words kept, each session's notifications counted.
class CountingLink : public practice_test::KeptLink {
 public:
  CountingLink() : KeptLink(true) {}
  int NoticesTo(int session) const override {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(),
                                          [&](const practice_test::SentNotice& n) { return n.session == session; }));
  }
};

constexpr int kSession = 1, kUser = 2001;

// The table and its player at chair 0 in front of the scene.
struct PlayedTable {
  practice_test::FakeClock clock;
  CountingLink link;
  CMJPracticeTable table;
  EventFixture f{0};
  size_t delivered = 0, read = 0;  // notices handed to the scene, record lines read
  int notices = 0, compared = 0;
  std::vector<std::string> differences;

  explicit PlayedTable(const MJTableOptions& options) : table(options, link, clock) {
    std::vector<uint8_t> enter(208, 0);
    std::memcpy(&enter[0], &kUser, 4);
    EXPECT_EQ(table.Enter(kSession, enter, RC_ENTERED).result, RC_ENTERED);
  }
  IdentityBlock Id() const { return {kUser, 0, 0, 0}; }
  int Ask(int code, const std::vector<uint8_t>& body) {
    MJTableAnswer answer;
    EXPECT_TRUE(table.Request(kSession, code, body, &answer));
    return answer.result;
  }
  void Move() {
    switch (table.AwaitsFrom(0)) {
      case CMJPracticeTable::Awaits::kDraw:
        Ask(GM_DRAW, BytesOf(DrawBody{Id(), 0, 0, 0, kUser, {}}));
        break;
      case CMJPracticeTable::Awaits::kDiscard:
        Ask(GM_DISCARD,
            BytesOf(practice_test::OwnDiscard(Id(), PolicyDiscard(table.Rules(), 0, AiWeights())), DiscardBodySize(1)));
        break;
      case CMJPracticeTable::Awaits::kClaimAnswer:
      case CMJPracticeTable::Awaits::kRobAnswer:
        Ask(GM_PASS, BytesOf(PassBody{Id(), -1, -1, {}}));
        break;
      case CMJPracticeTable::Awaits::kNothing:
        break;
    }
  }
  // Each new notice to the player goes to the scene; after it, every step whose summary
  // names it as the player's last is compared (up to the result, after which the table
  // is cleared while the scene shows the settlement).
  void Deliver() {
    for (; delivered < link.sent.size(); ++delivered) {
      const practice_test::SentNotice n = link.sent[delivered];
      if (n.session != kSession) continue;
      ++notices;
      f.Dispatch(n.code, n.payload);
      if (n.code == GM_GAME_START) f.Run(3000);  // dice and deal
      if (n.code == GM_GAME_RESULT) {
        delivered = link.sent.size();  // the hand is over
        return;
      }
      Compare();
    }
  }
  void Compare() {
    for (; read < link.lines.size(); ++read) {
      const std::string& line = link.lines[read];
      int hand = 0, step = 0, k = 0, used = 0;
      if (std::sscanf(line.c_str(), "summary hand %d step %d chair 0 session 1 notices %d: %n", &hand, &step, &k,
                      &used) != 3 ||
          used == 0)
        continue;
      if (k > notices) return;  // a later notice's step
      ++compared;
      const std::string difference =
          FirstSummaryDifference(line.substr(static_cast<size_t>(used)), SceneSummaryLine(f.S()));
      if (!difference.empty())
        differences.push_back("hand " + std::to_string(hand) + " step " + std::to_string(step) + ": " + difference);
    }
  }
  // Until the first result reached the scene.
  bool PlayHand() {
    EXPECT_EQ(Ask(GM_START, BytesOf(Id())), RC_OK);
    for (int i = 0; i < 3000; ++i) {
      table.Tick();
      Move();
      Deliver();
      if (table.HandsPlayed() > 0 && delivered == link.sent.size()) return true;
      clock.now += 10;
    }
    return false;
  }
};

// Seeds of both variants; seed 5 of variant 1 runs its wall empty, drawn round to the head.
TEST(SceneSummary, EqualsThePracticeTablesAfterEveryStep) {
  for (uint32_t seed : {3u, 4u, 5u, 6u, 7u}) {
    MJTableOptions options;
    options.variant = seed % 2 ? 1 : 2;
    options.seed = seed;
    options.botDelayMs = 0;
    options.dealPauseMs = 0;
    PlayedTable t(options);
    ASSERT_TRUE(t.PlayHand()) << seed << " in hand " << t.table.InHand() << " notices " << t.notices << " compared "
                              << t.compared << " sent " << t.link.sent.size() << " awaits "
                              << static_cast<int>(t.table.AwaitsFrom(0)) << " last "
                              << (t.link.lines.empty() ? "" : t.link.lines.back());
    EXPECT_GT(t.compared, 20) << seed;
    for (size_t i = 0; i < std::min<size_t>(t.differences.size(), 5); ++i)
      ADD_FAILURE() << seed << ": " << t.differences[i];
  }
}

}  // namespace
