// Reads the input as a table state and meld bodies from the server: three setting bytes
// (own chair, player count, flags), the 5048-byte state (zero past the input's end), then
// any number of meld notifications (a kind byte and a 64-byte ActionBody). The state is
// restored into fresh rows and the melds are laid on top; the summaries of state and rows
// are made. Every row index stays inside its table (the sanitizers check) and no hand
// stands more tiles than its places below the hand size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_wall.h"
#include "table/hand_types.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  // Copies up to `size` bytes, the rest zero.
  void Take(void* out, size_t size) {
    const size_t k = n < size ? n : size;
    std::memset(out, 0, size);
    if (k) std::memcpy(out, p, k);
    p += k;
    n -= k;
  }
  uint8_t Byte() {
    uint8_t b = 0;
    Take(&b, 1);
    return b;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int own = in.Byte() % 4, players = 3 + in.Byte() % 2, flags = in.Byte();
  TableState state;
  in.Take(&state, sizeof state);

  SceneLayoutInput layout;
  layout.worldWidth = flags & 4 ? 800 : 1024;
  layout.worldHeight = flags & 4 ? 570 : 738;
  layout.smallScreen = (flags & 4) != 0;
  layout.ownChair = own;
  layout.layoutWord = players;
  const CMJSceneGeometry g(layout);
  const CMJSeatMap seats(own, players);
  const CMJMeldLayout melds(g, 18, nullptr);
  SceneRowSettings settings;
  settings.players = players;
  settings.lookOn = (flags & 1) != 0;
  settings.concealedFaceUp = (flags & 2) != 0;
  settings.rules.joker1 = state.head.nJokerId;
  settings.rules.joker2 = state.head.nJokerId2;
  settings.rules.rule = flags & 8 ? RULE_JOKERS : 0;
  settings.rules.keepJokersInRow = (flags & 16) != 0;

  static SceneTables tables;
  tables.Clear();
  ResetSceneRows(g, seats, settings, &tables);
  RestoreSceneRows(&tables, seats, g, melds, state, settings, nullptr);
  while (in.n) {
    const auto kind = static_cast<SceneMeld>(in.Byte() % 5);
    ActionBody body;
    in.Take(&body, sizeof body);
    LayMeldBody(&tables, seats, melds, kind, body, settings, nullptr);
  }
  for (int v = 0; v < kSceneViews; ++v) {
    int standing = 0;
    for (int i = 0; i < kHandRecords; ++i) standing += tables.m_aHand[v][i].bPresent && tables.m_aHand[v][i].bStanding;
    if (standing > settings.shape.size) std::abort();
  }
  TableSummaryLine(state, own, players, WallSize(g));
  FormatTableSummary(SummariseSceneRows(tables, seats, settings.shape, state.head.nCurrentChair, WallSize(g)));
  return 0;
}
