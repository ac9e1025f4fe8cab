/*
 * Keeps a registry of live KindContent objects: the constructor adds each one and the destructor
 * removes it, so FromData turns a raw kind-data pointer into kind data only while it names a
 * registered object. The release callback and the renderer's reader both go through FromData, so
 * any other pointer is neither deleted nor described.
 */
#include "engine/kind_content.h"

#include <unordered_set>

#include "engine/game_kernel.h"

namespace engine {

namespace {
// Live kind data; main thread only, like everything that creates entities.
std::unordered_set<const KindContent*>& Live() {
  static std::unordered_set<const KindContent*> live;
  return live;
}
}  // namespace

KindContent::KindContent(std::uint32_t kind) : kind_(kind) { Live().insert(this); }

KindContent::~KindContent() { Live().erase(this); }

KindContent* KindContent::FromData(void* data) {
  auto* content = static_cast<KindContent*>(data);
  return data && Live().count(content) ? content : nullptr;
}

void ReleaseKindContent(void* payload, int owns) {
  // When owns is 0, or the payload is not registered kind data, FromData gives null or nothing is
  // asked, and nothing is deleted.
  if (owns) delete KindContent::FromData(payload);
}

void InstallKindReleases(GameKernel& kernel) {
  for (std::uint32_t kind : {BIT_SINGLE, KIND_KEYFRAME_TRACK, KIND_POINT_SET, KIND_RECT_LIST, KIND_MIRROR, KIND_PLANE,
                             KIND_PARTICLE_EMITTER})
    kernel.SetKindRelease(kind, ReleaseKindContent);
}

bool KindContentReader::Describe(void* content, std::uint32_t frameTime, ContentView& out) {
  KindContent* kind = KindContent::FromData(content);
  return kind && kind->Describe(frameTime, out);
}

KindContentReader& KindContentReader::Instance() {
  static KindContentReader reader;
  return reader;
}

}  // namespace engine
