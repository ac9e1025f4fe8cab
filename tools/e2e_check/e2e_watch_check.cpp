/*
 * Checks what watchers saw against the chairs' watch answers in the server record. Each watched
 * chair's permission notices, read from its watcher logs in log order, are paired one by one with
 * that chair's answers in record order. A refusal (allow 0) is judged by whether the notice before
 * it showed the watched hand's faces and by the sounds played at the refusal's own notification.
 * The counts of notices and answers must match exactly. Chairs named as rejecting must have been
 * asked and must have given no answer. The first failure comes back as text, and "" means none.
 */
#include "tools/e2e_check/e2e_watch_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/table_summary.h"

namespace {

// The exact resource and flags pair that a refusal must play when it hides faces that were shown.
constexpr int kHandSound = 29102, kHiddenAgainFlags = 5;

struct Notice {
  int k = 0, code = 0;
  std::string summary;
};

// A client log's notices in their order and its sounds by notification.
struct Heard {
  std::vector<Notice> notices;
  std::multimap<int, std::pair<int, int>> sounds;  // K: resource, flags
};

// One line may hold both a notice and a sound, so both searches run on every line. A "dealing:"
// notice leaves `used` at 0 and is left out, which keeps it from taking part in the pairing.
Heard ReadHeard(const std::string& text) {
  Heard heard;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Notice n;
    int used = 0, resource = 0, flags = 0;
    size_t at = line.find("e2e notice ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "e2e notice %d code %d: %n", &n.k, &n.code, &used) == 2 && used > 0) {
      n.summary = line.substr(at + static_cast<size_t>(used));
      heard.notices.push_back(n);
    }
    at = line.find("e2e sound ");
    // `n.k` is reused here for the sound's notification number. The notice has already been
    // pushed, so reusing it changes nothing stored.
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "e2e sound %d %d %d", &n.k, &resource, &flags) == 3)
      heard.sounds.emplace(n.k, std::make_pair(resource, flags));
  }
  return heard;
}

// The record's answers of each chair, in their order: allow values.
std::map<int, std::vector<int>> ReadAnswers(const std::string& record) {
  std::map<int, std::vector<int>> answers;
  std::istringstream in(record);
  std::string line;
  while (std::getline(in, line)) {
    int chair = 0, asker = 0, allow = 0;
    if (std::sscanf(line.c_str(), "table: watch answer chair %d asker %d allow %d", &chair, &asker, &allow) == 3)
      answers[chair].push_back(allow);
  }
  return answers;
}

// Whether the summary shows the faces of the watched chair's hand ("cC hand 13:4,9,...").
bool FacesShown(const std::string& summary, int chair) {
  // A hand with no faces has a value without ':'. A summary that lacks the field at all also
  // counts as hidden.
  const std::string name = "c" + std::to_string(chair) + " hand";
  for (const SummaryField& f : SummaryFields(summary))
    if (f.name == name) return f.value.find(':') != std::string::npos;
  return false;
}

std::string CheckRefusal(const Heard& heard, size_t at, int chair) {
  const Notice& n = heard.notices[at];
  const std::string where = "watcher " + std::to_string(chair) + " notice " + std::to_string(n.k) + ": ";
  // The state before the refusal is the notice just before it in the same log. The log's first
  // notice counts as hidden, so a refusal there must play no sound.
  const bool before = at > 0 && FacesShown(heard.notices[at - 1].summary, chair);
  const auto range = heard.sounds.equal_range(n.k);
  const bool sound = std::any_of(range.first, range.second, [](const auto& s) {
    return s.second == std::make_pair(kHandSound, kHiddenAgainFlags);
  });
  if (FacesShown(n.summary, chair)) return where + "a refusal left the watched hand's faces shown";
  if (before && !sound) return where + "a refusal hid the faces without sound 29102";
  if (!before && sound) return where + "a refusal played sound 29102 with no faces to hide";
  return "";
}

std::string CheckWatcher(const E2eRun& run, int chair, const std::vector<int>& answers) {
  const std::string who = "watcher " + std::to_string(chair) + ": ";
  // Kept across all logs of this watcher chair, so a re-entered watcher's second log goes on with
  // the answers where the first stopped.
  size_t next = 0;  // the answer the next permission notice carries
  for (const E2eClientLog& log : run.clients) {
    if (!log.watcher || log.chair != chair) continue;
    const Heard heard = ReadHeard(log.text);
    for (size_t i = 0; i < heard.notices.size(); ++i) {
      if (heard.notices[i].code != GM_WATCH_PERMISSION) continue;
      if (next >= answers.size()) return who + "a permission notice with no answer at the server";
      // An allow still uses up its answer but needs no further check.
      if (answers[next++] != 0) continue;
      const std::string wrong = CheckRefusal(heard, i, chair);
      if (!wrong.empty()) return wrong;
    }
  }
  // Answers that were never delivered fail here. For example, 3 answers and 2 permission notices
  // give "got 2 of the 3 answers".
  if (next < answers.size())
    return who + "got " + std::to_string(next) + " of the " + std::to_string(answers.size()) + " answers";
  return "";
}

std::string CheckRejecting(const E2eRun& run, int chair, const std::map<int, std::vector<int>>& answers) {
  const std::string who = "chair " + std::to_string(chair) + ": ";
  bool asked = false;
  for (const E2eClientLog& log : run.clients)
    if (!log.watcher && log.chair == chair)
      for (const Notice& n : ReadHeard(log.text).notices) asked = asked || n.code == GM_ASK_WATCH_CARDS;
  if (!asked) return who + "no watch request came to a player who rejects them";
  // ReadAnswers creates an entry only by pushing an answer, so any entry means at least one
  // answer.
  if (answers.count(chair)) return who + "answered a watch request although its player rejects them";
  return "";
}

}  // namespace

std::string CheckWatchAnswers(const E2eRun& run) {
  const std::map<int, std::vector<int>> answers = ReadAnswers(run.serverRecord);
  std::vector<int> watched;
  // Watched chairs are listed once each, in the order of their first watcher log.
  for (const E2eClientLog& log : run.clients)
    if (log.watcher && std::find(watched.begin(), watched.end(), log.chair) == watched.end())
      watched.push_back(log.chair);
  for (const auto& [chair, allows] : answers)
    if (std::find(watched.begin(), watched.end(), chair) == watched.end() && !allows.empty())
      return "chair " + std::to_string(chair) + ": answered a watcher the run has no log of";
  for (int chair : watched) {
    const auto found = answers.find(chair);
    // A chair with no answers is checked against an empty list, so any permission notice its
    // watcher got fails.
    const std::string wrong = CheckWatcher(run, chair, found == answers.end() ? std::vector<int>{} : found->second);
    if (!wrong.empty()) return wrong;
  }
  for (int chair : run.rejectingChairs) {
    const std::string wrong = CheckRejecting(run, chair, answers);
    if (!wrong.empty()) return wrong;
  }
  return "";
}
