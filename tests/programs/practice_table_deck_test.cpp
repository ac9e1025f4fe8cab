// Hands forced by deck files. Each test lays the wall out so that one move must come up in
// the first turns: a self-drawn win, a concealed kong with its replacement tile, an added
// kong robbed, one kong that two chairs may rob; and four players who only draw and discard
// run the wall empty, or make a kong on its last tile. A player sits at chair 0 and the bots
// at the others hold quiet hands: one tile each of faces of rank 1, 4 or 7 and honours,
// which make no sequence, so that a bot can neither claim a tile nor win unless the layout
// gives it the tiles to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/game_protocol.h"
#include "table/hand_claims.h"
#include "tests/programs/practice_table_support.h"
#include "tools/practice_server/mj_table.h"

namespace {

using namespace practice_test;

constexpr int kDeck = 136;

// Faces in short form: rank and suit, "5s" the five of bamboo (m characters, s bamboo,
// p dots, z honours 1-7: east, south, west, north, red, green, white); "2m2m3p" a list.
int FaceIndex(const std::string& face) {
  const int rank = face[0] - '0', suit = static_cast<int>(std::string("mspz").find(face[1]));
  return suit * 10 + rank;
}
std::vector<int> Faces(const std::string& text) {
  std::vector<int> faces;
  for (size_t i = 0; i + 1 < text.size(); i += 2) faces.push_back(FaceIndex(text.substr(i, 2)));
  return faces;
}
int CardOfCopy(int face, int copy) {
  const int suit = face / 10, rank = face % 10;
  return suit < 3 ? suit * 36 + copy * 9 + rank - 1 : 108 + copy * 7 + rank - 1;
}
const std::vector<int>& QuietFaces() {
  static const std::vector<int> faces = Faces("1m4m7m1s4s7s1p4p7p1z2z3z4z5z6z7z");
  return faces;
}

// What a test lays out: the hands by chair (the banker's 14 tiles; empty for a quiet
// hand), the head draws in turn with the chair that makes each (an empty face: a quiet tile
// that chair has not held), and the replacement draws.
struct Layout {
  std::array<std::string, 4> hands;
  std::vector<std::pair<int, std::string>> draws;
  std::vector<std::string> replacements;
};

// The ids in wall order that carry out a layout on the wall a deal makes: the positions of
// each chair's dealt tiles, the next head draw and the replacement count are read from a
// table dealt from the same seed (the deck file changes the order of the ids only).
class DeckWriter {
 public:
  explicit DeckWriter(const CVelkaRules& dealt) : dealt_(dealt) { wall_.fill(-1); }

  std::vector<int> Write(const Layout& layout) {
    for (int chair = 0; chair < 4; ++chair) {
      std::vector<int> positions;
      for (int i = 0; i < kDeck; ++i) {
        const int pos = (dealt_.WallStart() + i) % kDeck;
        const CardRecord& r = dealt_.Deck()[static_cast<size_t>(pos)];
        if (r.nState == CARD_HELD && r.nOwner == chair) positions.push_back(pos);
      }
      std::vector<int> faces = Faces(layout.hands[static_cast<size_t>(chair)]);
      if (faces.empty()) faces = QuietHand(chair, static_cast<int>(positions.size()));
      EXPECT_EQ(faces.size(), positions.size()) << "chair " << chair << " is dealt " << positions.size();
      for (size_t i = 0; i < faces.size() && i < positions.size(); ++i) Place(positions[i], faces[i], chair);
    }
    int pos = dealt_.NextDrawPos();
    for (const auto& [chair, face] : layout.draws) {
      Place(pos, face.empty() ? QuietDraw(chair) : FaceIndex(face), chair);
      pos = (pos + 1) % kDeck;
    }
    int count = dealt_.ReplacementCount(), skipped = 0;
    for (const std::string& face : layout.replacements)
      Place(NextReplacementPos(dealt_.WallStart(), -1, kDeck, &count, &skipped), FaceIndex(face), -1);
    // The rest of the wall: the ids left, in order.
    int next = 0;
    for (int& card : wall_) {
      if (card >= 0) continue;
      while (used_[static_cast<size_t>(next)]) ++next;
      card = next;
      used_[static_cast<size_t>(next)] = true;
    }
    return std::vector<int>(wall_.begin(), wall_.end());
  }

 private:
  void Place(int pos, int face, int chair) {
    for (int copy = 0; copy < 4; ++copy) {
      const int card = CardOfCopy(face, copy);
      if (used_[static_cast<size_t>(card)]) continue;
      used_[static_cast<size_t>(card)] = true;
      wall_[static_cast<size_t>(pos)] = card;
      if (chair >= 0) held_[static_cast<size_t>(chair)].insert(face);
      return;
    }
    ADD_FAILURE() << "the layout asks for a fifth tile of face " << face;
  }
  bool Free(int face) const {
    for (int copy = 0; copy < 4; ++copy)
      if (!used_[static_cast<size_t>(CardOfCopy(face, copy))]) return true;
    return false;
  }
  std::vector<int> QuietHand(int chair, int n) {
    std::vector<int> faces;
    const std::vector<int>& quiet = QuietFaces();
    for (size_t i = 0; i < quiet.size() && static_cast<int>(faces.size()) < n; ++i) {
      const int face = quiet[(i + static_cast<size_t>(chair) * 5) % quiet.size()];
      if (Free(face)) faces.push_back(face);
    }
    return faces;
  }
  int QuietDraw(int chair) const {
    for (int face : QuietFaces())
      if (Free(face) && !held_[static_cast<size_t>(chair)].count(face)) return face;
    ADD_FAILURE() << "no quiet tile left for chair " << chair;
    return QuietFaces().front();
  }

  const CVelkaRules& dealt_;
  std::array<int, kDeck> wall_;
  std::array<bool, kDeck> used_{};
  std::array<std::set<int>, 4> held_;  // faces each chair was given
};

// The player at chair 0, who asks for exactly what the test says.
class Player {
 public:
  Player(CMJPracticeTable& table, int chair) : table_(table), chair_(chair) {}
  IdentityBlock Id() const { return {User(), 0, 0, chair_}; }
  int User() const { return 2001 + chair_; }
  int Session() const { return chair_ + 1; }
  int Enter() {
    std::vector<uint8_t> enter(kEnterGameRecordSize, 0);
    const int32_t user = User(), chair = chair_;
    std::memcpy(&enter[0], &user, 4);
    std::memcpy(&enter[20], &chair, 4);
    return table_.Enter(Session(), enter, RC_ENTERED).result;
  }
  int Ask(int code, const std::vector<uint8_t>& body, std::vector<uint8_t>* reply = nullptr) {
    MJTableAnswer answer;
    EXPECT_TRUE(table_.Request(Session(), code, body, &answer));
    if (reply) *reply = answer.payload;
    return answer.result;
  }
  int Start() { return Ask(GM_START, BytesOf(Id())); }
  int Draw(TileReply* reply) {
    std::vector<uint8_t> bytes;
    const int result = Ask(GM_DRAW, BytesOf(DrawBody{Id(), 0, 0, chair_, User(), {}}), &bytes);
    *reply = FromBytes<TileReply>(bytes);
    return result;
  }
  int Discard(int card) { return Ask(GM_DISCARD, BytesOf(OwnDiscard(Id(), card), DiscardBodySize(1))); }
  // A concealed kong of the four tiles of the face the player holds.
  int ConcealedKong(const std::string& face, std::vector<uint8_t>* reply) {
    const std::vector<int> four = AllHeld(face);
    EXPECT_EQ(four.size(), 4u) << face;
    if (four.size() != 4) return RC_FAILED;
    ActionBody kong{};
    kong.id = Id();
    kong.nSource = chair_;
    kong.nTile = four[3];
    for (int i = 0; i < 3; ++i) kong.anCard[i] = four[static_cast<size_t>(i)];
    return Ask(GM_CONCEALED_KONG, BytesOf(kong), reply);
  }
  int Win(int source, int tile, int request, int kongKind = 0) {
    return Ask(GM_WIN, BytesOf(PolicyWinRequest(chair_, User(), source, tile, request, kongKind)));
  }
  // The tiles of the face in the player's hand, in deck order.
  std::vector<int> AllHeld(const std::string& face) const {
    std::vector<int> cards;
    for (const CardRecord& r : table_.Rules().Deck())
      if (r.nState == CARD_HELD && r.nOwner == chair_ && r.nSuit * 10 + r.nRank == FaceIndex(face))
        cards.push_back(r.nCard);
    return cards;
  }
  int Held(const std::string& face) const {
    const std::vector<int> cards = AllHeld(face);
    return cards.empty() ? -1 : cards.front();
  }

 private:
  CMJPracticeTable& table_;
  int chair_;
};

// A velka table (or dorna) with players at the given chairs and bots at the rest, started on
// a hand that the layout's deck file sets; the seed is the first one whose deal makes the
// wanted banker.
class Forced {
 public:
  Forced(int variant, int banker, const Layout& layout, std::vector<int> chairs = {0}) {
    options_.variant = variant;
    options_.botDelayMs = 0;
    options_.dealPauseMs = 0;
    options_.botsFill = chairs.size() < 4;
    deckPath_ = ::testing::TempDir() + "forced_deck_" + std::to_string(variant) + ".ini";
    for (options_.seed = 1; options_.seed < 100; ++options_.seed) {
      Seat(chairs);
      if (table_->Rules().GetCurrentChair() == banker) break;
    }
    EXPECT_EQ(table_->Rules().GetCurrentChair(), banker) << "no seed below 100 makes the banker";
    wall_ = DeckWriter(table_->Rules()).Write(layout);
    std::ofstream deck(deckPath_);
    deck << "[Card]\nMade=1\nTotal=";
    for (int card : wall_) deck << card << "|";
    deck << "\n";
    deck.close();
    options_.deckPath = deckPath_;
    Seat(chairs);
  }
  ~Forced() { std::remove(deckPath_.c_str()); }

  // Lets the bots move (and answers the players' claim windows with a pass) until the table
  // awaits `what` from the chair; false when it never does.
  bool Until(int chair, CMJPracticeTable::Awaits what) {
    return Play([&] { return table_->AwaitsFrom(chair) == what; });
  }
  bool UntilHandEnds() {
    Play([] { return false; });
    return !table_->InHand();
  }
  template <class Done>
  bool Play(Done done) {
    for (int step = 0; step < 5000 && table_->InHand(); ++step) {
      if (done()) return true;
      for (Player& p : players_)
        if (table_->AwaitsFrom(p.Id().nChair) == CMJPracticeTable::Awaits::kClaimAnswer) Pass(p);
      table_->Tick();
      clock_.now += 10;
    }
    return false;
  }
  void Pass(Player& p) {
    const auto notice = FromBytes<TileDiscardedNotice>(Last(GM_TILE_DISCARDED, p.Session()));
    EXPECT_EQ(p.Ask(GM_PASS, BytesOf(PassBody{p.Id(), notice.nChair, notice.nTile, {}})), RC_OK);
  }
  // The last notice of the code a session received.
  std::vector<uint8_t> Last(int code, int session) const {
    for (size_t i = link_.sent.size(); i-- > 0;)
      if (link_.sent[i].code == code && link_.sent[i].session == session) return link_.sent[i].payload;
    return {};
  }
  MahjongResultRecord Result() const { return FromBytes<MahjongResultRecord>(Last(GM_GAME_RESULT, 1)); }
  // The committed deck file (tests/programs/decks) holds the wall this layout writes.
  void ExpectDeckFile(const std::string& name) const {
    std::ifstream file(std::string(MJ_DECKS_DIR "/") + name);
    std::string line, total, wall;
    while (std::getline(file, line))
      if (line.rfind("Total=", 0) == 0) total = line.substr(6);
    for (int card : wall_) wall += std::to_string(card) + "|";
    EXPECT_EQ(total, wall) << name;
  }

  Player& player(size_t i = 0) { return players_[i]; }
  CMJPracticeTable& table() { return *table_; }
  uint32_t Seed() const { return options_.seed; }
  const std::vector<int>& Wall() const { return wall_; }
  const KeptLink& link() const { return link_; }
  int Card(const std::string& face, int copy = 0) const { return CardOfCopy(FaceIndex(face), copy); }

 private:
  void Seat(const std::vector<int>& chairs) {
    players_.clear();
    link_ = KeptLink(true);
    table_ = std::make_unique<CMJPracticeTable>(options_, link_, clock_);
    for (int chair : chairs) players_.emplace_back(*table_, chair);
    for (Player& p : players_) EXPECT_EQ(p.Enter(), RC_ENTERED);
    for (Player& p : players_) EXPECT_EQ(p.Start(), RC_OK);
    EXPECT_TRUE(table_->InHand());
  }

  MJTableOptions options_;
  std::string deckPath_;
  std::vector<int> wall_;
  FakeClock clock_;
  KeptLink link_{true};
  std::unique_ptr<CMJPracticeTable> table_;
  std::vector<Player> players_;
};

using Awaits = CMJPracticeTable::Awaits;

// 2m 3p 9m pungs, 6p pair and 3s4s: waits on 2s or 5s.
const char kWaitsOn5s[] = "2m2m2m3p3p3p9m9m9m3s4s6p6p";

TEST(PracticeTableDeck, SelfDrawnWinOnTheDrawTheWallHolds) {
  // The banker discards 8m; the three bots draw and discard; his own draw is the 5s.
  Forced f(1, 0, {{std::string(kWaitsOn5s) + "8m", "", "", ""}, {{3, ""}, {2, ""}, {1, ""}, {0, "5s"}}, {}});
  Player& p = f.player();
  ASSERT_EQ(p.Discard(p.Held("8m")), RC_OK);
  ASSERT_TRUE(f.Until(0, Awaits::kDraw));
  TileReply drawn{};
  ASSERT_EQ(p.Draw(&drawn), RC_OK);
  EXPECT_EQ(drawn.nTile, p.Held("5s"));
  EXPECT_TRUE(drawn.nClaimFlags & CLAIM_FLAG_WIN) << "the reply offers the win";
  ASSERT_EQ(p.Win(0, drawn.nTile, REQ_SELF_DRAWN), RC_OK);

  const MahjongResultRecord r = f.Result();
  EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_SELF_DRAWN);
  EXPECT_EQ(r.nWinners, 1);
  EXPECT_EQ(r.nFirstWinner, 0);
  EXPECT_EQ(r.nWinningTile, drawn.nTile);
  EXPECT_TRUE(f.link().Recorded("chair 0 wins"));
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

TEST(PracticeTableDeck, ConcealedKongDrawsTheReplacementTheTailHolds) {
  Forced f(1, 0, {{"2m2m2m2m3p3p3p9m9m9m3s4s6p8m", "", "", ""}, {}, {"6p"}});
  Player& p = f.player();
  std::vector<uint8_t> bytes;
  ASSERT_EQ(p.ConcealedKong("2m", &bytes), RC_OK);
  ASSERT_EQ(bytes.size(), kKongReplySize);
  const auto reply = FromBytes<TileReply>(bytes);
  EXPECT_EQ(reply.nTile, f.Card("6p", 1)) << "the second 6p: the first is in the hand";
  EXPECT_EQ(f.table().Rules().Deck()[static_cast<size_t>(reply.nWallPos)].nCard, reply.nTile);
  // The done notice says where the replacement came from.
  const auto done = FromBytes<ActionBody>(f.Last(GM_CONCEALED_KONG_DONE, 1));
  EXPECT_EQ(done.id.nChair, 0);
  EXPECT_EQ(ReplacementPos(done), reply.nWallPos);
  EXPECT_EQ(f.table().AwaitsFrom(0), Awaits::kDiscard) << "the kong's maker plays on";
  EXPECT_EQ(p.Discard(p.Held("8m")), RC_OK);
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

TEST(PracticeTableDeck, AddedKongIsRobbed) {
  // The banker discards a 5s that chair 3 pungs; chair 3 draws the last 5s and adds it to
  // its pung, which the banker, waiting on 5s again, robs.
  Forced f(1, 0,
           {{std::string(kWaitsOn5s) + "5s", "", "", "5s5s1m4m7m1s4s7s1p4p1z2z3z"},
            {{2, ""}, {1, ""}, {0, "8m"}, {3, "5s"}},
            {}});
  Player& p = f.player();
  ASSERT_EQ(p.Discard(p.Held("5s")), RC_OK);
  ASSERT_TRUE(f.Until(0, Awaits::kDraw));
  EXPECT_EQ(f.table().Rules().Melds(MELD_PUNGS, 3).size(), 1u) << "chair 3 punged the 5s";
  TileReply drawn{};
  ASSERT_EQ(p.Draw(&drawn), RC_OK);
  ASSERT_EQ(p.Discard(drawn.nTile), RC_OK);
  ASSERT_TRUE(f.Until(0, Awaits::kRobAnswer));
  const auto kong = FromBytes<KongClaimedNotice>(f.Last(GM_KONG_CLAIMED, 1));
  EXPECT_EQ(kong.nChair, 3);
  EXPECT_EQ(kong.nKind, KONG_OF_OWN_TILES);
  EXPECT_EQ(kong.anClaimFlags[0], CLAIM_FLAG_WIN);
  EXPECT_TRUE(f.link().Recorded("added kong held while it may be robbed"));
  ASSERT_EQ(p.Win(3, kong.nTile, REQ_ROB_KONG, KONG_OF_OWN_TILES), RC_OK);

  const MahjongResultRecord r = f.Result();
  EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_ROB_KONG);
  EXPECT_EQ(r.nFirstWinner, 0);
  EXPECT_EQ(r.nLosingChair, 3);
  EXPECT_EQ(r.anAddedKongs[3], 0) << "a robbed kong is no kong";
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

// Chairs 1 and 2 both wait on the 5s that chair 3 adds to its pung. Chair 1's request comes
// first (the bots ask in chair order), yet without several winners the tile goes to the
// first chair after the kong's maker in turn order: chair 2.
TEST(PracticeTableDeck, ARobbedKongGoesToTheNearestOfTwoRobbers) {
  Forced f(1, 0,
           {{"5s1m4m7m1s4s7s1p4p7p5z6z7z1z", "6p7p8p5m5m5m8s8s8s6s7s2z2z", "2m3m4m6m7m8m2p3p4p9p9p3s4s",
             "5s5s1m4m7m1s4s7s1p4p1z3z4z"},
            {{2, "6z"}, {1, "7z"}, {0, "8m"}, {3, "5s"}},
            {}});
  Player& p = f.player();
  ASSERT_EQ(p.Discard(p.Held("5s")), RC_OK);
  ASSERT_TRUE(f.Until(0, Awaits::kDraw));
  TileReply drawn{};
  ASSERT_EQ(p.Draw(&drawn), RC_OK);
  ASSERT_EQ(p.Discard(drawn.nTile), RC_OK);
  ASSERT_TRUE(f.UntilHandEnds());
  const auto kong = FromBytes<KongClaimedNotice>(f.Last(GM_KONG_CLAIMED, 1));
  EXPECT_EQ(kong.nChair, 3);
  EXPECT_EQ(kong.anClaimFlags[1], CLAIM_FLAG_WIN);
  EXPECT_EQ(kong.anClaimFlags[2], CLAIM_FLAG_WIN);

  const MahjongResultRecord r = f.Result();
  EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_ROB_KONG);
  EXPECT_EQ(r.nWinners, 1);
  EXPECT_EQ(r.nFirstWinner, 2);
  EXPECT_GT(r.anWinValue[2], 0);
  EXPECT_EQ(r.anWinValue[1], 0);
  EXPECT_TRUE(f.link().Recorded("chair 2 wins"));
  EXPECT_FALSE(f.link().Recorded("chair 1 wins"));
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

// With several winners allowed (dorna) the first request settles the discard for both
// chairs that wait on it.
TEST(PracticeTableDeck, TwoChairsWinOnOneDiscard) {
  Forced f(2, 0,
           {{"5s1m4m7m1s4s7s1p4p7p5z6z7z1z", "6p7p8p5m5m5m8s8s8s6s7s2z2z", "", "2m3m4m6m7m8m2p3p4p9p9p3s4s"}, {}, {}});
  Player& p = f.player();
  ASSERT_EQ(p.Discard(p.Held("5s")), RC_OK);
  const auto discarded = FromBytes<TileDiscardedNotice>(f.Last(GM_TILE_DISCARDED, 1));
  EXPECT_TRUE(discarded.anClaimFlags[1] & CLAIM_FLAG_WIN);
  EXPECT_TRUE(discarded.anClaimFlags[3] & CLAIM_FLAG_WIN);
  ASSERT_TRUE(f.UntilHandEnds());

  const MahjongResultRecord r = f.Result();
  EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_WIN_ON_DISCARD);
  EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_SEVERAL_WINNERS);
  EXPECT_EQ(r.nWinners, 2);
  EXPECT_EQ(r.nLosingChair, 0);
  EXPECT_GT(r.anWinValue[1], 0);
  EXPECT_GT(r.anWinValue[3], 0);
  EXPECT_TRUE(f.link().Recorded("chair 1 wins"));
  EXPECT_TRUE(f.link().Recorded("chair 3 wins"));
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

// Both variants deal the 136 tiles without flowers: a flower request names no flower the
// player holds and is refused, and the turn stays his.
TEST(PracticeTableDeck, FlowerRequestsAreRefusedWithoutFlowersInTheDeck) {
  Forced f(1, 0, {{"", "", "", ""}, {}, {}});
  Player& p = f.player();
  const struct {
    const char* what;
    int flower;
    size_t size;
  } cases[] = {
      {"a held tile that is no flower", p.Held("1m"), sizeof(FlowerBody)},
      {"a flower id the deck has not", 136, sizeof(FlowerBody)},
      {"a body one byte short", p.Held("1m"), sizeof(FlowerBody) - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.Ask(GM_FLOWER, BytesOf(FlowerBody{p.Id(), c.flower, {}}, c.size)), RC_FAILED) << c.what;
    EXPECT_EQ(f.table().AwaitsFrom(0), Awaits::kDiscard) << c.what;
  }
  EXPECT_TRUE(f.table().Rules().Flowers(0).empty());
}

TEST(PracticeTableDeck, FourPlayersWhoOnlyDrawRunTheWallEmpty) {
  for (int variant : {1, 2}) {
    Forced f(variant, 0, {{"", "", "", ""}, {}, {}}, {0, 1, 2, 3});
    // The wall holds what the deal and the horse tiles (velka's one) left.
    const int draws = kDeck - 53 - (variant == 1 ? 1 : 0);
    int made = 0, chair = 0;
    ASSERT_EQ(f.player(0).Discard(f.player(0).Held("1m")), RC_OK);
    for (int step = 0; step <= draws && f.table().InHand(); ++step) {
      chair = (chair + 3) % 4;  // the next chair in turn
      ASSERT_TRUE(f.Until(chair, Awaits::kDraw)) << variant << " draw " << made;
      Player& p = f.player(static_cast<size_t>(chair));
      TileReply drawn{};
      const int result = p.Draw(&drawn);
      if (result == RC_NO_TILE) {
        EXPECT_EQ(drawn.nTile, -1);
        break;
      }
      ASSERT_EQ(result, RC_OK);
      ++made;
      ASSERT_EQ(p.Discard(drawn.nTile), RC_OK);
    }
    EXPECT_EQ(made, draws) << variant;
    EXPECT_FALSE(f.table().InHand());
    EXPECT_TRUE(f.link().Recorded("finds the wall empty: the hand is drawn"));
    for (int session = 1; session <= 4; ++session) {
      const auto r = FromBytes<MahjongResultRecord>(f.Last(GM_GAME_RESULT, session));
      EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_DRAWN) << variant << " session " << session;
      EXPECT_EQ(r.nWinners, 0);
    }
    EXPECT_TRUE(f.table().Stats().failures.empty()) << variant;
  }
}

// The chair that draws the wall's last tile holds four 2m from the deal and makes their kong:
// the kong is laid, its reply names no replacement (-1) and the hand is drawn.
TEST(PracticeTableDeck, AKongAfterTheLastDrawRepliesNoReplacement) {
  const int draws = kDeck - 53 - 1;      // velka keeps one horse tile out of the wall
  const int last = (4 - draws % 4) % 4;  // draws go to chairs 3, 2, 1, 0, 3, ...
  Layout layout{{"", "", "", ""}, {}, {}};
  layout.hands[static_cast<size_t>(last)] = "2m2m2m2m1s4s7s1p4p7p1z2z3z";
  Forced f(1, 0, layout, {0, 1, 2, 3});
  ASSERT_EQ(f.player(0).Discard(f.player(0).Held("1m")), RC_OK);
  int chair = 0;
  for (int made = 1; made <= draws; ++made) {
    chair = (chair + 3) % 4;
    ASSERT_TRUE(f.Until(chair, Awaits::kDraw)) << "draw " << made;
    Player& p = f.player(static_cast<size_t>(chair));
    TileReply drawn{};
    ASSERT_EQ(p.Draw(&drawn), RC_OK) << "draw " << made;
    if (made < draws) {
      ASSERT_EQ(p.Discard(drawn.nTile), RC_OK) << "draw " << made;
    }
  }
  ASSERT_EQ(chair, last);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(f.player(static_cast<size_t>(last)).ConcealedKong("2m", &bytes), RC_OK);
  ASSERT_EQ(bytes.size(), kKongReplySize) << "a reply of the kong's full size";
  const auto reply = FromBytes<TileReply>(bytes);
  EXPECT_EQ(std::vector<int>({reply.nTile, reply.nWallPos}), std::vector<int>({-1, -1}));
  EXPECT_EQ(ReplacementPos(FromBytes<ActionBody>(f.Last(GM_CONCEALED_KONG_DONE, last + 1))), -1);
  EXPECT_TRUE(f.link().Recorded("finds no replacement: the hand is drawn"));
  EXPECT_TRUE(f.Result().card.game.nOutcome & OUTCOME_DRAWN);
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

// The deck of the dorna table that click_table_test plays by clicks (decks/chow_then_win.ini):
// the layout below, on the deal of the seed that makes chair 0 the banker. The player
// discards his two honours; chair 1 discards the 4s, which he may chow as 2s3s or 3s5s, and
// either way his hand then waits on the 4s he draws. The bots hold hands that can claim
// nothing (velka's rules allow no chow).
TEST(PracticeTableDeck, ClickTableDeckOffersAChowOfTwoChoicesThenASelfDrawnWin) {
  Forced f(2, 0,
           {{"2m2m2m3p3p3p9m9m2s3s3s5s1z2z", "4m5m6m6p7p8p8p9p5z5z5z6z6z", "1m8m1p4p1s6s8s9s1z2z3z4z7z",
             "1m3m6m7m1p2p5p9p9s1z2z3z4z"},
            {{3, "4m"}, {2, "2s"}, {1, "4s"}, {3, "5m"}, {2, "5s"}, {1, "7z"}, {0, "4s"}},
            {}});
  // The committed file is what this layout writes for this seed (the test's server options).
  EXPECT_EQ(f.Seed(), 3u) << "click_table_test's server runs with --seed 3";
  f.ExpectDeckFile("chow_then_win.ini");

  Player& p = f.player();
  ASSERT_EQ(p.Discard(p.Held("2z")), RC_OK);
  ASSERT_TRUE(f.Until(0, Awaits::kClaimAnswer));
  const auto discard = FromBytes<TileDiscardedNotice>(f.Last(GM_TILE_DISCARDED, 1));
  EXPECT_EQ(discard.nChair, 1);
  EXPECT_EQ(discard.nTile, f.Card("4s"));
  EXPECT_EQ(discard.anClaimFlags[0] & ~CLAIM_FLAG_PASS, CLAIM_FLAG_CHOW) << "a chow and nothing else";
  int held[kMaxHandTiles], pairs[kMaxHandTiles];
  const int n = f.table().Rules().GetHeldCards(0, held, kMaxHandTiles);
  FindChowPairs(held, n, discard.nTile, -1, -1, f.table().Rules().Rule(), pairs);
  // Each pair of held tiles that makes the chow, one per copy: 2s3s twice, 3s5s twice.
  EXPECT_EQ(std::count_if(pairs, pairs + n, [](int card) { return card >= 0; }), 8);

  ActionBody chow{};
  chow.id = p.Id();
  chow.nSource = 1;
  chow.nTile = discard.nTile;
  chow.anCard[0] = p.Held("2s");
  chow.anCard[1] = p.Held("3s");
  chow.anCard[2] = -1;
  ASSERT_EQ(p.Ask(GM_CHOW, BytesOf(chow)), RC_OK);
  ASSERT_EQ(p.Discard(p.Held("1z")), RC_OK);
  ASSERT_TRUE(f.Until(0, Awaits::kDraw)) << "the bots claim nothing";
  TileReply drawn{};
  ASSERT_EQ(p.Draw(&drawn), RC_OK);
  EXPECT_EQ(drawn.nTile, f.Card("4s", 1));
  EXPECT_TRUE(drawn.nClaimFlags & CLAIM_FLAG_WIN);
  ASSERT_EQ(p.Win(0, drawn.nTile, REQ_SELF_DRAWN), RC_OK);
  EXPECT_TRUE(f.link().Recorded("chair 0 wins"));
  EXPECT_TRUE(f.table().Stats().failures.empty());
}

// The deck of mouse_table_test's tables (decks/pung_then_lose.ini), the same wall for both
// variants, on the deal of the seed that makes chair 0 the banker: the player discards his 8m;
// chair 2 (four pungs of honours and a 3z) draws and discards a 9p, which the player pungs;
// he discards a 2m, and chair 2 wins on the 3z he draws next.
TEST(PracticeTableDeck, MouseTableDecksOfferAPungThenLoseTheHand) {
  for (int variant : {1, 2}) {
    SCOPED_TRACE(variant);
    Forced f(variant, 0,
             {{"2m2m2m3p3p3p3s4s6p6p9p9p8m1z", "", "4z4z4z5z5z5z6z6z6z7z7z7z3z", "1m4m7m1s7s1p4p7p2z5m5p9s8p"},
              {{3, ""}, {2, "9p"}, {3, ""}, {2, "3z"}},
              {}});
    f.ExpectDeckFile("pung_then_lose.ini");
    std::ifstream deck(MJ_DECKS_DIR "/pung_then_lose.ini");
    std::string line;
    while (std::getline(deck, line))
      if (line.rfind("; --seed ", 0) == 0) EXPECT_EQ(line.substr(9), std::to_string(f.Seed()));

    Player& p = f.player();
    ASSERT_EQ(p.Discard(p.Held("8m")), RC_OK);
    ASSERT_TRUE(f.Until(0, Awaits::kClaimAnswer));
    const auto discard = FromBytes<TileDiscardedNotice>(f.Last(GM_TILE_DISCARDED, 1));
    EXPECT_EQ(discard.nChair, 2);
    EXPECT_EQ(discard.nTile, f.Card("9p", 2));
    EXPECT_EQ(discard.anClaimFlags[0] & ~CLAIM_FLAG_PASS, CLAIM_FLAG_PUNG) << "a pung and nothing else";
    const std::vector<int> pair = p.AllHeld("9p");
    ASSERT_EQ(pair.size(), 2u);
    ActionBody pung{};
    pung.id = p.Id();
    pung.nSource = 2;
    pung.nTile = discard.nTile;
    pung.anCard[0] = pair[0];
    pung.anCard[1] = pair[1];
    pung.anCard[2] = -1;
    ASSERT_EQ(p.Ask(GM_PUNG, BytesOf(pung)), RC_OK);
    ASSERT_EQ(p.Discard(p.Held("2m")), RC_OK);
    EXPECT_TRUE(f.UntilHandEnds());
    const MahjongResultRecord r = f.Result();
    EXPECT_EQ(r.nFirstWinner, 2);
    EXPECT_TRUE(r.card.game.nOutcome & OUTCOME_SELF_DRAWN);
    EXPECT_TRUE(f.table().Stats().failures.empty());
  }
}

}  // namespace
