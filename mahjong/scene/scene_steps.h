// Step functions the table scene gives the engine's timed steps.
#pragma once
#include "engine/apply.h"

// While the step interval is below 100 it becomes 1000 and the step goes on; after that the
// entity is hidden and the step is done.
int StepShowThenHide(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel* kernel,
                     std::uint32_t now);
// Every call repaints the plane's pixels of the previous color (words 7, 8, 9: red, green,
// blue) in a random one, never the color key 0xFF00FF nor white; it never finishes.
int StepCycleColour(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel* kernel, std::uint32_t now);
