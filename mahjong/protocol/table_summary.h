// The portable table summary: one text line that says what one chair's table shows (every
// chair's hand, melds, discards and flowers, what is left of the wall, whose turn it is).
// The server logs it from the table state it sends a chair; the table scene builds the same
// summary from its rows, so the two lines can be compared.
//
// Line form:
//   chair 1 turn 0 wall 83 | c0 hand 13 melds P:9,18,27 K:1,10,19,28 discards 5,7 flowers 136 | c1 ...
// An empty list is "-". The own chair's hand lists its known codes after the count
// ("hand 14:0,4,..."). Codes of a hand or meld are in ascending order and the melds of a
// chair in text order, so that the order in which they were laid does not matter; discards
// and flowers keep their order.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "mahjong/protocol/table_state.h"

struct ChairSummary {
  int nHand = 0;
  std::vector<int> known;          // the hand's known codes
  std::vector<std::string> melds;  // "P:", "C:" or "K:" and the codes
  std::vector<int> discards, flowers;
};

struct TableSummary {
  int nChair = -1;  // the chair the table is seen from
  int nTurn = -1;
  int nWall = 0;  // wall positions not taken
  std::vector<ChairSummary> chairs;
};

constexpr int kSummaryMeldPung = 'P';
constexpr int kSummaryMeldChow = 'C';
constexpr int kSummaryMeldKong = 'K';

// One meld's text from its kind letter and codes.
std::string SummaryMeld(int kind, std::vector<int> codes);
// A code the summary takes: a tile id 0-151.
inline bool IsSummaryCode(int code) { return code >= 0 && code <= 151; }

// From the table state built for a chair. Counts are clamped to the state's rows, codes
// outside 0-151 skipped; an added kong replaces the pung it was added to.
TableSummary SummariseTableState(const TableState& state, int chair, int players, int wallSize);
std::string FormatTableSummary(const TableSummary& summary);
std::string TableSummaryLine(const TableState& state, int chair, int players, int wallSize);

// The fields of a summary line in their order, each a name and its text: "chair", "turn",
// "wall", then per chair "c2 hand", "c2 melds", "c2 discards", "c2 flowers". A word that
// is no field's name ends up in the value of the field before it.
struct SummaryField {
  std::string name, value;
};
std::vector<SummaryField> SummaryFields(const std::string& line);
// The first field where two summary lines differ ("" where they agree): "<name>: <a> / <b>",
// a field one line lacks shown as "(none)". Fields named in `skipped` are left out of both.
std::string FirstSummaryDifference(const std::string& a, const std::string& b,
                                   const std::set<std::string>& skipped = {});
