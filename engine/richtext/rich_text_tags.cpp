// Markup tags: the token readers and the items of a tag.
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_util.h"
#include "engine/richtext/rich_text_renderer.h"

namespace engine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Leading blanks skipped; runs to the delimiter, ">" or the end.
std::string ReadToken(const char* text, std::size_t& pos, char delimiter) {
  while (IsBlank(text[pos])) ++pos;
  const std::size_t start = pos;
  while (text[pos] != 0 && text[pos] != delimiter && text[pos] != '>') ++pos;
  return std::string(text + start, pos - start);
}

// Leading blanks and ";" skipped; runs to "=", ">", a ";" after at least one byte, or the
// end. Blanks inside and after the name belong to it.
std::string ReadItemName(const char* text, std::size_t& pos) {
  while (IsBlank(text[pos]) || text[pos] == ';') ++pos;
  const std::size_t start = pos;
  while (text[pos] != 0 && text[pos] != '=' && text[pos] != '>' && !(text[pos] == ';' && pos > start)) ++pos;
  return std::string(text + start, pos - start);
}

// Leading blanks and "=" skipped; runs to ";", ">" or the end.
std::string ReadItemValue(const char* text, std::size_t& pos) {
  while (IsBlank(text[pos]) || text[pos] == '=') ++pos;
  const std::size_t start = pos;
  while (text[pos] != 0 && text[pos] != ';' && text[pos] != '>') ++pos;
  return std::string(text + start, pos - start);
}

}  // namespace

bool RichTextRenderer::ApplyTag(const char* bytes, int count) {
  // The tag is copied into a zeroed 256-byte buffer, cut to 255 bytes, so the readers always find
  // a terminating zero. After LowerCaseAscii, names are compared with lower-case literals.
  char tag[256] = {};
  std::memcpy(tag, bytes, static_cast<std::size_t>(count < 255 ? count : 255));
  LowerCaseAscii(tag);
  std::size_t pos = 0;
  // The word before ":" decides the kind of tag. A "script" tag is stored whole, lower-cased, and
  // the cursor is reset to 0. A "//" tag is consumed and does nothing.
  const std::string token = ReadToken(tag, pos, ':');
  if (token == "script") {
    scriptTags_.push_back(tag);
    scriptTagCursor_ = 0;
    return true;
  }
  if (token == "//") return true;
  return ApplyItems(tag);
}

bool RichTextRenderer::ApplyItems(const char* tag) {
  bool applied = false;
  std::size_t pos = 0;
  // Items apply in order until one is unknown or malformed. The tag is consumed when at least one
  // item applied: "<size=12;foo>" keeps the size change, while "<foo>" is drawn as text.
  while (tag[pos] != 0) {
    const std::size_t start = pos;
    const std::string name = ReadItemName(tag, pos);
    if (name.empty() && tag[pos] == 0) break;  // only separators were left
    // A name that runs to the end of the tag gets an empty value. For bold, this means weight 700.
    const std::string value = tag[pos] == 0 ? std::string() : ReadItemValue(tag, pos);
    // An item that consumed nothing stops the loop, which could otherwise spin forever.
    if (pos == start || !ApplyItem(name, value)) break;
    applied = true;
  }
  return applied;
}

bool RichTextRenderer::ApplyItem(const std::string& name, const std::string& value) {
  if (!name.empty() && name[0] == '/') return ApplyRestoreItem(name);
  const int number = TextToInt(value.c_str());
  if (name == "color" || name == "c") {
    // Each color item first stores the color it replaces, so "/color" goes back one step rather
    // than to the call's starting color.
    saved_.color = style_.color;
    SetColor(static_cast<std::uint32_t>(number));
  } else if (name == "rgb") {
    std::vector<std::string> parts;
    // The value needs exactly three parts, and the first lands in the low byte: "rgb=255,0,0" sets
    // 0xFF.
    if (SplitCommaList(value, parts) != 3) return false;
    saved_.color = style_.color;
    SetColor((TextToInt(parts[0].c_str()) & 0xFF) + ((TextToInt(parts[1].c_str()) & 0xFF) << 8) +
             ((TextToInt(parts[2].c_str()) & 0xFF) << 16));
  } else if (name == "size") {
    SetSize(number);
  } else if (name == "fontname") {
    SetFont(style_.size, style_.weight, UnquoteText(value).c_str(), 0, 0);
  } else if (name == "bold") {
    // Like size and fontname, bold also turns italic and underline off.
    SetFont(style_.size, value.empty() ? 700 : number, style_.face, 0, 0);
  } else if (name == "underline") {
    SetFont(style_.size, style_.weight, style_.face, style_.italic, 1);
  } else if (name == "italic") {
    SetFont(style_.size, style_.weight, style_.face, 1, style_.underline);
  } else if (name == "rowspace") {
    style_.rowspace = number;
  } else if (name == "pitch") {
    style_.pitch = number;
  } else if (name == "rightmargin") {
    style_.rightMargin = number;
  } else if (name == "leftmargin") {
    style_.leftMargin = number;
    // Raising the line start means a replayed line begins at the new margin, and no spacing is
    // added before its first character.
    if (number > lineStartX_) lineStartX_ = number;
  } else if (name == "break") {
    // Moving the pen to the right edge makes DrawTagOrCharacter start a new line once this tag is
    // done.
    penX_ = width_ - style_.rightMargin;
  } else {
    return false;
  }
  return true;
}

bool RichTextRenderer::ApplyRestoreItem(const std::string& name) {
  // Restores come from saved_ for each item except underline and italic, which are simply switched
  // off.
  if (name == "/color")
    SetColor(saved_.color);
  else if (name == "/size")
    SetSize(saved_.size);
  else if (name == "/fontname")
    SetFont(style_.size, style_.weight, saved_.face, 0, 0);
  else if (name == "/bold")
    SetFont(style_.size, saved_.weight, style_.face, 0, 0);
  else if (name == "/underline")
    SetFont(style_.size, style_.weight, style_.face, style_.italic, 0);
  else if (name == "/italic")
    SetFont(style_.size, style_.weight, style_.face, 0, style_.underline);
  else if (name == "/rowspace")
    style_.rowspace = saved_.rowspace;
  else if (name == "/pitch")
    style_.pitch = saved_.pitch;
  else if (name == "/rightmargin")
    style_.rightMargin = saved_.rightMargin;
  else if (name == "/leftmargin")
    style_.leftMargin = saved_.leftMargin;
  else
    return false;
  return true;
}

}  // namespace engine
