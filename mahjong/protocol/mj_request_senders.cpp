/*
 * Implements the mahjong request senders on top of the abstract SendRequest link. Each public
 * sender picks its code, body bytes, whether to wait, which journal echo code to use and what
 * reply it needs. It then goes through the private Send, which calls the link, tells the journal
 * once the request went out, copies the reply into the caller's buffer and frees the payload. A
 * Reply records where the result and reply bytes go. A synchronous RC_OK reply shorter than its
 * needed bytes becomes RC_FAILED and runs ResumeTable.
 */
#include "mahjong/protocol/mj_request_senders.h"

#include <algorithm>
#include <cstring>

#include "framework/game_protocol.h"
#include "framework/sys_utils.h"

// Discards and draws wait 10 seconds for their reply; every other code takes the framework's
// time-out.
int MJReplyTimeoutSeconds(int code) { return code == GM_DISCARD || code == GM_DRAW ? 10 : ReplyTimeoutSeconds(code); }

// What a waiting sender does with the reply.
struct CMJRequestSenders::Reply {
  int* result = nullptr;  // the caller's result variable, or `own`
  int own = 0;
  uint8_t* out = nullptr;  // the caller's reply buffer, filled on RC_OK
  size_t copy = 0;         // bytes of the buffer
  size_t used = 0;         // reply bytes an RC_OK must carry
  size_t received = 0;     // reply bytes that came
  bool shortReply = false;

  // Without a caller variable the result lands in `own`, so `*result` is always readable; `used`
  // stays 0, so no reply length is demanded.
  explicit Reply(int* callerResult = nullptr) : result(callerResult ? callerResult : &own) {}
  Reply(uint8_t* buffer, size_t size, size_t needed, int* callerResult = nullptr)
      : result(callerResult ? callerResult : &own), out(buffer), copy(size), used(needed) {}
  // shortReply already forces the result to RC_FAILED, so both checks agree once Send has run.
  bool Ok() const { return *result == RC_OK && !shortReply; }
};

int CMJRequestSenders::FinishRequest(int code, int synchronous, int sent) {
  // Codes up to kFirstMahjongCode are no mahjong requests and keep the link's answer unchanged.
  if (code <= kFirstMahjongCode) return sent;
  // An asynchronous mahjong request, or one that went out, reports 1.
  if (!synchronous || sent) return 1;
  // A synchronous mahjong request that failed on the link leaves the table state in doubt, so the
  // resume sequence runs before 0 is reported.
  ResumeTable();
  return 0;
}

int CMJRequestSenders::Send(std::string* text, int code, const void* body, size_t size, int synchronous, int echo,
                            Reply* reply) {
  std::string ownText;
  // A null text goes to a local string so the link always has a string to write into.
  if (!text) text = &ownText;
  text->clear();
  Reply none;
  // Without a Reply the local one collects the result and has no buffer to fill.
  if (!reply) reply = &none;
  // The link takes the length by pointer and writes the reply length back into it.
  int length = static_cast<int>(size);
  uint8_t* payload = nullptr;
  const int sent = SendRequest(text, code, &length, body, reply->result, &payload, synchronous);
  // The journal hears the body only when the request went out and an echo code was given; without
  // a scene Journal() is null and nothing is queued.
  if (sent && echo)
    if (IGameJournal* journal = Journal()) journal->QueueGameMessage(echo, body, size);
  // A missing payload or a non-positive length counts as zero received bytes.
  const size_t received = payload && length > 0 ? static_cast<size_t>(length) : 0;
  reply->received = received;
  // Only a synchronous request that went out with RC_OK fills the caller's buffer, and at most
  // `copy` bytes are copied: a 20-byte reply into a 48-byte buffer copies 20.
  if (sent && synchronous && *reply->result == RC_OK && reply->out) {
    std::memcpy(reply->out, payload, std::min(received, reply->copy));
    // A reply shorter than `used` bytes turns the result into RC_FAILED; the resume waits until
    // the payload is freed.
    if (received < reply->used) {
      LogLine(FormatText("reply to %d carries %zu bytes, %zu expected: the table state is fetched again", code,
                         received, reply->used));
      reply->shortReply = true;
      *reply->result = RC_FAILED;
    }
  }
  // The payload was allocated with new[] by the link and belongs to this call; delete[] on null
  // does nothing.
  delete[] payload;
  if (reply->shortReply) ResumeTable();
  return sent;
}

// Identity requests carry only the own identity and a kind, with no text, reply or journal echo.
int CMJRequestSenders::SendIdentityRequest(int code, int kind, int synchronous) {
  IdentityRequestBody body{};
  WriteOwnIdentity(&body.id);
  body.nKind = kind;
  return Send(nullptr, code, &body, sizeof body, synchronous, 0, nullptr);
}

int CMJRequestSenders::AskWatchCards() {
  // Sent without waiting; the link's answer is dropped and 1 returned.
  SendIdentityRequest(GM_ASK_WATCH_CARDS, 0, 0);
  return 1;
}

int CMJRequestSenders::AnswerWatchCards(int askerId, int allow) {
  WatchAnswerBody body{};
  WriteOwnIdentity(&body.id);
  body.nAsker = askerId;
  body.nAllow = allow;
  Send(nullptr, GM_ANSWER_WATCH_CARDS, &body, sizeof body, 0, 0, nullptr);
  return 1;
}

int CMJRequestSenders::SendPass(std::string* text, const PassBody& body) {
  Send(text, GM_PASS, &body, sizeof body, 0, 0, nullptr);
  return 1;
}

int CMJRequestSenders::SendWin(std::string* text, const WinBody& body) {
  Reply reply;
  return Send(text, GM_WIN, &body, sizeof body, 1, GM_WIN, &reply) ? *reply.result : 0;
}

int CMJRequestSenders::SendKong(std::string* text, int code, const ActionBody& body, TileReply* out, int* result) {
  // `used` is 0, so Send demands no length here; the length is checked below so that a short reply
  // keeps the kong instead of resuming the table.
  Reply reply(reinterpret_cast<uint8_t*>(out), kKongReplySize, 0, result);
  if (!Send(text, code, &body, sizeof body, 1, 0, &reply) || !reply.Ok()) return 0;
  // The kong stands; a reply cut before the words read names no replacement.
  if (reply.received < kTileReplyWordsUsed) {
    LogLine(FormatText("reply to %d carries %zu bytes, %zu expected: no replacement tile", code, reply.received,
                       kTileReplyWordsUsed));
    *out = TileReply{};
    out->nTile = kNoTile;
    out->nWallPos = -1;
  }
  return 1;
}

int CMJRequestSenders::SendPung(std::string* text, int* result, const ActionBody& body) {
  Reply reply;
  // The caller's result is written only after the link accepted the request, and Ok() then decides
  // the return.
  if (!Send(text, GM_PUNG, &body, sizeof body, 1, GM_PUNG_DONE, &reply)) return 0;
  if (result) *result = *reply.result;
  return reply.Ok();
}

int CMJRequestSenders::SendChow(std::string* text, const ActionBody& body, int* result) {
  // Unlike SendPung, the caller's variable goes to the link directly, so whatever the link writes
  // reaches it even when the request did not go out.
  Reply reply(result);
  return Send(text, GM_CHOW, &body, sizeof body, 1, GM_CHOW_DONE, &reply) && reply.Ok();
}

int CMJRequestSenders::SendClaimChow(std::string* text, const ActionBody& body) {
  Send(text, GM_CLAIM_CHOW, &body, sizeof body, 0, 0, nullptr);
  return 1;
}

int CMJRequestSenders::SendClaimPung(std::string* text, const ActionBody& body) {
  Send(text, GM_CLAIM_PUNG, &body, sizeof body, 0, 0, nullptr);
  return 1;
}

int CMJRequestSenders::SendClaimKong(std::string* text, const ActionBody& body, uint8_t* reply48) {
  // Claim kong demands kTileReplyWordsUsed bytes; a shorter reply becomes RC_FAILED and resumes
  // the table.
  Reply reply(reply48, kClaimKongReplySize, kTileReplyWordsUsed);
  return Send(text, GM_CLAIM_KONG, &body, sizeof body, 1, 0, &reply) && reply.Ok();
}

bool CMJRequestSenders::DiscardSize(const DiscardBody& body, size_t* size) {
  // The body's length follows the count, so counts outside 0 to kMaxDiscardCount are refused
  // before any byte goes out.
  if (body.nCount >= 0 && body.nCount <= kMaxDiscardCount) {
    *size = DiscardBodySize(body.nCount);
    return true;
  }
  LogLine(FormatText("discard of %d tiles refused before sending", body.nCount));
  return false;
}

int CMJRequestSenders::SendDiscard(std::string* text, const DiscardBody& body) {
  size_t size;
  // A refused count reports the send-failed text without contacting the link.
  if (!DiscardSize(body, &size)) {
    if (text) *text = kTextSendFailed;
    return 0;
  }
  // Waits and echoes GM_TILE_DISCARDED but keeps no reply, so only whether the request went out is
  // returned.
  return Send(text, GM_DISCARD, &body, size, 1, GM_TILE_DISCARDED, nullptr) ? 1 : 0;
}

int CMJRequestSenders::SendDiscardForResult(std::string* text, const DiscardBody& body) {
  size_t size;
  if (!DiscardSize(body, &size)) {
    if (text) *text = kTextSendFailed;
    return RC_FAILED;
  }
  Reply reply;
  // RC_FAILED stands both for a refused count and for a request the link did not carry.
  return Send(text, GM_DISCARD, &body, size, 1, 0, &reply) ? *reply.result : RC_FAILED;
}

int CMJRequestSenders::SendDiscardAsync(std::string* text, const DiscardBody& body) {
  size_t size;
  if (!DiscardSize(body, &size)) {
    if (text) *text = kTextSendFailed;
    return 0;
  }
  Send(text, GM_DISCARD, &body, size, 0, 0, nullptr);
  return 1;
}

int CMJRequestSenders::SendTileRequest(std::string* text, int code, const void* body, size_t size, int echo,
                                       TileReply* out) {
  // Tile requests demand kTileReplyWordsUsed reply bytes and copy at most one TileReply.
  Reply reply(reinterpret_cast<uint8_t*>(out), sizeof(TileReply), kTileReplyWordsUsed);
  const int sent = Send(text, code, body, size, 1, echo, &reply);
  // RC_NO_TILE skips the copy in Send, so only the tile field of the caller's reply is written
  // here.
  if (*reply.result == RC_NO_TILE) {
    out->nTile = kNoTile;
    return 0;
  }
  return sent && reply.Ok();
}

int CMJRequestSenders::SendDraw(std::string* text, const DrawBody& body, TileReply* reply) {
  return SendTileRequest(text, GM_DRAW, &body, sizeof body, GM_TILE_DRAWN, reply);
}

int CMJRequestSenders::SendDrawAsync(std::string* text, const DrawBody& body) {
  Send(text, GM_DRAW, &body, sizeof body, 0, 0, nullptr);
  return 1;
}

int CMJRequestSenders::SendFlower(std::string* text, const FlowerBody& body, TileReply* reply) {
  return SendTileRequest(text, GM_FLOWER, &body, sizeof body, GM_FLOWER_DONE, reply);
}

// The only identity request that waits for its reply.
int CMJRequestSenders::SendIdleDrop() { return SendIdentityRequest(GM_IDLE_DROP, 0, 1); }

int CMJRequestSenders::SendPlayerPresence(int kind) {
  SendIdentityRequest(GM_PLAYER_PRESENCE, kind, 0);
  return 1;
}

int CMJRequestSenders::SendCode229505() {
  SendIdentityRequest(GM_CODE_229505, 0, 0);
  return 1;
}
