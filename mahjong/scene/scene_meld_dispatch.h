// A meld laid from a meld body (the ActionBody of the meld notifications, and the bodies the
// restore makes from the table state's meld lists): the melder's chair is mapped to its view
// and the discarder's to the view its claimed tile is turned toward, then the take step
// empties the hand places and the meld is laid. Chairs and codes are checked here, where
// the body enters the rows.
#pragma once
#include <functional>
#include <string>

#include "mahjong/scene/scene_hand_rows.h"
#include "mahjong/scene/scene_melds.h"
#include "mahjong/scene/scene_seats.h"

using SceneLog = std::function<void(const std::string&)>;

// The table's settings the rows are built under.
struct SceneRowSettings {
  int players = 4;  // m_nPlayers
  bool lookOn = false;
  HandRowShape shape;
  int flowerSlots = 8;
  SceneTileRules rules;
  bool concealedFaceUp = false;  // the table shows concealed kongs' fourth tile to all
};

enum class SceneMeld { kPung, kChow, kExposedKong, kAddedKong, kConcealedKong };

// False (logged) when the melder has no seat or a meld tile is no tile code; a discarder
// without a seat is logged and the meld laid untwisted. True once the take step ran (the
// meld itself is not laid when the row has no free slot or no pung to add to).
bool LayMeldBody(SceneTables* tables, const CMJSeatMap& seats, const CMJMeldLayout& melds, SceneMeld kind,
                 const ActionBody& body, const SceneRowSettings& in, const SceneLog& log);
