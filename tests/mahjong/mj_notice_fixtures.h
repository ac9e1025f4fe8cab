// Mahjong notices as the server sends them, and hosts for the mahjong dispatcher that only
// read what they are given: shared by the dispatcher's test, its fuzzer and its benchmark.
#pragma once
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "framework/game_protocol.h"
#include "framework/panes/seat_layout.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/mj_notify_dispatcher.h"
#include "mahjong/protocol/mj_options_storage.h"
#include "mahjong/protocol/table_state.h"
#include "tests/framework/lobby_fixture.h"

namespace mj_notice_test {

using Bytes = std::vector<uint8_t>;

// Builds a zero-filled buffer with 32-bit words copied in native byte order at the given byte
// offsets. Each offset plus 4 must not pass the size.
inline Bytes Payload(size_t size, std::map<size_t, int32_t> words = {}) {
  Bytes bytes(size, 0);
  for (const auto& [at, value] : words) std::memcpy(&bytes[at], &value, 4);
  return bytes;
}

// The announced count and the number of entries sent are separate arguments, so a record can
// announce more entries than it carries.
inline Bytes ResultRecord(int32_t count, size_t entries) {
  return Payload(sizeof(DornaHandResult) + entries * sizeof(DornaPlayerResult),
                 {{0, RESULT_SELF_DRAWN}, {kResultEntryCountAt, count}});
}

// A valid payload of every code the mahjong layer routes, at its minimum size.
struct Notice {
  int code;
  Bytes payload;
};
// Each payload is the smallest one the dispatcher takes for its code. For example, GM_HAND_TILES
// is 12 + 4 * 2 = 20 bytes: chair 1 at byte 4, count 2 at byte 8, and tiles at bytes 12 and 16.
inline std::vector<Notice> ValidNotices() {
  return {
      {GM_START, Payload(16, {{12, 2}})},
      {GM_GAME_START, Payload(936, {{32, 3}, {212, -1}, {344, 151}})},
      {GM_GAME_RESULT, ResultRecord(4, 4)},
      {GM_ASK_WATCH_CARDS, Payload(4, {{0, 2001}})},
      {GM_WATCH_PERMISSION, Payload(24, {{12, 1}, {16, 2001}, {20, 1}})},
      {GM_TILE_DISCARDED, Payload(88, {{4, 3}, {84, 151}})},
      {GM_HAND_TILES, Payload(12 + 4 * 2, {{4, 1}, {8, 2}, {12, 200}, {16, -1}})},
      {GM_TILE_DRAWN, Payload(12, {{0, 0}, {4, 200}, {8, 135}})},
      {GM_PUNG_CLAIMED, Payload(16, {{12, 3}})},
      {GM_CHOW_CLAIMED, Payload(16, {{12, 3}})},
      {GM_KONG_CLAIMED, Payload(32, {{0, 1}, {4, 2}, {8, 40}, {12, 2}})},
      {GM_PUNG_DONE, Payload(32, {{12, 1}, {16, 0}, {20, 5}, {24, 14}, {28, 23}})},
      {GM_CHOW_DONE, Payload(32, {{12, 1}, {16, 2}, {20, 5}, {24, 6}, {28, 7}})},
      {GM_EXPOSED_KONG_DONE, Payload(48, {{12, 1}, {16, 2}, {20, 5}, {32, 32}, {44, 0}})},
      {GM_CONCEALED_KONG_DONE, Payload(48, {{12, 1}, {16, 1}, {44, 100}})},
      {GM_ADDED_KONG_DONE, Payload(48, {{12, 1}, {16, 1}, {44, 7}})},
      {GM_FLOWER_DONE, Payload(28, {{12, 1}, {16, 136}, {20, 200}, {24, 60}})},
      {GM_PLAYER_PRESENCE, Payload(20, {{12, 2}, {16, 2}})},
  };
}

// Every code the mahjong layer routes, then the framework's that it passes on: the
// fuzzers' code selectors.
inline constexpr int kFuzzCodes[] = {
    GM_START,
    GM_GAME_START,
    GM_GAME_RESULT,
    GM_ASK_WATCH_CARDS,
    GM_WATCH_PERMISSION,
    GM_TILE_DISCARDED,
    GM_HAND_TILES,
    GM_TILE_DRAWN,
    GM_CLAIMS_CLEARED,
    GM_PUNG_CLAIMED,
    GM_CHOW_CLAIMED,
    GM_KONG_CLAIMED,
    GM_PUNG_DONE,
    GM_CHOW_DONE,
    GM_EXPOSED_KONG_DONE,
    GM_CONCEALED_KONG_DONE,
    GM_ADDED_KONG_DONE,
    GM_FLOWER_DONE,
    GM_IDLE_DROP,
    GM_PLAYER_PRESENCE,
    GM_PLAYER_QUIT,
    GM_CHAT,
    GM_CALL_PLAYER,
    GM_USER_UPDATE,
    GM_WATCHER_LEFT,
};

// Four seated players and one watcher (user 2001), seen from user 1002 at chair 1.
inline bool SeatFour(LobbyData& lobby) {
  // The watcher sits at chair 5, outside the four playing chairs.
  const auto entry =
      Entry({User(1001, 0, "east"), User(1002, 1, "south"), User(1003, 2, "west"), User(1004, 3, "north")},
            {User(2001, 5, "watcher", "", 1)});
  // The fixture succeeds only when the store reports 1.
  return lobby.StoreTableEntry(entry.data(), entry.size(), {1002, 1, 0}) == 1;
}

// Each answer is fixed: no seat record, no folders, and Random and the banker both 0. Plate
// behaviour therefore does not vary from run to run.
struct FakePlatesHost : SeatPlatesHost {
  const UserRecord* SeatRecord(int) override { return nullptr; }
  std::string ExeDir() override { return ""; }
  std::vector<std::string> ListVoiceFolders() override { return {}; }
  int Random(int) override { return 0; }
  int BankerChair() override { return 0; }
  PlateRect DirectionArea(int) override { return {}; }
  void RedrawPlate(CSeatPlates&, int) override {}
};

// A scene that reads of each notice what the table scene reads: every byte of the notice's
// layout, chairs and tiles as indexes. Under the sanitizers a payload that passed the
// dispatcher's check and is still too short, or a chair or tile out of range, is a fault.
class ReadingScene : public IMJSceneEvents {
 public:
  // Reads kStartRecordUsed bytes; the start notice carries no chair or tile that is checked here.
  int OnGameStartNotify(const uint8_t* p) override { return Read(p, kStartRecordUsed); }
  int OnGameResult(const uint8_t* p) override { return Read(p, kResultEntryCountAt + 4); }
  int OnWatchPermission(const uint8_t* p) override {
    return Read(p, offsetof(WatchAnswerBody, nAllow) + 4) + Chair(p, 12);
  }
  int OnTileDiscarded(const uint8_t* p) override {
    return Read(p, sizeof(TileDiscardedNotice)) + Chair(p, 4) + Tile(p, 84);
  }
  // The size read comes from the count word at byte 8, and tiles run from byte 12 in 4-byte steps.
  // A count of 2 reads tiles at 12 and 16.
  int OnHandTiles(const uint8_t* p) override {
    int n = Read(p, HandTilesNoticeSize(Word(p, 8))) + Chair(p, 4);
    for (int32_t i = 0; i < Word(p, 8); ++i) n += Tile(p, 12 + 4 * static_cast<size_t>(i));
    return n;
  }
  int OnTileDrawn(const uint8_t* p) override { return Read(p, sizeof(TileDrawnNotice)) + Chair(p, 0) + Tile(p, 4); }
  // Reads nothing and reports one handled notice.
  int OnClaimsCleared(const uint8_t*) override { return 1; }
  int OnPungClaimed(const uint8_t* p) override { return Read(p, sizeof(ClaimWonNotice)) + Chair(p, 12); }
  int OnChowClaimed(const uint8_t* p) override { return Read(p, sizeof(ClaimWonNotice)) + Chair(p, 12); }
  int OnKongClaimed(const uint8_t* p) override {
    return Read(p, sizeof(KongClaimedNotice)) + Chair(p, 0) + Chair(p, 4) + Tile(p, 8);
  }
  // Pung and chow melds carry 3 tiles at bytes 20, 24 and 28, with chairs at 12 and 16.
  int OnPungDone(const uint8_t* p) override { return Meld(p, 3, offsetof(ActionBody, anCard) + 8); }
  int OnChowDone(const uint8_t* p) override { return Meld(p, 3, offsetof(ActionBody, anCard) + 8); }
  // Kong melds carry 4 tiles, at bytes 20 to 32, and read through the replacement word at
  // kReplacementPosAt.
  int OnKongDone(int, const uint8_t* p) override { return Meld(p, 4, kReplacementPosAt + 4); }
  int OnFlowerDone(const uint8_t* p) override {
    return Read(p, sizeof(FlowerDoneNotice)) + Chair(p, 12) + Tile(p, 16) + Tile(p, 20);
  }
  int OnPlayerPresence(const uint8_t* p) override {
    return Read(p, offsetof(IdentityRequestBody, nKind) + 4) + Chair(p, 12);
  }
  // Holds the running sum of every byte read, which gives the reads a result a caller can use.
  uint32_t Sum() const { return sum_; }

 private:
  // Copies the word byte by byte, so the offset need not be 4-aligned.
  static int32_t Word(const uint8_t* p, size_t at) {
    int32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
  }
  // Returns 1 so each handler can add up its reads into one count.
  int Read(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) sum_ += p[i];
    return 1;
  }
  // std::array::at throws for any chair outside 0..3; a negative word cast to size_t is far out of
  // range.
  int Chair(const uint8_t* p, size_t at) { return ++chairs_.at(static_cast<size_t>(Word(p, at))), 1; }
  // The shift by kNoTile maps kNoTile to slot 0 and kHiddenTile to the last slot. A tile outside
  // that span makes at() throw.
  int Tile(const uint8_t* p, size_t at) { return ++tiles_.at(static_cast<size_t>(Word(p, at) - kNoTile)), 1; }
  int Meld(const uint8_t* p, int tiles, size_t size) {
    int n = Read(p, size) + Chair(p, 12) + Chair(p, 16);
    for (int i = 0; i < tiles; ++i) n += Tile(p, 20 + 4 * static_cast<size_t>(i));
    return n;
  }

  uint32_t sum_ = 0;
  std::array<int, 4> chairs_{};
  // Holds one counter for each tile value from kNoTile to kHiddenTile, inclusive.
  std::array<int, kHiddenTile - kNoTile + 1> tiles_{};
};

// Hosts that do nothing but hand out the lobby, the options, the plates and the scene.
template <class Record>
struct QuietHosts : INotifyHost, IMJNotifyHost {
  LobbyData lobby;
  // The record type picks the variant's result layout, as in the Dorna and Velka options.
  CMJOptionsStorage<Record> options;
  FakePlatesHost platesHost;
  CSeatPlates plates{&platesHost};
  ReadingScene scene;
  // Clearing this makes Scene() hand out null.
  bool hasScene = true;

  LobbyData& Lobby() override { return lobby; }
  // This is the same user SeatFour seats at chair 1.
  int OwnUserId() override { return 1002; }
  void Log(const std::string&) override {}
  // Every refresh reports success without reading its bytes.
  int RefreshUsers(const uint8_t*, size_t) override { return 1; }
  void RemoveUser(UserRecord*) override {}
  void ChatLine(const uint8_t*) override {}
  void PlayerCalled(const uint8_t*) override {}
  void WatcherLeftChat(const UserRecord&) override {}
  void PlaySoundRes(int, int) override {}
  void PostLobbyNotify(int32_t) override {}
  void StopGame() override {}
  void AnnounceAndClose(const std::string&) override {}
  IMJSceneEvents* Scene() override { return hasScene ? &scene : nullptr; }
  CMJGameOptions* Options() override { return &options; }
  CSeatPlates* SeatPlates() override { return &plates; }
  void ChatPlayerStarted(const uint8_t*) override {}
  void ChatGameSettings() override {}
  void ChatRoundSummary(const uint8_t*) override {}
  void ChatWatchPermission(const uint8_t*) override {}
  void ApplyHandResult(const uint8_t*, size_t) override {}
  void ShowCardViewRequest(int) override {}
  void TableViewGameStopped() override {}
  void TableViewRestartClock() override {}
  void TableViewResetForNextHand() override {}
  // Always answers 0.
  int IsRejectKanPaiAsk() override { return 0; }
  void DroppedForIdling() override {}
  void AnnounceQuit(const std::string&) override {}
};

}  // namespace mj_notice_test
