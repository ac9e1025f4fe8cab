/*
 * Runs a particle emitter. Setup copies a rectangle of a picture into a 32-bit sprite the emitter
 * owns and installs the default callbacks, and Configure sets how many particles to emit and how
 * often. Update, once per frame, emits due particles through the factory, steps each through the
 * update callback, frees those it rejects and asks the canvas to redraw the area they covered.
 * Describe hands the sprite and particle positions to the renderer. The params block is released
 * with FreeMessageData on replacement and destruction.
 */
#include "engine/kinds/particle_emitter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine_message.h"

namespace engine {

Particle* DefaultParticleFactory(const void*) {
  auto* p = new Particle();
  p->alpha = 1.0;
  p->life = 100;
  // Steps run from -5 to 4 per update.
  p->motion[0] = std::rand() % 10 - 5;
  p->motion[1] = std::rand() % 10 - 5;
  p->extra = std::rand() % 20;
  return p;
}

int DefaultParticleUpdate(Particle* p, const void*) {
  if (!p) return 0;
  p->dx += p->motion[0];
  p->dy += p->motion[1];
  // life is read before the decrement: a new particle draws with alpha 1.0 first, and the update
  // that finds life 1, the 100th, rejects it.
  const std::uint32_t life = p->life--;
  p->alpha = life / 100.0;
  return life != 1 ? 1 : 0;
}

Particle* BurstFactoryCallback(const void* params) {
  return BurstParticleFactory(static_cast<const BurstParams*>(params));
}

int BurstUpdateCallback(Particle* particle, const void* params) {
  return BurstParticleUpdate(particle, static_cast<const BurstParams*>(params));
}

ParticleEmitter::~ParticleEmitter() {
  FreeParticles();
  FreeMessageData(params_);
}

ParticleEmitter* ParticleEmitter::Of(Entity* entity) {
  if (!entity || entity->GetKind() != KIND_PARTICLE_EMITTER) return nullptr;
  return dynamic_cast<ParticleEmitter*>(KindContent::FromData(entity->GetKindData()));
}

void ParticleEmitter::CopyPicture(const ImageRecord& image, std::int32_t x, std::int32_t y) {
  // The sprite is always 4 bytes per pixel, whatever the picture's format.
  pixels_.assign(std::size_t(width_) * height_ * 4, 0);
  const int bpp = ImageBytesPerPixel(image.flags);
  for (std::int32_t row = 0; row < height_; ++row) {
    const std::uint8_t* src = image.pixels + (std::size_t(y + row) * image.width + x) * bpp;
    std::uint8_t* dst = pixels_.data() + std::size_t(row) * width_ * 4;
    if (bpp == 4) {
      std::memcpy(dst, src, std::size_t(width_) * 4);
      continue;
    }
    // Paletted pictures become 32-bit ones: the palette's color, the pixel's alpha.
    for (std::int32_t i = 0; i < width_; ++i, dst += 4) {
      const std::uint8_t index = src[i * bpp];
      const std::uint8_t* rgb = image.palette ? image.palette + index * 3 : nullptr;
      // Palette entries are red, green, blue, and the sprite stores blue, green, red, alpha, hence
      // the reversed order.
      dst[0] = rgb ? rgb[2] : 0;
      dst[1] = rgb ? rgb[1] : 0;
      dst[2] = rgb ? rgb[0] : 0;
      // With two bytes per pixel the second is alpha; with one, only the key index of a keyed
      // picture becomes transparent.
      dst[3] = bpp == 2 ? src[i * bpp + 1] : ((image.flags & IMG_KEYED) && index == image.colorKey ? 0 : 255);
    }
  }
}

bool ParticleEmitter::Setup(std::uint32_t imageId, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) {
  FreeParticles();
  FreeMessageData(params_);
  params_ = nullptr;
  const ImageRecord* image = (imageId && images_) ? images_->GetImageById(imageId) : nullptr;
  x = std::max(x, 0);
  y = std::max(y, 0);
  // The strip's full height counts every frame; a frame count of 0 counts as 1.
  const std::int32_t imageHeight = image ? std::int32_t{image->frameHeight} * std::max<int>(image->frameCount, 1) : 0;
  if (!image || !image->pixels || x >= image->width || y >= imageHeight) return false;
  // The rectangle is cut at the picture's right and bottom edges, and a negative width or height
  // becomes 0.
  width_ = std::max(0, std::min<std::int32_t>(width, image->width - x));
  height_ = std::max(0, std::min<std::int32_t>(height, imageHeight - y));
  CopyPicture(*image, x, y);
  factory_ = DefaultParticleFactory;
  update_ = DefaultParticleUpdate;
  running_ = finished_ = false;
  toEmit_ = 0;
  interval_ = kDefaultInterval;
  lastEmission_ = clock_.GetLastTime();
  imageFlags_ = image->flags;
  return true;
}

void ParticleEmitter::Configure(std::int32_t count, std::int32_t interval, void* params) {
  toEmit_ = count;
  interval_ = interval > 0 ? static_cast<std::uint32_t>(interval) : kNoInterval;
  FreeParticles();
  // Null params keep the current block.
  if (params) {
    FreeMessageData(params_);
    params_ = params;
  }
}

void ParticleEmitter::SetCallbacks(ParticleFactoryFn factory, ParticleUpdateFn update) {
  factory_ = factory;
  update_ = update;
  FreeParticles();
  toEmit_ = 0;
  running_ = finished_ = false;
  lastEmission_ = clock_.GetLastTime();
}

void ParticleEmitter::SetRunning(bool running) {
  running_ = running;
  CanvasPort* canvas = owner_.GetCanvasPort();
  lastEmission_ = canvas ? canvas->CurrentFrameTime() : clock_.GetLastTime();
}

void ParticleEmitter::FreeParticles() {
  for (Particle* p = first_; p;) {
    Particle* next = p->next;
    delete p;
    p = next;
  }
  first_ = last_ = nullptr;
  alive_ = 0;
}

void ParticleEmitter::Emit(std::uint32_t now) {
  // The difference is unsigned, so it stays right across clock wraparound. Example: interval 50
  // and 120 ms since the last emission give n = 2, and the leftover 20 ms is dropped because
  // lastEmission_ jumps to now. Exactly 50 ms emits nothing.
  if (now - lastEmission_ <= interval_) return;
  std::uint32_t n = (now - lastEmission_) / interval_;
  lastEmission_ = now;
  for (; n > 0 && toEmit_ > 0 && factory_; --n) {
    Particle* p = factory_(params_);
    if (!p) break;
    p->next = nullptr;
    // The entity's position is added once, at birth, so moving the entity later does not move
    // particles already emitted.
    p->baseX += owner_.GetX();
    p->baseY += owner_.GetY();
    (last_ ? last_->next : first_) = p;
    last_ = p;
    ++alive_;
    --toEmit_;
  }
}

void ParticleEmitter::Update(std::uint32_t now) {
  CanvasPort* canvas = owner_.GetCanvasPort();
  if (now == 0 && canvas) now = canvas->CurrentFrameTime();
  layer_ = owner_.GetLayer();
  Emit(now);
  // Bounds are 64-bit so base plus displacement cannot overflow, and they start inverted so that
  // no particles leave left > right.
  std::int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  auto extend = [&](const Particle& p) {
    const std::int64_t x = std::int64_t{p.baseX} + p.dx, y = std::int64_t{p.baseY} + p.dy;
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  };
  Particle* previous = nullptr;
  for (Particle* p = first_; p;) {
    Particle* next = p->next;
    // The position before the update also counts, so the area covers particles removed in this
    // pass too.
    extend(*p);
    if (update_ && update_(p, params_)) {
      extend(*p);  // where it is drawn next, so that the area covers both frames
      previous = p;
    } else {
      (previous ? previous->next : first_) = next;
      if (last_ == p) last_ = previous;
      delete p;
      --alive_;
    }
    p = next;
  }
  if (left > right || !canvas) return;
  // Half the sprite's size pads each side, and the sums are clamped back into int range.
  auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
  canvas->RefreshArea(layer_, owner_.GetNode(), clamp(left - width_ / 2), clamp(top - height_ / 2),
                      clamp(right + width_ / 2), clamp(bottom + height_ / 2));
}

bool ParticleEmitter::Describe(std::uint32_t, ContentView& out) {
  if (pixels_.empty()) return false;
  out.kind = KIND_PARTICLE_EMITTER;
  out.pixels = pixels_.data();
  out.width = width_;
  out.height = height_;
  out.imageFlags = imageFlags_;
  out.emitterLayer = layer_;
  out.particles.clear();
  for (const Particle* p = first_; p; p = p->next)
    out.particles.push_back({p->baseX + p->dx, p->baseY + p->dy, 0, p->alpha});
  return true;
}

}  // namespace engine
