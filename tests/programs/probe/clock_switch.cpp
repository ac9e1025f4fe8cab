// MJ_TEST_CLOCK_MS=<ms>: the table clock ticks every <ms> milliseconds (10..1000) instead of
// every second. Robots move on their clock's ticks, so a table of them plays its hands that
// much faster: the soak runs play many hands in the time of a few.
#include <cstdlib>

#include "mahjong/shell/mj_game_table_view2.h"
#include "tests/programs/probe/probe_switch.h"

namespace {

constexpr long kFastest = 10;

void Install(CVelkaApp&, const std::string& value) {
  char* end = nullptr;
  const long ms = std::strtol(value.c_str(), &end, 10);
  // A period it cannot read leaves the clock alone rather than guessing one.
  if (end == value.c_str() || *end || ms < kFastest || ms > long(CMJGameTableView2::kClockMs)) return;
  CMJGameTableView2::SetClockPeriod(static_cast<UINT>(ms));
}

const bool registered = RegisterProbeSwitch("MJ_TEST_CLOCK_MS", &Install);

}  // namespace
