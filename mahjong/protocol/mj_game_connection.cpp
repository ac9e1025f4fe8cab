/*
 * Every request goes through the framework's sender, and FinishRequest then gets its code, the
 * synchronous flag and the sender's result; the own identity block is built from the application's
 * current request source.
 */
#include "mahjong/protocol/mj_game_connection.h"

#include <cstring>

CMJGameConnection::CMJGameConnection(IConnectionOwner* owner, IMJConnectionHost* host)
    : CGameConnection(owner, Key128{}), host_(host) {}

CMJGameConnection::~CMJGameConnection() = default;

int CMJGameConnection::SendRequest(std::string* text, int code, int* length, const void* body, int* result,
                                   uint8_t** payload, int synchronous) {
  const int sent = CGameConnection::SendRequest(text, code, length, body, result, payload, synchronous);
  return FinishRequest(code, synchronous, sent);
}

void CMJGameConnection::WriteOwnIdentity(IdentityBlock* block) {
  const RequestContext source = GetApp()->RequestSource();
  // The buffer starts zeroed, so a source without a line writes an all-zero block.
  uint8_t bytes[sizeof(IdentityBlock)] = {};
  if (source.line) WriteIdentityBlock(*source.line, bytes);
  // The assertion ties IdentityBlock's size to the framework's block, so the copy fills the block
  // exactly.
  static_assert(sizeof bytes == kIdentityBlockSize, "the framework's block");
  std::memcpy(block, bytes, sizeof bytes);
}
