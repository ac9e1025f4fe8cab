// The soak checker: reads the per-hand samples a probe client wrote over a long run and fails
// on a leak or a slowdown, naming the hand and the measure.
//
// The samples (CSV, a header line first):
//   hand,wall_ms,cpu_ms,private_bytes,handles,gdi,user,entities,controls,animations,resources
// gdi and user may be empty (the system answered nothing); every other field is a number,
// private bytes and handles above 0.
//
// The windows scale with the run's length N (N >= 8):
//   baseline hand   B = clamp(N / 5, 2, 10)        (10 for 100 hands, 2 for 10)
//   compared hands  W = max(3, N / 10), early B+1..B+W, late N-W+1..N
//                   (11-20 and 91-100 for 100 hands; 3-5 and 8-10 for 10)
// From B to N: private bytes at most 5 MB above B's with a least-squares slope of at most
// 20 KB a hand (at most 1 MB over the hands B..N in a shorter run: 128 KB a hand for 10).
// Handles, entities, controls, animations and resources, each against its lowest count in
// hands B..B+W: no hand from B on more than 2 below it, and the late window's lowest not
// more than 2 above it (a leak lasts; a drawn hand's few extra pictures go with the next
// deal). The late hands may take at most 25 % more wall time per step than the early ones:
// steps, not hands, because one hand may end in a quick win and the next be played out to a
// draw. That fails only runs of 100 hands or more (windows of ten): in a run of ten, three
// hands without any slowdown took 36 % longer a step than three others.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

struct SoakSample {
  int hand = 0;
  long long wallMs = 0, cpuMs = 0, privateBytes = 0, handles = 0;
  std::optional<long long> gdi, user;
  long long entities = 0, controls = 0, animations = 0, resources = 0;
};

// The samples of the text; false with the line and what is wrong in `error`.
bool ParseSoakSamples(const std::string& text, std::vector<SoakSample>* samples, std::string* error);

// Each hand's last step number in a practice server's record (the e2e checker's lines).
std::map<int, int> StepsPerHand(const std::string& serverRecord);

// Every hand 1..hands has a result in the server's record ("table: result hand H <hex>") and
// the client's log holds the same bytes as its H-th "e2e result"; "" or the first hand that
// does not.
std::string CompareSoakResults(const std::string& serverRecord, const std::string& clientLog, int hands);

struct SoakLimits {
  long long maxGrowthBytes = 5LL << 20;
  double maxSlopeBytesPerHand = 20 << 10;
  // A short run's slope limit: this over its hands. Under Wine the commit charge steps by a
  // megabyte as a short-lived thread's stack comes and goes (the handle count steps with it);
  // one such step amid a run's hands fits to about 1.5 megabytes over them.
  long long slopeNoiseBytes = 3 << 19;
  long long maxCountDrift = 2;
  double maxSlowdown = 1.25;
  int slowdownWindow = 10;  // the fewest hands a window for the slowdown to fail the run
};

struct SoakVerdict {
  bool ok = false;
  std::string failure;  // the first: "hand H: <what>"
  int baseline = 0, window = 0;
  long long growthBytes = 0;
  double slopeBytesPerHand = 0, earlyMsPerStep = 0, lateMsPerStep = 0;
  std::string table;  // one line a hand, for the log
};

SoakVerdict CheckSoak(const std::vector<SoakSample>& samples, const std::map<int, int>& steps, int hands,
                      const SoakLimits& limits = {});
