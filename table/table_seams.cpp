/*
 * Backs the INI profile with a text file and keeps no cache, so every call reopens it. A read
 * loads all lines, FindKey locates the key inside its section, and the trimmed value or the
 * fallback is returned. A write loads the same lines and does one of three things: replaces the
 * key's line, inserts the entry after the section's last line, or appends a new section. It then
 * rewrites the whole file. Section and key names match regardless of ASCII case.
 */
#include "table/table_seams.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

std::string Trim(const std::string& text) {
  // A string of only whitespace trims to empty, e.g. "  a b \r" gives "a b".
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const char* b) {
  const std::string other(b);
  if (a.size() != other.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Bytes go through unsigned char before tolower, so "Table" matches "TABLE" and high bytes
    // stay valid arguments.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i])))
      return false;
  }
  return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  // A missing file yields no lines, so reads return the fallback and a write creates the file.
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsSectionLine(const std::string& line, std::string* name) {
  const std::string trimmed = Trim(line);
  // "[ Game ]" gives the name "Game"; "[]" is accepted with an empty name.
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
  *name = Trim(trimmed.substr(1, trimmed.size() - 2));
  return true;
}

// Index of the key's line inside the section, -1 when absent; *sectionEnd is the line after
// the section's last line (or -1 when the section is missing).
int FindKey(const std::vector<std::string>& lines, const char* section, const char* key, int* sectionEnd) {
  bool inside = false;
  *sectionEnd = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (IsSectionLine(lines[i], &name)) {
      // The next header ends the search, so only the first section with the wanted name is looked
      // at.
      if (inside) return -1;
      inside = SameName(name, section);
      if (inside) *sectionEnd = static_cast<int>(i) + 1;
      continue;
    }
    if (!inside) continue;
    *sectionEnd = static_cast<int>(i) + 1;
    const size_t equals = lines[i].find('=');
    // The key is the trimmed text before the first '='; lines without '=' never match.
    if (equals != std::string::npos && SameName(Trim(lines[i].substr(0, equals)), key)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::string CIniFileProfile::GetString(const char* section, const char* key, const char* fallback, int maxLength) {
  const std::vector<std::string> lines = ReadLines(path_);
  int end = 0;
  const int at = FindKey(lines, section, key, &end);
  std::string value = fallback ? fallback : "";
  if (at >= 0) {
    const std::string& line = lines[static_cast<size_t>(at)];
    // Later '=' signs belong to the value: "a = b=c" gives "b=c".
    value = Trim(line.substr(line.find('=') + 1));
  }
  // A negative maxLength means no limit.
  if (maxLength >= 0 && value.size() > static_cast<size_t>(maxLength)) value.resize(static_cast<size_t>(maxLength));
  return value;
}

int CIniFileProfile::GetInt(const char* section, const char* key, int fallback) {
  const std::string text = GetString(section, key, "", 64);
  if (text.empty()) return fallback;
  // Text with no leading digits gives 0, not the fallback.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void CIniFileProfile::WriteString(const char* section, const char* key, const char* value) {
  std::vector<std::string> lines = ReadLines(path_);
  int end = 0;
  const int at = FindKey(lines, section, key, &end);
  // Written as key=value with no spaces, replacing the old line's spacing.
  const std::string entry = std::string(key) + "=" + value;
  if (at >= 0) {
    lines[static_cast<size_t>(at)] = entry;
  } else if (end >= 0) {
    lines.insert(lines.begin() + end, entry);
  } else {
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(entry);
  }
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}
