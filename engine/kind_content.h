// The root of every entity kind's data: what an entity's kind-data pointer holds for the
// kinds other than the plain entity. The renderer reads it through KindContentReader,
// which only follows pointers to live kind data, so a plain entity's payload or a freed
// record is never read as one.
#pragma once

#include <cstdint>

#include "engine/layer_content.h"

namespace engine {

class KindContent {
 public:
  explicit KindContent(std::uint32_t kind);
  virtual ~KindContent();
  KindContent(const KindContent&) = delete;
  KindContent& operator=(const KindContent&) = delete;

  std::uint32_t Kind() const { return kind_; }
  // What the renderer draws at `frameTime` (0: look only); false when nothing shows.
  virtual bool Describe(std::uint32_t frameTime, ContentView& out) {
    (void)frameTime;
    (void)out;
    return false;
  }

  // The kind data behind an entity's kind-data pointer; null for anything else.
  static KindContent* FromData(void* data);

 private:
  std::uint32_t kind_;
};

class GameKernel;

// The release callback of every kind: deletes owned kind data.
void ReleaseKindContent(void* payload, int owns);
// Gives every kind but the plain entity ReleaseKindContent as its release callback.
void InstallKindReleases(GameKernel& kernel);

class KindContentReader : public ContentReader {
 public:
  bool Describe(void* content, std::uint32_t frameTime, ContentView& out) override;
  static KindContentReader& Instance();
};

}  // namespace engine
