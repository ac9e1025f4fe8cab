// A scripted player of the practice server's table: enters a chair, says START and plays
// on the notices it gets: draws when the turn comes to it, wins when it can, otherwise
// discards its first tile and passes every claim. Its requests are built as the game
// builds them.
#pragma once
#include "framework/game_protocol.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/table_state.h"
#include "tests/programs/practice_client.h"
#include "tests/programs/practice_table_support.h"

namespace practice_test {

inline std::vector<uint8_t> EnterBody(int user, int chair, bool lookOn = false) {
  std::vector<uint8_t> body(208, 0);
  KrnStore32(&body[0], static_cast<uint32_t>(user));
  KrnStore32(&body[20], static_cast<uint32_t>(chair));
  KrnStore32(&body[56], lookOn ? 1u : 0u);
  return body;
}

class ScriptedPlayer {
 public:
  ScriptedPlayer(int port, const PracticeConfig& config, int user, int chair)
      : client(port, config), user(user), chair(chair) {}

  IdentityBlock Id() const { return {user, 0, 0, chair}; }
  int Enter() { return client.Ask(200110, EnterBody(user, chair)).code; }
  int Start() { return client.Ask(201160, BytesOf(Id())).code; }
  TableState State() {
    IdentityRequestBody body{Id(), 0, {}};
    return FromBytes<TableState>(client.Ask(201140, BytesOf(body)).payload);
  }
  DiscardBody Discard(int card) const { return OwnDiscard(Id(), card); }
  int SendDiscard(const DiscardBody& body) {
    return client.Ask(GM_DISCARD, BytesOf(body, DiscardBodySize(body.nCount))).code;
  }
  DrawBody Draw() const {
    DrawBody body{};
    body.id = Id();
    body.nSenderChair = chair;
    body.nSenderUser = user;
    return body;
  }
  WinBody Win(int source, int tile, int mode, int kind = 0) const {
    WinBody body{};
    body.id = Id();
    body.nSource = source;
    body.nTile = tile;
    body.nRequest = mode;
    body.nKongKind = kind;
    return body;
  }
  PassBody Pass(int source, int tile) const { return {Id(), source, tile, {}}; }

  // Plays until `hands` results came; false when the table stopped answering.
  bool PlayHands(int hands) {
    int done = 0;
    if (Start() != RC_OK) return false;
    while (done < hands) {
      const Received r = client.Next();
      if (r.type == 0) return false;
      // The turn is followed from the notices alone: the table moves on while they travel.
      if (r.code == GM_GAME_START && FromBytes<StateRecord>(r.payload).head.nCurrentChair == chair) {
        if (!DiscardFirst()) return false;
      } else if (r.code == GM_TILE_DISCARDED) {
        const auto notice = FromBytes<TileDiscardedNotice>(r.payload);
        const int flags =
            notice.anClaimFlags[chair] & (CLAIM_FLAG_PUNG | CLAIM_FLAG_KONG | CLAIM_FLAG_CHOW | CLAIM_FLAG_WIN);
        discarder_ = notice.nChair;
        claimed_ = false;
        if (notice.nChair == chair || flags == 0) continue;
        if ((flags & CLAIM_FLAG_WIN) && client.Ask(GM_WIN, BytesOf(Win(notice.nChair, notice.nTile, 1))).code == RC_OK)
          continue;
        client.Post(GM_PASS, BytesOf(Pass(notice.nChair, notice.nTile)));
      } else if (r.code == GM_KONG_CLAIMED) {
        const auto notice = FromBytes<KongClaimedNotice>(r.payload);
        if (notice.nKind != KONG_OF_OWN_TILES || !(notice.anClaimFlags[chair] & CLAIM_FLAG_WIN)) continue;
        ++robChances;
        if (client.Ask(GM_WIN, BytesOf(Win(notice.nChair, notice.nTile, 4, 2))).code != RC_OK)
          client.Post(GM_PASS, BytesOf(Pass(notice.nChair, notice.nTile)));
      } else if (r.code == GM_PUNG_DONE || r.code == GM_CHOW_DONE || r.code == GM_EXPOSED_KONG_DONE) {
        claimed_ = true;
      } else if (r.code == GM_CLAIMS_CLEARED && !claimed_ && discarder_ >= 0 &&
                 (discarder_ + 3) % 4 == chair) {  // turns run down the chairs
        discarder_ = -1;
        if (!DrawAndDiscard()) return false;
      } else if (r.code == GM_GAME_RESULT) {
        if (++done < hands && Start() != RC_OK) return false;
      }
    }
    return true;
  }

  // Reads notices, passing every claim offered, until one satisfies `until`; that one (a
  // type of 0 when the link closed or nothing came in time).
  template <class Until>
  Received PassUntil(Until until) {
    for (int i = 0; i < 5000; ++i) {
      const Received r = client.Next();
      if (r.type == 0 || until(r)) return r;
      if (r.code != GM_TILE_DISCARDED) continue;
      const auto notice = FromBytes<TileDiscardedNotice>(r.payload);
      if (notice.nChair != chair && (notice.anClaimFlags[chair] & 0xF))
        client.Post(GM_PASS, BytesOf(Pass(notice.nChair, notice.nTile)));
    }
    return {};
  }

  Client client;
  int user, chair;
  int robChances = 0;

 private:
  int discarder_ = -1;
  bool claimed_ = false;
  bool DiscardFirst() { return SendDiscard(Discard(State().anOwnHand[0])) == RC_OK; }
  bool DrawAndDiscard() {
    const Received reply = client.Ask(GM_DRAW, BytesOf(Draw()));
    if (reply.code == RC_NO_TILE) return true;  // the hand ends drawn
    if (reply.code != RC_OK) return false;
    const auto tile = FromBytes<TileReply>(reply.payload);
    if ((tile.nClaimFlags & CLAIM_FLAG_WIN) && client.Ask(GM_WIN, BytesOf(Win(chair, tile.nTile, 2))).code == RC_OK)
      return true;
    return DiscardFirst();
  }
};

}  // namespace practice_test
