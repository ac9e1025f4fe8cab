// What the renderer reads of an entity's kind data, and where it finds pictures by id.
// The entity kinds fill a ContentView from their own records; the resource manager
// answers image ids. Both are seams so that layers and canvas stay independent of them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/blitter.h"
#include "engine/gfx/image_record.h"
#include "engine/gfx/surface.h"

namespace engine {

// One particle as drawn: world position of its centre, angle in degrees, opacity.
struct ParticleSprite {
  std::int32_t x = 0, y = 0;
  double angle = 0;
  double alpha = 1;
};

struct ContentView {
  std::uint32_t kind = 0;  // the entity kind code
  // Frame animation (1) and keyframe track (16): a region of a resource picture.
  std::uint32_t imageId = 0;
  std::int32_t frame = 0;  // current frame (frame animation)
  std::int32_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  std::uint32_t color = kNoColor;  // back color, fade color, or a plane's blit color
  // Plane (4096) and particle emitter (0x10000): a 32-bit picture of the entity's own.
  const std::uint8_t* pixels = nullptr;
  std::int32_t width = 0, height = 0;
  std::uint32_t imageFlags = 0;  // particles: the flags of the emitter's image
  // Point set (256).
  std::vector<ColorPoint> points;
  // Mirror (1024): the entry whose content it shows.
  int mirrorLayer = -1;
  std::uint32_t mirrorNode = 0;
  // Particle emitter: the layer that converts particle positions, and the particles.
  int emitterLayer = 0;
  std::vector<ParticleSprite> particles;
};

class ContentReader {
 public:
  virtual ~ContentReader() = default;
  // False when the content shows nothing. `frameTime` is the render's time: a keyframe
  // track that the canvas advances is advanced to it; 0 when the caller only looks.
  virtual bool Describe(void* content, std::uint32_t frameTime, ContentView& out) = 0;
};

class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // The decoded picture of a resource id, null when there is none.
  virtual const ImageRecord* GetImageById(std::uint32_t id) = 0;
};

}  // namespace engine
