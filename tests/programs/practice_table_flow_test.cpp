// The table's hand flow as a player meets it, without sockets: a player at chair 0 who
// claims whatever the table offers, beside three bots, until every kind of move came up:
// a pung held while a higher claim may come and granted later, kongs of the three kinds
// with their replacement tiles, an added kong held in its robbing window, chows and wins
// on a discard (dorna), a wall that runs empty. A deck file sets the wall.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "framework/game_protocol.h"
#include "tests/programs/practice_table_support.h"
#include "tools/practice_server/mj_table.h"

namespace {

using namespace practice_test;

using Sent = SentNotice;

// What came up, by name.
using Seen = std::map<std::string, int>;

// Claims whatever it is offered (or, passive, passes every claim) and discards as the bots do.
class ClaimingPlayer {
 public:
  ClaimingPlayer(CMJPracticeTable& table, KeptLink& link, int chair, bool claims)
      : kSession(chair + 1), kUser(2001 + chair), kChair(chair), table_(table), link_(link), claims_(claims) {}
  const int kSession, kUser, kChair;
  IdentityBlock Id() const { return {kUser, 0, 0, kChair}; }
  int Enter() {
    std::vector<uint8_t> enter(208, 0);
    std::memcpy(&enter[0], &kUser, 4);
    std::memcpy(&enter[20], &kChair, 4);
    return table_.Enter(kSession, enter, RC_ENTERED).result;
  }

  int Ask(int code, const std::vector<uint8_t>& body, MJTableAnswer* answer = nullptr) {
    MJTableAnswer scratch;
    MJTableAnswer* a = answer ? answer : &scratch;
    EXPECT_TRUE(table_.Request(kSession, code, body, a));
    return a->result;
  }
  int Discard(int card) { return Ask(GM_DISCARD, BytesOf(OwnDiscard(Id(), card), DiscardBodySize(1))); }
  ActionBody Action(int source, int tile, const int* cards) const {
    ActionBody body{};
    body.id = Id();
    body.nSource = source;
    body.nTile = tile;
    for (int i = 0; i < 3; ++i) body.anCard[i] = cards ? cards[i] : -1;
    return body;
  }
  WinBody Win(int source, int tile, int mode, int kind = 0) const {
    return PolicyWinRequest(kChair, kUser, source, tile, mode, kind);
  }

  // One move where the table waits for this player.
  void Move(Seen& seen) {
    CVelkaRules& rules = table_.Rules();
    switch (table_.AwaitsFrom(kChair)) {
      case CMJPracticeTable::Awaits::kDraw: {
        MJTableAnswer answer;
        const int result = Ask(GM_DRAW, BytesOf(DrawBody{Id(), 0, 0, kChair, kUser, {}}), &answer);
        if (result == RC_NO_TILE) ++seen["the wall ran empty on a draw"];
        drawn_ = result == RC_OK ? FromBytes<TileReply>(answer.payload).nTile : -1;
        flags_ = result == RC_OK ? FromBytes<TileReply>(answer.payload).nClaimFlags : 0;
        break;
      }
      case CMJPracticeTable::Awaits::kDiscard:
        OwnTurn(seen);
        break;
      case CMJPracticeTable::Awaits::kClaimAnswer:
        Claim(seen);
        break;
      case CMJPracticeTable::Awaits::kRobAnswer: {
        const Sent& kong = LastOf(GM_KONG_CLAIMED);
        const auto notice = FromBytes<KongClaimedNotice>(kong.payload);
        ++seen["a kong offered for robbing"];
        if (Ask(GM_WIN, BytesOf(Win(notice.nChair, notice.nTile, 4, 2))) == RC_OK) ++seen["a kong robbed"];
        break;
      }
      case CMJPracticeTable::Awaits::kNothing:
        (void)rules;
        break;
    }
  }
  const Sent& LastOf(int code) const {
    for (size_t i = link_.sent.size(); i-- > 0;)
      if (link_.sent[i].code == code && link_.sent[i].session == kSession) return link_.sent[i];
    static const Sent none{};
    return none;
  }

 private:
  void OwnTurn(Seen& seen) {
    const bool mayWin = drawn_ >= 0 && (flags_ & CLAIM_FLAG_WIN);
    flags_ = 0;
    if (mayWin) {
      EXPECT_EQ(Ask(GM_WIN, BytesOf(Win(kChair, drawn_, 2))), RC_OK) << "the draw's reply offered the win";
      return void(++seen["a self-drawn win"]);
    }
    ActionBody kong;
    const int family = drawn_ >= 0 ? PolicyOwnKong(table_.Rules(), kChair, &kong) : -1;
    if (family >= 0) {
      kong.id = Id();
      MJTableAnswer answer;
      const int code = family == MELD_CONCEALED_KONGS ? GM_CONCEALED_KONG : GM_ADDED_KONG;
      const int result = Ask(code, BytesOf(kong), &answer);
      const char* name = family == MELD_CONCEALED_KONGS ? "a concealed kong" : "an added kong";
      if (result == RC_OK && answer.payload.size() == kKongReplySize) {
        ++seen[name];
        ReplacementSeen(seen, answer, code == GM_CONCEALED_KONG ? GM_CONCEALED_KONG_DONE : GM_ADDED_KONG_DONE);
        drawn_ = FromBytes<TileReply>(answer.payload).nTile;
        return;
      }
      if (result == RC_CLAIM_PENDING) ++seen["an added kong held while it may be robbed"];
      drawn_ = -1;
      return;
    }
    drawn_ = -1;
    EXPECT_EQ(Discard(PolicyDiscard(table_.Rules(), kChair, AiWeights())), RC_OK);
  }
  // The replacement tile of the reply is the one the others' kong-done notice places.
  void ReplacementSeen(Seen& seen, const MJTableAnswer& answer, int doneCode) {
    const auto reply = FromBytes<TileReply>(answer.payload);
    for (size_t i = link_.sent.size(); i-- > 0;) {
      if (link_.sent[i].code != doneCode) continue;  // the actor's echo
      const auto done = FromBytes<ActionBody>(link_.sent[i].payload);
      if (reply.nWallPos >= 0 && ReplacementPos(done) == reply.nWallPos &&
          table_.Rules().Deck()[reply.nWallPos].nCard == reply.nTile)
        ++seen["a replacement tile where the notice says"];
      return;
    }
  }
  void Claim(Seen& seen) {
    const Sent& discarded = LastOf(GM_TILE_DISCARDED);
    const auto notice = FromBytes<TileDiscardedNotice>(discarded.payload);
    const int options = notice.anClaimFlags[kChair];
    const int op = claims_ ? PolicyClaim(options, true) : 0;
    int cards[3];
    if (op == CLAIM_WIN) {
      if (Ask(GM_WIN, BytesOf(Win(notice.nChair, notice.nTile, 1))) == RC_OK) ++seen["a win on a discard"];
      return;
    }
    if (op != 0 && PolicyClaimCards(table_.Rules(), kChair, op, notice.nTile, cards)) {
      const int code = op == CLAIM_PUNG ? GM_PUNG : op == CLAIM_CHOW ? GM_CHOW : GM_EXPOSED_KONG;
      const size_t before = link_.sent.size();
      MJTableAnswer answer;
      const int result = Ask(code, BytesOf(Action(notice.nChair, notice.nTile, cards)), &answer);
      if (result == RC_CLAIM_PENDING) {
        ++seen["a claim held"];
        held_ = code;
        return;
      }
      if (result == RC_OK) {
        ++seen[op == CLAIM_PUNG ? "a pung" : op == CLAIM_CHOW ? "a chow" : "an exposed kong"];
        if (code == GM_EXPOSED_KONG) {
          ReplacementSeen(seen, answer, GM_EXPOSED_KONG_DONE);
          drawn_ = FromBytes<TileReply>(answer.payload).nTile;
        }
        EXPECT_GT(link_.sent.size(), before);
        return;
      }
    }
    Ask(GM_PASS, BytesOf(PassBody{Id(), notice.nChair, notice.nTile, {}}));
  }

 public:
  // A held claim that the table carried out later: its done notice reached this player.
  void CheckHeld(Seen& seen, size_t from) {
    if (!held_) return;
    for (size_t i = from; i < link_.sent.size(); ++i) {
      const Sent& s = link_.sent[i];
      if (s.session != kSession) continue;
      const bool meld = s.code == GM_PUNG_DONE || s.code == GM_CHOW_DONE || s.code == GM_EXPOSED_KONG_DONE;
      if (meld && s.code != GM_EXPOSED_KONG_DONE && FromBytes<ActionBody>(s.payload).id.nChair == kChair) {
        ++seen[s.code == GM_PUNG_DONE ? "a pung held, then granted" : "a chow held, then granted"];
        held_ = 0;
      } else if (meld || s.code == GM_CLAIMS_CLEARED || s.code == GM_GAME_RESULT) {  // another claim won, or none
        held_ = 0;
      }
    }
  }

 private:
  CMJPracticeTable& table_;
  KeptLink& link_;
  bool claims_;
  int drawn_ = -1, flags_ = 0, held_ = 0;
};

Seen PlayUntilSeen(int variant, uint32_t seed, int hands, const MJTableOptions& base = MJTableOptions()) {
  MJTableOptions options = base;
  options.variant = variant;
  options.seed = seed;
  options.botDelayMs = 50;  // the player may answer a discard before the bots
  options.dealPauseMs = 0;
  FakeClock clock;
  KeptLink link;
  CMJPracticeTable table(options, link, clock);
  // The claiming player at chair 0; a passive one at chair 2, whose pass lets a claim of
  // chair 0 that waited for it go ahead.
  ClaimingPlayer player(table, link, 0, true), passive(table, link, 2, false);
  EXPECT_EQ(player.Enter(), RC_ENTERED);
  EXPECT_EQ(passive.Enter(), RC_ENTERED);
  Seen seen, passiveSeen;
  bool melded = false;
  for (int step = 0; step < hands * 2000 && table.HandsPlayed() < hands; ++step) {
    if (!table.InHand()) {
      EXPECT_EQ(player.Ask(GM_START, BytesOf(player.Id())), RC_OK);
      EXPECT_EQ(passive.Ask(GM_START, BytesOf(passive.Id())), RC_OK);
    }
    const size_t before = link.sent.size();
    table.Tick();
    player.Move(seen);
    passive.Move(passiveSeen);
    player.CheckHeld(seen, before);
    // A meld hands the melder his turn; "claims cleared" would end that turn in his client.
    for (size_t i = before; i < link.sent.size(); ++i) {
      const Sent& s = link.sent[i];
      if (s.session != player.kSession) continue;
      if (s.code == GM_PUNG_DONE || s.code == GM_CHOW_DONE || s.code == GM_EXPOSED_KONG_DONE)
        melded = true;
      else if (s.code == GM_TILE_DISCARDED || s.code == GM_GAME_RESULT)
        melded = false;
      else if (s.code == GM_CLAIMS_CLEARED && melded)
        ++seen["claims cleared after a meld"];
    }
    clock.now += 10;
    link.sent.erase(link.sent.begin(), link.sent.begin() + static_cast<long>(link.sent.size() > 200 ? 100 : 0));
  }
  EXPECT_EQ(table.HandsPlayed(), hands);
  EXPECT_TRUE(table.Stats().failures.empty()) << table.Stats().failures.front();
  return seen;
}

std::string Names(const Seen& seen) {
  std::string text;
  for (const auto& [name, n] : seen) text += name + " " + std::to_string(n) + "; ";
  return text;
}

TEST(PracticeTableFlow, EveryKindOfMoveComesUpForAPlayer) {
  const struct {
    int variant;
    std::vector<std::string> moves;
  } variants[] = {
      {1,
       {"a pung", "an exposed kong", "a concealed kong", "an added kong", "a replacement tile where the notice says",
        "a self-drawn win", "the wall ran empty on a draw"}},
      {2,
       {"a pung", "a chow", "a chow held, then granted", "a win on a discard", "an exposed kong", "an added kong",
        "a self-drawn win", "a replacement tile where the notice says"}},
  };
  for (const auto& v : variants) {
    const Seen seen = PlayUntilSeen(v.variant, 20261215, 200);
    for (const std::string& move : v.moves)
      EXPECT_GT(seen.count(move), 0u) << v.variant << ": " << move << "\n" << Names(seen);
    EXPECT_EQ(seen.count("claims cleared after a meld"), 0u) << v.variant;
  }
}

}  // namespace

namespace {

TEST(PracticeTableFlow, ADeckFileSetsTheWall) {
  // The wall in id order, as a deck file lists it.
  const std::string path = ::testing::TempDir() + "practice_deck.ini";
  {
    std::ofstream deck(path);
    deck << "[Card]\nMade=1\nTotal=";
    for (int id = 0; id < 136; ++id) deck << id << "|";
    deck << "\n";
  }
  for (const std::string& file : {path, std::string()}) {
    MJTableOptions options;
    options.variant = 1;
    options.deckPath = file;
    FakeClock clock;
    KeptLink link;
    CMJPracticeTable table(options, link, clock);
    table.StartBotsOnly();
    const std::vector<CardRecord>& deck = table.Rules().Deck();
    ASSERT_EQ(deck.size(), 136u);
    int inOrder = 0;
    for (int i = 0; i < 136; ++i) inOrder += deck[static_cast<size_t>(i)].nCard == i ? 1 : 0;
    if (file.empty())
      EXPECT_LT(inOrder, 20) << "without a deck file the wall is shuffled";
    else
      EXPECT_EQ(inOrder, 136);
  }
  std::remove(path.c_str());
}

}  // namespace

namespace {

// Without the echo the actor hears nothing of his own draw and discard; the others see a
// drawn tile's back, and a watcher its face only once the player allowed him.
TEST(PracticeTableFlow, NoticesGoWhereTheyMay) {
  MJTableOptions options;
  options.variant = 1;
  options.seed = 9;
  options.botDelayMs = 0;
  options.dealPauseMs = 0;
  options.echo = false;
  FakeClock clock;
  KeptLink link;
  CMJPracticeTable table(options, link, clock);
  ClaimingPlayer other(table, link, 0, false), drawer(table, link, 1, false);
  ASSERT_EQ(other.Enter(), RC_ENTERED);
  ASSERT_EQ(drawer.Enter(), RC_ENTERED);
  constexpr int kWatcher = 9;
  std::vector<uint8_t> watch(208, 0);
  const int32_t watcherUser = 3001, chair = 1, lookOn = 1;
  std::memcpy(&watch[0], &watcherUser, 4);
  std::memcpy(&watch[20], &chair, 4);
  std::memcpy(&watch[56], &lookOn, 4);
  ASSERT_EQ(table.Enter(kWatcher, watch, RC_ENTERED).result, RC_ENTERED);
  ASSERT_EQ(other.Ask(GM_START, BytesOf(other.Id())), RC_OK);
  ASSERT_EQ(drawer.Ask(GM_START, BytesOf(drawer.Id())), RC_OK);

  // The tile of chair 1's next draw as each session heard it (-2: not at all).
  auto nextDraw = [&](std::map<int, int>* heard) {
    Seen ignored;
    for (int step = 0; step < 2000 && table.InHand(); ++step) {
      table.Tick();
      other.Move(ignored);
      const bool draws = table.AwaitsFrom(1) == CMJPracticeTable::Awaits::kDraw;
      const size_t before = link.sent.size();
      drawer.Move(ignored);
      if (!draws) continue;
      for (int session : {1, 2, kWatcher}) (*heard)[session] = -2;
      for (size_t i = before; i < link.sent.size(); ++i)
        if (link.sent[i].code == GM_TILE_DRAWN)
          (*heard)[link.sent[i].session] = FromBytes<TileDrawnNotice>(link.sent[i].payload).nTile;
      return true;
    }
    return false;
  };
  std::map<int, int> heard;
  ASSERT_TRUE(nextDraw(&heard));
  EXPECT_EQ(heard[2], -2) << "no echo to the drawer";
  EXPECT_EQ(heard[1], kHiddenTile);
  EXPECT_EQ(heard[kWatcher], kHiddenTile);
  for (const Sent& s : link.sent) {
    if (s.code == GM_TILE_DISCARDED) {
      EXPECT_NE(FromBytes<TileDiscardedNotice>(s.payload).nChair, s.session - 1) << "no echo of a discard";
    }
  }

  const WatchAnswerBody allow{drawer.Id(), watcherUser, 1, {}};
  EXPECT_EQ(drawer.Ask(GM_ANSWER_WATCH_CARDS, BytesOf(allow)), RC_OK);
  ASSERT_TRUE(nextDraw(&heard));
  EXPECT_NE(heard[kWatcher], kHiddenTile);
  EXPECT_GE(heard[kWatcher], 0) << "the allowed watcher sees the face";
  EXPECT_EQ(heard[1], kHiddenTile);
}

}  // namespace
