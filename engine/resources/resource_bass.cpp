// The resource manager's BASS part: the library handle, its flag word and the sample map.
#include <cstring>
#include <string>

#include "engine/engine_util.h"
#include "engine/game_log.h"
#include "engine/resources/resource_manager.h"

namespace engine {

// Repeat calls return the cached handle, so the library is opened and bound only once until
// FreeBass. It returns null when there is no platform, the library is absent, binding fails or the
// device does not start, and each of these paths closes whatever it had opened.
void* ResourceManager::LoadBass() {
  if (bassLibrary_ != nullptr) return bassLibrary_;
  if (bassPlatform_ == nullptr || !bassPlatform_->LibraryPresent()) return nullptr;
  void* library = bassPlatform_->OpenLibrary();
  if (library == nullptr) return nullptr;
  bool oldInterface = false;
  // BindBass reports through oldInterface which set of entry points it found. That choice picks
  // the Init form below and, through bit 2 of bassFlags_, the SampleLoad form in LoadSample.
  if (!BindBass(*bassPlatform_, library, bass_, oldInterface)) {
    bassPlatform_->CloseLibrary(library);
    return nullptr;
  }
  void* window = bassPlatform_->MainWindow();
  const BassBool initialised =
      oldInterface ? bass_.Init4(-1, 44100, 0, window) : bass_.Init5(-1, 44100, 0, window, nullptr);
  // A library that cannot start leaves effects with the Windows sound functions.
  if (!initialised || !bass_.Start()) {
    if (initialised) bass_.Free();
    bassPlatform_->CloseLibrary(library);
    // Resetting bass_ to an empty BassApi drops the function pointers that were bound from the
    // closed library.
    bass_ = BassApi();
    return nullptr;
  }
  bassLibrary_ = library;
  // Bit 1 marks the library as loaded and bit 2 marks the old interface, so an old-interface load
  // stores 3 and a new-interface load stores 1.
  bassFlags_ = 1 | (oldInterface ? 2u : 0u);
  return library;
}

void ResourceManager::FreeBass() {
  if (bassLibrary_ == nullptr) return;
  // BASS_Free ends every sample; they are not freed one by one.
  bass_.Stop();
  bass_.Free();
  bassPlatform_->CloseLibrary(bassLibrary_);
  bassLibrary_ = nullptr;
  bass_ = BassApi();
  // The sample handles die with BASS_Free, so the map is emptied to keep GetSample from returning
  // dead handles. Only bit 1 is cleared, so bit 2 keeps the last interface choice.
  samples_.clear();
  bassFlags_ &= ~1u;
}

std::uint32_t ResourceManager::GetSample(const char* name) const {
  if (bassLibrary_ == nullptr || name == nullptr) return 0;
  auto it = samples_.find(name);
  return it == samples_.end() ? 0 : it->second;
}

std::uint32_t ResourceManager::LoadSample(bool memory, const void* file, std::uint32_t length) {
  // When memory is false, file is a path and length 0 reads the whole file. When memory is true,
  // file points at length bytes.
  if (bassFlags_ & 2) return bass_.SampleLoad32(memory, file, 0, length, kBassSampleMax, kBassSampleOverLongest);
  return bass_.SampleLoad64(memory, file, 0, length, kBassSampleMax, kBassSampleOverLongest);
}

std::uint32_t ResourceManager::LoadResourceSample(int id, const char* name, const char* type) {
  const void* bytes = nullptr;
  std::uint32_t size = 0;
  if (bassLibrary_ == nullptr || name == nullptr || !bassPlatform_->FindProgramResource(id, type, &bytes, &size))
    return 0;
  const std::uint32_t sample = LoadSample(true, bytes, size);
  // emplace keeps the first handle stored under a name, so loading the same name again returns a
  // new handle that the map does not hold.
  if (sample != 0) samples_.emplace(name, sample);
  return sample;
}

// A registered ".sound" resource named after the file's base name, loaded from memory.
std::uint32_t ResourceManager::LoadSoundResource(const char* path) {
  // GetByName loads the record and ends the process through Fatal if the record exists but cannot
  // load. A missing record just gives 0.
  ResourceRecord* record = GetByName((GetFileBaseName(path) + ".sound").c_str());
  if (record == nullptr) return 0;
  const std::uint32_t sample =
      record->data ? LoadSample(true, record->data, static_cast<std::uint32_t>(record->length)) : 0;
  // The record's bytes are released once the sample has been made from them. With DefaultRelease
  // the record stays registered and loads again on its next GetByName.
  ReleaseById(record->keys[0]);
  return sample;
}

std::uint32_t ResourceManager::LoadSampleFile(const char* path) {
  if (bassLibrary_ == nullptr || path == nullptr) return 0;
  const std::string extension = GetFileExtension(path);
  std::uint32_t sample = 0;
  if (extension == ".wav" || extension == ".mp3" || extension == ".ogg") {
    // These extensions are handed to BASS as a file path, with no registered resource involved.
    sample = LoadSample(false, path, 0);
  } else if (extension == ".sound") {
    sample = LoadSample(false, path, 0);
    // A ".sound" path is tried first as a file that BASS reads, and only if that fails as a
    // registered resource named after its base name.
    if (sample == 0) sample = LoadSoundResource(path);
  } else if (extension.empty()) {
    // A path with no extension can only name a registered ".sound" resource.
    sample = LoadSoundResource(path);
  }
  // The map key is the path text exactly as given, so GetSample finds the sample only under that
  // same text.
  if (sample != 0) samples_.emplace(path, sample);
  return sample;
}

}  // namespace engine
