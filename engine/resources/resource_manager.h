// The engine's one store of loaded things: images, palettes, script texts, raw file bytes
// and tracked memory blocks. Resources are registered under a name and found by a 32-bit
// id, one of the three resource-key hashes of that name (the other two are tried when the
// first is taken). Portable: the message box and the process end go through ResourceHost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/gfx/image_record.h"
#include "engine/gfx/palette.h"
#include "engine/sound/bass_api.h"
#include "script/script_loader.h"

namespace engine {

class GameLog;
class RichTextRenderer;

// Kind keys: ResourceKeyHash of the kind texts, computed once.
std::uint32_t KindKeyImage();     // ".imge"
std::uint32_t KindKeyScript();    // ".script"
std::uint32_t KindKeySound();     // ".sound"
std::uint32_t KindKeyPalette();   // ".quad"
std::uint32_t KindKeyUnknown();   // ".unkown" (spelled so)
std::uint32_t ExtensionKeyPps();  // ".pps"

enum ResourceFlags : std::uint32_t {
  RES_IN_PACKAGE = 4,  // the bytes lie in an open package file
  RES_PRELOADED = 16,  // loaded at registration
};

struct ResourceRecord {
  std::uint32_t keys[3] = {0, 0, 0};  // the id first, then the other two in rotation
  std::uint32_t extensionKey = 0;
  std::uint32_t kindKey = 0;
  std::uint32_t flags = 0;
  std::string path;
  std::int32_t offset = 0;
  std::int32_t length = 0;  // 0 = whole file; set by the first raw read
  void* data = nullptr;     // ImageRecord for images, new[] bytes for raw kinds
};

// What the manager needs of the platform.
class ResourceHost {
 public:
  virtual ~ResourceHost() = default;
  virtual void ShowMessage(const std::string& text) = 0;  // modal box with an OK button
  virtual void PostQuit() = 0;                            // WM_QUIT to the main window
  virtual void EndProcess(int exitCode) = 0;
};

using ReleaseCallback = void (*)(ResourceRecord& record);
using MemReleaseCallback = void (*)(void* block);

class ResourceManager {
 public:
  static constexpr std::int32_t kFirstTimerId = 19840323;
  static constexpr int kFatalExitCode = 1;

  ResourceManager(ResourceHost& host, GameLog& log, std::string baseDir);
  virtual ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // Registration and look-up.
  std::uint32_t RegisterFile(const char* path, const char* name, const char* kind, bool preload, bool relative);
  std::uint32_t AddResource(const std::string& resourceName, const std::string& path, std::uint32_t flags,
                            std::uint32_t kindKey, std::uint32_t extensionKey, std::int32_t offset,
                            std::int32_t length);
  std::uint32_t GetIdByName(const char* name) const;
  std::uint32_t GetImageIdByName(const char* name) const;
  ResourceRecord* GetById(std::uint32_t id);
  // The record as registered, without loading it (null when none).
  ResourceRecord* FindRecord(std::uint32_t id) { return FindById(id); }
  ResourceRecord* GetByName(const char* name);
  void* GetDataById(std::uint32_t id);
  void* GetDataByName(const char* name);
  ImageRecord* GetImageByName(const char* name);
  void ReleaseById(std::uint32_t id);
  void Remove(std::uint32_t id);
  std::size_t GetResourceCount() const { return resources_.size(); }

  Palette* FindPalette(const char* name);
  int GetPaletteCount() const { return static_cast<int>(palettes_.size()); }
  std::uintptr_t GetCursor(const char* name) const;
  void SetBaseDir(const std::string& directory) { baseDir_ = directory; }
  const std::string& GetBaseDir() const { return baseDir_; }
  // The script host that loads ".script" resources (ScriptHost::LoadScripts).
  void SetScriptHost(ScriptLoader* host) { scriptHost_ = host; }
  ScriptLoader* GetScriptHost() const { return scriptHost_; }
  void SetReleaseCallback(ReleaseCallback release) { release_ = release; }
  void SetHost(ResourceHost& host) { host_ = &host; }
  // Called by the last Release to free the sound library when it is loaded.
  void SetSoundShutdown(std::function<void()> shutdown) { soundShutdown_ = std::move(shutdown); }
  // Extension key → kind key, as filled at construction (an extension keeps its first kind).
  const std::map<std::uint32_t, std::uint32_t>& ExtensionKinds() const { return extensionKinds_; }

  // Tracked memory.
  void* NewMemRes(std::size_t size, MemReleaseCallback release);
  std::size_t FreeMemRes(void* block);
  std::size_t GetMemResTotal() const;
  std::size_t GetMemResCount() const { return blocks_.size(); }

  // The engine's shared rich-text renderer, made on first use.
  RichTextRenderer& GetTextRenderer();

  // Sound samples through the BASS library (resource_bass.cpp). Without a platform BASS
  // is never loaded.
  void SetBassPlatform(BassPlatform* platform) { bassPlatform_ = platform; }
  void* LoadBass();
  void FreeBass();
  std::uint32_t GetSample(const char* name) const;
  std::uint32_t LoadSampleFile(const char* path);
  std::uint32_t LoadResourceSample(int id, const char* name, const char* type);
  std::uint32_t GetBassFlags() const { return bassFlags_; }
  std::size_t GetSampleCount() const { return samples_.size(); }
  const BassApi& Bass() const { return bass_; }

  // Lifetime.
  void AddRef() { ++refCount_; }
  void Release();
  int GetRefCount() const { return refCount_; }
  std::int32_t NewTimerId();
  std::uint32_t GetTimerIdCapacity() const { return timerCapacity_; }
  std::size_t GetTimerIdCount() const { return timerIds_.size(); }

  // Logs the missing resource, shows the box, releases and ends the process.
  void Fatal(const std::string& text);
  // Frees an image record or raw bytes; the record stays registered.
  static void DefaultRelease(ResourceRecord& record);

  bool LoadResource(ResourceRecord& record);

 private:
  struct MemBlock {
    void* block;
    std::size_t size;
    MemReleaseCallback release;
  };

  ResourceRecord* FindByKeys(std::uint32_t k1, std::uint32_t k2, std::uint32_t k3);
  const ResourceRecord* FindByKeys(std::uint32_t k1, std::uint32_t k2, std::uint32_t k3) const;
  ResourceRecord* FindById(std::uint32_t id);
  ResourceRecord* LoadOrFail(ResourceRecord* record);
  char* ReadRaw(ResourceRecord& record);
  bool LoadImageRecord(ResourceRecord& record);
  bool LoadPps(char* bytes, std::size_t length, ImageRecord& image);
  bool LoadPalette(ResourceRecord& record);
  bool LoadScript(ResourceRecord& record);
  static void FreeBlock(const MemBlock& block);
  std::uint32_t LoadSample(bool memory, const void* file, std::uint32_t length);
  std::uint32_t LoadSoundResource(const char* path);

  ResourceHost* host_;
  GameLog& log_;
  std::map<std::uint32_t, ResourceRecord> resources_;
  std::map<std::uint32_t, std::uint32_t> extensionKinds_;
  std::map<std::string, Palette> palettes_;
  std::map<std::string, std::uintptr_t> cursors_;  // nothing fills it in the programs
  std::list<MemBlock> blocks_;                     // newest first
  std::vector<std::int32_t> timerIds_;
  std::uint32_t timerCapacity_ = 10;
  std::string baseDir_;
  ScriptLoader* scriptHost_ = nullptr;
  int refCount_ = 0;
  std::function<void()> soundShutdown_;
  std::recursive_mutex lock_;
  int lockHeld_ = 0;
  ReleaseCallback release_ = DefaultRelease;
  std::unique_ptr<RichTextRenderer> textRenderer_;
  BassPlatform* bassPlatform_ = nullptr;
  void* bassLibrary_ = nullptr;
  std::uint32_t bassFlags_ = 0;  // 1 loaded, 2 old interface
  BassApi bass_;
  std::map<std::string, std::uint32_t> samples_;  // name text -> sample handle
};

// The process's manager, made on first use with the process log, <exe dir> and the host
// that SetResourceHost gave (by default one that prints to the error stream and exits).
ResourceManager& GetResourceManager();
void SetResourceHost(ResourceHost& host);

// Tracked memory of the process's manager.
void* NewMemRes(std::size_t size, MemReleaseCallback release);

}  // namespace engine
