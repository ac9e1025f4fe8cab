// The per-hand timing log: a row for each client and hand with the server's steps, as a table
// and as CSV; a client's missing, doubled or extra hand is named, a slow hand never is.
#include "tools/e2e_check/hand_timing.h"

#include <gtest/gtest.h>

namespace {

SoakSample Sample(int hand, long long wallMs, long long cpuMs) {
  SoakSample s;
  s.hand = hand, s.wallMs = wallMs, s.cpuMs = cpuMs;
  return s;
}

TEST(HandTiming, TableAndCsvRowsPerClientAndHand) {
  // The samples as a client writes them, through the soak's reader.
  std::vector<SoakSample> chair1;
  std::string error;
  ASSERT_TRUE(
      ParseSoakSamples("hand,wall_ms,cpu_ms,private_bytes,handles,gdi,user,entities,controls,animations,"
                       "resources\r\n1,150250,9100,31000000,310,,,50,40,5,120\r\n2,90000,5000,31000000,310,,"
                       ",50,40,5,120\r\n",
                       &chair1, &error))
      << error;
  const std::vector<ClientSamples> clients = {{"chair0", {Sample(1, 151000, 12000), Sample(2, 89500, 7000)}},
                                              {"chair1", chair1}};
  const std::map<int, int> steps = {{1, 212}, {2, 97}};
  EXPECT_EQ(HandTimingTable(clients, steps),
            "timing chair0 hand   1:  212 steps   151000 ms wall   12000 ms cpu\n"
            "timing chair0 hand   2:   97 steps    89500 ms wall    7000 ms cpu\n"
            "timing chair0: 2 hands 240500 ms wall 19000 ms cpu\n"
            "timing chair1 hand   1:  212 steps   150250 ms wall    9100 ms cpu\n"
            "timing chair1 hand   2:   97 steps    90000 ms wall    5000 ms cpu\n"
            "timing chair1: 2 hands 240250 ms wall 14100 ms cpu\n");
  EXPECT_EQ(HandTimingCsv(clients, steps),
            "client,hand,steps,wall_ms,cpu_ms\n"
            "chair0,1,212,151000,12000\nchair0,2,97,89500,7000\n"
            "chair1,1,212,150250,9100\nchair1,2,97,90000,5000\n");
  EXPECT_EQ(MissingHandTimings(clients, 2), "");
  // A hand without steps in the record shows 0 steps.
  EXPECT_NE(HandTimingCsv(clients, {{1, 212}}).find("chair0,2,0,89500,7000\n"), std::string::npos);
}

TEST(HandTiming, NamesTheFirstClientAndHandWithoutOneSample) {
  const struct {
    const char* name;
    std::vector<SoakSample> chair1;
    const char* missing;
  } cases[] = {
      {"complete", {Sample(1, 1, 1), Sample(2, 1, 1)}, ""},
      {"a hand missing", {Sample(1, 1, 1)}, "chair1 hand 2: no sample"},
      {"a hand twice", {Sample(1, 1, 1), Sample(1, 1, 1), Sample(2, 1, 1)}, "chair1 hand 1: two samples"},
      {"a hand past the run",
       {Sample(1, 1, 1), Sample(2, 1, 1), Sample(3, 1, 1)},
       "chair1 hand 3: a sample beyond the run's 2 hands"},
      // A slow hand is logged, not judged.
      {"a slow hand", {Sample(1, 1, 1), Sample(2, 10000000, 9000000)}, ""},
  };
  for (const auto& c : cases) {
    const std::vector<ClientSamples> clients = {{"chair0", {Sample(1, 1, 1), Sample(2, 1, 1)}}, {"chair1", c.chair1}};
    EXPECT_EQ(MissingHandTimings(clients, 2), c.missing) << c.name;
  }
}

}  // namespace
