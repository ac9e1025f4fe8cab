/*
 * Keeps up to four ranking rows in the order they were added, with bounds-checked access and an
 * update that adds each hand's amounts to the running totals. Separately, it splits GBK text into
 * characters so that a name too wide for its cell can be cut whole characters at a time and closed
 * with "...", using a width measure the caller supplies.
 */
#include "framework/panes/ranking_rows.h"

void RankingRows::AddRow(const std::string& name, int32_t amount, int32_t total) {
  // Rows past the fourth are dropped without notice.
  if (Count() < kMaxRows) rows_.push_back({name, amount, total});
}

bool RankingRows::SetRow(int index, int32_t amount, int32_t total) {
  if (index < 0 || index >= kMaxRows || index >= Count()) return false;
  rows_[index].amount = amount;
  rows_[index].total = total;
  return true;
}

RankingRow& RankingRows::GetRow(int index) {
  if (rows_.empty()) return none_ = RankingRow();
  if (index < 0 || index >= kMaxRows || index >= Count()) return rows_[0];
  return rows_[index];
}

void RankingRows::Update(const int32_t amounts[4]) {
  for (int i = 0; i < Count(); ++i) {
    rows_[i].amount = amounts[i];
    // Adding as unsigned makes an overflow wrap instead of being undefined: a total of 2147483647
    // plus 1 becomes -2147483648.
    rows_[i].total = int32_t(uint32_t(rows_[i].total) + uint32_t(amounts[i]));
  }
}

std::string SilverText(int32_t amount) { return std::to_string(amount) + "两"; }

std::vector<size_t> GbkCharStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte that is the last byte counts as a single byte, so no start ever points past the
    // end.
    i += c >= 0x81 && c <= 0xFE && i + 1 < text.size() ? 2 : 1;
  }
  return starts;
}

void CutGbkTail(std::string* text, size_t bytes) {
  std::vector<size_t> starts = GbkCharStarts(*text);
  size_t end = text->size();
  // Character starts are popped from the back until the cut span reaches `bytes`. For "ab" plus
  // one two-byte character (size 4, starts 0,1,2) with bytes 2, end goes from 4 to 2 and the loop
  // stops.
  while (!starts.empty() && text->size() - end < bytes) {
    end = starts.back();
    starts.pop_back();
  }
  text->resize(end);
}

std::string ShortenName(const std::string& name, int limit, const TextWidth& width) {
  if (width(name) < limit) return name;
  std::string base = name;
  do {
    CutGbkTail(&base, 2);
  } while (!base.empty() && width(base + "...") >= limit);
  return base + "...";
}
