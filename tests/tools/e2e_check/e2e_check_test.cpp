// The end-to-end checker over made-up runs: two hands at a table of two players (chairs 0
// and 2), two bots and a watcher of chair 0; each step sends every client one notice. The
// whole run passes; each way a run can be wrong fails, naming where it went wrong first.
#include "tools/e2e_check/e2e_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "mahjong/protocol/table_state.h"
#include "tools/practice_server/practice_server.h"

namespace {

// Steps per hand; the result comes at the last step.
constexpr int kSteps = 4;

// What the table shows at a step: one more discard of chair 1 each step.
std::string Summary(int chair, int hand, int step) {
  // Worked: Summary(2, 1, 3) gives "chair 2 turn 3 wall 87" with chair 1's discards "11,12". At
  // step 1 the discard list is "-".
  std::string discards;
  for (int i = 1; i < step; ++i) discards += (i > 1 ? "," : "") + std::to_string(10 * hand + i);
  if (discards.empty()) discards = "-";
  return "chair " + std::to_string(chair) + " turn " + std::to_string(step % 4) + " wall " + std::to_string(90 - step) +
         " | c0 hand 13 melds - discards - flowers -" + " | c1 hand 13 melds - discards " + discards +
         " flowers - | c2 hand 13 melds - discards - flowers - | c3 hand 13 melds - discards - flowers -";
}

// The settled points 6h, -2, -2 and -6h + 4 sum to 0 in every hand. The whole record is
// hex-encoded byte for byte.
std::string ResultHex(int hand) {
  VelkaResultRecord record{};
  record.header.common.table.card.game.nChairs = 4;
  const int points[4] = {6 * hand, -2, -2, -6 * hand + 4};
  std::memcpy(record.header.common.table.card.game.anUnitSettled, points, sizeof points);
  std::vector<uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return ToHex(bytes);
}

struct Client {
  bool watcher;
  int chair, session;
  std::string name;
  std::vector<std::string> lines;
  // Counts this log's notices; it numbers the lines and feeds the server's summary lines.
  int notices = 0;
};

// A run in lines, to spoil before it is checked.
struct MadeRun {
  std::vector<std::string> record;
  std::vector<Client> clients;
  int hands = 2;

  // Chair 0 re-enters on a new session from hand reenterAt (0: never).
  explicit MadeRun(int reenterAt = 0) {
    // Sessions 1 and 2 are the players, and session 3 is the watcher of chair 0. A re-entered
    // chair 0 uses session 4.
    clients = {{false, 0, 1, "chair0.log", {}}, {false, 2, 2, "chair2.log", {}}, {true, 0, 3, "watcher0.log", {}}};
    for (int hand = 1; hand <= 2; ++hand) {
      // The new log joins before that hand's first notice, and its notices count from 1.
      if (hand == reenterAt) clients.push_back({false, 0, 4, "chair0-again.log", {}});
      record.push_back("table: hand " + std::to_string(hand) + " seed 7");
      for (int step = 1; step <= kSteps; ++step) {
        const bool last = step == kSteps;
        // In the record the result line comes before the last step's summaries.
        if (last) record.push_back("table: result hand " + std::to_string(hand) + " " + ResultHex(hand));
        for (Client& c : clients) {
          // Worked: with reenterAt 2, chair 0's notices go to session 1 in hand 1 and to session 4
          // in hand 2. With 0, only session 1 gets them.
          if (!c.watcher && c.chair == 0 && c.session != (hand >= reenterAt && reenterAt ? 4 : 1)) continue;
          ++c.notices;
          c.lines.push_back("12:00:00 e2e notice " + std::to_string(c.notices) +
                            " code 211000: " + Summary(c.chair, hand, step));
          // The result line reuses the number of the hand's last notice.
          if (last) c.lines.push_back("e2e result " + std::to_string(c.notices) + " " + ResultHex(hand));
        }
        // Written after the notices, so Line reads the counts just raised. Chairs 1 and 3 have no
        // client and report session 0 with 0 notices.
        for (int chair = 0; chair < 4; ++chair) Line(hand, step, false, chair);
        Line(hand, step, true, 0);
        if (step == 2) record.push_back("table: chair 1 stalled: the bots play his turn");  // other lines pass by
      }
      record.push_back("table: hand " + std::to_string(hand) + " digest 00");
    }
  }
  void Line(int hand, int step, bool watcher, int chair) {
    int session = 0, notices = 0;
    for (const Client& c : clients)
      if (c.watcher == watcher && c.chair == chair && c.notices > 0) session = c.session, notices = c.notices;
    record.push_back("table: summary hand " + std::to_string(hand) + " step " + std::to_string(step) +
                     (watcher ? " watcher " : " chair ") + std::to_string(chair) + " session " +
                     std::to_string(session) + " notices " + std::to_string(notices) + ": " +
                     Summary(chair, hand, step));
  }
  // The record's line that starts with the text.
  std::string& Record(const std::string& start) {
    for (std::string& line : record)
      if (line.rfind(start, 0) == 0) return line;
    ADD_FAILURE() << "no line " << start;
    // Returning the first line lets the test go on after the failure is recorded.
    return record.front();
  }
  Client& Log(const std::string& name) {
    for (Client& c : clients)
      if (c.name == name) return c;
    ADD_FAILURE() << "no log " << name;
    return clients.front();
  }
  E2eVerdict Check() const {
    E2eRun run;
    // Server lines end in "\n" and client lines in "\r\n", so the checker meets both endings.
    for (const std::string& line : record) run.serverRecord += line + "\n";
    for (const Client& c : clients) {
      E2eClientLog log{c.name, c.watcher, c.chair, ""};
      for (const std::string& line : c.lines) log.text += line + "\r\n";
      run.clients.push_back(log);
    }
    run.hands = hands;
    return CheckE2eRun(run);
  }
};

// Takes out the lines that hold the text.
void Erase(std::vector<std::string>& lines, const std::string& part) {
  lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }),
              lines.end());
}

TEST(E2eCheck, AWholeRunPassesAndCountsWhatItCompared) {
  for (int reenterAt : {0, 2}) {
    MadeRun run(reenterAt);
    // After the result a client shows the settlement, not the server's cleared table.
    std::string& settled = run.Log("chair2.log").lines[3];
    // Index 3 is notice 4, the last step of hand 1 (step 4 % 4 gives "turn 0").
    ASSERT_NE(settled.find("e2e notice 4 "), settled.npos);
    settled.replace(settled.find("turn "), 6, "turn 9");
    const E2eVerdict verdict = run.Check();
    EXPECT_TRUE(verdict.ok) << reenterAt << ": " << verdict.divergence;
    EXPECT_EQ(verdict.hands, 2);
    EXPECT_EQ(verdict.steps, 2 * kSteps);
    // Three clients in each hand, compared at every step but the last, where the settlement is
    // shown: 3 * 2 * 3 = 18.
    EXPECT_EQ(verdict.compared, 3 * 2 * (kSteps - 1));
  }
}

// Hand 1 step 3 becomes chair 2's own discard: the table of step 2 with one tile of chair 2's
// moved to its discards. Its client shows that table already after notice 2, made before the
// notice of step 2 came back, and (spoiled) another chair's field changes in that step too.
void OwnDiscardAtStep3(MadeRun& r, bool alsoAnotherChair) {
  const auto own = [&](const std::string& summary) {
    std::string moved = summary;
    // 29 is the length of the text being replaced.
    moved.replace(moved.find("c2 hand 13 melds - discards -"), 29, "c2 hand 12 melds - discards 77");
    if (alsoAnotherChair) moved.replace(moved.find("c3 hand 13"), 10, "c3 hand 14");
    return moved;
  };
  for (std::string& line : r.record) {
    char role[8] = {};
    int chair = 0;
    // The search for ": " starts at 15 to skip the colon in "table:", so only the summary after
    // the header is rewritten.
    if (std::sscanf(line.c_str(), "table: summary hand 1 step 3 %7s %d ", role, &chair) == 2)
      line = line.substr(0, line.find(": ", 15) + 2) + own(Summary(chair, 1, 2));
  }
  for (Client& c : r.clients)
    for (std::string& line : c.lines)
      if (line.find("e2e notice 3 ") != line.npos ||
          (c.name == "chair2.log" && line.find("e2e notice 2 ") != line.npos))
        line = line.substr(0, line.find(": ") + 2) + own(Summary(c.chair, 1, 2));
}

TEST(E2eCheck, AClientMayShowItsOwnNextMoveBeforeItsNoticeOnly) {
  MadeRun ahead;
  OwnDiscardAtStep3(ahead, false);
  const E2eVerdict verdict = ahead.Check();
  EXPECT_TRUE(verdict.ok) << verdict.divergence;
  MadeRun more;
  OwnDiscardAtStep3(more, true);
  // Once another chair changes as well, the early view is no longer taken as chair 2's own move,
  // and c2's hand is the first field to differ at step 2.
  EXPECT_EQ(more.Check().divergence, "hand 1 step 2 chair 2 notice 2 field c2 hand: 13 / 12 (server / client)");
  MadeRun watcher;  // a watcher makes no moves
  OwnDiscardAtStep3(watcher, false);
  // The watcher's notice 2 line becomes its notice 3 line, renumbered, so the watcher too shows
  // the moved table early.
  watcher.Log("watcher0.log").lines[1] = watcher.Log("watcher0.log").lines[2];
  watcher.Log("watcher0.log").lines[1].replace(watcher.Log("watcher0.log").lines[1].find("notice 3 "), 9, "notice 2 ");
  EXPECT_EQ(watcher.Check().divergence, "hand 1 step 2 watcher 0 notice 2 field c2 hand: 13 / 12 (server / client)");
}

// A summary taken while the table deals shows no turn and an untouched wall: marked, those
// two are left out and the rest still compared; unmarked, the turn differs.
TEST(E2eCheck, ASummaryTakenWhileDealingLeavesOutTurnAndWall) {
  struct Case {
    const char* name;
    std::string marker, discards, divergence;
  } cases[] = {
      {"marked", " dealing", "", ""},
      {"marked, another field differs", " dealing", "discards 3", "hand 2 step 1 chair 2 notice 5 field c0 discards"},
      {"not marked", "", "", "hand 2 step 1 chair 2 notice 5 field turn: 1 / -1 (server / client)"},
  };
  for (const Case& c : cases) {
    MadeRun run;
    std::string& line = run.Log("chair2.log").lines[5];  // hand 2 step 1
    ASSERT_NE(line.find("e2e notice 5 code 211000: chair 2 turn 1 wall 89 "), line.npos);
    // 24 is the length of ": chair 2 turn 1 wall 89".
    line.replace(line.find(": chair"), 24, c.marker + ": chair 2 turn -1 wall 0");
    if (!c.discards.empty()) line.replace(line.find("discards -"), 10, c.discards);
    const E2eVerdict verdict = run.Check();
    EXPECT_EQ(verdict.ok, c.divergence.empty()) << c.name;
    // Only the prefix is compared, since the message may go on with the differing values.
    EXPECT_EQ(verdict.divergence.substr(0, c.divergence.size()), c.divergence) << c.name;
  }
}

TEST(E2eCheck, NamesTheFirstDivergence) {
  const std::string step = "table: summary hand ";
  struct Case {
    const char* name;
    std::function<void(MadeRun&)> spoil;
    std::string divergence;
  } cases[] = {
      {"a client shows a discard the server has not",
       [](MadeRun& r) {
         std::string& line = r.Log("chair2.log").lines[6];  // hand 2 step 2
         line.replace(line.find("discards 21 "), 12, "discards 21,5 ");
       },
       "hand 2 step 2 chair 2 notice 6 field c1 discards: 21 / 21,5 (server / client)"},
      {"the watcher sees another turn",
       [](MadeRun& r) {
         std::string& line = r.Log("watcher0.log").lines[1];
         line.replace(line.find("turn 2"), 6, "turn 1");
       },
       "hand 1 step 2 watcher 0 notice 2 field turn: 2 / 1 (server / client)"},
      {"a client log ends early", [](MadeRun& r) { r.Log("chair0.log").lines.resize(7); },
       "hand 2 step 3 chair 0: chair0.log ends at notice 6 of 7"},
      {"a client log skips a notice", [](MadeRun& r) { Erase(r.Log("chair2.log").lines, "e2e notice 3 "); },
       "hand 1 step 3 chair 2: chair2.log has no summary after notice 3"},
      {"a step lacks a chair's summary", [&](MadeRun& r) { Erase(r.record, step + "1 step 2 chair 3 "); },
       "hand 1 step 2 chair 3: no server summary"},
      {"a whole step is missing", [&](MadeRun& r) { Erase(r.record, step + "2 step 2 "); },
       "hand 2 step 2: no server summary"},
      {"a hand without a result at the server", [](MadeRun& r) { Erase(r.record, "table: result hand 1 "); },
       "hand 1: no result at the server"},
      {"the record ends mid-hand", [](MadeRun& r) { r.record.resize(35); }, "hand 2: no result at the server"},
      {"a client without the result", [](MadeRun& r) { Erase(r.Log("chair2.log").lines, "e2e result 4 "); },
       "hand 1 chair 2: chair2.log shows no result"},
      {"a client with another result",
       [](MadeRun& r) {
         std::string& line = r.Log("watcher0.log").lines.back();
         // Changes the last hex digit of the watcher's hand 2 result.
         line[line.size() - 1] = '1';
       },
       "hand 2 watcher 0: watcher0.log shows another result than the server's"},
      {"win points that do not sum to 0",
       [](MadeRun& r) {
         std::string& line = r.Record("table: result hand 2 ");
         // find(' ', 20) is the space before the hex, so this rewrites record byte 56, two digits
         // per byte.
         line.replace(line.find(' ', 20) + 1 + 2 * 56, 2, "0d");  // chair 0's 12 made 13
       },
       "hand 2: win points sum to 1"},
      {"a result that is no hex", [](MadeRun& r) { r.Record("table: result hand 1 ") += "x"; },
       "hand 1: the result is not hexadecimal"},
      {"a session without a log", [](MadeRun& r) { r.clients.pop_back(); },
       "hand 1 step 1 watcher 0: no client log for session 3"},
      {"a log without a session",
       [](MadeRun& r) {
         r.clients.push_back({false, 1, 9, "extra.log", {}});
       },
       "extra.log: no session of chair 1 at the server"},
      {"fewer hands than asked", [](MadeRun& r) { r.hands = 3; }, "hand 3: no such hand at the server"},
      {"an unreadable client line", [](MadeRun& r) { r.Log("chair0.log").lines[2] = "e2e notice three"; },
       "chair0.log line 3: unreadable: e2e notice three"},
      {"an unreadable server summary",
       [&](MadeRun& r) { r.Record(step + "1 step 3 chair 1 ").replace(29, 5, "chairs"); },
       "the server record has an unreadable summary: table: summary hand 1 step 3 chairs 1 session 0 notices 0: "},
  };
  for (const Case& c : cases) {
    MadeRun run;
    c.spoil(run);
    const E2eVerdict verdict = run.Check();
    EXPECT_FALSE(verdict.ok) << c.name;
    EXPECT_EQ(verdict.divergence.substr(0, c.divergence.size()), c.divergence) << c.name;
  }
}

TEST(E2eCheck, AnEmptyRecordFails) {
  // A run with nothing in it reports hand 1 missing.
  const E2eVerdict verdict = CheckE2eRun(E2eRun{});
  EXPECT_FALSE(verdict.ok);
  EXPECT_EQ(verdict.divergence, "hand 1: no such hand at the server");
}

}  // namespace
