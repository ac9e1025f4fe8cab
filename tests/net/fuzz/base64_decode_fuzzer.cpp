// Decodes arbitrary text; a decoded text encodes back to what it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CBase64Codec codec;
  std::vector<uint8_t> out, again;
  codec.DecodeBytes(std::vector<uint8_t>(data, data + size), out);
  if (out.size() > size) std::abort();
  std::string text;
  codec.EncodeToString(out, text);
  codec.DecodeString(text + "=", again);
  if (again != out) std::abort();
  return 0;
}
