// Markup, style and target sizes from the input: drawing, measuring and label fitting
// must end and stay inside their buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/richtext/fit_label.h"
#include "tests/engine/richtext/fake_glyphs.h"

namespace {

// Reads one byte and maps it into offset .. offset + range - 1, so a byte of 200 with range 120
// and offset -60 gives 200 % 120 - 60 = 20. Once the input is used up it returns offset and leaves
// data and size as they are.
int Take(const std::uint8_t*& data, std::size_t& size, int range, int offset) {
  if (size == 0) return offset;
  const int v = data[0] % range + offset;
  ++data, --size;
  return v;
}

}  // namespace

// Each setting takes one header byte in this fixed order, and the bytes left over become the
// markup. Widths and heights are 0 to 79, origins and margins -60 to 59, and sizes -4 to 59.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int width = Take(data, size, 80, 0), height = Take(data, size, 80, 0);
  const int x = Take(data, size, 120, -60), y = Take(data, size, 120, -60);
  engine::TextStyle style = MakeStyle(Take(data, size, 64, -4));
  style.pitch = Take(data, size, 40, -20);
  style.rowspace = Take(data, size, 40, -20);
  style.leftMargin = Take(data, size, 120, -60);
  style.rightMargin = Take(data, size, 120, -60);
  style.wrap = Take(data, size, 2, 0);
  std::string text(reinterpret_cast<const char*>(data), size);
  // The text stops at the first NUL, because the renderer reads c_str() and would stop there
  // anyway.
  text = text.substr(0, text.find('\0'));

  FakeGlyphLog glyphs;
  engine::RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  renderer.SetStyle(style);
  // The pixel buffer is exactly width * height * 4 bytes, and empty when either side is 0. Any
  // write past it shows up under the sanitizers.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  renderer.Draw(pixels.data(), width, height, x, y, text.c_str(), 0);
  // After any markup, including fontname items, the face stays at most 31 bytes.
  if (std::strlen(renderer.Style().face) > 31) std::abort();
  int w = 0, h = 0;
  renderer.SetStyle(style);
  renderer.MeasureText(0, 0, text.c_str(), &w, &h);

  std::vector<char> label(text.begin(), text.end());
  label.push_back('\0');
  engine::TextStyle fitted = style;
  // Only a positive pitch is passed, and 0 takes its place otherwise.
  engine::FitLabel(static_cast<unsigned>(width), static_cast<unsigned>(height), label.data(), &fitted, style.leftMargin,
                   style.rightMargin, style.pitch > 0 ? style.pitch : 0);
  // FitLabel edits the label in place and may only shorten it. A longer result means it wrote past
  // the copy.
  if (std::strlen(label.data()) > text.size()) std::abort();
  return 0;
}
