/*
 * Keeps the text renderer factory in a function-local static and fills a style record's face
 * field.
 */
#include "engine/text_port.h"

#include <cstring>

namespace engine {

namespace {
TextRendererFactory& Factory() {
  static TextRendererFactory factory = nullptr;
  return factory;
}
}  // namespace

void SetStyleFace(TextStyleRecord& style, const char* face) {
  // Zeroing the whole field first leaves every byte after the copied name at 0.
  std::memset(style.face, 0, sizeof style.face);
  if (face) std::strncpy(style.face, face, sizeof style.face - 1);
}

void SetTextRendererFactory(TextRendererFactory factory) { Factory() = factory; }

bool HasTextRendererFactory() { return Factory() != nullptr; }

// Returns null when no factory has been set.
std::unique_ptr<TextRenderer> NewTextRenderer() { return Factory() ? Factory()() : nullptr; }

}  // namespace engine
