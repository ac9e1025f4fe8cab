// The scene's request senders (the bytes each body carries and what each returns) and the
// rule wrappers over the hand library.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "tests/mahjong/scene/own_moves_fixture.h"

namespace scene_test {
namespace {

// The scene of own chair 1 (user 5001): the chair before it is chair 2 (user 5002).
struct SenderFixture : MoveFixture {
  // Each Offer fills one claim option, indexed 1 to 5, that the senders read. The claim cases
  // below expect the offering chair at byte 16, the offered tile at byte 20 and the option's tiles
  // from byte 24, ending in -1 where fewer than three are used.
  SenderFixture() : MoveFixture(1) {
    Offer(1, 3, 40, {49, 58});          // pung of 40 from chair 3
    Offer(2, 0, 41, {50, 59, 68});      // kong of 41 from chair 0
    Offer(3, 2, 42, {37, 38, 39, 40});  // chow of 42 from chair 2
    Offer(4, 2, 43, {});                // win on 43 from chair 2
    Offer(5, 3, 44, {});                // pass on 44 from chair 3
  }
};

TEST(SceneSenders, FillEachBodyFromTheIdentityAndTheClaimOptions) {
  using Words = std::map<size_t, int32_t>;
  // Every body starts with these four words: the own user 5001 at byte 0, 7 at byte 4, 12 at byte
  // 8 and the own chair 1 at byte 12.
  const Words own = {{0, 5001}, {4, 7}, {8, 12}, {12, 1}};
  // Copies the shared words and then adds the case's own entries, so an entry at a shared offset
  // replaces the shared value.
  auto with = [&](Words extra) {
    Words w = own;
    for (auto& e : extra) w[e.first] = e.second;
    return w;
  };
  const int three[3] = {77, 86, 95}, two[2] = {38, 40};
  // Each case gives the expected request code, body size in bytes, synchronous flag and the words
  // to check, keyed by byte offset; words not listed are not checked.
  struct Case {
    const char* name;
    std::function<void(CMJGameScene&)> call;
    int code;
    size_t size;
    int synchronous;
    Words words;
  };
  const Case cases[] = {
      {"flower",
       [](CMJGameScene& s) {
         // The reply is only somewhere for the sender to write; this test does not read it.
         TileReply r{};
         s.SendFlower(139, &r);
       },
       GM_FLOWER, 44, 1, with({{16, 139}})},
      {"own discard: 108 bytes, one tile", [](CMJGameScene& s) { s.SendDiscard(33); }, GM_DISCARD, 108, 1,
       with({{16, 0}, {20, 12}, {24, 1}, {28, 5001}, {80, 1}, {100, 1}, {104, 33}})},
      {"discard echoed", [](CMJGameScene& s) { s.SendDiscardEchoed(34); }, GM_DISCARD, 108, 1,
       with({{80, 1}, {100, 1}, {104, 34}})},
      {"time-out discard for the next chair: 104 bytes",
       [](CMJGameScene& s) { s.SendDiscardForNext(); },
       GM_DISCARD,
       104,
       0,
       {{0, 5002}, {4, 7}, {8, 12}, {12, 2}, {16, 1}, {20, 12}, {24, 1}, {28, 5001}, {80, 0}, {100, 0}}},
      {"own draw",
       [](CMJGameScene& s) {
         TileReply r{};
         s.SendDraw(&r);
       },
       GM_DRAW, 96, 1, with({{20, 12}, {24, 1}, {28, 5001}})},
      {"time-out draw for the next chair",
       [](CMJGameScene& s) { s.SendDrawForNext(); },
       GM_DRAW,
       96,
       0,
       {{0, 5002}, {4, 7}, {8, 12}, {12, 2}, {20, 12}, {24, 1}, {28, 5001}}},
      {"claim pung", [](CMJGameScene& s) { s.SendClaimPung(); }, GM_CLAIM_PUNG, 64, 0,
       with({{16, 3}, {20, 40}, {24, 49}, {28, 58}, {32, -1}, {36, 0}})},
      {"pung", [](CMJGameScene& s) { s.SendPung(nullptr); }, GM_PUNG, 64, 1,
       with({{16, 3}, {20, 40}, {24, 49}, {28, 58}, {32, -1}})},
      {"claim chow: the option's first pair", [](CMJGameScene& s) { s.SendClaimChow(); }, GM_CLAIM_CHOW, 64, 0,
       with({{16, 2}, {20, 42}, {24, 37}, {28, 38}, {32, -1}})},
      {"chow: the given pair", [&](CMJGameScene& s) { s.SendChow(two, nullptr); }, GM_CHOW, 64, 1,
       with({{16, 2}, {20, 42}, {24, 38}, {28, 40}, {32, -1}})},
      {"claim exposed kong: kind 1",
       [](CMJGameScene& s) {
         // A 48-byte reply buffer for the kong claim, not inspected here.
         uint8_t r[48];
         s.SendClaimExposedKong(r);
       },
       GM_CLAIM_KONG, 64, 1, with({{16, 0}, {20, 41}, {24, 50}, {28, 59}, {32, 68}, {36, 1}})},
      {"claim added kong: kind 2",
       [&](CMJGameScene& s) {
         uint8_t r[48];
         s.SendClaimAddedKong(three, r);
       },
       GM_CLAIM_KONG, 64, 1, with({{16, 0}, {20, 41}, {24, 77}, {28, 86}, {32, 95}, {36, 2}})},
      {"exposed kong",
       [](CMJGameScene& s) {
         TileReply r{};
         s.SendExposedKong(nullptr, &r);
       },
       GM_EXPOSED_KONG, 64, 1, with({{16, 0}, {20, 41}, {24, 50}, {28, 59}, {32, 68}, {36, 0}})},
      {"concealed kong: the tile's other copies",
       [](CMJGameScene& s) {
         TileReply r{};
         s.SendConcealedKong(13, nullptr, &r);
       },
       GM_CONCEALED_KONG, 64, 1, with({{16, 1}, {20, 13}, {24, 4}, {28, 22}, {32, 31}})},
      {"added kong",
       [&](CMJGameScene& s) {
         TileReply r{};
         s.SendAddedKong(three, nullptr, &r);
       },
       GM_ADDED_KONG, 64, 1, with({{16, 1}, {20, 41}, {24, 77}, {28, 86}, {32, 95}})},
      {"self-drawn win", [](CMJGameScene& s) { s.SendSelfDrawnWin(); }, GM_WIN, 48, 1,
       with({{16, 1}, {20, 43}, {24, 2}, {28, 0}})},
      {"win on a discard", [](CMJGameScene& s) { s.SendDiscardWin(); }, GM_WIN, 48, 1,
       with({{16, 2}, {20, 43}, {24, 1}, {28, 0}})},
      {"win robbing an added kong",
       [](CMJGameScene& s) {
         // Setting option 4's rob kind to 2 changes two words of the win body: byte 24 goes from 1
         // to 4 and byte 28 from 0 to 2.
         s.ClaimOptions()[4].nRobKind = 2;
         s.SendDiscardWin();
       },
       GM_WIN, 48, 1, with({{16, 2}, {20, 43}, {24, 4}, {28, 2}})},
      {"pass", [](CMJGameScene& s) { s.SendPass(); }, GM_PASS, 40, 0, with({{16, 3}, {20, 44}})},
      // The connection writes this body itself (here: a zero identity).
      {"code 229505", [](CMJGameScene& s) { s.SendCode229505(); }, GM_CODE_229505, 32, 0, {{0, 0}, {16, 0}}},
  };
  // A fresh fixture for each case means the link has recorded exactly the one request that case
  // made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SenderFixture f;
    c.call(f.S());
    ASSERT_EQ(f.link.sent.size(), 1u);
    const SentRequest& r = f.link.sent[0];
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.body.size(), c.size);
    EXPECT_EQ(r.synchronous, c.synchronous);
    for (const auto& w : c.words) EXPECT_EQ(r.Word(w.first), w.second) << "word at " << w.first;
    // Discard bodies must also carry the fixture's machine text, starting at byte 32.
    if (c.code == GM_DISCARD) {
      EXPECT_STREQ(reinterpret_cast<const char*>(r.body.data() + 32), "MACHINE-0001");
      for (size_t at = 108; at < r.body.size(); at += 4) EXPECT_EQ(r.Word(at), -1);
    }
  }
}

// Each sender that takes an ActionBody must copy the body it sent into it and return the reply
// code, or 0 if the link fails.
TEST(SceneSenders, CopyTheBodyAsSentAndReturnTheResult) {
  const int pair[2] = {38, 40}, three[3] = {77, 86, 95};
  struct Case {
    const char* name;
    std::function<int(CMJGameScene&, ActionBody*)> call;
  };
  const Case cases[] = {
      {"pung", [](CMJGameScene& s, ActionBody* b) { return s.SendPung(b); }},
      {"chow", [&](CMJGameScene& s, ActionBody* b) { return s.SendChow(pair, b); }},
      {"exposed kong",
       [](CMJGameScene& s, ActionBody* b) {
         TileReply r{};
         return s.SendExposedKong(b, &r);
       }},
      {"added kong",
       [&](CMJGameScene& s, ActionBody* b) {
         TileReply r{};
         return s.SendAddedKong(three, b, &r);
       }},
  };
  for (const Case& c : cases) {
    // 229450 is not a named code; it must still be passed back unchanged.
    for (int result : {int{RC_OK}, int{RC_CLAIM_PENDING}, 229450, kLinkFails}) {
      SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(result));
      SenderFixture f;
      f.link.replies.push_back(TileAnswer(result, 5, 6));
      ActionBody copy;
      // Filling the copy with 0x5A first makes the memcmp prove that every byte of it was
      // overwritten by the sent body.
      std::memset(&copy, 0x5A, sizeof copy);
      EXPECT_EQ(c.call(f.S(), &copy), result == kLinkFails ? 0 : result);
      ASSERT_EQ(f.link.sent.size(), 1u);
      EXPECT_EQ(std::memcmp(&copy, f.link.sent[0].body.data(), sizeof copy), 0);
    }
  }
}

// The senders report failure in different ways. SendDiscard returns RC_FAILED when the link fails
// and otherwise the reply code. The tile senders return 1 or 0. The win senders return the reply
// code, or 0 when the link fails.
TEST(SceneSenders, ReportFailuresTheWayTheirCallersTellThemApart) {
  SenderFixture f;
  f.link.replies = {{kLinkFails, {}}, {RC_DISCARD_REFUSED, {}}, {RC_OK, {}}};
  EXPECT_EQ(f.S().SendDiscard(1), RC_FAILED);
  EXPECT_EQ(f.S().SendDiscard(1), RC_DISCARD_REFUSED);
  EXPECT_EQ(f.S().SendDiscard(1), RC_OK);

  // Replies are used up in order: an RC_OK tile answer, then an exhausted wall, then a failed
  // link.
  f.link.replies = {TileAnswer(RC_OK, 20, 30, 8), TileAnswer(RC_NO_TILE, 0, 0), {kLinkFails, {}}};
  TileReply r{};
  // A successful draw returns 1 and copies the tile (20), wall position (30) and claim flags (8)
  // from the answer.
  EXPECT_EQ(f.S().SendDraw(&r), 1);
  EXPECT_EQ(r.nTile, 20);
  EXPECT_EQ(r.nWallPos, 30);
  EXPECT_EQ(r.nClaimFlags, 8);
  r = TileReply{};
  // A flower sent with RC_NO_TILE as the reply returns 0 and marks the reply tile as -1.
  EXPECT_EQ(f.S().SendFlower(136, &r), 0);
  EXPECT_EQ(r.nTile, -1) << "the wall is exhausted";
  r = TileReply{};
  // On a failed link the draw returns 0 and the reset reply's tile still reads 0, not -1.
  EXPECT_EQ(f.S().SendDraw(&r), 0);
  EXPECT_EQ(r.nTile, 0);

  f.link.replies = {{RC_OK, {}}, {RC_CLAIM_PENDING, {}}, {kLinkFails, {}}};
  EXPECT_EQ(f.S().SendSelfDrawnWin(), RC_OK);
  EXPECT_EQ(f.S().SendDiscardWin(), RC_CLAIM_PENDING);
  EXPECT_EQ(f.S().SendSelfDrawnWin(), 0);

  // The list is cleared so that only the sends made from here on are counted.
  f.link.sent.clear();
  f.host.lookOn = 1;  // a watcher sends no code 229505
  EXPECT_EQ(f.S().SendCode229505(), 0);
  EXPECT_TRUE(f.link.sent.empty());
  f.host.lookOn = 0;

  f.host.senders = nullptr;  // no connection: every request fails, nothing is sent
  TileReply none{};
  EXPECT_EQ(f.S().SendDiscard(1), RC_FAILED);
  EXPECT_EQ(f.S().SendDraw(&none), 0);
  EXPECT_EQ(f.S().SendPung(nullptr), 0);
  EXPECT_EQ(f.S().SendCode229505(), 0);
  EXPECT_TRUE(f.link.sent.empty());
}

// The discarded tile goes at byte 104. The other raised tiles follow from byte 108 in place order,
// and byte 100 counts them all.
TEST(SceneSenders, GroupDiscardAppendsTheOtherRaisedTiles) {
  SenderFixture f;
  f.Hand({10, 20, 30, 40});
  for (int place : {1, 3, 4}) f.Own()[place].bRaised = 1;
  f.S().SetGroupDiscard(1);
  f.S().SendDiscard(30);
  const SentRequest& r = f.link.sent.at(0);
  // Three raised tiles, 30 discarded plus 10 and 40, add two words: 108 + 2 × 4 = 116 bytes.
  EXPECT_EQ(r.body.size(), 116u);
  EXPECT_EQ(r.Word(100), 3);
  EXPECT_EQ(r.Word(104), 30);
  EXPECT_EQ(std::vector<int>({r.Word(108), r.Word(112)}), std::vector<int>({10, 40}));
}

TEST(SceneRuleWrappers, AskTheHandLibraryUnderTheTablesJokersAndRules) {
  MoveFixture f;
  // Codes 0, 9, 18, 27 are the four copies of the first character; 1 and 2 the next two.
  int hand[32];
  // The code list is cleared before the six codes are written into its first entries.
  ClearCodeList(hand);
  hand[0] = 9, hand[1] = 18, hand[2] = 27, hand[3] = 1, hand[4] = 2, hand[5] = 40;
  int out[32];
  // The pung finder returns the two other copies of code 0 in the hand, 9 and 18. The kong finder
  // returns all three.
  EXPECT_TRUE(f.S().FindPung(hand, 0, out));
  EXPECT_EQ(std::vector<int>({out[0], out[1]}), std::vector<int>({9, 18}));
  EXPECT_TRUE(f.S().FindExposedKong(hand, 0, out));
  EXPECT_EQ(std::vector<int>({out[0], out[1], out[2]}), std::vector<int>({9, 18, 27}));
  EXPECT_TRUE(f.S().FindChow(hand, 3, out)) << "2, 3 and the claimed 4 of characters";
  // Code 5 has no copy in the hand, and code 1 is held only once, so neither pung nor kong is
  // found for them.
  EXPECT_FALSE(f.S().FindPung(hand, 5, out));
  EXPECT_FALSE(f.S().FindChow(hand, 40, out));
  EXPECT_FALSE(f.S().FindExposedKong(hand, 1, out));
  // The flower test turns between codes 135 and 136.
  EXPECT_TRUE(f.S().IsFlower(136));
  EXPECT_FALSE(f.S().IsFlower(135));
  EXPECT_FALSE(f.S().IsJoker(0)) << "no joker without the rule bit";
}

}  // namespace
}  // namespace scene_test
