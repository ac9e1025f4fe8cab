// The engine clock's Windows source: GetTickCount and the performance counter (the local
// time stays the C library's).
#pragma once

#include "engine/engine_clock.h"

namespace engine {

Clock& WindowsClock();

}  // namespace engine
