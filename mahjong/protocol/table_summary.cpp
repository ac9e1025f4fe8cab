/*
 * Builds and compares the one-line table summary. SummariseTableState reads a TableState into a
 * TableSummary, clamping every count to its rows and keeping only codes 0-151. FormatTableSummary
 * writes the summary as text, and TableSummaryLine chains the two. SummaryFields splits a line
 * back into named fields. FirstSummaryDifference compares two lines field by field, after dropping
 * skipped names, and reports the first mismatch.
 */
#include "mahjong/protocol/table_summary.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "mahjong/protocol/wall_positions.h"

namespace {

// Negative counts become 0 and larger ones the row count, so a damaged count never reads past the
// rows: 40 with 36 rows gives 36.
int Clamp(int count, int rows) { return std::min(std::max(count, 0), rows); }

std::vector<int> CardList(const StateCardList& list, int chair) {
  std::vector<int> codes;
  const int n = Clamp(list.anCount[chair], kStateCardRows);
  // As the table shows a list: a -1 ends it, another code that is no tile is left out.
  for (int k = 0; k < n && list.anCard[chair][k] != -1; ++k)
    if (IsSummaryCode(list.anCard[chair][k])) codes.push_back(list.anCard[chair][k]);
  return codes;
}

std::vector<int> MeldCodes(const MeldRecord& m, int tiles) {
  std::vector<int> codes;
  for (int i = 0; i < tiles; ++i)
    if (IsSummaryCode(m.anCard[i])) codes.push_back(m.anCard[i]);
  return codes;
}

// True when each of the pung's three codes appears among the kong's four.
bool HoldsAll(const MeldRecord& kong, const MeldRecord& pung) {
  for (int i = 0; i < 3; ++i)
    if (std::find(kong.anCard, kong.anCard + 4, pung.anCard[i]) == kong.anCard + 4) return false;
  return true;
}

// A pung whose codes all lie in one of the chair's added kongs is dropped, so that meld appears
// once, as a kong. Pungs and chows take three codes, every kong kind four, and the texts are
// sorted so laying order does not matter.
void AddMelds(const TableState& s, int c, ChairSummary* out) {
  const StateMeldFamily& added = s.melds[STATE_ADDED_KONGS];
  const int nAdded = Clamp(added.anCount[c], kStateMeldRows);
  for (int f = 0; f < kStateMeldKinds; ++f) {
    const StateMeldFamily& family = s.melds[f];
    const int n = Clamp(family.anCount[c], kStateMeldRows);
    for (int k = 0; k < n; ++k) {
      const MeldRecord& m = family.rows[c][k];
      if (f == STATE_PUNGS &&
          std::any_of(added.rows[c], added.rows[c] + nAdded, [&](const MeldRecord& a) { return HoldsAll(a, m); }))
        continue;  // shown as the added kong
      const bool three = f == STATE_PUNGS || f == STATE_CHOWS;
      const int kind = f == STATE_PUNGS ? kSummaryMeldPung : f == STATE_CHOWS ? kSummaryMeldChow : kSummaryMeldKong;
      out->melds.push_back(SummaryMeld(kind, MeldCodes(m, three ? 3 : 4)));
    }
  }
  std::sort(out->melds.begin(), out->melds.end());
}

// An empty list is written as "-", otherwise the codes joined by commas without spaces.
void AppendCodes(std::string* line, const std::vector<int>& codes) {
  if (codes.empty()) *line += '-';
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i) *line += ',';
    *line += std::to_string(codes[i]);
  }
}

}  // namespace

std::string SummaryMeld(int kind, std::vector<int> codes) {
  // Codes 27, 9, 18 of a pung give "P:9,18,27".
  std::sort(codes.begin(), codes.end());
  std::string text(1, static_cast<char>(kind));
  text += ':';
  AppendCodes(&text, codes);
  return text;
}

TableSummary SummariseTableState(const TableState& s, int chair, int players, int wallSize) {
  TableSummary t;
  t.nChair = chair;
  t.nTurn = s.head.nCurrentChair;
  // The wall count is what FindUsedWallPositions leaves for the given wall size.
  t.nWall = FindUsedWallPositions(s, wallSize).nRemaining;
  // players is clamped to the state's four chairs.
  const int n = Clamp(players, kStateChairs);
  t.chairs.resize(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    ChairSummary& cs = t.chairs[static_cast<size_t>(c)];
    // The hand count is taken as stored, without clamping.
    cs.nHand = s.anHandCount[c];
    // Only the seen chair lists its own hand codes, sorted; other chairs show the count alone.
    if (c == chair) {
      for (int code : s.anOwnHand)
        if (IsSummaryCode(code)) cs.known.push_back(code);
      std::sort(cs.known.begin(), cs.known.end());
    }
    AddMelds(s, c, &cs);
    cs.discards = CardList(s.discards, c);
    cs.flowers = CardList(s.flowers, c);
  }
  return t;
}

std::string FormatTableSummary(const TableSummary& t) {
  std::string line =
      "chair " + std::to_string(t.nChair) + " turn " + std::to_string(t.nTurn) + " wall " + std::to_string(t.nWall);
  for (size_t c = 0; c < t.chairs.size(); ++c) {
    const ChairSummary& cs = t.chairs[c];
    line += " | c" + std::to_string(c) + " hand " + std::to_string(cs.nHand);
    // Known codes follow the count after a colon only when there are any.
    if (!cs.known.empty()) {
      line += ':';
      AppendCodes(&line, cs.known);
    }
    line += " melds";
    if (cs.melds.empty()) line += " -";
    for (const std::string& m : cs.melds) line += ' ' + m;
    line += " discards ";
    AppendCodes(&line, cs.discards);
    line += " flowers ";
    AppendCodes(&line, cs.flowers);
  }
  return line;
}

std::string TableSummaryLine(const TableState& state, int chair, int players, int wallSize) {
  return FormatTableSummary(SummariseTableState(state, chair, players, wallSize));
}

// Before the first "|" only the head names open fields; after it, the word that follows "|"
// becomes the seat prefix, so "| c1 hand 13" yields field "c1 hand" with value "13". A "|" ending
// the line gives the seat "? ".
std::vector<SummaryField> SummaryFields(const std::string& line) {
  static const std::set<std::string> kHead = {"chair", "turn", "wall"};
  static const std::set<std::string> kChair = {"hand", "melds", "discards", "flowers"};
  std::vector<SummaryField> fields;
  std::istringstream words(line);
  std::string word, seat;
  while (words >> word) {
    if (word == "|") {
      seat = (words >> seat) ? seat + ' ' : std::string("? ");
    } else if (seat.empty() ? kHead.count(word) != 0 : kChair.count(word) != 0) {
      fields.push_back({seat + word, ""});
    } else if (fields.empty()) {
      fields.push_back({"", word});  // a line that does not start with a field
    } else {
      std::string& value = fields.back().value;
      value += (value.empty() ? "" : " ") + word;
    }
  }
  return fields;
}

// Fields are compared by position once skipped names are removed. The first pair that differs in
// name or value, or the first field one line lacks, is reported under a's name where a has that
// field. A side whose field there has another name shows "(none)", and the empty name of text
// before any field shows as "line".
std::string FirstSummaryDifference(const std::string& a, const std::string& b, const std::set<std::string>& skipped) {
  const auto kept = [&](const std::string& line) {
    std::vector<SummaryField> fields = SummaryFields(line);
    fields.erase(
        std::remove_if(fields.begin(), fields.end(), [&](const SummaryField& f) { return skipped.count(f.name); }),
        fields.end());
    return fields;
  };
  const std::vector<SummaryField> fa = kept(a), fb = kept(b);
  for (size_t i = 0; i < std::max(fa.size(), fb.size()); ++i) {
    const SummaryField* x = i < fa.size() ? &fa[i] : nullptr;
    const SummaryField* y = i < fb.size() ? &fb[i] : nullptr;
    if (x && y && x->name == y->name && x->value == y->value) continue;
    const std::string& name = x ? x->name : y->name;
    auto text = [&](const SummaryField* f) { return f && f->name == name ? f->value : std::string("(none)"); };
    return (name.empty() ? std::string("line") : name) + ": " + text(x) + " / " + text(y);
  }
  return "";
}
