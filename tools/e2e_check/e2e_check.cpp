#include "tools/e2e_check/e2e_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "mahjong/protocol/table_summary.h"
#include "tools/e2e_check/e2e_watch_check.h"
#include "tools/practice_server/practice_server.h"

namespace {

// Result header: the chair count at 8, each chair's settled win points from 56.
constexpr size_t kChairCountAt = 8, kWinPointsAt = 56;
constexpr int kMaxResultChairs = 8;

struct Step {
  int hand = 0, step = 0, chair = 0, session = 0, notices = 0;
  bool watcher = false;
  std::string summary;
};

std::string Who(bool watcher, int chair) { return (watcher ? "watcher " : "chair ") + std::to_string(chair); }
std::string Where(const Step& s) {
  return "hand " + std::to_string(s.hand) + " step " + std::to_string(s.step) + " " + Who(s.watcher, s.chair);
}

// A summary line of the server record after its "table: ".
bool ReadSummaryLine(const char* text, Step* s) {
  char role[8] = {};
  int used = 0;
  if (std::sscanf(text, "summary hand %d step %d %7s %d session %d notices %d: %n", &s->hand, &s->step, role, &s->chair,
                  &s->session, &s->notices, &used) != 6 ||
      used == 0 || (std::strcmp(role, "chair") != 0 && std::strcmp(role, "watcher") != 0))
    return false;
  s->watcher = role[0] == 'w';
  s->summary = text + used;
  return true;
}

using StepKey = std::tuple<int, int, bool, int, int>;  // hand, step, watcher, chair, session
StepKey KeyOf(const Step& s) { return {s.hand, s.step, s.watcher, s.chair, s.session}; }

// Every summary of the record by step, for a look at the step after the one under way.
std::map<StepKey, Step> ReadSummaries(const std::string& record) {
  std::map<StepKey, Step> steps;
  std::istringstream in(record);
  std::string line;
  Step s;
  while (std::getline(in, line))
    if (line.rfind("table: summary ", 0) == 0 && ReadSummaryLine(line.c_str() + 7, &s)) steps[KeyOf(s)] = s;
  return steps;
}

// A client's summary; `dealing` when it was taken while the table dealt: no turn shown yet
// and the wall not yet drawn from, so the two are left out of its comparison.
struct ClientSummary {
  std::string text;
  bool dealing = false;
};
const std::set<std::string> kNoneSkipped, kSkippedWhileDealing = {"turn", "wall"};
const std::set<std::string>& Skipped(const ClientSummary& c) { return c.dealing ? kSkippedWhileDealing : kNoneSkipped; }

// What a client log says: its summaries by notification number and its results.
struct ClientView {
  const E2eClientLog* log = nullptr;
  std::map<int, ClientSummary> summaries;
  std::vector<std::pair<int, std::string>> results;
  int last = 0;  // the highest notification number it reached
  std::string error;
};

ClientView ReadClient(const E2eClientLog& log) {
  ClientView view;
  view.log = &log;
  std::istringstream in(log.text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t at = line.find("e2e notice ");
    if (at == std::string::npos) at = line.find("e2e result ");
    if (at == std::string::npos) continue;
    const char* text = line.c_str() + at;
    int k = 0, code = 0, used = 0, dealing = 0;
    char hex[8] = {};
    if (std::sscanf(text, "e2e notice %d code %d: %n", &k, &code, &used) == 2 && used == 0)
      std::sscanf(text, "e2e notice %d code %d dealing: %n", &k, &code, &dealing);
    if (std::max(used, dealing) > 0 && k > 0) {
      if (!view.summaries.emplace(k, ClientSummary{text + std::max(used, dealing), dealing > 0}).second)
        return view.error = log.name + " line " + std::to_string(n) + ": notice " + std::to_string(k) + " twice", view;
    } else if (std::sscanf(text, "e2e result %d %1s%n", &k, hex, &used) == 2 && k > 0) {
      view.results.emplace_back(k, text + used - 1);
    } else {
      return view.error = log.name + " line " + std::to_string(n) + ": unreadable: " + line, view;
    }
    view.last = std::max(view.last, k);
  }
  return view;
}

struct Checker {
  explicit Checker(const E2eRun& r) : run(r) {}
  const E2eRun& run;
  E2eVerdict verdict;
  std::vector<ClientView> clients;
  // Client views by role ("chair 2", "watcher 0") and session, bound in order of appearance.
  std::map<std::string, std::vector<size_t>> unbound;
  std::map<std::pair<std::string, int>, size_t> bound;
  // The hand under way, its last step, and each session's notices when the result came.
  int hand = 0, step = 0;
  bool resultSeen = false, stepsAfterResult = false;
  std::string result;
  std::map<std::pair<std::string, int>, int> noticesAtResult;
  std::map<std::pair<std::string, int>, int> lastNotices;  // per session, the step before
  std::vector<Step> group;                                 // the lines of the step under way
  std::map<StepKey, Step> summaries;                       // every step's, read beforehand

  bool Fail(const std::string& what) {
    if (verdict.divergence.empty()) verdict.divergence = what;
    return false;
  }

  ClientView* ClientOf(const Step& s) {
    const std::string role = Who(s.watcher, s.chair);
    auto found = bound.find({role, s.session});
    if (found != bound.end()) return &clients[found->second];
    std::vector<size_t>& free = unbound[role];
    if (free.empty()) return nullptr;
    bound[{role, s.session}] = free.front();
    free.erase(free.begin());
    return &clients[bound[{role, s.session}]];
  }

  bool CheckSummary(const Step& s) {
    if (s.session == 0 || s.notices == 0) return true;  // a bot's chair, or nothing sent yet
    ClientView* c = ClientOf(s);
    if (!c) return Fail(Where(s) + ": no client log for session " + std::to_string(s.session));
    const auto found = c->summaries.find(s.notices);
    if (found == c->summaries.end()) {
      if (c->last < s.notices)
        return Fail(Where(s) + ": " + c->log->name + " ends at notice " + std::to_string(c->last) + " of " +
                    std::to_string(s.notices));
      return Fail(Where(s) + ": " + c->log->name + " has no summary after notice " + std::to_string(s.notices));
    }
    ++verdict.compared;
    const std::string difference = FirstSummaryDifference(s.summary, found->second.text, Skipped(found->second));
    if (!difference.empty() && !RanAheadByOwnMove(s, found->second))
      return Fail(Where(s) + " notice " + std::to_string(s.notices) + " field " + difference + " (server / client)");
    return true;
  }

  // A player's client may make two moves in one go (auto-play's kong, then its discard): it
  // lays the second before the notice of the first comes back, so after that notice it
  // already shows the next step. That holds only when the next step is this chair's own
  // move and its notice the very next one; the next step is compared as any other.
  bool RanAheadByOwnMove(const Step& s, const ClientSummary& shown) const {
    if (s.watcher) return false;
    const auto next = summaries.find({s.hand, s.step + 1, false, s.chair, s.session});
    if (next == summaries.end() || next->second.notices != s.notices + 1) return false;
    if (!FirstSummaryDifference(next->second.summary, shown.text, Skipped(shown)).empty()) return false;
    const std::vector<SummaryField> before = SummaryFields(s.summary), after = SummaryFields(next->second.summary);
    if (before.size() != after.size()) return false;
    const std::string own = "c" + std::to_string(s.chair) + " ";
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i].value != after[i].value && before[i].name.rfind(own, 0) != 0) return false;
    return true;
  }

  // A step's lines are complete: one per chair, numbered on from the step before.
  bool CloseStep() {
    if (group.empty()) return true;
    const Step& first = group.front();
    std::vector<bool> chairs(4, false);
    for (const Step& s : group)
      if (!s.watcher && s.chair >= 0 && s.chair < 4) chairs[static_cast<size_t>(s.chair)] = true;
    for (int c = 0; c < 4; ++c)
      if (!chairs[static_cast<size_t>(c)])
        return Fail("hand " + std::to_string(first.hand) + " step " + std::to_string(first.step) + " chair " +
                    std::to_string(c) + ": no server summary");
    for (const Step& s : group) {
      // After the result the server's table is cleared while the clients show the
      // settlement: there only the result itself is compared.
      if (!resultSeen && !CheckSummary(s)) return false;
      if (resultSeen && s.session != 0) ClientOf(s);
      const std::pair<std::string, int> key{Who(s.watcher, s.chair), s.session};
      if (resultSeen && s.session != 0) {
        stepsAfterResult = true;
        if (!noticesAtResult.count(key)) noticesAtResult[key] = s.notices;
      }
      if (!resultSeen) lastNotices[key] = s.notices;
    }
    ++verdict.steps;
    group.clear();
    return true;
  }

  bool OnStep(const Step& s) {
    if (s.hand != hand) return Fail(Where(s) + ": a summary outside its hand (hand " + std::to_string(hand) + ")");
    if (!group.empty() && group.front().step != s.step && !CloseStep()) return false;
    if (group.empty()) {
      if (s.step != step + 1)
        return Fail("hand " + std::to_string(hand) + " step " + std::to_string(step + 1) + ": no server summary");
      step = s.step;
    }
    group.push_back(s);
    return true;
  }

  // Every client seated when the result came shows it, byte for byte.
  bool CheckClientResults() {
    for (const auto& [key, notices] : noticesAtResult) {
      auto found = bound.find(key);
      const std::string where = "hand " + std::to_string(hand) + " " + key.first;
      if (found == bound.end()) return Fail(where + ": no client log for session " + std::to_string(key.second));
      const ClientView& c = clients[found->second];
      const int after = lastNotices.count(key) ? lastNotices[key] : 0;
      const int upTo = notices;  // a structured binding cannot be captured in C++17
      const auto shown = std::find_if(c.results.begin(), c.results.end(),
                                      [&](const auto& r) { return r.first > after && r.first <= upTo; });
      if (shown == c.results.end()) return Fail(where + ": " + c.log->name + " shows no result");
      if (shown->second != result) return Fail(where + ": " + c.log->name + " shows another result than the server's");
    }
    return true;
  }

  bool CloseHand() {
    if (hand == 0) return true;
    if (!CloseStep()) return false;
    if (!resultSeen) return Fail("hand " + std::to_string(hand) + ": no result at the server");
    if (!stepsAfterResult) return Fail("hand " + std::to_string(hand) + ": no server summary after the result");
    return CheckClientResults();
  }

  bool OnResult(int h, const std::string& hex) {
    const std::string where = "hand " + std::to_string(h);
    if (h != hand || resultSeen) return Fail(where + ": a result out of its place");
    if (!CloseStep()) return false;
    std::vector<uint8_t> bytes;
    if (!FromHex(hex, &bytes)) return Fail(where + ": the result is not hexadecimal");
    int32_t chairs = 0;
    if (bytes.size() < kWinPointsAt + 4 * kMaxResultChairs) return Fail(where + ": the result is too short");
    std::memcpy(&chairs, &bytes[kChairCountAt], 4);
    if (chairs < 1 || chairs > kMaxResultChairs)
      return Fail(where + ": the result names " + std::to_string(chairs) + " chairs");
    int64_t sum = 0;
    for (int c = 0; c < chairs; ++c) {
      int32_t points = 0;
      std::memcpy(&points, &bytes[kWinPointsAt + 4 * static_cast<size_t>(c)], 4);
      sum += points;
    }
    if (sum != 0) return Fail(where + ": win points sum to " + std::to_string(sum));
    resultSeen = true;
    result = hex;
    ++verdict.hands;
    return true;
  }

  bool OnHand(int h) {
    if (!CloseHand()) return false;
    if (h != hand + 1) return Fail("hand " + std::to_string(hand + 1) + ": no such hand at the server");
    hand = h;
    step = 0;
    resultSeen = stepsAfterResult = false;
    noticesAtResult.clear();
    lastNotices.clear();
    return true;
  }

  bool OnLine(const std::string& line) {
    if (line.rfind("table: ", 0) != 0) return true;
    const char* text = line.c_str() + 7;
    Step s;
    char rest[2] = {};
    int used = 0;
    if (std::sscanf(text, "hand %d seed %1s", &s.hand, rest) == 2) return OnHand(s.hand);
    if (std::sscanf(text, "result hand %d %n", &s.hand, &used) == 1 && used > 0) return OnResult(s.hand, text + used);
    if (std::strncmp(text, "summary ", 8) != 0) return true;
    if (!ReadSummaryLine(text, &s)) return Fail("the server record has an unreadable summary: " + line);
    return OnStep(s);
  }

  void Run() {
    summaries = ReadSummaries(run.serverRecord);
    for (const E2eClientLog& log : run.clients) {
      clients.push_back(ReadClient(log));
      if (!clients.back().error.empty()) return (void)Fail(clients.back().error);
    }
    for (size_t i = 0; i < clients.size(); ++i)
      unbound[Who(clients[i].log->watcher, clients[i].log->chair)].push_back(i);
    std::istringstream in(run.serverRecord);
    std::string line;
    while (std::getline(in, line))
      if (!OnLine(line)) return;
    if (!CloseHand()) return;
    if (verdict.hands == 0) return (void)Fail("hand 1: no such hand at the server");
    if (verdict.hands < run.hands)
      return (void)Fail("hand " + std::to_string(hand + 1) + ": no such hand at the server");
    for (const auto& [role, free] : unbound)
      if (!free.empty())
        return (void)Fail(clients[free.front()].log->name + ": no session of " + role + " at the server");
    const std::string watch = CheckWatchAnswers(run);
    if (!watch.empty()) return (void)Fail(watch);
    verdict.ok = true;
  }
};

}  // namespace

E2eVerdict CheckE2eRun(const E2eRun& run) {
  Checker checker(run);
  checker.Run();
  return checker.verdict;
}
