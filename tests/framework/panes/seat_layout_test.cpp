/*
 * Checks CSeatLayout's mapping between chair numbers and the four screen directions at three and
 * four chairs, where three chairs leave direction 1 empty. It also covers walking round the
 * directions and chairs, the other directions beside a given one, and the opponent pairs.
 * CSeatPlates is then driven through a FakeHost that scripts users, voice folders and random
 * draws. The plate tests cover FillSeats putting each direction's user on its plate, voice folders
 * dealt from the groups without repeats, ResetPlates marking the banker and redrawing, and plate
 * rectangles placed round a fixed area.
 */
#include "framework/panes/seat_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

struct DirectionCase {
  int chairs, own;
  int chairOfDirection[4];  // directions 0-3
};

TEST(SeatLayout, ChairsAndDirectionsAreInverse) {
  // At four chairs, direction d holds chair (own + d + 1) mod 4, so the own chair always sits at
  // direction 3. At three chairs, direction 0 holds (own + 1) mod 3 and direction 2 holds (own +
  // 2) mod 3.
  const DirectionCase cases[] = {
      {4, 0, {1, 2, 3, 0}},  {4, 2, {3, 0, 1, 2}},  {4, 3, {0, 1, 2, 3}}, {3, 0, {1, -1, 2, 0}},  // nothing at the top
      {3, 1, {2, -1, 0, 1}}, {3, 2, {0, -1, 1, 2}},
  };
  for (const DirectionCase& c : cases) {
    CSeatLayout layout;
    layout.SetChairCount(c.chairs);
    layout.SetOwnChair(c.own);
    for (int d = 0; d < 4; ++d) {
      int chair = c.chairOfDirection[d];
      // A -1 entry marks a direction with no chair, and it is skipped because there is nothing to
      // map back.
      if (chair < 0) continue;
      EXPECT_EQ(layout.ChairOfDirection(d), chair) << c.chairs << " chairs, own " << c.own << ", dir " << d;
      EXPECT_EQ(layout.DirectionOfChair(chair), d) << c.chairs << " chairs, own " << c.own << ", chair " << chair;
    }
    if (c.chairs == 3) {
      for (int chair = 0; chair < 3; ++chair)
        EXPECT_NE(layout.DirectionOfChair(chair), 1) << "no chair at the empty top";
    }
  }
}

TEST(SeatLayout, ChairsBeyondTheTableHaveNoDirection) {
  CSeatLayout layout;
  layout.SetChairCount(3);
  layout.SetOwnChair(1);
  // (own + 2) mod 4 is chair 3, which a three-chair table does not have.
  EXPECT_EQ(layout.DirectionOfChair(3), -1);
  // At four chairs, chair numbers outside 0-3 and direction 4 have no counterpart, and each lookup
  // answers -1.
  layout.SetChairCount(4);
  for (int chair : {-1, 4, 7}) EXPECT_EQ(layout.DirectionOfChair(chair), -1) << chair;
  EXPECT_EQ(layout.ChairOfDirection(4), -1);
}

TEST(SeatLayout, WalkingDirectionsSkipsTheEmptyTopAtThreeChairs) {
  CSeatLayout layout;
  // A fresh layout walks all four directions with wraparound: 3 goes to 0, and 0 goes back to 3.
  EXPECT_EQ(layout.NextDirection(3), 0);
  EXPECT_EQ(layout.NextDirection(0), 1);
  EXPECT_EQ(layout.PrevDirection(0), 3);
  EXPECT_EQ(layout.PrevDirection(2), 1);
  EXPECT_EQ(layout.OppositeDirection(3), 1);
  layout.SetChairCount(3);
  // With three chairs, stepping from 0 or back from 2 skips the empty direction 1.
  EXPECT_EQ(layout.NextDirection(0), 2);
  EXPECT_EQ(layout.PrevDirection(2), 0);
  EXPECT_EQ(layout.NextDirection(2), 3);
  // Chairs go round the table the other way from the table model's turn order.
  EXPECT_EQ(layout.NextChair(2), 0);
  EXPECT_EQ(layout.PrevChair(0), 2);
}

TEST(SeatLayout, OtherDirectionsAndOpponentPairs) {
  struct Case {
    int chairs, direction, a, b;
  };
  // Each case gives the two directions other than the given one and its opposite. At three chairs
  // these are the other two occupied directions, and a five-chair table answers -1 for both.
  const Case others[] = {{4, 0, 1, 3}, {4, 2, 1, 3}, {4, 1, 0, 2}, {4, 3, 0, 2},  {3, 0, 2, 3},
                         {3, 1, 0, 2}, {3, 3, 0, 2}, {3, 2, 0, 3}, {5, 0, -1, -1}};
  for (const Case& c : others) {
    CSeatLayout layout;
    layout.SetChairCount(c.chairs);
    // Both outputs start at 9, so each case shows the call really writes them.
    int a = 9, b = 9;
    layout.GetOtherDirections(c.direction, &a, &b);
    EXPECT_EQ(a, c.a) << c.chairs << "/" << c.direction;
    EXPECT_EQ(b, c.b) << c.chairs << "/" << c.direction;
  }
  CSeatLayout layout;
  int p = 7, q = 8;
  layout.GetOpponentPair(3, &p, &q);  // untouched
  // Both outputs are packed as p*10+q so one check covers them. A result of 78 means both were
  // left as set, and direction 0 yields 2 then 1.
  EXPECT_EQ(p * 10 + q, 78);
  layout.GetOpponentPair(0, &p, &q);
  EXPECT_EQ(p * 10 + q, 21);
  layout.SetChairCount(3);
  p = 1, q = 5;
  layout.GetOpponentPair(3, &p, &q);  // the empty top goes second
  // At three chairs the result puts 5 first and direction 1 second.
  EXPECT_EQ(p * 10 + q, 51);
}

// A table of users, voice folders and a scripted random sequence.
class FakeHost : public SeatPlatesHost {
 public:
  // The eight records start zeroed, so names copied by Seat stay terminated; SeatRecord returns
  // null for chairs outside 0-7.
  UserRecord seats[8] = {};
  std::vector<std::string> folders;
  std::vector<int> draws;  // answers of Random, in order
  std::vector<int> redrawn;
  int banker = 0;

  const UserRecord* SeatRecord(int chair) override { return chair >= 0 && chair < 8 ? &seats[chair] : nullptr; }
  std::string ExeDir() override { return "C:\\game\\"; }
  std::vector<std::string> ListVoiceFolders() override { return folders; }
  int Random(int n) override {
    // Random hands out the scripted draws front first, reduced modulo n, and returns 0 once they
    // run out.
    int v = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.erase(draws.begin());
    return v % n;
  }
  int BankerChair() override { return banker; }
  PlateRect DirectionArea(int) override { return {100, 100, 400, 300}; }
  // Each redraw is recorded, so the order in which plates were redrawn can be compared.
  void RedrawPlate(CSeatPlates&, int direction) override { redrawn.push_back(direction); }

  void Seat(int chair, int id, const char* name, int voiceType) {
    seats[chair].userId = id;
    // Copying at most size - 1 bytes leaves the zeroed last byte in place as the terminator.
    std::strncpy(seats[chair].name, name, sizeof seats[chair].name - 1);
    seats[chair].voiceType = voiceType;
  }
};

TEST(SeatPlates, FillSeatsTakesEachDirectionsUser) {
  FakeHost host;
  for (int c = 0; c < 4; ++c) host.Seat(c, 100 + c, ("p" + std::to_string(c)).c_str(), 5);
  CSeatPlates plates(&host);
  plates.SetOwnChair(2);
  plates.FillSeats();
  // With own chair 2, direction 0 holds (2+0+1) mod 4 = chair 3, direction 1 holds chair 0,
  // direction 2 holds chair 1 and direction 3 holds the own chair 2.
  EXPECT_EQ(plates.Plate(0)->userId, 103);
  EXPECT_EQ(plates.Plate(1)->name, "p0");
  EXPECT_EQ(plates.Plate(2)->chair, 1);
  EXPECT_EQ(plates.Plate(3)->userId, 102);

  plates.SetChairCount(3);
  plates.SetOwnChair(0);
  plates.FillSeats();
  // FillSeats clears direction 1 rather than keeping the four-chair user it held before.
  EXPECT_EQ(plates.Plate(1)->userId, 0) << "the top stays empty at three chairs";
  EXPECT_EQ(plates.Plate(2)->userId, 102);
}

TEST(SeatPlates, VoiceFoldersAreDealtWithoutRepeatsThenFallBack) {
  FakeHost host;
  for (int c = 0; c < 4; ++c) host.Seat(c, 100 + c, "x", 0);
  host.folders = {"1m", "0a", "xx", "0b"};
  host.draws = {1, 0};  // chair 0 takes "0b", chair 1 takes "0a"
  CSeatPlates plates(&host);
  plates.FillSeats();
  std::map<int, std::string> byChair;
  // Keying by chair makes the checks independent of which direction each chair landed on.
  for (int d = 0; d < 4; ++d) byChair[plates.Plate(d)->chair] = plates.Plate(d)->voiceFolder;
  // The folders starting with 0 form voice type 0's group in listing order, 0a then 0b. Draw 1 of
  // 2 takes 0b, and draw 0 of the one folder left takes 0a. Paths are built as ExeDir, then
  // sound\, then the folder, then a backslash.
  EXPECT_EQ(byChair[0], "C:\\game\\sound\\0b\\");
  EXPECT_EQ(byChair[1], "C:\\game\\sound\\0a\\");
  EXPECT_EQ(byChair[2], "C:\\game\\sound\\0a\\") << "group empty: its first folder";
  EXPECT_EQ(byChair[3], "C:\\game\\sound\\0a\\");
}

TEST(SeatPlates, VoiceTypesOutsideTheGroupsOrNoFoldersGetNoFolder) {
  FakeHost host;
  host.Seat(0, 1, "a", 1);
  host.Seat(1, 2, "b", 2);
  host.Seat(2, 3, "c", 0);
  host.Seat(3, 4, "d", 1);
  host.folders = {"1x"};
  CSeatPlates plates(&host);
  plates.FillSeats();
  // Own chair 0 sits at direction 3; with no scripted draws, Random returns 0 and the chair takes
  // 1x, which empties group 1.
  EXPECT_EQ(plates.Plate(3)->voiceFolder, "C:\\game\\sound\\1x\\");
  EXPECT_EQ(plates.Plate(0)->voiceFolder, "") << "voice type 2";
  EXPECT_EQ(plates.Plate(1)->voiceFolder, "") << "group 0 has no folder at all";
  EXPECT_EQ(plates.Plate(2)->voiceFolder, "C:\\game\\sound\\1x\\") << "fallback of group 1";
  host.folders.clear();
  // FillSeats reads the folder list afresh, so once the list is empty the same seat gets no
  // folder.
  plates.FillSeats();
  EXPECT_EQ(plates.Plate(3)->voiceFolder, "");
}

TEST(SeatPlates, ResetMarksTheBankerAndRedrawsTheShownPlates) {
  FakeHost host;
  host.banker = 1;
  CSeatPlates plates(&host);
  plates.SetOwnChair(0);
  plates.SetAllHighlighted(0);
  plates.SetAllBanker(1);
  // ResetPlates highlights every plate and flags only the banker chair's direction, undoing
  // SetAllBanker(1). It then redraws directions 0 to 3 in order.
  plates.ResetPlates();
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(plates.Plate(d)->highlight, 1);
    EXPECT_EQ(plates.Plate(d)->banker, d == 0 ? 1 : 0) << "chair 1 sits at the right";
  }
  EXPECT_EQ(host.redrawn, (std::vector<int>{0, 1, 2, 3}));

  plates.SetChairCount(3);
  host.redrawn.clear();
  plates.SetAllHighlighted(0);
  // Chair 3 does not exist at three chairs, so HighlightChair returns -1 and redraws nothing. For
  // an existing chair it returns that chair's direction and redraws only that plate.
  EXPECT_EQ(plates.HighlightChair(3), -1);
  EXPECT_TRUE(host.redrawn.empty());
  EXPECT_EQ(plates.HighlightChair(2), 2);
  EXPECT_EQ(plates.Plate(2)->highlight, 1);
  EXPECT_EQ(host.redrawn, std::vector<int>{2});
  plates.ResetPlates();
  // At three chairs the reset redraws directions 0, 2 and 3 only, skipping the empty direction 1.
  EXPECT_EQ(host.redrawn, (std::vector<int>{2, 0, 2, 3}));
}

TEST(SeatPlates, PlatesLieOutsideTheirAreaCentredOnIt) {
  FakeHost host;  // area 100,100 - 400,300; plate 250 x 24
  CSeatPlates plates(&host);
  struct Case {
    int direction, left, top, right, bottom;
  } cases[] = {{0, 400, 75, 424, 325}, {2, 76, 75, 100, 325}, {1, 125, 300, 375, 324}, {3, 125, 76, 375, 100}};
  for (const Case& c : cases) {
    PlateRect r = plates.GetPlateRect(c.direction);
    EXPECT_EQ(r.left, c.left) << c.direction;
    EXPECT_EQ(r.top, c.top) << c.direction;
    EXPECT_EQ(r.right, c.right) << c.direction;
    EXPECT_EQ(r.bottom, c.bottom) << c.direction;
  }
}

}  // namespace
