// Bounds the repeats of an MNG stream before libmng plays it. libmng runs a LOOP or a
// TERM repeat inside one call for as long as the stream says (2^31 times, or for ever)
// when the repeated part shows nothing, with no callback in between, so a small file
// could keep it busy without end. The copy returned has every repeat count lowered so
// that no chunk is visited more than `maxPasses` times and all chunks together about
// `maxVisits` times; counts within those bounds, and everything else, stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagekit {

std::vector<std::uint8_t> BoundMngRepeats(const std::uint8_t* data, std::size_t size, std::uint32_t maxPasses,
                                          std::uint64_t maxVisits);

}  // namespace imagekit
