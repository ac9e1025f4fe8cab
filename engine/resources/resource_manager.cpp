/*
 * Registers resources under a name whose three hashes give a 32-bit id, and loads each record's
 * data only when it is looked up. AddResource stores the record under the first of the three
 * hashes that no other record uses, with the other two in rotation, and FindByKeys tries the same
 * three rotations to find the name again. Look-ups by id or name go through LoadOrFail, which
 * loads a record not yet loaded and ends the process through Fatal when that load fails. Freeing
 * goes through the release_ callback, DefaultRelease unless it is replaced, and the record stays
 * registered afterwards.
 */
#include "engine/resources/resource_manager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/engine_util.h"
#include "engine/game_log.h"
#include "engine/gfx/pps_decoder.h"
#include "engine/resources/image_loader.h"
#include "engine/richtext/rich_text_renderer.h"

namespace engine {

// Each key is a function-local static, so its hash is computed on the first call only, and C++
// makes that first initialisation thread-safe.
std::uint32_t KindKeyImage() {
  static const std::uint32_t key = ResourceKeyHash(".imge");
  return key;
}
std::uint32_t KindKeyScript() {
  static const std::uint32_t key = ResourceKeyHash(".script");
  return key;
}
std::uint32_t KindKeySound() {
  static const std::uint32_t key = ResourceKeyHash(".sound");
  return key;
}
std::uint32_t KindKeyPalette() {
  static const std::uint32_t key = ResourceKeyHash(".quad");
  return key;
}
std::uint32_t KindKeyUnknown() {
  static const std::uint32_t key = ResourceKeyHash(".unkown");
  return key;
}
std::uint32_t ExtensionKeyPps() {
  static const std::uint32_t key = ResourceKeyHash(".pps");
  return key;
}

namespace {

// Extension → kind, in this order; an extension already present keeps its first kind.
const char* const kExtensionRows[][2] = {
    {".pps", ".imge"},   {".png", ".imge"},  {".jpg", ".imge"},   {".gif", ".imge"},   {".bmp", ".imge"},
    {".mng", ".imge"},   {".ico", ".imge"},  {".tga", ".imge"},   {".tif", ".imge"},   {".pcx", ".imge"},
    {".wbmp", ".imge"},  {".wmf", ".imge"},  {".mp3", ".sound"},  {".wav", ".sound"},  {".ogg", ".sound"},
    {".mid", ".sound"},  {".txt", ".text"},  {".doc", ".text"},   {".ini", ".ini"},    {".kwi", ".ini"},
    {".avi", ".vedio"},  {".rm", ".vedio"},  {".rmvb", ".vedio"}, {".mpeg", ".vedio"}, {".kws", ".script"},
    {".lua", ".script"}, {".swf", ".flash"}, {".flv", ".flash"},  {".htm", ".http"},   {".asp", ".http"},
    {".html", ".http"},  {".aspx", ".http"}, {".jsp", ".http"},   {".php", ".http"},   {".cgi", ".http"},
};

}  // namespace

ResourceManager::ResourceManager(ResourceHost& host, GameLog& log, std::string baseDir)
    : host_(&host), log_(log), baseDir_(std::move(baseDir)) {
  // emplace ignores a key that is already present, so when two extension hashes are equal the
  // first row in the table keeps its kind.
  for (const auto& row : kExtensionRows) extensionKinds_.emplace(ResourceKeyHash(row[0]), ResourceKeyHash(row[1]));
  timerIds_.reserve(timerCapacity_);
}

// Resource data and tracked memory were freed by the last Release; the lock is not held
// by anyone once the process ends.
ResourceManager::~ResourceManager() = default;

RichTextRenderer& ResourceManager::GetTextRenderer() {
  // The renderer is built on first use, so a program that never draws rich text never makes a
  // glyph source.
  if (!textRenderer_) textRenderer_ = std::make_unique<RichTextRenderer>(NewGlyphSource(), log_);
  return *textRenderer_;
}

std::uint32_t ResourceManager::RegisterFile(const char* path, const char* name, const char* kind, bool preload,
                                            bool relative) {
  const std::uint32_t flags = preload ? static_cast<std::uint32_t>(RES_PRELOADED) : 0u;
  const std::string extension = GetFileExtension(path);
  // With no name given, the resource name comes from the path's base name.
  const std::string baseName = name != nullptr ? std::string(name) : GetFileBaseName(path);
  std::string filePath = path;
  // A relative path is joined to baseDir_ before it goes to LowerCaseAscii, so the stored path
  // includes the base directory.
  if (relative) {
    filePath = baseDir_ + path;
    LowerCaseAscii(&filePath[0]);
  }
  // The resource name is the base name followed by the kind text. For example, name "hero" with
  // kind ".imge" gives "hero.imge", which is the text GetImageByName("hero") looks up. An offset
  // and length of 0 mean the whole file.
  return AddResource(baseName + kind, filePath, flags, ResourceKeyHash(kind), ResourceKeyHash(extension.c_str()), 0, 0);
}

std::uint32_t ResourceManager::AddResource(const std::string& resourceName, const std::string& path,
                                           std::uint32_t flags, std::uint32_t kindKey, std::uint32_t extensionKey,
                                           std::int32_t offset, std::int32_t length) {
  const char* name = resourceName.c_str();
  const std::uint32_t k1 = ResourceKeyHash(name), k2 = ResourceKeyHash2(name), k3 = ResourceKeyHash3(name);
  const ResourceRecord* same = FindById(k1);
  // A record whose three keys all match is the same name registered again, so it is replaced, and
  // Remove frees its data first.
  if (same != nullptr && same->keys[1] == k2 && same->keys[2] == k3) Remove(k1);
  std::uint32_t keys[3];
  // A taken k1 belongs to a different name whose hash collides with this one, so k2 and then k3
  // are tried as the id, with the keys rotated. For example, with k1 taken and k2 free, the keys
  // are stored as (k2, k3, k1).
  if (FindById(k1) == nullptr) {
    keys[0] = k1, keys[1] = k2, keys[2] = k3;
  } else if (FindById(k2) == nullptr) {
    keys[0] = k2, keys[1] = k3, keys[2] = k1;
  } else if (FindById(k3) == nullptr) {
    keys[0] = k3, keys[1] = k1, keys[2] = k2;
  } else {
    char text[600];
    std::snprintf(text, sizeof text, "资源键冲突:%s,%u,%u,%u", path.c_str(), k1, k2, k3);
    log_.WriteText(text);
    Fatal(text);
    return 0;
  }
  ResourceRecord record;
  std::memcpy(record.keys, keys, sizeof keys);
  record.extensionKey = extensionKey;
  record.kindKey = kindKey;
  record.flags = flags;
  record.path = path;
  record.offset = offset;
  record.length = length;
  // std::map keeps references to its elements valid across later inserts, so stored can be passed
  // to LoadResource.
  ResourceRecord& stored = resources_[keys[0]] = record;
  // Preloading happens inside registration, so a file that fails to load here ends the process at
  // once instead of at first use.
  if ((flags & RES_PRELOADED) != 0 && !LoadResource(stored)) {
    Fatal(path);
    return 0;
  }
  return keys[0];
}

ResourceRecord* ResourceManager::FindById(std::uint32_t id) {
  auto it = resources_.find(id);
  return it == resources_.end() ? nullptr : &it->second;
}

const ResourceRecord* ResourceManager::FindByKeys(std::uint32_t k1, std::uint32_t k2, std::uint32_t k3) const {
  // These are the same three rotations AddResource uses to store keys, so a name is found
  // whichever of its hashes became the id.
  const std::uint32_t tries[3][3] = {{k1, k2, k3}, {k2, k3, k1}, {k3, k1, k2}};
  for (const auto& t : tries) {
    auto it = resources_.find(t[0]);
    if (it != resources_.end() && it->second.keys[1] == t[1] && it->second.keys[2] == t[2])
      return it->second.keys[0] == 0 ? nullptr : &it->second;
  }
  return nullptr;
}

ResourceRecord* ResourceManager::FindByKeys(std::uint32_t k1, std::uint32_t k2, std::uint32_t k3) {
  return const_cast<ResourceRecord*>(static_cast<const ResourceManager*>(this)->FindByKeys(k1, k2, k3));
}

std::uint32_t ResourceManager::GetIdByName(const char* name) const {
  if (name == nullptr) return 0;
  const ResourceRecord* record = FindByKeys(ResourceKeyHash(name), ResourceKeyHash2(name), ResourceKeyHash3(name));
  return record ? record->keys[0] : 0;
}

std::uint32_t ResourceManager::GetImageIdByName(const char* name) const {
  return name ? GetIdByName((std::string(name) + ".imge").c_str()) : 0;
}

ResourceRecord* ResourceManager::LoadOrFail(ResourceRecord* record) {
  // Preloaded records are returned as they are. Any other record is loaded on its first access and
  // stays loaded. DefaultRelease clears RES_PRELOADED, so a released record is loaded again on its
  // next access.
  if (record == nullptr || (record->flags & RES_PRELOADED) != 0) return record;
  if (LoadResource(*record)) return record;
  Fatal(record->path);
  return nullptr;
}

ResourceRecord* ResourceManager::GetByName(const char* name) {
  if (name == nullptr) return nullptr;
  // The mutex is recursive, so the same thread can take it again if loading comes back here.
  // lockHeld_ counts how deep the calls are nested while it is held.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  ++lockHeld_;
  ResourceRecord* record =
      LoadOrFail(FindByKeys(ResourceKeyHash(name), ResourceKeyHash2(name), ResourceKeyHash3(name)));
  --lockHeld_;
  return record;
}

ResourceRecord* ResourceManager::GetById(std::uint32_t id) { return LoadOrFail(FindById(id)); }

void* ResourceManager::GetDataById(std::uint32_t id) {
  ResourceRecord* record = GetById(id);
  return record ? record->data : nullptr;
}

void* ResourceManager::GetDataByName(const char* name) {
  ResourceRecord* record = GetByName(name);
  return record ? record->data : nullptr;
}

ImageRecord* ResourceManager::GetImageByName(const char* name) {
  if (name == nullptr) return nullptr;
  // Images are registered under their name plus ".imge", so the caller passes the bare name.
  return static_cast<ImageRecord*>(GetDataByName((std::string(name) + ".imge").c_str()));
}

void ResourceManager::ReleaseById(std::uint32_t id) {
  ResourceRecord* record = FindById(id);
  // A record that was never loaded or is already released has null data, so the callback is not
  // run a second time.
  if (record != nullptr && record->data != nullptr) release_(*record);
}

void ResourceManager::Remove(std::uint32_t id) {
  ReleaseById(id);
  // The data is freed before the record is erased, because release_ needs the record to find the
  // data and its kind.
  resources_.erase(id);
}

void ResourceManager::DefaultRelease(ResourceRecord& record) {
  // Image data is an ImageRecord made with new; every other kind holds ReadRaw's new[] bytes, so
  // each is freed its own way.
  if (record.kindKey == KindKeyImage()) {
    auto* image = static_cast<ImageRecord*>(record.data);
    FreeImageRecord(image);
    delete image;
  } else {
    delete[] static_cast<char*>(record.data);
  }
  record.data = nullptr;
  record.flags &= ~RES_PRELOADED;
}

Palette* ResourceManager::FindPalette(const char* name) {
  // A null name maps to end(), so it returns null instead of building a std::string from null.
  auto it = name ? palettes_.find(name) : palettes_.end();
  return it == palettes_.end() ? nullptr : &it->second;
}

std::uintptr_t ResourceManager::GetCursor(const char* name) const {
  auto it = name ? cursors_.find(name) : cursors_.end();
  // An unknown or null name gives handle 0.
  return it == cursors_.end() ? 0 : it->second;
}

}  // namespace engine
