/*
 * Checks a mahjong notification's payload before any handler reads it. MahjongNoticeFault gets the
 * code's minimum byte count from MinimumBytes and refuses a null or shorter payload. FieldFault
 * then checks each chair, tile, wall position and count that the handlers index with, reading
 * through a Reader over the payload. The game result is the exception: the caller sizes it and
 * passes the size in NoticeLimits::resultBytes. A fault comes back as a short static text, and
 * null means the payload may be handled.
 */
#include "mahjong/protocol/mj_notice_checks.h"

#include <climits>
#include <cstring>

#include "framework/game_protocol.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"

namespace {

// Upper bound on each chair's flower count in the start record; a count equal to it still passes.
constexpr int kStartFlowerSlots = 36;

// Minimum bytes per code; 0 for the codes without a payload.
size_t MinimumBytes(int code) {
  // Each size must reach the furthest word that FieldFault reads for that code, so the Reader
  // never reads past the payload. For example, a kong-done notice needs 48 bytes because the
  // replacement wall position is the word at 44.
  switch (code) {
    case GM_START:
      return sizeof(IdentityBlock);
    case GM_GAME_START:
      return kStartRecordUsed;
    case GM_ASK_WATCH_CARDS:
      // Only the asker's user id at offset 0 is read.
      return 4;
    case GM_WATCH_PERMISSION:
      return offsetof(WatchAnswerBody, nAllow) + 4;
    case GM_TILE_DISCARDED:
      return sizeof(TileDiscardedNotice);
    case GM_HAND_TILES:
      return offsetof(HandTilesNotice, anTile);
    case GM_TILE_DRAWN:
      return sizeof(TileDrawnNotice);
    case GM_PUNG_CLAIMED:
    case GM_CHOW_CLAIMED:
      return sizeof(ClaimWonNotice);
    case GM_KONG_CLAIMED:
      return sizeof(KongClaimedNotice);
    case GM_PUNG_DONE:
    case GM_CHOW_DONE:
      return offsetof(ActionBody, anCard) + 8;  // through 28
    case GM_EXPOSED_KONG_DONE:
    case GM_CONCEALED_KONG_DONE:
    case GM_ADDED_KONG_DONE:
      return kReplacementPosAt + 4;
    case GM_FLOWER_DONE:
      return sizeof(FlowerDoneNotice);
    case GM_PLAYER_PRESENCE:
      return offsetof(IdentityRequestBody, nKind) + 4;
    default:
      return 0;  // GM_CLAIMS_CLEARED, GM_IDLE_DROP, and GM_GAME_RESULT (counted)
  }
}

// Reads int32 words at byte offsets by memcpy, so a payload need not be aligned. It does no length
// checks of its own: the caller must already have proved the payload long enough for every offset
// asked.
class Reader {
 public:
  Reader(const uint8_t* payload, const NoticeLimits& limits) : p_(payload), limits_(limits) {}
  int32_t Word(size_t at) const {
    int32_t v;
    std::memcpy(&v, p_ + at, 4);
    return v;
  }
  // A chair must be 0-3 and also below the table's chair count, so with 3 chairs a chair of 3
  // fails.
  bool Chair(size_t at) const {
    const int32_t c = Word(at);
    return c >= 0 && c < 4 && c < limits_.chairs;
  }
  bool Tile(size_t at) const {
    const int32_t t = Word(at);
    // Accepts -1 for no tile, 0-151, and 200 for a hidden tile; 152-199 fail.
    return (t >= kNoTile && t <= kLastTileId) || t == kHiddenTile;
  }
  bool Tiles(size_t at, int count) const {
    for (int i = 0; i < count; ++i)
      if (!Tile(at + 4 * static_cast<size_t>(i))) return false;
    return true;
  }
  bool Wall(size_t at) const { return Word(at) >= 0 && Word(at) < kWallPositions; }
  // Both bounds are inclusive: Count(8, 32) accepts 0 through 32.
  bool Count(size_t at, int most) const { return Word(at) >= 0 && Word(at) <= most; }

 private:
  const uint8_t* p_;
  const NoticeLimits& limits_;
};

// Checks only the fields the handlers index with; a code without a case here passes.
const char* FieldFault(int code, const Reader& r, size_t length) {
  switch (code) {
    case GM_START:
    case GM_WATCH_PERMISSION:
    case GM_PUNG_CLAIMED:
    case GM_CHOW_CLAIMED:
    case GM_PLAYER_PRESENCE:
      return r.Chair(12) ? nullptr : "bad chair";
    case GM_GAME_START:
      for (int c = 0; c < 4; ++c)
        if (!r.Count(offsetof(StateRecord, anHandCount) + 4 * c, kMaxHandTiles) ||
            !r.Count(offsetof(StateRecord, anFlowerCount) + 4 * c, kStartFlowerSlots))
          return "bad count";
      // All 32 own-hand slots are checked, whatever the hand counts say.
      return r.Tiles(offsetof(StateRecord, anOwnHand), kMaxHandTiles) ? nullptr : "bad tile";
    case GM_TILE_DISCARDED:
      if (!r.Chair(4)) return "bad chair";
      return r.Tile(84) ? nullptr : "bad tile";
    case GM_HAND_TILES: {
      if (!r.Chair(4)) return "bad chair";
      if (!r.Count(8, kMaxHandTiles)) return "bad count";
      const int count = r.Word(8);
      // The tile list's size depends on the count word, so it is checked here rather than in
      // MinimumBytes. A count of 5 needs 12 + 20 = 32 bytes.
      if (length < HandTilesNoticeSize(count)) return "too short";
      return r.Tiles(12, count) ? nullptr : "bad tile";
    }
    case GM_TILE_DRAWN:
      if (!r.Chair(0)) return "bad chair";
      if (!r.Tile(4)) return "bad tile";
      return r.Wall(8) ? nullptr : "bad wall position";
    case GM_KONG_CLAIMED:
      if (!r.Chair(0) || !r.Chair(4)) return "bad chair";
      if (!r.Tile(8)) return "bad tile";
      // The kind must be one of the two kong kinds; any other value is refused.
      return r.Word(12) == KONG_ON_DISCARD || r.Word(12) == KONG_OF_OWN_TILES ? nullptr : "bad kind";
    case GM_PUNG_DONE:
    case GM_CHOW_DONE:
      if (!r.Chair(12) || !r.Chair(16)) return "bad chair";
      return r.Tiles(20, 3) ? nullptr : "bad tile";
    case GM_EXPOSED_KONG_DONE:
    case GM_CONCEALED_KONG_DONE:
    case GM_ADDED_KONG_DONE:
      if (!r.Chair(12) || !r.Chair(16)) return "bad chair";
      if (!r.Tiles(20, 4)) return "bad tile";
      // -1: a kong made on an empty wall has no replacement to draw.
      return r.Wall(kReplacementPosAt) || r.Word(kReplacementPosAt) == -1 ? nullptr : "bad wall position";
    case GM_FLOWER_DONE:
      if (!r.Chair(12)) return "bad chair";
      if (!r.Tiles(16, 2)) return "bad tile";
      // No replacement, no wall position.
      return r.Wall(24) || (r.Word(20) == kNoTile && r.Word(24) == -1) ? nullptr : "bad wall position";
    default:
      return nullptr;
  }
}

}  // namespace

bool IsMahjongNotice(int code) {
  switch (code) {
    case GM_START:
    case GM_GAME_START:
    case GM_GAME_RESULT:
    case GM_ASK_WATCH_CARDS:
    case GM_WATCH_PERMISSION:
    case GM_TILE_DISCARDED:
    case GM_HAND_TILES:
    case GM_TILE_DRAWN:
    case GM_CLAIMS_CLEARED:
    case GM_PUNG_CLAIMED:
    case GM_CHOW_CLAIMED:
    case GM_KONG_CLAIMED:
    case GM_PUNG_DONE:
    case GM_CHOW_DONE:
    case GM_EXPOSED_KONG_DONE:
    case GM_CONCEALED_KONG_DONE:
    case GM_ADDED_KONG_DONE:
    case GM_FLOWER_DONE:
    case GM_IDLE_DROP:
    case GM_PLAYER_PRESENCE:
      return true;
    default:
      return false;
  }
}

const char* MahjongNoticeFault(int code, const uint8_t* payload, size_t length, const NoticeLimits& limits) {
  if (code == GM_GAME_RESULT) {
    // SIZE_MAX from the options means the entry count could not be taken. A size of 0, the
    // NoticeLimits default, fails the test below as too short.
    if (limits.resultBytes == SIZE_MAX) return "bad count";
    return payload && length >= limits.resultBytes && limits.resultBytes > 0 ? nullptr : "too short";
  }
  const size_t need = MinimumBytes(code);
  if (need == 0) return nullptr;  // nothing is read
  if (!payload || length < need) return "too short";
  return FieldFault(code, Reader(payload, limits), length);
}
