/*
 * Typed reads over the table state and hand result that the variant stores: each getter fetches
 * the record pointer and yields 0, or slots of -1, while there is none. MapStartRecord copies the
 * game-start body into the table state piece by piece from a fixed offset table. HandResultBytes
 * checks a result payload's announced entry count, and the text and pane-metric methods combine
 * these reads with the host's screen size and seat names.
 */
#include "mahjong/protocol/mj_game_options.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"

namespace {

// Game-start body offset, bytes, table-state offset.
struct StartPiece {
  // from is the offset in the start body, to is the offset in TableState, and bytes is the length
  // copied.
  size_t from, bytes, to;
};
// Bytes of TableState outside these pieces keep their contents across a new start record.
constexpr StartPiece kStartPieces[] = {
    {0, sizeof(StateSnapshot), 0},
    {offsetof(StateRecord, anHandCount), 16, offsetof(TableState, anHandCount)},
    {offsetof(StateRecord, anOwnHand), 128, offsetof(TableState, anOwnHand)},
    {offsetof(StateRecord, anFlower), 576, offsetof(TableState, flowers)},
    {offsetof(StateRecord, anFlowerCount), 16, offsetof(TableState, flowers) + offsetof(StateCardList, anCount)},
    {offsetof(StateRecord, nVariantWord), 4, offsetof(TableState, nVariantWord)},
};
// The assertion ties the last piece's end to kStartRecordUsed, so a body checked against that
// length covers every read.
static_assert(offsetof(StateRecord, nVariantWord) + 4 == kStartRecordUsed, "pieces end at 936");

bool ValidChair(int chair) { return chair >= 0 && chair < kStateChairs; }

}  // namespace

void MapStartRecord(const uint8_t* body, TableState* state) {
  auto* out = reinterpret_cast<uint8_t*>(state);
  for (const StartPiece& piece : kStartPieces) std::memcpy(out + piece.to, body + piece.from, piece.bytes);
}

size_t CMJGameOptions::HandResultBytes(const uint8_t* payload, size_t length) const {
  constexpr size_t kCountEnd = kResultEntryCountAt + 4;
  // A payload too short to hold the count word is answered with the bytes up to that word's end.
  if (length < kCountEnd) return kCountEnd;
  int32_t count;
  std::memcpy(&count, payload + kResultEntryCountAt, 4);
  // A count outside 0 to kStateChairs yields SIZE_MAX, which no length can meet; any other count
  // yields the end of the count word.
  return count < 0 || count > kStateChairs ? SIZE_MAX : kCountEnd;
}

// The member pointer lets each header getter name just one snapshot field.
int CMJGameOptions::Word(int32_t StateSnapshot::*field) {
  const TableState* state = GetTableState();
  return state ? state->head.*field : 0;
}

int CMJGameOptions::RuleBit(int index) {
  const TableState* state = GetTableState();
  return state ? state->head.anRuleBit[index] : 0;
}

int CMJGameOptions::ResultFlag(int32_t bit) {
  const HandResultCommon* result = GetHandResult();
  // For example, nOutcome 0x2000002 tested with RESULT_SELF_DRAWN gives 1.
  return result && (result->table.card.game.nOutcome & bit) ? 1 : 0;
}

int CMJGameOptions::GetWinnerChair() {
  const HandResultCommon* result = GetHandResult();
  return result ? result->table.nFirstWinner : 0;
}

void CMJGameOptions::SetStatusWord(int value) {
  if (TableState* state = GetTableState()) state->head.nStatus = value;
}

void CMJGameOptions::GetDiceValues(int* four) {
  const TableState* state = GetTableState();
  for (int i = 0; i < 4; ++i) four[i] = state ? state->head.anDice[i] : 0;
}

int CMJGameOptions::GetOwnHandTiles(int* tiles32) {
  const TableState* state = GetTableState();
  if (!state) {
    std::fill(tiles32, tiles32 + kHandSlots, -1);
    return 0;
  }
  std::copy(state->anOwnHand, state->anOwnHand + kHandSlots, tiles32);
  // The tiles before the first -1 are counted; a hand with no -1 gives kHandSlots, because find
  // then returns the end.
  return static_cast<int>(std::find(tiles32, tiles32 + kHandSlots, -1) - tiles32);
}

int CMJGameOptions::GetChairTiles(int chair, int* tiles32) {
  // The fill comes first, so a bad chair or a missing result still leaves every slot -1.
  std::fill(tiles32, tiles32 + kHandSlots, -1);
  const HandResultCommon* result = GetHandResult();
  if (!result || !ValidChair(chair)) return 0;
  std::copy(result->anHand[chair], result->anHand[chair] + kHandSlots, tiles32);
  return static_cast<int>(std::find(tiles32, tiles32 + kHandSlots, -1) - tiles32);
}

int CMJGameOptions::GetChairValue(int chair) {
  const TableState* state = GetTableState();
  return state && ValidChair(chair) ? state->anHandCount[chair] : 0;
}

std::string CMJGameOptions::GetKongUnitText() { return "杠"; }

std::string CMJGameOptions::FormatStakeLine() {
  // A silver game picks the 两 format and the silver unit; any other game picks 分 and the point
  // unit.
  const bool silver = IsSilverGame() != 0;
  const char* format = silver ? "【第%d局】庄：<c=255>%s <>\r\n         %s：<c=255>%d<> 两\r\n"
                              : "【第%d局】庄：<c=255>%s <>\r\n         %s：<c=255>%d<> 分\r\n";
  // Without a host the banker name is empty.
  const std::string banker = host_ ? NeutraliseMarkupText(host_->SeatDisplayName(GetBankerChair())) : std::string();
  const std::string unit = GetFanUnitText();
  const int stake = silver ? GetSilverUnit() : GetPointUnit();
  return FormatText(format, GetRoundNumber(), banker.c_str(), unit.c_str(), stake);
}

int CMJGameOptions::GetTablePaneWidth() {
  // The width is 14/18 of the screen: 1024 gives 796, and on a small screen 800 gives 622 less 10,
  // which is 612.
  const int width = host_ ? host_->ScreenWidth() * 14 / 18 : 0;
  return SmallScreen() ? width - 10 : width;
}

int CMJGameOptions::GetAdvertPaneHeight() { return host_ ? host_->ScreenHeight() / 6 : 0; }

// The height is 72 only on a small screen with layout word 3 equal to 2, and 36 in every other
// case.
int CMJGameOptions::GetOperatePaneHeight() { return SmallScreen() && GetLayoutWord3() == 2 ? 72 : 36; }

int CMJGameOptions::GetPlayerPaneHeight() {
  // Four chairs give 4*16+56 = 120 on a small screen and 4*32+72 = 200 otherwise.
  return SmallScreen() ? GetChairCount() * 16 + 56 : GetChairCount() * 32 + 72;
}
