// The lobby link's AES-128 ECB payloads. The lobby encrypts with the library's padding, so
// an encrypted payload is its plain length rounded up to whole blocks (one more block when
// it already was whole); the decryption buffer is always whole blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/game_protocol.h"

std::vector<uint8_t> EncryptLobbyPayload(const Key128& key, const void* data, size_t size);
// The first `size` decrypted bytes (a trailing partial block is decrypted zero-filled).
std::vector<uint8_t> DecryptLobbyPayload(const Key128& key, const void* data, size_t size);
