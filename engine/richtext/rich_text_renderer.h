// Draws GBK text with inline markup into 32-bit ARGB buffers (bytes blue, green, red,
// alpha) and measures it. Glyphs come one at a time from a GlyphSource and are blended in
// the current color. Tags between "<" and ">" hold ";"-separated items (color or c, rgb,
// size, fontname, bold, underline, italic, rowspace, pitch, leftmargin, rightmargin, break;
// a leading "/" restores the value from the start of the drawing call); a tag whose first
// word is "script" is collected, never run; "//" is a comment. Every line is laid out
// twice: once to find its height, once to draw it on the line's common bottom edge.
// Nothing is ever written outside the target. It is the engine's TextRenderer: planes and
// the facade reach it through that interface. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_log.h"
#include "engine/richtext/glyph_source.h"
#include "engine/richtext/text_style.h"

namespace engine {

class RichTextRenderer : public TextRenderer {
 public:
  static constexpr int kMaxSize = 300;
  static constexpr std::uint32_t kInitColor = 0xFF7D327D;

  explicit RichTextRenderer(std::unique_ptr<GlyphSource> glyphs = NewGlyphSource(), GameLog& log = GameLog::Process());
  ~RichTextRenderer() override;
  RichTextRenderer(const RichTextRenderer&) = delete;
  RichTextRenderer& operator=(const RichTextRenderer&) = delete;

  void Init();
  void ReleaseGdi();
  // Draws with other glyphs from now on, in the same style.
  void SetGlyphSource(std::unique_ptr<GlyphSource> glyphs);

  void SetFont(int size, int weight, const char* face, int italic, int underline) override;
  void SetSize(int size);
  std::uint32_t SetColor(std::uint32_t color) override;
  void SetStyle(const TextStyle& style);
  void GetStyle(TextStyle& style) const { style = style_; }
  const TextStyle& Style() const { return style_; }
  // The engine's style record: the same fields, copied in and out whole.
  void GetStyle(TextStyleRecord& out) override { out = ToStyleRecord(style_); }
  void SetStyle(const TextStyleRecord& style) override { SetStyle(ToTextStyle(style)); }

  // First line starts at pen (x, y); `id` is not read.
  void Draw(std::uint8_t* pixels, int width, int height, int x, int y, const char* text, int id) override;
  // Widest pen x reached plus the right margin in force there, and the last line's bottom.
  void MeasureText(int x, int y, const char* text, int* width, int* height) override;
  // The glyph cells the last Draw blended, inside the target.
  bool LastDrawBox(ClipRect& box) const override {
    box = drawnBox_;
    return true;
  }

  const std::vector<std::string>& ScriptTags() const { return scriptTags_; }
  int ScriptTagCursor() const { return scriptTagCursor_; }
  void ClearScriptTags();
  GlyphSource& Glyphs() { return *glyphs_; }

 private:
  enum class Step { kNext, kStop };

  void UpdateAdvances();
  Step DrawCharacter(int count);
  Step DrawTagOrCharacter();
  void DrawGlyph(std::int64_t glyphTop, const char* bytes, int count, int advance);
  void BlendGlyph(std::int64_t glyphTop, int advance);
  void NewLine();
  void RestartLine();
  void StopDrawing() { SetStyle(saved_); }
  bool ApplyTag(const char* bytes, int count);
  bool ApplyItems(const char* tag);
  bool ApplyItem(const std::string& name, const std::string& value);
  bool ApplyRestoreItem(const std::string& name);

  std::unique_ptr<GlyphSource> glyphs_;
  GameLog& log_;
  TextStyle style_;
  TextStyle saved_;
  TextStyle lineStartStyle_;
  bool fontMade_ = false;
  int singleAdvance_ = 0;
  std::uint32_t drawColor_ = 0;

  // Target and layout state of the current drawing call (64-bit so that margins and pens
  // from markup cannot overflow).
  std::uint8_t* pixels_ = nullptr;
  std::int64_t width_ = 0, height_ = 0;
  const char* text_ = nullptr;
  std::size_t length_ = 0;
  std::size_t pos_ = 0, lineStartPos_ = 0;
  std::size_t lastWrapPos_ = static_cast<std::size_t>(-1);
  std::int64_t penX_ = 0, lineStartX_ = 0;
  std::int64_t lineTop_ = 0, lineHeight_ = 0, lineBottom_ = 0;
  std::int64_t widest_ = 0, finalBottom_ = 0;
  int pass_ = 0;
  bool measuring_ = false;
  ClipRect drawnBox_;

  std::vector<std::string> scriptTags_;
  int scriptTagCursor_ = -1;
};

// A renderer on a new glyph source: the temporary renderer of a plane with none attached.
std::unique_ptr<TextRenderer> NewRichTextRenderer();

}  // namespace engine
