// What planes and the facade need of the rich-text renderer: its style record and the
// calls that set a style, draw marked-up text into a 32-bit pixel buffer and measure it.
// The rich-text renderer implements TextRenderer; a factory makes the temporary renderer
// of a plane that has none attached.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gfx/geometry.h"

namespace engine {

// The renderer's style record, field for field.
struct TextStyleRecord {
  char face[32] = {};
  std::uint32_t color = 0;  // Windows color value
  std::int32_t size = 0;
  std::int32_t doubleByteAdvance = 0;
  std::int32_t weight = 400;
  std::int32_t pitch = 0;
  std::int32_t rowspace = 0;
  std::int32_t leftMargin = 0;
  std::int32_t rightMargin = 0;
  std::int32_t wrap = 1;
  std::int32_t underline = 0;
  std::int32_t italic = 0;
};

// Copies at most 31 bytes of the face name, always terminated.
void SetStyleFace(TextStyleRecord& style, const char* face);

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  virtual void GetStyle(TextStyleRecord& out) = 0;
  virtual void SetStyle(const TextStyleRecord& style) = 0;
  virtual void SetFont(int size, int weight, const char* face, int italic, int underline) = 0;
  virtual std::uint32_t SetColor(std::uint32_t color) = 0;
  // Pixels are 0xAARRGGBB, width x height, row 0 at the top; the first line at (x, y).
  virtual void Draw(std::uint8_t* pixels, int width, int height, int x, int y, const char* text, int id) = 0;
  virtual void MeasureText(int x, int y, const char* text, int* width, int* height) = 0;
  // The box of target pixels the last Draw may have written, cut to the target; false when
  // the renderer cannot tell, and a caller must assume the whole target.
  virtual bool LastDrawBox(ClipRect& box) const {
    (void)box;
    return false;
  }
};

using TextRendererFactory = std::unique_ptr<TextRenderer> (*)();
// The factory of temporary renderers; without one, a plane with no renderer attached
// leaves its pixels as they are when asked to draw text.
void SetTextRendererFactory(TextRendererFactory factory);
bool HasTextRendererFactory();
std::unique_ptr<TextRenderer> NewTextRenderer();

}  // namespace engine
