// The soak checker over made-up samples: ten steady hands of twenty steps pass; each way a
// leak, a slowdown or missing data shows fails, naming the hand and the measure.
#include "tools/e2e_check/soak_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The exact first line ParseSoakSamples requires. Any other first line fails with "not the
// samples' header".
constexpr char kHeader[] = "hand,wall_ms,cpu_ms,private_bytes,handles,gdi,user,entities,controls,animations,resources";

// Hand h: 20 steps in 10 s, 30 MB private, 300 handles, counts 50/40/5/120; a first hand
// that loaded more (warm-up before the baseline hand).
std::vector<SoakSample> Steady(int hands) {
  std::vector<SoakSample> samples;
  for (int h = 1; h <= hands; ++h) {
    SoakSample s;
    s.hand = h;
    s.wallMs = 10000;
    s.cpuMs = 2000;
    // 20 or 30 MB in bytes; for example 30 << 20 is 31457280. Hand 1 loads less, handles and
    // resources included, and the cases' messages compare against hands 2-5, not hand 1.
    s.privateBytes = (h == 1 ? 20LL : 30LL) << 20;
    s.handles = h == 1 ? 280 : 300;
    s.entities = 50, s.controls = 40, s.animations = 5, s.resources = h == 1 ? 100 : 120;
    samples.push_back(s);
  }
  return samples;
}

// Every hand has 20 steps, so a steady hand takes 10000 / 20 = 500 ms a step.
std::map<int, int> Steps(int hands) {
  std::map<int, int> steps;
  for (int h = 1; h <= hands; ++h) steps[h] = 20;
  return steps;
}

// Maps a 1-based hand to its index. This holds only while the samples are complete and in hand
// order.
SoakSample& At(std::vector<SoakSample>& samples, int hand) { return samples[static_cast<size_t>(hand - 1)]; }

// In a ten-hand run the baseline is hands 2-5 and the late window is hands 8-10. A single hand
// dropping 3 below the baseline fails, as with entities 47 or resources 117, while a drift of 2
// passes. A rise fails only when it holds over the whole window: handles +5, +3, +4 report the
// smallest value, 303. Entities raised by 6 on two scattered hands pass.
TEST(SoakCheck, NamesTheFirstFaultOfEachKind) {
  using Samples = std::vector<SoakSample>;
  using Record = std::map<int, int>;
  const struct {
    const char* name;
    std::function<void(Samples&, Record&)> change;
    const char* failure;  // empty: passes
  } cases[] = {
      {"steady", [](Samples&, Record&) {}, ""},
      {"counts drift by 2", [](Samples& s, Record&) { At(s, 6).handles += 2, At(s, 7).resources -= 2; }, ""},
      {"a drawn hand's pictures", [](Samples& s, Record&) { At(s, 2).entities += 6, At(s, 7).entities += 6; }, ""},
      {"handles grow",
       [](Samples& s, Record&) { At(s, 8).handles += 5, At(s, 9).handles += 3, At(s, 10).handles += 4; },
       "hands 8-10: handles at least 303, hands 2-5 300"},
      {"entities drop", [](Samples& s, Record&) { At(s, 7).entities -= 3; },
       "hand 7: entities 47, below hands 2-5' 50"},
      {"controls", [](Samples& s, Record&) { At(s, 8).controls = At(s, 9).controls = At(s, 10).controls = 43; },
       "hands 8-10: controls at least 43, hands 2-5 40"},
      {"animations", [](Samples& s, Record&) { At(s, 8).animations = At(s, 9).animations = At(s, 10).animations = 9; },
       "hands 8-10: animations at least 9, hands 2-5 5"},
      {"resources", [](Samples& s, Record&) { At(s, 10).resources = 117; },
       "hand 10: resources 117, below hands 2-5' 120"},
      {"memory jumps",
       [](Samples& s, Record&) {
         // 6 MB more from hand 7 on is reported as 6144 KB above hand 2. A 4 MB rise on hand 6
         // alone ("memory wobbles") and 1 MB from hand 6 on both pass.
         for (int h = 7; h <= 10; ++h) At(s, h).privateBytes += 6 << 20;
       },
       "hand 7: private bytes 6144 KB above hand 2's"},
      {"memory creeps",
       [](Samples& s, Record&) {
         // A slope of 250 << 10 = 256000 bytes a hand from hand 2 fails in ten hands.
         for (int h = 2; h <= 10; ++h) At(s, h).privateBytes += (h - 2) * (250 << 10);
       },
       "hand 10: private bytes grow 256000 bytes a hand from hand 2 on"},
      {"a thread's stack there for the second half of the run",
       [](Samples& s, Record&) {
         for (int h = 6; h <= 10; ++h) At(s, h).privateBytes += 1 << 20, ++At(s, h).handles;
       },
       ""},
      {"memory creeps within a short run's noise",
       [](Samples& s, Record&) {
         // 102400 bytes a hand passes in ten hands, but in the hundred-hand run below 25600 fails.
         // The allowed slope therefore depends on the run's length.
         for (int h = 2; h <= 10; ++h) At(s, h).privateBytes += (h - 2) * (100 << 10);
       },
       ""},
      {"memory wobbles", [](Samples& s, Record&) { At(s, 6).privateBytes += 4 << 20; }, ""},
      {"late hands slower, logged only in a short run",
       [](Samples& s, Record&) { At(s, 8).wallMs = At(s, 9).wallMs = At(s, 10).wallMs = 20000; }, ""},
      {"late hands longer", [](Samples& s, Record& r) { At(s, 9).wallMs = 20000, r[9] = 40; }, ""},
      {"no sample", [](Samples& s, Record&) { s.erase(s.begin() + 6); }, "hand 7: no sample"},
      {"two samples", [](Samples& s, Record&) { s.push_back(At(s, 4)); }, "hand 4: two samples"},
      {"a sample too many", [](Samples& s, Record&) { s.push_back(At(s, 4)), s.back().hand = 11; },
       "hand 11: a sample beyond the run's 10 hands"},
      {"memory not measured", [](Samples& s, Record&) { At(s, 1).privateBytes = 0; },
       "hand 1: no private bytes measured"},
      {"handles not counted", [](Samples& s, Record&) { At(s, 3).handles = 0; }, "hand 3: no handles counted"},
      {"no steps", [](Samples&, Record& r) { r.erase(5); }, "hand 5: no steps in the server's record"},
  };
  for (const auto& c : cases) {
    Samples samples = Steady(10);
    Record steps = Steps(10);
    c.change(samples, steps);
    const SoakVerdict v = CheckSoak(samples, steps, 10);
    // An empty expected failure means the verdict must be ok.
    EXPECT_EQ(v.ok, !*c.failure) << c.name << ": " << v.failure;
    EXPECT_EQ(v.failure, c.failure) << c.name;
  }
}

TEST(SoakCheck, ScalesItsWindowsWithTheRunsLength) {
  // Each entry gives a run length with its expected baseline and window sizes. Eight to ten hands
  // use 2 and 3, and a hundred hands use 10 and 10.
  const struct { int hands, baseline, window; } cases[] = {{8, 2, 3}, {10, 2, 3}, {30, 6, 3}, {100, 10, 10}};
  for (const auto& c : cases) {
    const SoakVerdict v = CheckSoak(Steady(c.hands), Steps(c.hands), c.hands);
    EXPECT_TRUE(v.ok) << c.hands << ": " << v.failure;
    EXPECT_EQ(v.baseline, c.baseline) << c.hands;
    EXPECT_EQ(v.window, c.window) << c.hands;
  }
  // A hundred hands: 11-20 against 91-100, so a slow patch between them passes.
  std::vector<SoakSample> samples = Steady(100);
  // Hands 50-60 lie between the baseline 11-20 and the window 91-100, so their slowness does not
  // count.
  for (int h = 50; h <= 60; ++h) samples[static_cast<size_t>(h - 1)].wallMs = 30000;
  EXPECT_TRUE(CheckSoak(samples, Steps(100), 100).ok);
  // Hands 91 and 92 take 30000 ms. The window's wall time is 8 × 10000 + 2 × 30000 = 140000 ms
  // over 200 steps, which is 700 ms a step against the baseline's 500.
  samples[90].wallMs = samples[91].wallMs = 30000;
  EXPECT_EQ(CheckSoak(samples, Steps(100), 100).failure, "hands 91-100 take 700 ms a step, hands 11-20 500");
  EXPECT_EQ(CheckSoak(Steady(7), Steps(7), 7).failure, "a soak needs at least 8 hands, not 7");
  // Over a hundred hands 25 KB a hand is a leak, though it stays below 5 MB.
  samples = Steady(100);
  // 25 << 10 = 25600 bytes a hand from hand 10. By hand 100 that adds 90 × 25600 = 2304000 bytes,
  // under 5 MB, yet the steady slope still fails.
  for (int h = 10; h <= 100; ++h) samples[static_cast<size_t>(h - 1)].privateBytes += (h - 10) * (25 << 10);
  EXPECT_EQ(CheckSoak(samples, Steps(100), 100).failure,
            "hand 100: private bytes grow 25600 bytes a hand from hand 10 on");
}

TEST(SoakCheck, ReadsTheProbesSamples) {
  std::vector<SoakSample> samples;
  std::string error;
  ASSERT_TRUE(ParseSoakSamples(std::string(kHeader) + "\r\n3,9000,1500,31457280,301,,,50,40,5,120\r\n"
                                                      "4,9100,1600,31457281,302,85,40,51,41,6,121\r\n",
                               &samples, &error))
      << error;
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].hand, 3);
  EXPECT_EQ(samples[0].privateBytes, 31457280);
  // The empty gdi and user fields leave both optionals unset. The second line sets them to 85 and
  // 40.
  EXPECT_FALSE(samples[0].gdi || samples[0].user);
  EXPECT_EQ(samples[1].gdi.value_or(0), 85);
  EXPECT_EQ(samples[1].user.value_or(0), 40);
  EXPECT_EQ(samples[1].resources, 121);

  const struct {
    std::string text, error;
  } bad[] = {
      {"", "no samples' header"},
      {"1,2,3\n", "samples line 1: not the samples' header"},
      {std::string(kHeader) + "\n1,9000,1500,31457280,301,,,50,40,5\n", "samples line 2: 10 fields"},
      {std::string(kHeader) + "\n1,9000,1500,31457280,301,,,50,40,5,120,\n", "samples line 2: 12 fields"},
      {std::string(kHeader) + "\n1,9000,1500,,301,,,50,40,5,120\n", "samples line 2: a field is not a count"},
      {std::string(kHeader) + "\n0,9000,1500,1,301,,,50,40,5,120\n", "samples line 2: a field is not a count"},
      {std::string(kHeader) + "\n1,9000,1500,1,301,x,,50,40,5,120\n", "samples line 2: a field is not a count"},
  };
  for (const auto& c : bad) {
    // Clearing both outputs keeps a case from seeing the previous case's samples or error.
    samples.clear();
    error.clear();
    EXPECT_FALSE(ParseSoakSamples(c.text, &samples, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(SoakCheck, CountsEachHandsStepsInTheServersRecord) {
  const std::string record =
      "table: hand 1 seed 7\n"
      "table: summary hand 1 step 1 chair 0 session 1 notices 3: x\n"
      "table: summary hand 1 step 2 chair 1 session 0 notices 0: x\n"
      "table: result hand 1 00\n"
      "table: summary hand 2 step 1 chair 0 session 1 notices 9: x\n"
      "table: summary hand 2 step 37 watcher 0 session 2 notices 40: x\n";
  // Hand 2 counts 37 from only two summary lines, so the count comes from the step numbers, not
  // the number of lines. Watcher summaries count, and result lines do not.
  EXPECT_EQ(StepsPerHand(record), (std::map<int, int>{{1, 2}, {2, 37}}));
}

TEST(SoakCheck, ComparesEachHandsResultWithTheServers) {
  const std::string server =
      "table: hand 1 seed 7\ntable: result hand 1 0a0b\ntable: hand 2 seed 8\ntable: result hand 2 0c0d\n";
  // The client's result lines are matched to hands by order. The number before the result is not
  // the hand, so a third line at 95 is hand 3.
  const std::string client = "e2e notice 1 code 201160: x\ne2e result 40 0a0b\ne2e result 90 0c0d\n";
  const struct {
    std::string server, client;
    int hands;
    std::string failure;
  } cases[] = {
      {server, client, 2, ""},
      {server, client, 3, "hand 3: no result in the server's record"},
      {server, "e2e result 40 0a0b\n", 2, "hand 2: no result in the client's log"},
      {server, "e2e result 40 0a0b\ne2e result 90 0c0e\n", 2, "hand 2: the client's result differs"},
      {server, client + "e2e result 95 0c0d\n", 2, "hand 3: a result beyond the run's hands"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareSoakResults(c.server, c.client, c.hands), c.failure) << c.failure;
}

}  // namespace
