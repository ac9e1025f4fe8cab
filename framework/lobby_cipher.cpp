/*
 * Encrypts and decrypts lobby payloads with AES-128 in ECB mode, using a fresh cipher object keyed
 * for each call.
 */
#include "framework/lobby_cipher.h"

#include "net/krn_aes.h"

std::vector<uint8_t> EncryptLobbyPayload(const Key128& key, const void* data, size_t size) {
  CKrnAes aes;
  aes.SetKey(key.data(), 128);
  std::vector<uint8_t> out(CKrnAes::EcbOutputLength(size));
  size_t length = 0;
  aes.EncryptEcb(static_cast<const uint8_t*>(data), size, out.data(), &length);
  return out;
}

std::vector<uint8_t> DecryptLobbyPayload(const Key128& key, const void* data, size_t size) {
  CKrnAes aes;
  aes.SetKey(key.data(), 128);
  std::vector<uint8_t> out(CKrnAes::EcbOutputLength(size));
  size_t length = 0;
  aes.DecryptEcb(static_cast<const uint8_t*>(data), size, out.data(), &length);
  // The written length is not read: the result is always exactly the input's size.
  out.resize(size);
  return out;
}
