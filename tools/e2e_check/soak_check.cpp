/*
 * Judges a soak run from three inputs. The first is the probe client's per-hand CSV samples, which
 * ParseSoakSamples parses. The second is each hand's highest step number, which StepsPerHand reads
 * from the server's record. The third is a check that each hand's result bytes match between that
 * record and the client's log. CheckSoak first insists on one complete sample and a positive step
 * count for every hand. It then runs, in order: per-hand count drift and memory growth from the
 * baseline hand, lasting growth in the late window, a least-squares slope of private bytes, and
 * early-against-late wall time per step. The first check that fails ends it with its message.
 */
#include "tools/e2e_check/soak_check.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr char kHeader[] = "hand,wall_ms,cpu_ms,private_bytes,handles,gdi,user,entities,controls,animations,resources";
// Must equal the number of comma-separated names in kHeader; rows with any other field count are
// rejected.
constexpr size_t kFields = 11;
constexpr int kFewestHands = 8;  // the baseline hand, then three hands early and three late

bool ParseNumber(const std::string& text, long long* out) {
  // Needed because strtoll on "" leaves end at the terminator and returns 0, which the checks
  // below would accept.
  if (text.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // A nonzero *end rejects trailing text such as "12 " or "1.5"; negatives are rejected too.
  if (*end || value < 0) return false;
  *out = value;
  return true;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields nothing for an empty last field, so "1,2," would split into two fields without
  // this line instead of three.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

std::string Hand(int hand) { return "hand " + std::to_string(hand) + ": "; }

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) sx += x[i], sy += y[i], sxx += x[i] * x[i], sxy += x[i] * y[i];
  const double d = n * sxx - sx * sx;
  // d is 0 when every x is equal (or there are fewer than two points); the slope is then taken as
  // 0.
  return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

}  // namespace

bool ParseSoakSamples(const std::string& text, std::vector<SoakSample>* samples, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool header = false;
  while (std::getline(in, line)) {
    ++number;
    // Strips the CR of CRLF line ends so the header still compares equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string where = "samples line " + std::to_string(number) + ": ";
    if (!header) {
      // The first non-empty line must be exactly kHeader; the comma expression stores the message
      // and returns false.
      if (line != kHeader) return *error = where + "not the samples' header", false;
      header = true;
      continue;
    }
    const std::vector<std::string> f = Split(line);
    if (f.size() != kFields) return *error = where + std::to_string(f.size()) + " fields", false;
    SoakSample s;
    long long hand = 0;
    // numbers[i] and at[i] pair by index, so field 1 goes to wallMs and field 7 to entities;
    // columns 5 and 6 (gdi, user) are skipped because they may be empty.
    long long* numbers[] = {&s.wallMs,   &s.cpuMs,    &s.privateBytes, &s.handles,
                            &s.entities, &s.controls, &s.animations,   &s.resources};
    const size_t at[] = {1, 2, 3, 4, 7, 8, 9, 10};
    // The 1..999999 range keeps the cast to int below exact.
    bool ok = ParseNumber(f[0], &hand) && hand > 0 && hand < 1000000;
    for (size_t i = 0; ok && i < 8; ++i) ok = ParseNumber(f[at[i]], numbers[i]);
    for (size_t i : {5, 6}) {
      long long count = 0;
      // An empty gdi or user leaves its optional unset, and the table later prints "-" for it.
      if (f[i].empty()) continue;
      if (!ParseNumber(f[i], &count)) ok = false;
      (i == 5 ? s.gdi : s.user) = count;
    }
    if (!ok) return *error = where + "a field is not a count", false;
    s.hand = static_cast<int>(hand);
    samples->push_back(s);
  }
  // Input with only blank lines fails, but a header with no rows succeeds with no samples.
  if (!header) return *error = "no samples' header", false;
  return true;
}

std::map<int, int> StepsPerHand(const std::string& serverRecord) {
  std::map<int, int> steps;
  std::istringstream in(serverRecord);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("summary hand ");
    int hand = 0, step = 0;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "summary hand %d step %d", &hand, &step) != 2)
      continue;
    // operator[] inserts 0 first, so the highest step seen wins: steps 7 then 12 for hand 3 give
    // 12, and a negative step leaves 0.
    steps[hand] = std::max(steps[hand], step);
  }
  return steps;
}

std::string CompareSoakResults(const std::string& serverRecord, const std::string& clientLog, int hands) {
  // "<prefix><number> <hex>" anywhere in a line: the number and the hex.
  const auto read = [](const std::string& text, const std::string& prefix, auto&& take) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(prefix);
      if (at == std::string::npos) continue;
      std::istringstream fields(line.substr(at + prefix.size()));
      int number = 0;
      std::string hex;
      // Lines whose text after the prefix is not a number followed by a word are skipped.
      if (fields >> number >> hex) take(number, hex);
    }
  };
  std::map<int, std::string> server;
  std::vector<std::string> client;
  // emplace keeps a hand's first result; later lines for the same hand are ignored.
  read(serverRecord, "table: result hand ", [&](int hand, const std::string& hex) { server.emplace(hand, hex); });
  // The client's number is ignored: its H-th result line, in log order, is compared with hand H.
  read(clientLog, "e2e result ", [&](int, const std::string& hex) { client.push_back(hex); });
  for (int hand = 1; hand <= hands; ++hand) {
    const auto found = server.find(hand);
    if (found == server.end()) return Hand(hand) + "no result in the server's record";
    if (static_cast<size_t>(hand) > client.size()) return Hand(hand) + "no result in the client's log";
    if (client[static_cast<size_t>(hand - 1)] != found->second) return Hand(hand) + "the client's result differs";
  }
  // Extra client results are reported as hand hands+1.
  if (client.size() > static_cast<size_t>(hands)) return Hand(hands + 1) + "a result beyond the run's hands";
  return "";
}

SoakVerdict CheckSoak(const std::vector<SoakSample>& samples, const std::map<int, int>& steps, int hands,
                      const SoakLimits& limits) {
  SoakVerdict v;
  // Returns a copy of v, so baseline and window, once set, stay in the failed verdict.
  const auto fail = [&v](const std::string& why) {
    v.ok = false;
    v.failure = why;
    return v;
  };
  if (hands < kFewestHands)
    return fail("a soak needs at least " + std::to_string(kFewestHands) + " hands, not " + std::to_string(hands));
  // For 8 hands: baseline clamp(1, 2, 10) = 2 and window max(3, 0) = 3; for 50 hands: 10 and 5.
  v.baseline = std::clamp(hands / 5, 2, 10);
  v.window = std::max(3, hands / 10);

  std::map<int, SoakSample> byHand;
  for (const SoakSample& s : samples) {
    if (s.hand > hands) return fail(Hand(s.hand) + "a sample beyond the run's " + std::to_string(hands) + " hands");
    if (!byHand.emplace(s.hand, s).second) return fail(Hand(s.hand) + "two samples");
  }
  for (int hand = 1; hand <= hands; ++hand) {
    const auto sample = byHand.find(hand);
    if (sample == byHand.end()) return fail(Hand(hand) + "no sample");
    // A process has memory and handles: 0 is a count the system did not give.
    if (sample->second.privateBytes == 0) return fail(Hand(hand) + "no private bytes measured");
    if (sample->second.handles == 0) return fail(Hand(hand) + "no handles counted");
    const auto found = steps.find(hand);
    if (found == steps.end() || found->second <= 0) return fail(Hand(hand) + "no steps in the server's record");
  }

  // Lines past 199 characters are truncated by snprintf; the buffer is reused for the slowdown
  // message.
  char row[200];
  for (const auto& [hand, s] : byHand) {
    std::snprintf(row, sizeof row,
                  "hand %3d: %3d steps %7lld ms %6lld ms cpu %8lld KB %5lld handles gdi %s user %s "
                  "%lld entities %lld controls %lld animations %lld resources\n",
                  hand, steps.at(hand), s.wallMs, s.cpuMs, s.privateBytes >> 10, s.handles,
                  s.gdi ? std::to_string(*s.gdi).c_str() : "-", s.user ? std::to_string(*s.user).c_str() : "-",
                  s.entities, s.controls, s.animations, s.resources);
    v.table += row;
  }

  // The loop above proved every hand 1..hands, the baseline included, has a sample.
  const SoakSample& base = byHand.at(v.baseline);
  // The counts' reference is their lowest in the baseline hand and the early window: a hand
  // that ended otherwise (a drawn hand) may leave a few more pictures until the next deal.
  using Count = long long SoakSample::*;
  const struct {
    const char* name;
    Count count;
  } counts[] = {{"handles", &SoakSample::handles},
                {"entities", &SoakSample::entities},
                {"controls", &SoakSample::controls},
                {"animations", &SoakSample::animations},
                {"resources", &SoakSample::resources}};
  const auto lowest = [&](Count count, int first, int last) {
    long long low = byHand.at(first).*count;
    for (int hand = first + 1; hand <= last; ++hand) low = std::min(low, byHand.at(hand).*count);
    return low;
  };
  // early is the last hand of the count reference range B..B+W; late is the first hand of the late
  // window. For 8 hands: early 5, late 6.
  const int early = v.baseline + v.window, late = hands - v.window + 1;
  const std::string earlyHands = "hands " + std::to_string(v.baseline) + "-" + std::to_string(early);
  std::vector<double> x, y;
  for (int hand = v.baseline; hand <= hands; ++hand) {
    const SoakSample& s = byHand.at(hand);
    x.push_back(hand);
    y.push_back(static_cast<double>(s.privateBytes));
    // Starts at 0, so growthBytes never goes negative when memory shrinks.
    v.growthBytes = std::max(v.growthBytes, s.privateBytes - base.privateBytes);
    for (const auto& c : counts) {
      const long long reference = lowest(c.count, v.baseline, early);
      // With reference 40 and drift 2, a count of 37 fails and 38 passes.
      if (s.*c.count < reference - limits.maxCountDrift)
        return fail(Hand(hand) + c.name + " " + std::to_string(s.*c.count) + ", below " + earlyHands + "' " +
                    std::to_string(reference));
    }
    // Count drift is checked first, so for the same hand it is the failure reported.
    if (s.privateBytes - base.privateBytes > limits.maxGrowthBytes)
      return fail(Hand(hand) + "private bytes " + std::to_string((s.privateBytes - base.privateBytes) >> 10) +
                  " KB above hand " + std::to_string(v.baseline) + "'s");
  }
  // Growth that lasts: even the late window's lowest count is above the reference.
  for (const auto& c : counts) {
    const long long reference = lowest(c.count, v.baseline, early), low = lowest(c.count, late, hands);
    // With reference 40 and drift 2, a late window whose lowest is 43 fails; a single high hand
    // does not.
    if (low > reference + limits.maxCountDrift)
      return fail("hands " + std::to_string(late) + "-" + std::to_string(hands) + ": " + c.name + " at least " +
                  std::to_string(low) + ", " + earlyHands + " " + std::to_string(reference));
  }
  v.slopeBytesPerHand = Slope(x, y);
  // The allocator's swings of about a megabyte set a short run's fitted slope: a slope that
  // builds up less than that over the run's hands is not taken for a leak.
  const double slopeLimit =
      std::max(limits.maxSlopeBytesPerHand, static_cast<double>(limits.slopeNoiseBytes) / (hands - v.baseline));
  if (v.slopeBytesPerHand > slopeLimit)
    return fail(Hand(hands) + "private bytes grow " + std::to_string(static_cast<long long>(v.slopeBytesPerHand)) +
                " bytes a hand from hand " + std::to_string(v.baseline) + " on");

  const auto msPerStep = [&](int first) {
    long long ms = 0, n = 0;
    // Every step count was checked positive, so n is never 0.
    for (int hand = first; hand < first + v.window; ++hand) ms += byHand.at(hand).wallMs, n += steps.at(hand);
    return static_cast<double>(ms) / static_cast<double>(n);
  };
  v.earlyMsPerStep = msPerStep(v.baseline + 1);
  v.lateMsPerStep = msPerStep(hands - v.window + 1);
  // Fewer hands a window vary more than that with the hands' lengths (a short hand's dice and
  // deal weigh more a step): then the times are logged only.
  if (v.window >= limits.slowdownWindow && v.lateMsPerStep > limits.maxSlowdown * v.earlyMsPerStep) {
    std::snprintf(row, sizeof row, "hands %d-%d take %.0f ms a step, hands %d-%d %.0f", hands - v.window + 1, hands,
                  v.lateMsPerStep, v.baseline + 1, v.baseline + v.window, v.earlyMsPerStep);
    return fail(row);
  }
  v.ok = true;
  return v;
}
