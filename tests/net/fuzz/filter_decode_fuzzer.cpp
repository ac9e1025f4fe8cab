// Runs the filter chain's decode (cipher, then zlib) and the chunk joiner over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "net/krn_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kKey[32] = {7};
  CKrnBuffer buffer;
  buffer.Append(data, size);
  CKrnFilter filter(kKey, 256, 0x100, 0x400);
  filter.Run(buffer, 2);

  CKrnBuffer chunks, joined;
  chunks.Append(data, size);
  JoinChunks(chunks, joined, 4000);
  return 0;
}
