// The input control's 120-byte record of pointer and key state. Every event that carries
// no data of its own carries a heap copy of it, so its layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/gfx/geometry.h"

namespace engine {

enum InputFlag : std::uint32_t {
  INPUT_LEFT_HELD = 0x10,
  INPUT_RIGHT_HELD = 0x20,
  INPUT_MOVED = 0x1000,  // moved and not yet settled on a control
  INPUT_HOVER_RAISED = 0x10000,
  INPUT_MIDDLE_HELD = 0x80000,
};

constexpr std::uint32_t kKeyRepeatFlag = 0x10000000;

struct InputState {
  std::uint32_t hoveredEntity = 0;
  std::uint32_t lastHitEntity = 0;
  std::uint32_t pressedEntity = 0;  // set by left and middle button down
  std::uint32_t hoveredControl = 0;
  std::uint32_t flags = 0;
  std::int32_t x = 0, y = 0;    // logical coordinates
  std::int32_t dx = 0, dy = 0;  // last move
  std::uint32_t reserved = 0;
  EntityGeometry hoveredGeometry;  // copied when the pointer enters the entity
  std::uint32_t keyFlags = 0;
  std::uint32_t keyDown = 0;
  std::uint32_t keyUp = 0;
  std::uint32_t repeatCount = 0;
};

static_assert(sizeof(EntityGeometry) == 64, "geometry block");
static_assert(offsetof(InputState, hoveredGeometry) == 40, "geometry offset");
static_assert(offsetof(InputState, keyFlags) == 104, "key block offset");
static_assert(sizeof(InputState) == 120, "InputState is 120 bytes");

}  // namespace engine
