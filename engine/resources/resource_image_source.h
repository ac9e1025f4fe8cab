// The resource manager as the canvas's source of pictures: an image id names a loaded
// ".imge" resource; any other kind, or an unknown id, draws nothing.
#pragma once

#include "engine/layer_content.h"
#include "engine/resources/resource_manager.h"

namespace engine {

class ResourceImageSource : public ImageSource {
 public:
  explicit ResourceImageSource(ResourceManager& resources) : resources_(resources) {}

  const ImageRecord* GetImageById(std::uint32_t id) override {
    ResourceRecord* record = resources_.GetById(id);
    if (record == nullptr || record->kindKey != KindKeyImage()) return nullptr;
    return static_cast<const ImageRecord*>(record->data);
  }

 private:
  ResourceManager& resources_;
};

}  // namespace engine
