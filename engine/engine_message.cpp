/*
 * Allocates and frees message data on the C heap, so FreeMessageData can release any block made
 * here.
 */
#include "engine/engine_message.h"

#include <cstdlib>
#include <cstring>

namespace engine {

// A request for zero bytes still gets a one-byte block.
void* NewMessageData(std::size_t bytes) { return std::calloc(bytes ? bytes : 1, 1); }

void FreeMessageData(void* data) { std::free(data); }

char* NewMessageText(const char* text) {
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(NewMessageData(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace engine
