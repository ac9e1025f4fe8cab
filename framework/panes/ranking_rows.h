// The silver ranking: up to four rows of a name, the silver of the last hand and the running
// total; and the cutting of names that are too wide for their cell. Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RankingRow {
  std::string name;
  int32_t amount = 0;
  int32_t total = 0;
};

class RankingRows {
 public:
  static constexpr int kMaxRows = 4;
  void AddRow(const std::string& name, int32_t amount, int32_t total);
  // False for an index that has no row.
  bool SetRow(int index, int32_t amount, int32_t total);
  // Row 0 for an index that has no row (an empty row when there is none at all).
  RankingRow& GetRow(int index);
  int Count() const { return int(rows_.size()); }
  // Amount := amounts[i], total += amounts[i] (wrapping as int32) for each existing row.
  void Update(const int32_t amounts[4]);

 private:
  std::vector<RankingRow> rows_;
  RankingRow none_;
};

// "%d两"
std::string SilverText(int32_t amount);

// Byte offsets where the characters of a GBK text begin (a lead byte 0x81-0xFE starts a
// two-byte character when a byte follows it).
std::vector<size_t> GbkCharStarts(const std::string& text);
// Removes whole characters from the end until at least `bytes` bytes are gone (or the text
// is empty).
void CutGbkTail(std::string* text, size_t bytes);

// Width of a text in pixels.
using TextWidth = std::function<int(const std::string&)>;
// A name at least `limit` pixels wide is cut from its end, two bytes' worth of whole
// characters at a time, and closed with "...", until it is narrower (or nothing is left of
// the name). Narrower names come back unchanged.
std::string ShortenName(const std::string& name, int limit, const TextWidth& width);
