// The chat markup: a line is cut into pieces at every "<"; a piece that starts with "<" and
// holds a ">" is a tag (up to the first ">") followed by text, any other piece is all text.
// A tag holds key=value items separated by commas: s (height in twips), c (color, one
// decimal Windows color value), f (face name, up to the next comma), e (effects: the letters
// u, b, i, l anywhere behind "e="), z (face picture: the three characters behind "z=").
// Every tag starts from the defaults; the markup has no escape. Portable: no Windows.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "framework/sys_utils.h"

constexpr int kMarkupDefaultHeight = 180;  // twips
constexpr size_t kMarkupFaceNameMax = 31;  // bytes; the character format holds 32 with the zero
extern const char kMarkupDefaultFace[];    // "宋体"

// What one tag asks for.
struct MarkupFormat {
  int height = kMarkupDefaultHeight;  // twips, at most the size cap when an s item set it
  ColorRef color = 0;
  std::string face = kMarkupDefaultFace;
  bool underline = false, bold = false, italic = false, link = false;
  int faceNumber = -1;  // the z item's number; -1 when the tag has none
};

// One piece of a line: an optional tag (its format) and the text behind it.
struct MarkupPiece {
  bool hasTag = false;
  MarkupFormat format;  // the defaults when the piece has no tag
  std::string text;
};

// The pieces of a line, in order; an empty first piece (a line starting with "<") is kept.
std::vector<std::string> SplitMarkupPieces(const std::string& line);
// Reads one tag (from "<" to ">" inclusive) into a format. An s item above `sizeCap` is
// lowered to it; the l effect counts only while `linksEnabled`.
MarkupFormat ParseMarkupTag(const std::string& tag, int sizeCap, bool linksEnabled);
// Splits a piece into its tag's format and its text.
MarkupPiece ParseMarkupPiece(const std::string& piece, int sizeCap, bool linksEnabled);

// Text from outside (a player's name, a venue name) made safe to put into markup: the angle
// brackets become their full-width forms, so the text can neither restyle a line nor make
// a link. GBK-aware: only single-byte characters are replaced.
std::string NeutraliseMarkupText(const std::string& text);
