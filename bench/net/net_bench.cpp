// Throughput of the transport's building blocks: CRC-32 and AES-128-ECB beside the
// reference libraries, the encode-and-frame path of a request, and the record parser.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "net/krn_aes.h"
#include "net/krn_message.h"
#include "net/krn_record_codec.h"

namespace {

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Fills n bytes with a fixed pattern, i * 131 + 7 cut to a byte, so every run and both sides of
// each comparison see the same input. For example, i = 2 gives 269, stored as 13.
std::vector<uint8_t> Data(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + 7);
  return v;
}

// Runs on the same 4 KiB and 1 MiB buffers as the zlib row below. Bytes per second come from
// range(0), the buffer size.
void BM_Crc32Ours(benchmark::State& state) {
  auto data = Data(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCrc32(data.data(), data.size()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32Ours)->Arg(4096)->Arg(1 << 20);

void BM_Crc32Zlib(benchmark::State& state) {
  auto data = Data(static_cast<size_t>(state.range(0)));
  // A starting value of 0 begins a new checksum. The length is cast to uInt, which holds both
  // sizes used here.
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32Zlib)->Arg(4096)->Arg(1 << 20);

void BM_Aes128EcbOurs(benchmark::State& state) {
  auto data = Data(static_cast<size_t>(state.range(0)));
  CKrnAes aes;
  aes.SetKey(kKey, 128);
  // EcbOutputLength sizes the output once, so no allocation falls inside the timed loop. n
  // receives the written length on each pass and is not checked.
  std::vector<uint8_t> out(CKrnAes::EcbOutputLength(data.size()));
  size_t n = 0;
  for (auto _ : state) {
    aes.EncryptEcb(data.data(), data.size(), out.data(), &n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Aes128EcbOurs)->Arg(4096)->Arg(1 << 20);

void BM_Aes128EcbOpenSsl(benchmark::State& state) {
  auto data = Data(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> out(data.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
  // With padding off and inputs that are whole 16-byte blocks, each EncryptUpdate writes its whole
  // result at once, so no final call is needed. The 16 spare bytes in out are never reached.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int n = 0;
  for (auto _ : state) {
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Aes128EcbOpenSsl)->Arg(4096)->Arg(1 << 20);

// Serialise, AES-128 stage, chunks and records with CRC: what a request costs before send.
void BM_EncodeAndFrame(benchmark::State& state) {
  // The Arg values count the serialised message: the payload is made kKrnSerialisedPrefix bytes
  // shorter than the argument.
  auto payload = Data(static_cast<size_t>(state.range(0)) - kKrnSerialisedPrefix);
  KrnMessage message{};
  message.nLength = static_cast<int32_t>(payload.size());
  message.pPayload = payload.data();
  // The sequence counter lives across iterations, so each pass's records carry new numbers, as
  // consecutive requests would.
  std::atomic<int> sequence{0};
  for (auto _ : state) {
    // The buffers are new on every pass, so their allocation and growth are part of the measured
    // cost.
    CKrnBuffer chunks, wire;
    EncodeMessage(message, {kKey, 128, 0x100, 0}, kKrnMaxChunk, chunks);
    ComposeRecords(chunks, {kKrnRecordTypeMessage, 1, 1, true}, sequence, wire);
    benchmark::DoNotOptimize(wire.Data());
  }
}
BENCHMARK(BM_EncodeAndFrame)->Arg(29)->Arg(200)->Arg(5048)->Arg(9000);

// Accepts and discards every message and reply, so only the parser's own work is timed.
class NullSink : public IKrnRecordSink {
 public:
  bool OnMessageData(const uint8_t*, size_t) override { return true; }
  bool OnReplyData(const uint8_t*, size_t) override { return true; }
};

// Streams of 100-byte records (one-fragment messages, CRC on); the time per byte must
// not grow with the stream.
void BM_ParseRecords(benchmark::State& state) {
  size_t nTotal = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> data(40, 1);
  CKrnBuffer stream;
  KrnRecordHeader header{};
  header.nType = kKrnRecordTypeMessage;
  header.nFragment = 1;
  header.nLast = 1;
  // Appends records until another 100 bytes would pass the requested size, giving each record its
  // own message id. The loop takes each record to be 100 bytes long.
  for (int id = 1; stream.Size() + 100 <= nTotal; ++id) {
    header.nMessageId = id;
    BuildRecord(data.data(), static_cast<int>(data.size()), header, true, stream);
  }
  NullSink sink;
  for (auto _ : state) {
    // A new reader on each pass means no buffered bytes carry over, and the whole stream is fed in
    // one call.
    CKrnRecordReader reader;
    reader.Feed(stream.Data(), stream.Size(), sink);
    benchmark::DoNotOptimize(reader.Buffered());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.Size()));
  // Passing the requested size as N lets the library fit the O(N) curve declared below, which
  // shows whether the time per byte grows.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseRecords)->RangeMultiplier(4)->Range(4096, 256 * 1024)->Complexity(benchmark::oN);

}  // namespace
