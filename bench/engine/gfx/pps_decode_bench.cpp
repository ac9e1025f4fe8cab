// "pps" decoding in MB/s of decoded pixels: raw, run-length and zlib frames.
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "engine/gfx/pps_codes.h"
#include "engine/gfx/pps_decoder.h"

namespace {

using namespace engine;
using Bytes = std::vector<std::uint8_t>;

// Writes v little-endian in the given number of bytes: 0x1234 in 2 bytes gives 0x34, 0x12.
void Put(Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Run-length codes for a row-wise picture of flat spans and literal stretches.
Bytes RleCodes(const Bytes& raw, std::size_t unit) {
  Bytes out;
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t run = 1;
    // A run grows while the next whole unit equals the first one, up to 16383, the largest count
    // that fits in the 6 + 8 bits of the code.
    while (i + (run + 1) * unit <= raw.size() && run < 16383 &&
           std::equal(raw.begin() + i, raw.begin() + i + unit, raw.begin() + i + run * unit)) {
      ++run;
    }
    if (run >= 2) {
      // Run code: the low bits 2 mark a run, the upper six bits hold run & 63 and the next byte
      // run >> 6; run 17 gives bytes 70 and 0, then the one repeated unit.
      out.push_back(static_cast<std::uint8_t>(((run & 63) << 2) | 2));
      out.push_back(static_cast<std::uint8_t>(run >> 6));
      out.insert(out.end(), raw.begin() + i, raw.begin() + i + unit);
      i += run * unit;
    } else {
      // A lone unit is a literal code of count 1 with tag 1, the byte 5, followed by the unit.
      out.push_back(static_cast<std::uint8_t>((1 << 2) | 1));
      out.insert(out.end(), raw.begin() + i, raw.begin() + i + unit);
      i += unit;
    }
  }
  return out;
}

Bytes Deflate(const Bytes& raw) {
  // compressBound gives the worst-case output size; the buffer is then cut to what compress wrote.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

// A 32-bit picture with alpha plane, w x h, stored with the given encoding.
Bytes MakeFile(int encoding, int w, int h) {
  // color holds 3 bytes per pixel, alpha one byte of 255 per pixel, and decoded the 4-byte pixels
  // a decode should produce.
  const std::size_t pixels = static_cast<std::size_t>(w) * h;
  Bytes color(pixels * 3), alpha(pixels, 255), decoded(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    // The byte value changes every 17 pixels and wraps at 256: pixels 0 to 16 get 0, 17 to 33 get
    // 29, so the run-length planes hold real runs.
    const std::uint8_t v = static_cast<std::uint8_t>((i / 17) * 29);  // spans of 17 equal pixels
    color[3 * i] = v;
    color[3 * i + 1] = static_cast<std::uint8_t>(v + 1);
    color[3 * i + 2] = static_cast<std::uint8_t>(v + 2);
    std::copy(color.begin() + 3 * i, color.begin() + 3 * i + 3, decoded.begin() + 4 * i);
    decoded[4 * i + 3] = 255;
  }
  Bytes c, a;
  // Raw files store the decoded 4-byte pixels with no alpha plane; run-length and zlib files store
  // separate color and alpha planes; any other encoding leaves both empty.
  if (encoding == 1) c = decoded;
  if (encoding == 3) c = RleCodes(color, 3), a = RleCodes(alpha, 1);
  if (encoding == 5) c = Deflate(color), a = Deflate(alpha);
  // Magic "pps" plus the encoding byte, then little-endian fields including IMG_ALPHA, the width
  // and height, the decoded size, the frame's alpha flag (not for raw), the two plane sizes and
  // the decoded size again, then the planes.
  Bytes f = {'p', 'p', 's', static_cast<std::uint8_t>(encoding)};
  Put(f, IMG_ALPHA, 4);
  Put(f, 1, 2);
  Put(f, w, 2);
  Put(f, h, 2);
  Put(f, 0, 2);
  Put(f, 0, 4);
  Put(f, static_cast<std::uint32_t>(pixels * 4), 4);
  Put(f, 0, 4);
  Put(f, 0, 4);
  Put(f, encoding == 1 ? 0 : PPS_FRAME_ALPHA, 2);
  Put(f, 0, 2);
  Put(f, 0, 4);
  Put(f, static_cast<std::uint32_t>(c.size()), 4);
  Put(f, static_cast<std::uint32_t>(a.size()), 4);
  Put(f, static_cast<std::uint32_t>(pixels * 4), 4);
  f.insert(f.end(), c.begin(), c.end());
  f.insert(f.end(), a.begin(), a.end());
  return f;
}

void BM_DecodePps(benchmark::State& state) {
  const Bytes file = MakeFile(static_cast<int>(state.range(0)), 400, 300);
  std::int64_t decoded = 0;
  for (auto _ : state) {
    ImageRecord record;
    // A result of 0 marks a refused file; the record is freed every iteration, so each decode
    // allocates afresh.
    decoded = DecodePps(file.data(), file.size(), record);
    if (decoded == 0) state.SkipWithError("file refused");
    FreeImageRecord(&record);
  }
  // Bytes are the decoded output, 400 x 300 x 4 = 480,000 per iteration, so MB/s measures pixels
  // produced.
  state.SetBytesProcessed(state.iterations() * decoded);
  state.SetLabel(state.range(0) == 1 ? "raw" : state.range(0) == 3 ? "run-length" : "zlib");
}
BENCHMARK(BM_DecodePps)->Arg(1)->Arg(3)->Arg(5);

}  // namespace
