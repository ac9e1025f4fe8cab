/*
 * Checks a meld body before it touches a row, then runs the take step that clears the melder's
 * hand places and lays the meld on the layout. The melder's view must exist and the meld's codes
 * must be tile codes. A discarder without a seat only produces a log line, and the layout then
 * lays the meld untwisted.
 */
#include "mahjong/scene/scene_meld_dispatch.h"

#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kOwnSeatView = 3;

// The log is optional, because calling an empty std::function would throw.
void Say(const SceneLog& log, const std::string& line) {
  if (log) log(line);
}

// Only these kinds take a discarded tile, so only they warn about a discarder without a seat.
bool Claimed(SceneMeld kind) {
  return kind == SceneMeld::kPung || kind == SceneMeld::kChow || kind == SceneMeld::kExposedKong;
}

bool CodesValid(SceneMeld kind, const ActionBody& body) {
  const bool three = kind == SceneMeld::kPung || kind == SceneMeld::kChow;
  // An added kong names the pung's tiles too; only the added tile is laid.
  if (kind == SceneMeld::kAddedKong) return IsTileCode(body.nTile);
  // Pung and chow name two hand tiles, while exposed and concealed kongs name three.
  return IsTileCode(body.nTile) && IsTileCode(body.anCard[0]) && IsTileCode(body.anCard[1]) &&
         (three || IsTileCode(body.anCard[2]));
}

}  // namespace

bool LayMeldBody(SceneTables* tables, const CMJSeatMap& seats, const CMJMeldLayout& melds, SceneMeld kind,
                 const ActionBody& body, const SceneRowSettings& in, const SceneLog& log) {
  const int chair = body.id.nChair;
  const int v = seats.ChairToView(chair);
  if (v < 0) {
    Say(log, "meld of chair " + std::to_string(chair) + " skipped: no seat");
    return false;
  }
  if (!CodesValid(kind, body)) {
    Say(log, "meld of chair " + std::to_string(chair) + " skipped: tile " + std::to_string(body.nTile) +
                 " or its other tiles are no tile codes");
    return false;
  }
  const int discarder = seats.ChairToView(body.nSource);
  if (discarder < 0 && Claimed(kind))
    Say(log, "meld of chair " + std::to_string(chair) + " claimed from chair " + std::to_string(body.nSource) +
                 ", which has no seat: laid untwisted");
  TileRecord* row = tables->m_aHand[v];
  switch (kind) {
    case SceneMeld::kPung:
    case SceneMeld::kChow:
      TakePungChowTiles(row, in.shape, body);
      // The own hand after a claim: held flowers must be laid out before anything else.
      if (v == kOwnSeatView && IsHandVisible(row)) RestrictToFlowers(row, in.shape, in.rules);
      kind == SceneMeld::kPung ? melds.LayPung(row, v, body, discarder) : melds.LayChow(row, v, body, discarder);
      break;
    case SceneMeld::kExposedKong:
      TakeExposedKongTiles(row, v, in.shape, body);
      melds.LayExposedKong(row, v, body, discarder);
      break;
    case SceneMeld::kAddedKong:
      TakeAddedKongTile(row, in.shape, body, in.rules);
      melds.LayAddedKong(row, v, body, [&](int code) { return GetSortKey(code, in.rules); });
      break;
    case SceneMeld::kConcealedKong:
      TakeConcealedKongTiles(row, v, in.shape, body, in.rules);
      melds.LayConcealedKong(row, v, body, in.concealedFaceUp || (v == 3 && !in.lookOn));
  }
  // Returns true even when the layout found no free slot or no pung, since its result is not
  // checked.
  return true;
}
