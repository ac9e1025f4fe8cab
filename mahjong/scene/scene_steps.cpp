/*
 * Defines the two step callbacks the header declares. One hides its entity on a later call, after
 * first stretching the interval. The other keeps repainting a plane in random colours, carrying
 * the colour last painted in the params' words 7 to 9 from call to call. Returning 0 keeps a step
 * going; 1 ends it.
 */
#include "mahjong/scene/scene_steps.h"

#include <cstdlib>

#include "engine/entity.h"
#include "engine/kinds/plane.h"

int StepShowThenHide(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel*, std::uint32_t) {
  if (params->interval < 100) {
    params->interval = 1000;
    return 0;
  }
  if (entity) {
    entity->Hide();
    entity->Commit();
  }
  return 1;
}

int StepCycleColour(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel*, std::uint32_t) {
  const int red = std::rand() % 256, green = std::rand() % 256, blue = std::rand() % 256;
  const std::uint32_t color = static_cast<std::uint32_t>(red | green << 8 | blue << 16);  // 0x00BBGGRR
  // A rejected colour returns before the words change, so the next call still replaces the same
  // previous colour.
  if (color == 0xFF00FF || color == 0xFFFFFF) return 0;
  if (engine::Plane* plane = entity ? engine::Plane::Of(entity) : nullptr) {
    const std::uint32_t previous = static_cast<std::uint32_t>((params->Word(7) & 0xFF) | (params->Word(8) & 0xFF) << 8 |
                                                              (params->Word(9) & 0xFF) << 16);
    plane->ReplaceColor(previous, color);
    entity->Commit();  // the next frame draws the new colour
  }
  params->Word(7) = red;
  params->Word(8) = green;
  params->Word(9) = blue;
  return 0;
}
