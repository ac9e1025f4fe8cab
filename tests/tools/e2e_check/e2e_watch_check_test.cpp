// The watchers' check over a made-up run: chair 0's player allows its watcher, then refuses a
// second request while the watcher shows the faces; chair 1's player rejects requests and
// gets one. The whole passes; each way it can go wrong fails, naming where.
#include "tools/e2e_check/e2e_watch_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a table line in which only chair 0's hand text varies. kBacks gives that hand as a bare
// count, so its faces are hidden. kFaces adds a colon and a list of card ids, so its faces are
// shown.
std::string Table(const std::string& ownHand) {
  return "chair 0 turn 1 wall 80 | c0 hand " + ownHand +
         " melds - discards - flowers - | c1 hand 13 melds - discards 5 flowers - | c2 hand 13 melds - discards - "
         "flowers - | c3 hand 13 melds - discards - flowers -";
}
const std::string kBacks = Table("13"), kFaces = Table("13:0,4,8,12,16,20,24,28,32,36,40,44,48");

// A run that passes as it stands. Each case in NamesWhatWentWrong changes one part of it before
// calling Check.
struct WatchRun {
  // The server answered chair 0's watcher twice, first allowing it and then refusing it. The
  // watcher's log must therefore show two answers.
  std::string record =
      "table: hand 1 seed 7\ntable: watch answer chair 0 asker 1020 allow 1\n"
      "table: summary hand 1 step 5 chair 0 session 1 notices 5: x\n"
      "table: watch answer chair 0 asker 1020 allow 0\n";
  // Notice 3 shows the faces after the allow. Notice 4 hides them again, and its sound line ends
  // in 5. The case "the hand tiles' sound instead" shows that a sound 29102 ending in 0 on notice
  // 4 does not count for the refusal.
  std::vector<std::string> watcher = {
      "e2e notice 1 code 221000: " + kBacks, "e2e notice 2 code 221160: " + kBacks,
      "e2e notice 3 code 221200: " + kFaces, "e2e sound 3 29102 0",
      "e2e notice 4 code 221160: " + kBacks, "e2e sound 4 29102 5",
  };
  // Chair 1's code 221050 notice is the watch request reaching its player. Dropping it fails with
  // "no watch request came".
  std::vector<std::string> chair1 = {"e2e notice 1 code 221000: " + kBacks, "e2e notice 2 code 221050: " + kBacks};
  std::vector<int> rejecting = {1};

  std::string Check() const {
    E2eRun run;
    run.serverRecord = record;
    run.rejectingChairs = rejecting;
    // The second field marks a watcher's log, and the third is the chair it belongs to.
    run.clients.push_back({"watcher0.log", true, 0, ""});
    run.clients.push_back({"chair1.log", false, 1, ""});
    // The watcher's lines get a clock prefix and chair 1's do not, yet the run passes. The check
    // therefore reads log lines with and without a time prefix.
    for (const std::string& line : watcher) run.clients[0].text += "12:00:00 " + line + "\r\n";
    for (const std::string& line : chair1) run.clients[1].text += line + "\r\n";
    return CheckWatchAnswers(run);
  }
};

TEST(E2eWatchCheck, AnAllowedThenRefusedWatcherAndARejectingChairPass) { EXPECT_EQ(WatchRun().Check(), ""); }

TEST(E2eWatchCheck, NamesWhatWentWrong) {
  struct Case {
    const char* name;
    std::function<void(WatchRun&)> spoil;
    std::string divergence;
  } cases[] = {
      {"the refusal leaves the faces", [](WatchRun& r) { r.watcher[4] = "e2e notice 4 code 221160: " + kFaces; },
       "watcher 0 notice 4: a refusal left the watched hand's faces shown"},
      {"no sound", [](WatchRun& r) { r.watcher.pop_back(); },
       "watcher 0 notice 4: a refusal hid the faces without sound 29102"},
      {"the hand tiles' sound instead", [](WatchRun& r) { r.watcher.back() = "e2e sound 4 29102 0"; },
       "watcher 0 notice 4: a refusal hid the faces without sound 29102"},
      {"the sound with no faces shown", [](WatchRun& r) { r.watcher[2] = "e2e notice 3 code 221200: " + kBacks; },
       "watcher 0 notice 4: a refusal played sound 29102 with no faces to hide"},
      {"an answer that never came", [](WatchRun& r) { r.watcher.resize(4); }, "watcher 0: got 1 of the 2 answers"},
      {"a permission the server never sent",
       [](WatchRun& r) {
         r.record += "table: hand 2 seed 7\n";
         // Erases the whole first answer line, 47 characters including its newline. The watcher's
         // allowing notice 3 is then left with no server answer.
         r.record.erase(r.record.find("table: watch answer"), 47);
       },
       "watcher 0: a permission notice with no answer at the server"},
      {"an answer to a watcher without a log",
       [](WatchRun& r) { r.record += "table: watch answer chair 2 asker 1022 allow 1\n"; },
       "chair 2: answered a watcher the run has no log of"},
      {"a rejecting chair never asked", [](WatchRun& r) { r.chair1.pop_back(); },
       "chair 1: no watch request came to a player who rejects them"},
  };
  for (const Case& c : cases) {
    WatchRun run;
    c.spoil(run);
    // Only the verdict's opening is compared, so any detail after the named divergence does not
    // matter.
    EXPECT_EQ(run.Check().substr(0, c.divergence.size()), c.divergence) << c.name;
  }
}

// Chair 0 rejects requests and also appears in the record answering one, which is the fault named.
TEST(E2eWatchCheck, ARejectingChairThatAnswersFails) {
  E2eRun run;
  run.rejectingChairs = {0};
  run.serverRecord = "table: watch answer chair 0 asker 1020 allow 0\n";
  run.clients.push_back({"chair0.log", false, 0, "e2e notice 3 code 221050: " + kBacks + "\n"});
  run.clients.push_back({"watcher0.log", true, 0, "e2e notice 4 code 221160: " + kBacks + "\n"});
  EXPECT_EQ(CheckWatchAnswers(run), "chair 0: answered a watch request although its player rejects them");
}

}  // namespace
