/*
 * Decides whether a GBK path given by a script stays within the program's folder. It walks the
 * bytes into components split at "\" or "/", and rejects drives, leading separators and any
 * component made only of dots and blanks.
 */
#include "script/script_paths.h"

namespace {

// A lead byte and its trail byte are copied as a pair, so a trail byte equal to '\\' never splits
// a component.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Windows drops trailing dots and blanks of a component, so ". ." or "..." may name the
// parent folder.
bool IsDotsOnly(const std::string& component) {
  // "." stays allowed as the current folder. An empty component comes from "a//b" or a trailing
  // separator.
  if (component.empty() || component == ".") return false;
  for (char c : component)
    if (c != '.' && c != ' ') return false;
  return component.find('.') != std::string::npos;
}

}  // namespace

bool IsPathInsideFolder(const std::string& path) {
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return false;
  std::string component;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size()) {
      component += path.substr(i, 2);
      ++i;
      continue;
    }
    if (c == ':') return false;
    if (c == '\\' || c == '/') {
      if (IsDotsOnly(component)) return false;
      component.clear();
      continue;
    }
    component += static_cast<char>(c);
  }
  // The last component has no separator after it, so it is checked here; this is how "a/.." fails.
  return !IsDotsOnly(component);
}
