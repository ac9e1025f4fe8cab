/*
 * Allocates zero-filled heap blocks, each a PoolBlock header followed by a data area that opens
 * with one free-chunk header, and counts their data bytes per pool and in a process-wide atomic
 * total. Init frees the old chain, sets the block size and makes the first block; FreeAll, also
 * run by the destructor, walks the chain through FreeBlocks.
 */
#include "engine/block_pool.h"

#include <cstdlib>

namespace engine {
namespace {
std::atomic<std::uint32_t> g_poolBytes{0};
constexpr std::uint32_t kChunkHeader = 8;  // the free-chunk header's share of each element
}  // namespace

std::uint32_t PoolBytesTotal() { return g_poolBytes.load(); }

void BlockPool::Init(std::uint32_t elementSize, std::uint32_t perBlock) {
  FreeAll();
  // With element size 16 and 32 per block this is 32 * (16 + 8) = 768 bytes.
  blockSize_ = perBlock * (elementSize + kChunkHeader);
  totalBytes_ = runningBytes_ = blockCount_ = 0;
  first_ = NewBlock(kPoolBlockSize);
}

PoolBlock* BlockPool::NewBlock(std::int32_t size) {
  std::uint32_t bytes = size == kPoolBlockSize ? blockSize_ : static_cast<std::uint32_t>(size);
  if (bytes < sizeof(PoolFreeChunk)) bytes = sizeof(PoolFreeChunk);  // room for the chunk header
  void* memory = std::calloc(1, sizeof(PoolBlock) + bytes);
  if (!memory) return nullptr;
  auto* block = static_cast<PoolBlock*>(memory);
  block->size = bytes;
  auto* chunk = reinterpret_cast<PoolFreeChunk*>(block->Data());
  chunk->freeBytes = bytes - kChunkHeader;
  chunk->next = nullptr;
  block->firstFree = chunk;
  block->next = nullptr;
  g_poolBytes += bytes;
  totalBytes_ += bytes;
  runningBytes_ += bytes;
  ++blockCount_;
  return block;
}

void BlockPool::FreeBlocks(PoolBlock* first) {
  while (first) {
    PoolBlock* next = first->next;
    g_poolBytes -= first->size;
    std::free(first);
    first = next;
  }
}

void BlockPool::FreeAll() {
  FreeBlocks(first_);
  first_ = nullptr;
}

}  // namespace engine
