// The card table: the "test.ini" deck, the card-level deal, counts, point values, bidding.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/table/table_model_fixture.h"

namespace table_test {
namespace {

class CardTableTest : public ::testing::Test {
 protected:
  std::unique_ptr<CCardTable> Make(int rule = 0, CardTableArgs args = CardTableArgs()) {
    return std::make_unique<CCardTable>(1, -1, 1, 4, rule, 0, 3, args, seams_.Get());
  }
  // The deck that Shuffle leaves, in wall order.
  std::vector<int> ShuffledDeck(CCardTable& table) {
    table.Shuffle();
    std::vector<int> ids;
    for (const CardRecord& r : table.Deck()) ids.push_back(r.nCard);
    return ids;
  }
  ConstantRandom random_{0};
  RandomGuard guard_{&random_};
  Seams seams_;
};

TEST_F(CardTableTest, WritesTheShuffledDeckWhenNotMade) {
  auto table = Make();
  const std::vector<int> deck = ShuffledDeck(*table);
  ASSERT_EQ(deck.size(), 136u);
  const std::string total = seams_.profile.values["Card/Total"];
  EXPECT_EQ(total, DeckText(deck));
  EXPECT_EQ(std::count(total.begin(), total.end(), '|'), 136);
  int value = 42;
  EXPECT_EQ(table->TestDeckValue("Dice", &value), 42);
  EXPECT_EQ(seams_.profile.values["Card/Dice"], "42");
}

TEST_F(CardTableTest, MadeDeckReplacesTheShuffle) {
  std::vector<int> wall(136);
  for (int i = 0; i < 136; ++i) wall[static_cast<size_t>(i)] = 135 - i;
  seams_.profile.values["Card/Made"] = "1";
  seams_.profile.values["Card/Total"] = DeckText(wall);
  seams_.profile.values["Card/Dice"] = "5";
  auto table = Make();
  EXPECT_EQ(ShuffledDeck(*table), wall);
  int value = 0;
  EXPECT_EQ(table->TestDeckValue("Dice", &value), 5);
}

TEST_F(CardTableTest, ShortMadeDeckReplacesOnlyItsLeadingEntries) {
  auto plain = Make();
  std::vector<int> shuffled = ShuffledDeck(*plain);
  // Swap the first two ids of the shuffled order: still a whole deck.
  std::vector<int> expected = shuffled;
  std::swap(expected[0], expected[1]);
  seams_.profile.values["Card/Made"] = "1";
  seams_.profile.values["Card/Total"] = std::to_string(expected[0]) + "|" + std::to_string(expected[1]) + "|";
  auto table = Make();
  EXPECT_EQ(ShuffledDeck(*table), expected);
}

TEST_F(CardTableTest, ShortMadeDeckSwapsItsIdsIntoPlace) {
  auto plain = Make();
  const std::vector<int> shuffled = ShuffledDeck(*plain);
  // Two ids from further down the wall go first; the ids they displace take their places.
  seams_.profile.values["Card/Made"] = "1";
  seams_.profile.values["Card/Total"] = std::to_string(shuffled[10]) + "|" + std::to_string(shuffled[20]) + "|";
  std::vector<int> expected = shuffled;
  std::swap(expected[0], expected[10]);
  std::swap(expected[1], expected[20]);
  auto table = Make();
  EXPECT_EQ(ShuffledDeck(*table), expected);
}

TEST_F(CardTableTest, BadMadeDecksFallBackToTheShuffle) {
  auto plain = Make();
  const std::vector<int> shuffled = ShuffledDeck(*plain);
  std::vector<int> whole(136);
  for (int i = 0; i < 136; ++i) whole[static_cast<size_t>(i)] = i;
  std::vector<int> duplicate = whole;
  duplicate[5] = 6;
  std::vector<int> outOfRange = whole;
  outOfRange[0] = 136;
  std::vector<int> negative = whole;
  negative[135] = -1;
  const std::string cases[] = {
      DeckText(duplicate),
      DeckText(outOfRange),
      DeckText(negative),
      "x|" + DeckText(std::vector<int>(whole.begin() + 1, whole.end())),
      "99999999999999999999|",
      "1|1|",
      "|||",
      std::string(5000, '7'),
      DeckText(whole).substr(0, 200) + "12a|",
  };
  for (const std::string& text : cases) {
    seams_.profile.values["Card/Made"] = "1";
    seams_.profile.values["Card/Total"] = text;
    auto table = Make();
    EXPECT_EQ(ShuffledDeck(*table), shuffled) << text.substr(0, 40);
  }
}

TEST_F(CardTableTest, IniFileProfileReadsAndWritesSections) {
  const std::string path = ::testing::TempDir() + "table_model_test.ini";
  std::remove(path.c_str());
  {
    std::ofstream out(path);
    out << "[Other]\nMade=0\n[Card]\r\nMade = 1\r\nTotal=3|4|\r\n";
  }
  CIniFileProfile profile(path);
  EXPECT_EQ(profile.GetInt("Card", "Made", 0), 1);
  EXPECT_EQ(profile.GetInt("Other", "Made", 7), 0);
  EXPECT_EQ(profile.GetString("card", "total", "", 2), "3|");
  profile.WriteString("Card", "Dice", "9");
  profile.WriteString("Card", "Made", "0");
  profile.WriteString("New", "Key", "v");
  EXPECT_EQ(profile.GetInt("Card", "Dice", 0), 9);
  EXPECT_EQ(profile.GetInt("Card", "Made", 1), 0);
  EXPECT_EQ(profile.GetString("New", "Key", "", 10), "v");
  EXPECT_EQ(profile.GetString("Card", "Total", "", 10), "3|4|");
  std::remove(path.c_str());
}

TEST_F(CardTableTest, DealGivesEveryChairItsShareAndKeepsTheBottom) {
  CardTableArgs args;
  args.nDeckSize = 54;
  args.nBottomCount = 6;
  auto table = Make(0, args);
  SeatFour(*table);
  int out = -1;
  ASSERT_EQ(table->StartGame(&out, OpenStart()), 1);
  EXPECT_EQ(table->GetHandSize(), 12);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(table->CountHeld(c), 12) << c;
  int held[64];
  EXPECT_EQ(table->GetHeldCards(2, held, 64), 12);
  EXPECT_EQ(table->AreCardsHeldBy(2, held, 12), 1);
  EXPECT_EQ(table->AreCardsHeldBy(1, held, 12), 0);
  const int twice[] = {held[0], held[0]};
  EXPECT_EQ(table->AreCardsHeldBy(2, twice, 2), 0);
  EXPECT_EQ(table->JokerIndicatorPos(), 27);
  EXPECT_EQ(table->StateOfCard(999), CARD_NOT_IN_DECK);
  // A card the chair does not hold is not played.
  std::vector<int> play = Discard(held[0]);
  play[1] = table->FirstHeldCard(3);
  table->PlayCards(2, play.data());
  EXPECT_EQ(table->StateOfCard(held[0]), CARD_GONE);
  EXPECT_EQ(table->StateOfCard(play[1]), CARD_HELD);
  EXPECT_EQ(table->CountHeld(2), 11);
  EXPECT_EQ(table->CountHeld(3), 12);
  EXPECT_EQ(table->GiveCard(1, play[1]), 1);
  EXPECT_EQ(table->CountHeld(3), 11);
  EXPECT_EQ(table->OwnerOfCard(play[1]), 1);
}

TEST_F(CardTableTest, CheckDeckWithMahjongArgumentsFails) {
  auto table = Make();
  table->ApplyDeck([] {
    std::vector<int> v(136);
    for (int i = 0; i < 136; ++i) v[static_cast<size_t>(i)] = i;
    return v;
  }());
  EXPECT_EQ(table->CheckDeck(), 0);
}

TEST_F(CardTableTest, PointValuesByRank) {
  auto table = Make();
  EXPECT_EQ(table->GetPointValue(3), 5);   // rank 4
  EXPECT_EQ(table->GetPointValue(4), 0);   // rank 5
  EXPECT_EQ(table->GetPointValue(8), 10);  // rank 9
  EXPECT_EQ(table->GetPointValue(11), 10);
  std::vector<int> cards = Discard(3);
  cards[1] = 8;
  table->AddPoints(0, cards.data(), 0);
  EXPECT_EQ(table->PointsTotal(), 15);
}

TEST_F(CardTableTest, BiddingRounds) {
  const auto bid = [](CCardTable& t, int chair, int pass, int value) {
    int32_t record[6] = {0, 0, 0, chair, pass, value};
    int done = -1;
    EXPECT_EQ(t.Bid(record, &done), 1);
    return done;
  };
  auto ascending = Make(RULE_BIDDING_ENDS_ROUND);
  EXPECT_EQ(bid(*ascending, 0, 0, 150), 0);
  EXPECT_EQ(bid(*ascending, 3, 0, 200), 0);
  EXPECT_EQ(bid(*ascending, 2, 1, 0), 0);
  EXPECT_EQ(bid(*ascending, 1, 0, 200), 1);  // a later equal bid wins
  EXPECT_EQ(ascending->CurrentBid(), 200);
  EXPECT_EQ(ascending->Banker(), 1);
  auto limit = Make(0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bid(*limit, i % 4, 0, 150), 0);  // never ends by a round
  EXPECT_EQ(bid(*limit, 2, 0, 400), 1);
  EXPECT_EQ(limit->Banker(), 2);
  auto descending = Make(RULE_DESCENDING_BIDS);
  EXPECT_EQ(bid(*descending, 1, 0, 0), 1);  // at the floor: wins at once
  auto passed = Make(RULE_BIDDING_ENDS_ROUND);
  for (int c = 0; c < 4; ++c) bid(*passed, c, 1, 0);
  EXPECT_EQ(passed->CurrentBid(), 100);
  int32_t bad[6] = {0, 0, 0, 9, 0, 500};
  int done = 0;
  EXPECT_EQ(passed->Bid(bad, &done), 0);
  passed->EndBidding();
  EXPECT_EQ(passed->GetCurrentChair(), passed->Banker());
}

// A card's record is looked up through a position index; it must answer exactly what the
// first record with that id says, whatever way the deck was built or changed.
class EditableDeck : public CCardTable {
 public:
  using CCardTable::CCardTable;
  using CCardTable::m_deck;
};

TEST_F(CardTableTest, CardLookupsFollowTheDeckHoweverItWasBuilt) {
  EditableDeck table(1, -1, 1, 4, 0, 0, 3, CardTableArgs(), seams_.Get());
  table.ApplyDeck({5, 7, 5, 9, 700});
  EXPECT_EQ(table.RecordIndexOfCard(5), 0);  // the first of two records with one id
  EXPECT_EQ(table.SetCardState(5, CARD_HELD), CARD_IN_WALL);
  EXPECT_EQ(table.Deck()[2].nState, CARD_HELD);  // every record of the id changes
  EXPECT_EQ(table.SetCardOwner(5, 3), -1);
  EXPECT_EQ(table.Deck()[2].nOwner, 3);
  EXPECT_EQ(table.RecordIndexOfCard(700), 4);  // beyond the index: still found
  EXPECT_EQ(table.RecordIndexOfCard(8), -1);
  EXPECT_EQ(table.StateOfCard(8), CARD_NOT_IN_DECK);

  table.Reset(1);  // a new deck in another order: nothing of the old one is answered
  EXPECT_EQ(table.RecordIndexOfCard(9), -1);
  table.ApplyDeck({9, 7, 5});
  EXPECT_EQ(table.RecordIndexOfCard(9), 0);
  EXPECT_EQ(table.RecordIndexOfCard(5), 2);
  EXPECT_EQ(table.SetCardState(7, CARD_GONE), CARD_IN_WALL);
  EXPECT_EQ(table.StateOfCard(7), CARD_GONE);
  EXPECT_EQ(table.Deck()[1].nState, CARD_GONE);

  table.SetCardState(9, CARD_HELD);  // held at positions 0 and 2 when the deck is dropped
  table.SetCardOwner(9, 3);
  table.SetCardState(5, CARD_HELD);
  table.SetCardOwner(5, 3);
  table.m_deck[0].nCard = 11;  // a record changed in place
  table.m_deck.clear();        // and a deck emptied without a reset, then rebuilt
  table.ApplyDeck({4, 9});
  EXPECT_EQ(table.RecordIndexOfCard(9), 1);
  EXPECT_EQ(table.RecordIndexOfCard(5), -1);
  EXPECT_TRUE(table.IsPositionIndexSound());  // the cleared deck's bits do not carry over
  int positions[4];
  EXPECT_EQ(table.HeldPositions(3, positions, 4), 0);
  table.m_deck[1].nCard = 12;
  EXPECT_EQ(table.RecordIndexOfCard(9), -1);
  EXPECT_EQ(table.RecordIndexOfCard(12), 1);
  EXPECT_EQ(table.SetCardState(12, CARD_HELD), CARD_IN_WALL);
  EXPECT_EQ(table.StateOfCard(12), CARD_HELD);
}

// The wall positions whose records pass `keep`, as the position index should list them.
template <class Keep>
std::vector<int> PositionsWhere(const CCardTable& table, Keep keep) {
  std::vector<int> positions;
  for (size_t p = 0; p < table.Deck().size(); ++p) {
    if (keep(table.Deck()[p])) positions.push_back(static_cast<int>(p));
  }
  return positions;
}

void ExpectIndexMatchesDeck(const CCardTable& table) {
  int out[kMaxDeckSize];
  for (int c = 0; c < 4; ++c) {
    const int n = table.HeldPositions(c, out, kMaxDeckSize);
    EXPECT_EQ(std::vector<int>(out, out + n),
              PositionsWhere(table, [c](const CardRecord& r) { return r.nState == CARD_HELD && r.nOwner == c; }))
        << "chair " << c;
  }
  const int n = table.LaidPositions(out, kMaxDeckSize);
  EXPECT_EQ(std::vector<int>(out, out + n), PositionsWhere(table, [](const CardRecord& r) {
              return r.nState >= CARD_PUNG_OWN && r.nState <= CARD_CHOW_CLAIMED;
            }));
  EXPECT_TRUE(table.IsPositionIndexSound());
}

TEST_F(CardTableTest, PositionIndexFollowsEveryStateAndOwnerChange) {
  EditableDeck table(1, -1, 1, 4, 0, 0, 3, CardTableArgs(), seams_.Get());
  SeatFour(table);
  int out = -1;
  ASSERT_EQ(table.StartGame(&out, OpenStart()), 1);
  ExpectIndexMatchesDeck(table);
  int held[64];
  ASSERT_EQ(table.GetHeldCards(2, held, 64), 34);
  int first = -1;
  ASSERT_EQ(table.HeldPositions(2, &first, 1), 1);  // a short list keeps the lowest
  EXPECT_EQ(table.Deck()[static_cast<size_t>(first)].nCard, held[0]);

  table.PlayCards(2, Discard(held[0]).data());  // held to gone
  table.GiveCard(1, held[1]);                   // held by another chair
  table.SetCardState(held[2], CARD_PUNG_OWN);   // held to laid, owner kept
  table.SetCardState(held[3], CARD_FLOWER);
  table.SetCardState(held[3], CARD_KONG_CLAIMED);  // laid to laid
  table.SetCardOwner(held[2], 0);                  // a laid card changes hands
  table.SetCardState(held[4], CARD_HELD);          // no change
  table.SetCardOwner(held[5], -1);                 // held by nobody
  std::vector<int> late(kDiscardSlots, -1);        // cards named late in the list
  late[9] = held[6];
  late[kDiscardSlots - 1] = held[7];
  table.PlayCards(2, late.data());
  EXPECT_EQ(table.StateOfCard(held[6]), CARD_GONE);
  EXPECT_EQ(table.StateOfCard(held[7]), CARD_GONE);
  ExpectIndexMatchesDeck(table);
  table.SetCardState(held[2], CARD_GONE);  // laid to gone
  table.SetCardOwner(held[5], 3);
  ExpectIndexMatchesDeck(table);

  ASSERT_EQ(table.HeldPositions(0, &first, 1), 1);
  table.m_deck[static_cast<size_t>(first)].nState = CARD_IN_WALL;  // written around the setters
  EXPECT_FALSE(table.IsPositionIndexSound());
  table.Reset(1);
  EXPECT_TRUE(table.IsPositionIndexSound());
  EXPECT_EQ(table.HeldPositions(2, held, 64), 0);
}

}  // namespace
}  // namespace table_test
