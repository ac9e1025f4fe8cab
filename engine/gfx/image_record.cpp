/*
 * Releases a record's owned arrays, then resets every field to its default.
 */
#include "engine/gfx/image_record.h"

namespace engine {

void FreeImageRecord(ImageRecord* record) {
  if (!record) return;
  delete[] record->durations;
  delete[] record->ownedPalette;
  delete[] record->pixels;
  *record = ImageRecord();
}

}  // namespace engine
