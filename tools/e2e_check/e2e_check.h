// The end-to-end checker: compares what every client of a table run showed with what the
// practice server recorded, and names the first divergence.
//
// The server record (practice_server --record), the lines it reads:
//   table: hand H seed S
//   table: summary hand H step N chair C session S notices K: <table summary>
//   table: summary hand H step N watcher C session S notices K: <table summary>
//   table: result hand H <result record in hexadecimal>
// K is how many notifications the session's link carried by the end of step N.
//
// A client log: any lines; those holding "e2e notice " or "e2e result " are the checker's,
// any prefix before it (a log's time stamp):
//   e2e notice K code X: <table summary>   after handling the K-th notification of its link
//   e2e notice K code X dealing: <summary> the same, taken while the table dealt: its turn
//                                          and wall are left out of the comparison
//   e2e result K <hex>                     the result record of the K-th notification
//
// Summaries are compared up to the hand's result; after it, the result's bytes. A player's
// client that made its next move before the notice of its last came back may show, after
// that notice, the next step, when that step is its own move and comes with its next notice.
// Nothing
// missing passes: every hand needs a result at the server and in every client
// seated at its end; every step a summary of every chair; every session a log that goes
// on to the last notification the server sent it.
#pragma once
#include <string>
#include <vector>

struct E2eClientLog {
  std::string name;  // for messages, e.g. the file's name
  bool watcher = false;
  int chair = 0;
  std::string text;
};

struct E2eRun {
  std::string serverRecord;
  // The logs of one chair (or of one watched chair) in the order of their sessions: a
  // client that re-entered the chair wrote the second log.
  std::vector<E2eClientLog> clients;
  int hands = 0;                     // results the run must hold; 0: at least one
  std::vector<int> rejectingChairs;  // chairs whose players reject watch requests (e2e_watch_check.h)
};

struct E2eVerdict {
  bool ok = false;
  // The first divergence: "hand H step N chair C: <what>" ("watcher C" for a watcher).
  std::string divergence;
  int hands = 0, steps = 0, compared = 0;  // results, steps and client summaries checked
};

E2eVerdict CheckE2eRun(const E2eRun& run);
