/*
 * Builds the mahjong table's command-line parsers: each one pairs a flag with a function that
 * checks the text, stores it in the given options and reports success. kMJTableUsage lists the
 * same flags and ranges. Numeric values go through Whole, so only a complete decimal number inside
 * the range is accepted.
 */
#include "tools/practice_server/mj_table_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char kMJTableUsage[] =
    "  table: [--variant 1|2] [--seed N] [--deck FILE] [--turn-seconds 1..600] [--claim-seconds 1..600]\n"
    "         [--bots fill|none] [--bot-delay-ms 0..60000] [--stall-grace-ms 0..600000]\n"
    "         [--hands N] [--deal-pause-ms 0..60000] [--silver-stake 0..1000000]\n";

namespace {

// A whole decimal number in [low, high]; anything else is refused, not read as 0.
bool Whole(const char* text, long long low, long long high, long long* out) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  // end == text rejects an empty value, *end rejects trailing text such as "20s", and errno
  // rejects overflow. The range check then refuses, for example, --turn-seconds 0.
  if (end == text || *end || errno || value < low || value > high) return false;
  *out = value;
  return true;
}

template <class T>
std::function<bool(const char*)> Number(T* target, long long low, long long high) {
  // The lambda keeps the target pointer, so the options object must outlive the returned parsers.
  return [=](const char* text) {
    long long value = 0;
    if (!Whole(text, low, high, &value)) return false;
    *target = static_cast<T>(value);
    return true;
  };
}

}  // namespace

std::vector<std::pair<const char*, std::function<bool(const char*)>>> MJTableOptionParsers(MJTableOptions* o) {
  return {
      {"--variant", Number(&o->variant, 1, 2)},
      {"--seed", Number(&o->seed, 0, UINT32_MAX)},
      {"--deck", [o](const char* v) { return *v ? (o->deckPath = v, true) : false; }},
      {"--turn-seconds", Number(&o->turnSeconds, 1, 600)},
      {"--claim-seconds", Number(&o->claimSeconds, 1, 600)},
      {"--bots",
       [o](const char* v) {
         // Only exactly "fill" or "none" is accepted, and the first letter decides the setting.
         if (std::strcmp(v, "fill") != 0 && std::strcmp(v, "none") != 0) return false;
         o->botsFill = v[0] == 'f';
         return true;
       }},
      {"--bot-delay-ms", Number(&o->botDelayMs, 0, 60000)},
      {"--stall-grace-ms", Number(&o->stallGraceMs, 0, 600000)},
      {"--hands", Number(&o->hands, 0, 1000000)},
      {"--deal-pause-ms", Number(&o->dealPauseMs, 0, 60000)},
      {"--silver-stake", Number(&o->silverStake, 0, 1000000)},
  };
}
