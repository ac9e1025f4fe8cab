// The scene's requests: each fills a zeroed body from the own identity and the claim
// options and hands it to one of the connection's senders. Without a connection every
// request fails.
#include <algorithm>
#include <cstring>

#include "mahjong/protocol/mj_request_senders.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

// Pung and chow carry two hand tiles, a kong three; the rest of the list is -1.
ActionBody OptionBody(const IdentityBlock& own, const ClaimOption& option, int cards) {
  // Value-initialised, so fields not set here, such as nKongKind, go out as 0 unless the caller
  // sets them.
  ActionBody body{};
  body.id = own;
  body.nSource = option.nChair;
  body.nTile = option.nTile;
  // With cards = 2 the list becomes {aFound[0], aFound[1], -1}. With 0 it is all -1, which
  // SendChow and SendClaimAddedKong then overwrite with the caller's tiles.
  for (int i = 0; i < 3; ++i) body.anCard[i] = i < cards ? option.aFound[i] : -1;
  return body;
}

// A null copy means the caller does not want the body back.
void CopyOut(ActionBody* copy, const ActionBody& body) {
  if (copy) *copy = body;
}

// The connection and the own identity at the time of the call.
struct OwnRequest {
  CMJRequestSenders* senders;
  IdentityBlock id{};
};

// The senders pointer may be null and the identity is written anyway. Each request checks the
// pointer itself; SendPung, SendConcealedKong, SendExposedKong, SendAddedKong and SendChow fill
// their copy before that check.
OwnRequest Begin(MJSceneHost& host) {
  OwnRequest r{host.GetSenders()};
  host.WriteOwnIdentity(&r.id);
  return r;
}

// The sender words of the draw and discard bodies: always the own seat.
template <typename Body>
void SetSender(Body* body, const IdentityBlock& own) {
  body->nSenderTable = own.nTable;
  body->nSenderChair = own.nChair;
  body->nSenderUser = own.nUserId;
}

// strncpy copies at most size − 1 bytes into the zeroed body, so the last byte stays 0 even for a
// long machine id. The caller sets nCount and the first cards; the rest stay -1.
DiscardBody OwnDiscardBody(const IdentityBlock& id, const std::string& machine) {
  DiscardBody body{};
  body.id = id;
  SetSender(&body, id);
  std::strncpy(body.szMachineId, machine.c_str(), sizeof body.szMachineId - 1);
  body.nOne = 1;
  std::fill(std::begin(body.anCard), std::end(body.anCard), -1);
  return body;
}

// The chair before the own one in turn order, whose time ran out.
IdentityBlock NextChairBlock(const IdentityBlock& own, int chair, int user) {
  // Keeps the own lobby and table and takes the chair and user of the other seat.
  return IdentityBlock{user, own.nLobby, own.nTable, chair};
}

}  // namespace

int CMJSceneBase::SendFlower(int flower, TileReply* reply) {
  OwnRequest r = Begin(host_);
  // Without a connection it returns 0 and the reply is not touched.
  if (!r.senders) return 0;
  FlowerBody body{};
  body.id = r.id;
  body.nFlower = flower;
  return r.senders->SendFlower(nullptr, body, reply);
}

int CMJSceneBase::SendDiscardEchoed(int tile) {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 0;
  DiscardBody body = OwnDiscardBody(r.id, host_.GetMachineId());
  body.nCount = 1;
  body.anCard[0] = tile;
  return r.senders->SendDiscard(nullptr, body);
}

int CMJSceneBase::SendClaimChow() {
  OwnRequest r = Begin(host_);
  // Returns 1 whether or not a connection exists; the sender's result is ignored.
  if (r.senders) r.senders->SendClaimChow(nullptr, OptionBody(r.id, m_aClaim[kButtonChow], 2));
  return 1;
}

int CMJSceneBase::SendClaimExposedKong(uint8_t* reply48) {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 0;
  ActionBody body = OptionBody(r.id, m_aClaim[kButtonKong], 3);
  body.nKongKind = KONG_ON_DISCARD;
  return r.senders->SendClaimKong(nullptr, body, reply48);
}

int CMJSceneBase::SendClaimAddedKong(const int tiles[3], uint8_t* reply48) {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 0;
  // Zero cards leaves the list all -1, so the three copied tiles fill it completely. The source
  // chair and tile still come from the kong option.
  ActionBody body = OptionBody(r.id, m_aClaim[kButtonKong], 0);
  std::copy(tiles, tiles + 3, body.anCard);
  body.nKongKind = KONG_OF_OWN_TILES;
  return r.senders->SendClaimKong(nullptr, body, reply48);
}

int CMJSceneBase::SendSelfDrawnWin() {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 0;
  WinBody body{};
  body.id = r.id;
  // A self-drawn win names the own chair as source; the tile comes from the win option.
  body.nSource = r.id.nChair;
  body.nTile = m_aClaim[kButtonWin].nTile;
  body.nRequest = WIN_SELF_DRAWN;
  return r.senders->SendWin(nullptr, body);
}

int CMJSceneBase::SendDiscardWin() {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 0;
  const ClaimOption& win = m_aClaim[kButtonWin];
  WinBody body{};
  body.id = r.id;
  body.nSource = win.nChair;
  body.nTile = win.nTile;
  // A nonzero nRobKind, set by OnKongClaimed to the claimed kong's kind, turns the win into
  // robbing the kong and goes out as its kong kind. Zero means a win on a discard.
  body.nRequest = win.nRobKind ? WIN_ROBBING_KONG : WIN_ON_DISCARD;
  body.nKongKind = win.nRobKind;
  return r.senders->SendWin(nullptr, body);
}

int CMJSceneBase::SendPass() {
  OwnRequest r = Begin(host_);
  // A pass counts as done (1) even without a connection.
  if (!r.senders) return 1;
  const ClaimOption& pass = m_aClaim[kButtonPass];
  // Identity, source chair and tile, with the remaining part value-initialised; the send's result
  // is not used.
  r.senders->SendPass(nullptr, PassBody{r.id, pass.nChair, pass.nTile, {}});
  return 1;
}

int CMJSceneBase::SendPung(ActionBody* copy) {
  OwnRequest r = Begin(host_);
  // The body is built and copied out even without a connection; the result then stays 0.
  const ActionBody body = OptionBody(r.id, m_aClaim[kButtonPung], 2);
  CopyOut(copy, body);
  int result = 0;
  if (r.senders) r.senders->SendPung(nullptr, &result, body);
  return result;
}

int CMJSceneBase::SendConcealedKong(int tile, ActionBody* copy, TileReply* reply) {
  OwnRequest r = Begin(host_);
  ActionBody body{};
  body.id = r.id;
  body.nSource = r.id.nChair;
  body.nTile = tile;
  // The list holds the three other copies of the tile's face; the claimed tile is in nTile.
  GetOtherCopies(tile, body.anCard);
  CopyOut(copy, body);
  int result = 0;
  // Yields 1 only when a connection exists and SendKong returns true. The result the sender writes
  // is not read.
  return r.senders && r.senders->SendKong(nullptr, GM_CONCEALED_KONG, body, reply, &result) ? 1 : 0;
}

int CMJSceneBase::SendClaimPung() {
  OwnRequest r = Begin(host_);
  if (r.senders) r.senders->SendClaimPung(nullptr, OptionBody(r.id, m_aClaim[kButtonPung], 2));
  return 1;
}

int CMJSceneBase::SendDraw(TileReply* reply) {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 0;
  DrawBody body{};
  body.id = r.id;
  SetSender(&body, r.id);
  return r.senders->SendDraw(nullptr, body, reply);
}

// The body names the previous chair's seat and user, while the sender words keep the own seat. It
// is sent without waiting and always returns 1.
int CMJSceneBase::SendDrawForNext() {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 1;
  const int chair = SeatMap().GetPreviousChair(r.id.nChair);
  DrawBody body{};
  body.id = NextChairBlock(r.id, chair, host_.GetSeatUserId(chair));
  SetSender(&body, r.id);
  r.senders->SendDrawAsync(nullptr, body);
  return 1;
}

int CMJSceneBase::SendDiscardForNext() {
  OwnRequest r = Begin(host_);
  if (!r.senders) return 1;
  const int chair = SeatMap().GetPreviousChair(r.id.nChair);
  DiscardBody body = OwnDiscardBody(r.id, host_.GetMachineId());
  body.id = NextChairBlock(r.id, chair, host_.GetSeatUserId(chair));
  // The timed-out discard sends count 0 and leaves every card at -1, so no tile is named.
  body.nTimedOut = 1;
  body.nOne = 0;
  body.nCount = 0;
  r.senders->SendDiscardAsync(nullptr, body);
  return 1;
}

int CMJSceneBase::SendCode229505() {
  CMJRequestSenders* senders = host_.GetSenders();
  // A watching (look-on) scene sends nothing and gets 0.
  if (host_.IsLookOn() || !senders) return 0;
  return senders->SendCode229505();
}

// The raised list must be cleared first, because CollectRaisedCodes only fills -1 places.
// RemoveCode drops every raised copy of the tile's face. Example: raised {5, 5, 7}, tile 5, first
// 1 gives list64[1] = 7 and n = 1. Writing stops at kMaxDiscardCount.
int CMJSceneBase::CollectOwnTiles(int tile, int* list64, int first) {
  int raised[kCodeListSize];
  ClearCodeList(raised);
  CollectRaisedCodes(OwnRow(), OwnShape(), raised);
  RemoveCode(raised, tile);
  int n = 0;
  for (int code : raised)
    if (code != -1 && first + n < kMaxDiscardCount) list64[first + n++] = code;
  return n;
}

int CMJSceneBase::SendDiscard(int tile) {
  OwnRequest r = Begin(host_);
  // Fails with RC_FAILED, not 0, because DoDiscard compares the result with RC_OK.
  if (!r.senders) return RC_FAILED;
  DiscardBody body = OwnDiscardBody(r.id, host_.GetMachineId());
  body.anCard[0] = tile;
  // Example: a group discard with two other raised tiles gives nCount 3; without a group discard
  // the count is 1.
  body.nCount = 1 + (m_bGroupDiscard ? CollectOwnTiles(tile, body.anCard, 1) : 0);
  return r.senders->SendDiscardForResult(nullptr, body);
}

int CMJSceneBase::SendExposedKong(ActionBody* copy, TileReply* reply) {
  OwnRequest r = Begin(host_);
  const ActionBody body = OptionBody(r.id, m_aClaim[kButtonKong], 3);
  CopyOut(copy, body);
  int result = 0;
  if (r.senders) r.senders->SendKong(nullptr, GM_EXPOSED_KONG, body, reply, &result);
  return result;
}

int CMJSceneBase::SendAddedKong(const int tiles[3], ActionBody* copy, TileReply* reply) {
  OwnRequest r = Begin(host_);
  ActionBody body{};
  body.id = r.id;
  body.nSource = r.id.nChair;
  // The tile comes from the kong option, which BeginAddedKong sets to the tile being added; the
  // source is the own chair.
  body.nTile = m_aClaim[kButtonKong].nTile;
  std::copy(tiles, tiles + 3, body.anCard);
  CopyOut(copy, body);
  int result = 0;
  if (r.senders) r.senders->SendKong(nullptr, GM_ADDED_KONG, body, reply, &result);
  return result;
}

int CMJSceneBase::SendChow(const int tiles[2], ActionBody* copy) {
  OwnRequest r = Begin(host_);
  // The caller's pair fills places 0 and 1; place 2 stays -1.
  ActionBody body = OptionBody(r.id, m_aClaim[kButtonChow], 0);
  body.anCard[0] = tiles[0];
  body.anCard[1] = tiles[1];
  CopyOut(copy, body);
  int result = 0;
  if (r.senders) r.senders->SendChow(nullptr, body, &result);
  return result;
}
