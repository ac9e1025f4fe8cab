// Tracked memory, timer ids, the last release, the fatal path and the process's manager.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/engine_util.h"
#include "engine/game_log.h"
#include "engine/resources/resource_manager.h"

namespace engine {

// A size of 0 still allocates one byte, so each call returns a distinct pointer to track, while
// the recorded size stays 0 and adds nothing to GetMemResTotal. On failure the host shows a box
// and posts a quit, and the caller receives null.
void* ResourceManager::NewMemRes(std::size_t size, MemReleaseCallback release) {
  void* block = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
  if (block == nullptr) {
    log_.WriteText("ResourceManager::NewMemRes,内存申请失败");
    host_->ShowMessage("系统内存不足!请重新启动您的电脑。");
    host_->PostQuit();
    return nullptr;
  }
  // Pushing to the front keeps the list newest first, so the final Release frees blocks in the
  // reverse order of their allocation.
  blocks_.push_front(MemBlock{block, size, release});
  return block;
}

void ResourceManager::FreeBlock(const MemBlock& block) {
  // A block that has a release callback is handed to that callback instead of going through
  // delete[].
  if (block.release != nullptr)
    block.release(block.block);
  else
    delete[] static_cast<std::uint8_t*>(block.block);
}

// The result is the recorded size of the block that was freed, and a pointer that is not in the
// list returns 0.
std::size_t ResourceManager::FreeMemRes(void* block) {
  for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
    if (it->block != block) continue;
    const MemBlock found = *it;
    blocks_.erase(it);
    FreeBlock(found);
    return found.size;
  }
  delete[] static_cast<std::uint8_t*>(block);
  return 0;
}

std::size_t ResourceManager::GetMemResTotal() const {
  std::size_t total = 0;
  for (const MemBlock& block : blocks_) total += block.size;
  return total;
}

std::int32_t ResourceManager::NewTimerId() {
  // Each id is one more than the last one handed out, so the third call returns kFirstTimerId + 2.
  // The capacity doubles from 10 to 20 to 40 as the list fills.
  const std::int32_t id = timerIds_.empty() ? kFirstTimerId : timerIds_.back() + 1;
  if (timerIds_.size() == timerCapacity_) {
    timerCapacity_ *= 2;
    timerIds_.reserve(timerCapacity_);
  }
  timerIds_.push_back(id);
  return id;
}

void ResourceManager::Release() {
  // Every AddRef is matched by a Release, and only a call that finds the count below 2 tears
  // everything down. After two AddRef calls, the first Release leaves 1 and the second frees
  // everything.
  if (refCount_ >= 2) {
    --refCount_;
    return;
  }
  refCount_ = 0;
  timerIds_.clear();
  // release_ runs while the records are still in the map, and only then are the sound library, the
  // sound shutdown hook and the maps cleared.
  for (auto& entry : resources_)
    if (entry.second.data != nullptr) release_(entry.second);
  FreeBass();
  if (soundShutdown_) soundShutdown_();
  resources_.clear();
  palettes_.clear();
  cursors_.clear();
  while (!blocks_.empty()) {
    const MemBlock block = blocks_.front();
    blocks_.pop_front();
    FreeBlock(block);
  }
}

void ResourceManager::Fatal(const std::string& text) {
  log_.Write("资源载入错误:%s未找到", text.c_str());
  char message[1024];
  // snprintf cuts a long resource text so the message fits in the 1024-byte buffer.
  std::snprintf(message, sizeof message, "资源:%s未能正确的载入,请重新下载游戏!", text.c_str());
  host_->ShowMessage(message);
  Release();
  // The host's EndProcess ends the process, so the caller never gets control back after Fatal.
  host_->EndProcess(kFatalExitCode);
}

namespace {

// Without a platform box: the text goes to the error stream.
class StreamHost : public ResourceHost {
 public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void PostQuit() override {}
  void EndProcess(int exitCode) override { std::exit(exitCode); }
};

ResourceHost*& ProcessHost() {
  static StreamHost fallback;
  // The fallback host lives as long as the process, so the pointer is valid before any
  // SetResourceHost call.
  static ResourceHost* host = &fallback;
  return host;
}

}  // namespace

void SetResourceHost(ResourceHost& host) {
  ProcessHost() = &host;
  // The manager is constructed with whichever host is current at its first use. A later
  // SetResourceHost also updates the manager that already exists.
  GetResourceManager().SetHost(host);
}

ResourceManager& GetResourceManager() {
  static ResourceManager manager(*ProcessHost(), GameLog::Process(), EngineExeDir());
  return manager;
}

void* NewMemRes(std::size_t size, MemReleaseCallback release) { return GetResourceManager().NewMemRes(size, release); }

}  // namespace engine
