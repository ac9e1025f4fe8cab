// Column layouts, hand results and user updates from arbitrary bytes: no read outside the
// input, and every parsed count stays within what the input holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/panes/player_rows.h"
#include "framework/panes/ranking_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto columns = ParseColumnLayout(text);
  if (columns.size() * 3 > size + 1) std::abort();
  if (!columns.empty() && FindColumn(columns, columns.back().title) < 0) std::abort();
  if (ParseHandResult(data, size).size() > 8) std::abort();
  if (ParseUserUpdateIds(data, size).size() * 52 + 4 > size + (size < 4 ? 4 : 0)) std::abort();
  std::string cut = ShortenName(text, 96, [](const std::string& s) { return int(s.size()) * 7; });
  if (cut.size() > text.size() + 3) std::abort();
  return 0;
}
