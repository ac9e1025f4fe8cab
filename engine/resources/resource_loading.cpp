// Loading by kind: images (the engine's own "pps" pictures or the image kit), palettes,
// scripts and raw bytes.
#include <cstdio>
#include <memory>

#include "engine/engine_util.h"
#include "engine/game_log.h"
#include "engine/gfx/pps_decoder.h"
#include "engine/resources/image_loader.h"
#include "engine/resources/resource_manager.h"

namespace engine {

// A record that already holds data counts as loaded and is not read again.
bool ResourceManager::LoadResource(ResourceRecord& record) {
  if (record.data != nullptr) return true;
  if (record.kindKey == KindKeyImage()) return LoadImageRecord(record);
  if (record.kindKey == KindKeyScript()) return LoadScript(record);
  if (record.kindKey == KindKeyPalette()) return LoadPalette(record);
  record.data = ReadRaw(record);
  return true;
}

// Package entries have no writer in the programs (no package is ever opened), so they
// read as a missing file.
char* ResourceManager::ReadRaw(ResourceRecord& record) {
  // A package entry is given no file handle, so it takes the same failure path as a file that
  // cannot be opened.
  std::FILE* file = (record.flags & RES_IN_PACKAGE) ? nullptr : std::fopen(record.path.c_str(), "rb");
  if (file == nullptr) {
    log_.Write("文件%s 打开失败!", record.path.c_str());
    return nullptr;
  }
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  // A length of 0 means the whole file and is written back as the real size. For example, a
  // 2048-byte file at offset 0 gets length 2048, which the image and palette loaders then use.
  if (record.length == 0) record.length = static_cast<std::int32_t>(size);
  // The bytes must lie inside the file.
  if (size < 0 || record.offset < 0 || record.length < 0 ||
      static_cast<long long>(record.offset) + record.length > size || std::fseek(file, record.offset, SEEK_SET) != 0) {
    std::fclose(file);
    log_.Write("文件%s 打开失败!", record.path.c_str());
    return nullptr;
  }
  // One extra byte holds a terminating zero, so text can be read as a C string. The caller owns
  // the buffer and frees it with delete[].
  std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(record.length) + 1]);
  const std::size_t got = std::fread(bytes.get(), 1, static_cast<std::size_t>(record.length), file);
  std::fclose(file);
  if (got != static_cast<std::size_t>(record.length)) return nullptr;
  bytes[record.length] = 0;
  return bytes.release();
}

bool ResourceManager::LoadImageRecord(ResourceRecord& record) {
  auto* image = new ImageRecord();
  // The resource id and the keying defaults are set before decoding, so a decoder that does not
  // set them leaves these values in place.
  image->resourceId = record.keys[0];
  image->colorKey = 0xFF00FF;
  image->flags = IMG_KEYED;
  record.data = image;
  bool ok = false;
  // There are three routes: ".pps" goes through the engine's own decoder; a record with a set
  // length is read as a byte range and decoded from memory, with its extension rebuilt from its
  // key; otherwise the image kit reads the file from its path.
  if (record.extensionKey == ExtensionKeyPps()) {
    char* bytes = ReadRaw(record);
    ok = LoadPps(bytes, static_cast<std::size_t>(record.length), *image);
    delete[] bytes;
  } else if (record.length != 0) {
    std::unique_ptr<char[]> bytes(ReadRaw(record));
    const std::string extension = ExtensionForKey(record.extensionKey, ResourceKeyHash);
    ok = bytes && DecodeImageMemory(reinterpret_cast<const std::uint8_t*>(bytes.get()),
                                    static_cast<std::size_t>(record.length), extension, *image);
    if (!ok) log_.Write("资源包图片%d,%d,%d加载失败!", record.keys[0], record.keys[1], record.keys[2]);
  } else {
    std::string extension = GetFileExtension(record.path.c_str());
    // ImageFormatForExtension matches exact lower-case text, so an extension such as ".PNG" is
    // passed to LowerCaseAscii before decoding.
    if (!extension.empty()) LowerCaseAscii(&extension[0]);
    ok = DecodeImageFile(record.path, extension, *image, log_);
    if (!ok) log_.Write("图片%s加载失败!", record.path.c_str());
  }
  if (!ok) {
    // A failed load leaves no half-made picture behind.
    FreeImageRecord(image);
    delete image;
    record.data = nullptr;
  }
  return ok;
}

bool ResourceManager::LoadPps(char* bytes, std::size_t length, ImageRecord& image) {
  if (bytes == nullptr) return false;
  // DecodePps can overwrite resourceId, so the id is saved here and put back after a successful
  // decode.
  const std::uint32_t id = image.resourceId;
  if (DecodePps(reinterpret_cast<const std::uint8_t*>(bytes), length, image) == 0) return false;
  image.resourceId = id;
  // A picture with its own palette is finished at this point. A global-palette picture borrows the
  // colours of a palette already loaded under paletteName, which needs at least paletteCount
  // entries, so a picture needing 256 against a palette holding 128 fails.
  if ((image.flags & IMG_GLOBAL_PALETTE) == 0) return true;
  const Palette* palette = FindPalette(image.paletteName);
  if (palette == nullptr) {
    log_.Write("pps:结构加载错误,全局调色板%s未在内存中!", image.paletteName);
    return false;
  }
  if (palette->count < image.paletteCount) {
    log_.Write("pps:结构加载错误,全局调色板%s长度不匹配!", image.paletteName);
    return false;
  }
  // The image points into the palette held in palettes_, whose map nodes stay in place until
  // Release clears the map.
  image.palette = palette->GetColours();
  return true;
}

bool ResourceManager::LoadPalette(ResourceRecord& record) {
  std::unique_ptr<char[]> bytes(ReadRaw(record));
  if (!bytes) return false;
  Palette palette;
  if (!palette.Load(reinterpret_cast<const std::uint8_t*>(bytes.get()), static_cast<std::size_t>(record.length)))
    return false;
  // emplace keeps the first palette loaded under a name, and later palettes with the same name are
  // dropped.
  palettes_.emplace(palette.name, palette);
  return true;
}

bool ResourceManager::LoadScript(ResourceRecord& record) {
  if (scriptHost_ == nullptr) return false;
  std::unique_ptr<char[]> bytes(ReadRaw(record));
  if (!bytes) return false;
  // The text is built from the record's length rather than stopping at the first zero byte, and a
  // LoadScripts result of -1 counts as failure.
  return scriptHost_->LoadScripts(std::string(bytes.get(), static_cast<std::size_t>(record.length))) != -1;
}

}  // namespace engine
