// The engine clock's Windows source: GetTickCount and the performance counter.
#pragma once

#include "engine/engine_clock.h"

namespace engine {

ClockSource& WindowsClockSource();

}  // namespace engine
