// LOOP (nest level, repeat count, ...) is paired with the ENDLs of its level that follow
// it, as libmng pairs them: each ENDL with the nearest LOOP of its level before it. A
// chunk is visited the product of the counts of the LOOPs whose span holds it, times the
// TERM count when it follows a repeating TERM (action 3, repeated up to MEND). Spans are
// lowered in stream order, each against the product of the spans already holding its start.
#include "platform/imagekit/mng_repeats.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace imagekit {
namespace {

std::uint32_t GetBig(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

void PutBig(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

struct Repeat {
  std::size_t offset;   // of the chunk's length field
  std::size_t countAt;  // byte offset of the 32-bit count inside the chunk data
  std::size_t first;    // chunk index of the LOOP or TERM
  std::size_t last;     // last chunk index it repeats
  int level;            // LOOP nest level; -1 for TERM
  std::uint32_t count;
};

// Walks the whole chunks after the signature; a chunk that does not fit ends the walk.
std::size_t CollectRepeats(const std::uint8_t* data, std::size_t size, std::vector<Repeat>& repeats) {
  std::size_t pos = 8, index = 0;
  for (; size - pos >= 12; ++index) {
    const std::uint32_t length = GetBig(data + pos);
    if (length > size - pos - 12) break;
    const std::uint8_t* type = data + pos + 4;
    const std::uint8_t* body = type + 4;
    const bool crcOk = crc32(0, type, length + 4) == GetBig(body + length);
    if (crcOk && std::memcmp(type, "LOOP", 4) == 0 && length >= 5) {
      repeats.push_back({pos, 9, index, index, body[0], GetBig(body + 1)});
    } else if (crcOk && std::memcmp(type, "TERM", 4) == 0 && length >= 10 && body[0] == 3) {
      repeats.push_back({pos, 14, index, SIZE_MAX, -1, GetBig(body + 6)});
    } else if (std::memcmp(type, "ENDL", 4) == 0 && length >= 1) {
      for (auto r = repeats.rbegin(); r != repeats.rend(); ++r)
        if (r->level == body[0]) {
          r->last = index;
          break;
        }
    }
    pos += length + 12;
  }
  return index;
}

}  // namespace

std::vector<std::uint8_t> BoundMngRepeats(const std::uint8_t* data, std::size_t size, std::uint32_t maxPasses,
                                          std::uint64_t maxVisits) {
  std::vector<std::uint8_t> out(data, data + size);
  if (size < 8) return out;
  std::vector<Repeat> repeats;
  const std::size_t chunks = CollectRepeats(data, size, repeats);
  const std::uint64_t perChunk =
      std::clamp<std::uint64_t>(maxVisits / std::max<std::size_t>(chunks, 1), 1, std::max<std::uint32_t>(maxPasses, 1));
  for (std::size_t i = 0; i < repeats.size(); ++i) {
    Repeat& r = repeats[i];
    if (r.level >= 0 && r.last == r.first) continue;  // no ENDL: nothing repeats
    std::uint64_t outer = 1;
    for (std::size_t j = 0; j < i; ++j)
      if (repeats[j].first < r.first && repeats[j].last >= r.first)
        outer *= std::max<std::uint32_t>(repeats[j].count, 1);
    const std::uint32_t bound = static_cast<std::uint32_t>(std::max<std::uint64_t>(perChunk / outer, 1));
    if (r.count <= bound) continue;
    r.count = bound;
    std::uint8_t* chunk = out.data() + r.offset;
    PutBig(chunk + r.countAt, bound);
    const std::uint32_t length = GetBig(chunk);
    PutBig(chunk + 8 + length, static_cast<std::uint32_t>(crc32(0, chunk + 4, length + 4)));
  }
  return out;
}

}  // namespace imagekit
