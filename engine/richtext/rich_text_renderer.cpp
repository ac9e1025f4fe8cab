// Renderer set-up, fonts and the two-pass line layout. Tags: rich_text_tags.cpp.
#include "engine/richtext/rich_text_renderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

// Copies at most 31 bytes of the face into a zeroed 32-byte field, so the field ends in a zero
// byte. CutGbk does the cutting, and strnlen bounds the read on unterminated input. A null face
// gives an empty name.
void CopyFaceName(char (&field)[32], const char* face) {
  std::size_t length = face ? strnlen(face, sizeof field) : 0;
  const std::string cut = CutGbk(std::string(face ? face : "", length), sizeof field - 1);
  std::memset(field, 0, sizeof field);
  std::memcpy(field, cut.data(), cut.size());
}

// Copies field by field between the renderer's style and the engine's record, sending the face
// through CopyFaceName in both directions.
TextStyle ToTextStyle(const TextStyleRecord& r) {
  TextStyle s;
  CopyFaceName(s.face, r.face);
  s.color = r.color;
  s.size = r.size;
  s.doubleAdvance = r.doubleByteAdvance;
  s.weight = r.weight;
  s.pitch = r.pitch;
  s.rowspace = r.rowspace;
  s.leftMargin = r.leftMargin;
  s.rightMargin = r.rightMargin;
  s.wrap = r.wrap;
  s.underline = r.underline;
  s.italic = r.italic;
  return s;
}

TextStyleRecord ToStyleRecord(const TextStyle& s) {
  TextStyleRecord r;
  CopyFaceName(r.face, s.face);
  r.color = s.color;
  r.size = s.size;
  r.doubleByteAdvance = s.doubleAdvance;
  r.weight = s.weight;
  r.pitch = s.pitch;
  r.rowspace = s.rowspace;
  r.leftMargin = s.leftMargin;
  r.rightMargin = s.rightMargin;
  r.wrap = s.wrap;
  r.underline = s.underline;
  r.italic = s.italic;
  return r;
}

RichTextRenderer::RichTextRenderer(std::unique_ptr<GlyphSource> glyphs, GameLog& log)
    : glyphs_(std::move(glyphs)), log_(log) {
  // Init runs at once. A failed surface creation is logged and reported, but construction itself
  // does not fail.
  Init();
}

RichTextRenderer::~RichTextRenderer() { ReleaseGdi(); }

std::unique_ptr<TextRenderer> NewRichTextRenderer() { return std::make_unique<RichTextRenderer>(); }

void RichTextRenderer::Init() {
  // Releasing first lets Init run again on a live renderer: the surface is recreated, and
  // fontMade_ is reset so the next SetFont really selects a font.
  ReleaseGdi();
  if (!glyphs_->Create()) {
    log_.WriteText("字体创建错误，m_hBitmap==NULL||m_data==NULL");
    glyphs_->ReportCreateError();
  }
  SetColor(kInitColor);
  style_.pitch = 0;
  style_.rowspace = 0;
  // Color, spacing, the collected script tags and the line-start style are reset. The size, face
  // and margins in style_ stay as they were.
  ClearScriptTags();
  lineStartStyle_ = TextStyle();
}

void RichTextRenderer::ReleaseGdi() {
  glyphs_->Release();
  // Clearing fontMade_ forces SetFont past its unchanged-font shortcut, because the glyph source
  // no longer holds a font.
  fontMade_ = false;
}

void RichTextRenderer::SetGlyphSource(std::unique_ptr<GlyphSource> glyphs) {
  if (!glyphs) return;
  // The style is copied before Init resets color and spacing, then reapplied so that the new
  // source gets the same font selected.
  const TextStyle kept = style_;
  ReleaseGdi();
  glyphs_ = std::move(glyphs);
  Init();
  SetStyle(kept);
}

void RichTextRenderer::ClearScriptTags() {
  scriptTags_.clear();
  scriptTagCursor_ = -1;
}

void RichTextRenderer::SetFont(int size, int weight, const char* face, int italic, int underline) {
  char field[32];
  CopyFaceName(field, face);
  // Skips the glyph source when nothing changed. The face is compared after the same 31-byte cut
  // that style_.face received.
  if (fontMade_ && size == style_.size && weight == style_.weight && italic == style_.italic &&
      underline == style_.underline && std::strcmp(field, style_.face) == 0)
    return;
  // A negative size from markup would move the pen backwards: it reads as 0.
  size = std::max(0, std::min(size, kMaxSize));
  style_.size = size;
  // The double-byte advance equals the size, and UpdateAdvances recomputes both advances from it.
  style_.doubleAdvance = size;
  style_.weight = weight;
  style_.italic = italic;
  style_.underline = underline;
  std::memcpy(style_.face, field, sizeof field);
  glyphs_->SelectFont(size, weight, style_.face, italic, underline);
  fontMade_ = true;
  UpdateAdvances();
}

// Turns italic and underline off as well.
void RichTextRenderer::SetSize(int size) { SetFont(size, style_.weight, style_.face, 0, 0); }

std::uint32_t RichTextRenderer::SetColor(std::uint32_t color) {
  style_.color = color;
  // drawColor_ is the color blending uses, so it is kept equal to the style's color.
  drawColor_ = color;
  return color;
}

void RichTextRenderer::SetStyle(const TextStyle& style) {
  TextStyle copy = style;
  copy.face[sizeof copy.face - 1] = 0;  // a full 32-byte field is cut, never read past
  SetFont(copy.size, copy.weight, copy.face, copy.italic, copy.underline);
  SetColor(copy.color);
  // The whole style, including margins, spacing and wrap, replaces style_ once SetFont and
  // SetColor have handled the font and color fields. The face is then recopied through the cut.
  style_ = copy;
  CopyFaceName(style_.face, copy.face);
}

void RichTextRenderer::UpdateAdvances() {
  // Single-byte characters advance half the size, rounded up: size 15 gives 8, and size 16 also
  // gives 8.
  singleAdvance_ = (style_.size + 1) / 2;
  style_.doubleAdvance = style_.size;
}

void RichTextRenderer::MeasureText(int x, int y, const char* text, int* width, int* height) {
  measuring_ = true;
  // Measuring lays out into a huge target without pixels. Lines wrap only at that width, and
  // NewLine never replays them for a second pass.
  Draw(nullptr, 9999999, 999999, x, y, text, 0);
  measuring_ = false;
  auto clamp = [](std::int64_t v) {
    // Narrows the 64-bit layout values to the int range instead of letting them wrap.
    return static_cast<int>(std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, v)));
  };
  if (width) *width = clamp(widest_);
  if (height) *height = clamp(finalBottom_);
}

void RichTextRenderer::Draw(std::uint8_t* pixels, int width, int height, int x, int y, const char* text, int) {
  // Resetting the box first means an early return reports an empty box.
  drawnBox_ = ClipRect{};
  // SetFont clamps sizes to kMaxSize, and a style at that cap draws nothing.
  if (style_.size >= kMaxSize) return;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  text_ = text ? text : "";
  length_ = std::strlen(text_);
  penX_ = x;
  lineTop_ = y;
  pos_ = 0;
  widest_ = 0;
  finalBottom_ = 0;
  lastWrapPos_ = static_cast<std::size_t>(-1);
  // saved_ is the style at the start of the call. The "/" items restore from it, and StopDrawing
  // puts it back. Color items overwrite its color with the color they replace.
  saved_ = style_;
  UpdateAdvances();
  drawColor_ = style_.color;
  // If the first line cannot fit its height, nothing is laid out and the starting style is
  // reapplied.
  if (static_cast<std::int64_t>(y) + style_.size > height_) return StopDrawing();
  if (style_.leftMargin > 0 && penX_ < style_.leftMargin) penX_ = style_.leftMargin;
  lineStartStyle_ = style_;
  lineStartX_ = penX_;
  // The line height starts at 1 and grows to the tallest glyph in DrawGlyph. Pass 0 finds the
  // height, and pass 1 draws every glyph on the common bottom edge.
  lineHeight_ = 1;
  lineBottom_ = lineTop_ + 1;
  lineStartPos_ = 0;
  pass_ = 0;
  while (pos_ < length_) {
    const auto b = static_cast<std::uint8_t>(text_[pos_]);
    // A byte above 0x80 opens a two-byte character. The byte 0x80 and ASCII bytes are single, and
    // "<" may open a tag.
    const Step step = b > 0x80 ? DrawCharacter(2) : b == '<' ? DrawTagOrCharacter() : DrawCharacter(1);
    if (step == Step::kStop) return;
  }
  // Only a call that reaches the end of the text sets the bottom, so a stopped call measures a
  // height of 0.
  finalBottom_ = lineBottom_;
}

RichTextRenderer::Step RichTextRenderer::DrawTagOrCharacter() {
  // The closing ">" is searched for within the next 256 bytes. If it is missing, or the tag is
  // empty "<>", or no item applies, the "<" is drawn as an ordinary character.
  const std::size_t scanEnd = std::min(length_, pos_ + 257);
  std::size_t close = pos_ + 1;
  while (close < scanEnd && text_[close] != '>') ++close;
  const bool closed = close < scanEnd && close > pos_ + 1;
  if (!closed || !ApplyTag(text_ + pos_ + 1, static_cast<int>(close - pos_ - 1))) return DrawCharacter(1);
  pos_ = close + 1;
  // A pen at or past the right edge, such as the break item leaves it, starts a new line. A tag
  // that ends the text on pass 0 also calls NewLine, which switches to pass 1 so the line gets
  // drawn.
  if (penX_ >= width_ - style_.rightMargin)
    NewLine();
  else if (!measuring_ && pos_ >= length_ && pass_ == 0)
    NewLine();
  return Step::kNext;
}

// One character of `count` bytes (a lead byte at the very end renders alone).
RichTextRenderer::Step RichTextRenderer::DrawCharacter(int count) {
  const int advance = count == 2 ? style_.doubleAdvance : singleAdvance_;
  // Pitch counts per byte, so with a pitch of 3 a two-byte character is preceded by 6 pixels of
  // spacing.
  const std::int64_t pitch = static_cast<std::int64_t>(style_.pitch) * count;
  if (penX_ + pitch + advance > width_ - style_.rightMargin) {
    if (style_.wrap == 0) {
      // Without wrapping the line is still drawn up to this character.
      if (!measuring_ && pass_ == 0) return NewLine(), Step::kNext;
      return StopDrawing(), Step::kStop;
    }
    // On the drawing pass, a next line whose glyphs would pass the target's bottom ends the call.
    if (pass_ == 1 && lineTop_ + lineHeight_ + style_.rowspace + style_.size > height_)
      return StopDrawing(), Step::kStop;
    if (measuring_ || pass_ == 1) {
      // The character already failed on a fresh line: no later line is wider.
      if (pos_ == lastWrapPos_) return StopDrawing(), Step::kStop;
      lastWrapPos_ = pos_;
    }
    NewLine();
    // After NewLine, which replays the line on pass 0 and opens a fresh one otherwise, a glyph
    // that still cannot fit ends the call.
    if (penX_ + advance > width_) return StopDrawing(), Step::kStop;
    return Step::kNext;  // the loop takes the character again (or the restarted line)
  }
  // The first character of a line gets no spacing before it.
  if (penX_ != lineStartX_) penX_ += pitch;
  // A lead byte at the end of the text is rendered alone, so nothing past the text is read. pos_
  // still moves by count, which ends the loop.
  const std::size_t available = std::min<std::size_t>(count, length_ - pos_);
  DrawGlyph(lineBottom_ - style_.size, text_ + pos_, static_cast<int>(available), advance);
  widest_ = std::max(widest_, penX_ + style_.rightMargin);
  pos_ += count;
  // On pass 0 the last character triggers NewLine, so the final line is replayed and drawn.
  if (pos_ >= length_ && pass_ == 0 && !measuring_) NewLine();
  return Step::kNext;
}

void RichTextRenderer::DrawGlyph(std::int64_t glyphTop, const char* bytes, int count, int advance) {
  // A glyph crossing the right edge is cut to the remaining width. One that starts at or past the
  // edge is skipped without moving the pen.
  if (penX_ + advance >= width_) {
    if (width_ - penX_ <= 0) return;
    advance = static_cast<int>(width_ - penX_);
  }
  if (style_.size > lineHeight_) {
    lineHeight_ = style_.size;
    lineBottom_ = lineTop_ + style_.size;
  }
  // Glyphs left of the left margin, or at a negative x or y, are laid out but not drawn.
  const bool visible = penX_ >= style_.leftMargin && penX_ >= 0 && glyphTop >= 0;
  if (pass_ == 1 && visible && pixels_ != nullptr) {
    glyphs_->RenderGlyph(bytes, count);
    BlendGlyph(glyphTop, advance);
    // Clearing after each blend returns the surface to black for the next glyph.
    glyphs_->ClearGlyph(advance, style_.size);
  }
  penX_ += advance;
}

void RichTextRenderer::BlendGlyph(std::int64_t glyphTop, int advance) {
  const std::uint32_t* glyph = glyphs_->Pixels();
  if (glyph == nullptr) return;
  // The color holds red in its low byte, then green, then blue. The target stores the bytes in the
  // order blue, green, red, alpha.
  const int red = drawColor_ & 0xFF, green = (drawColor_ >> 8) & 0xFF, blue = (drawColor_ >> 16) & 0xFF;
  const int rows = std::min(style_.size, GlyphSource::kSurfaceSize);
  const int columns = std::min(advance, GlyphSource::kSurfaceSize);
  const std::int64_t bottom = std::min<std::int64_t>(glyphTop + rows, height_);
  if (columns <= 0 || bottom <= glyphTop) return;
  // Inside the target here: glyphTop and penX_ are not negative, and the advance is cut to the width.
  drawnBox_ =
      BoxAround(drawnBox_, ClipRect{static_cast<std::int32_t>(penX_), static_cast<std::int32_t>(glyphTop),
                                    static_cast<std::int32_t>(penX_ + columns), static_cast<std::int32_t>(bottom)});
  for (int r = 0; r < rows && glyphTop + r < height_; ++r) {
    std::uint8_t* row = pixels_ + ((glyphTop + r) * width_ + penX_) * 4;
    const std::uint32_t* source = glyph + r * GlyphSource::kSurfaceSize;
    for (int c = 0; c < columns; ++c) {
      if (source[c] == 0) continue;
      const int a = (source[c] >> 16) & 0xFF;
      std::uint8_t* p = row + c * 4;
      // Over a pixel with alpha, the color is mixed by coverage and alpha keeps the larger value.
      // For example, a = 128, target blue 100 and color blue 200 give (25600 + 12700) >> 8 = 149.
      // A fully transparent pixel takes the color whole, with the coverage as alpha.
      if (p[3] != 0) {
        p[0] = static_cast<std::uint8_t>((blue * a + p[0] * (255 - a)) >> 8);
        p[1] = static_cast<std::uint8_t>((green * a + p[1] * (255 - a)) >> 8);
        p[2] = static_cast<std::uint8_t>((red * a + p[2] * (255 - a)) >> 8);
        p[3] = static_cast<std::uint8_t>(std::max<int>(p[3], a));
      } else {
        p[0] = static_cast<std::uint8_t>(blue), p[1] = static_cast<std::uint8_t>(green);
        p[2] = static_cast<std::uint8_t>(red), p[3] = static_cast<std::uint8_t>(a);
      }
    }
  }
}

void RichTextRenderer::NewLine() {
  // On the first pass, a line end does not advance the line. It switches to pass 1 and replays the
  // line from its start, in the style the line began with.
  if (!measuring_ && pass_ == 0) {
    pass_ = 1;
    return RestartLine();
  }
  // Otherwise the next line starts at the left margin, below the tallest glyph plus the rowspace.
  // A measured line starts 1 pixel high, a drawn one at the current size.
  lineTop_ += lineHeight_ + style_.rowspace;
  penX_ = lineStartX_ = style_.leftMargin;
  lineHeight_ = measuring_ ? 1 : style_.size;
  lineBottom_ = lineTop_ + lineHeight_;
  lineStartPos_ = pos_;
  pass_ = 0;
  lineStartStyle_ = style_;
}

void RichTextRenderer::RestartLine() {
  pos_ = lineStartPos_;
  penX_ = lineStartX_;
  // Restoring the style undoes the line's markup, so the tags along the line apply again in the
  // same order on pass 1.
  SetStyle(lineStartStyle_);
}

}  // namespace engine
