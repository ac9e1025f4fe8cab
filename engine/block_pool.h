// The block pool a point set owns: zero-filled heap blocks, each opened by a header and a
// single free-chunk header at the start of its data area. The game never carves chunks
// out of it; a point set holds one empty 768-byte block (element size 16, 32 per block).
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

struct PoolFreeChunk {
  std::uint32_t freeBytes;  // data size - 8
  PoolFreeChunk* next;
};

struct PoolBlock {
  std::uint32_t size;  // bytes of the data area
  PoolFreeChunk* firstFree;
  PoolBlock* next;
  unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// Data bytes of all live pool blocks in the process.
std::uint32_t PoolBytesTotal();

class BlockPool {
 public:
  static constexpr std::int32_t kPoolBlockSize = -1;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() { FreeAll(); }

  // block size := perBlock * (elementSize + 8); the first block is made.
  void Init(std::uint32_t elementSize, std::uint32_t perBlock);
  // A new block of `size` data bytes (kPoolBlockSize: the pool's block size); not linked.
  PoolBlock* NewBlock(std::int32_t size);
  static void FreeBlocks(PoolBlock* first);
  void FreeAll();

  std::uint32_t TotalBytes() const { return totalBytes_; }
  std::uint32_t RunningBytes() const { return runningBytes_; }
  std::uint32_t BlockSize() const { return blockSize_; }
  std::uint32_t BlockCount() const { return blockCount_; }
  PoolBlock* FirstBlock() const { return first_; }

 private:
  std::uint32_t totalBytes_ = 0;
  std::uint32_t runningBytes_ = 0;
  std::uint32_t blockSize_ = 0;
  std::uint32_t blockCount_ = 0;
  PoolBlock* first_ = nullptr;
};

}  // namespace engine
