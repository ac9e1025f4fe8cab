// The control host of a plain facade: buttons, button frames and popups draw into the
// facade's Plane entities, show frame animations made by the facade's creators, play
// through the kernel's sound player and measure with the shared text renderer. Ports are
// per entity id and look their entity up at every call, so a port whose entity was
// deleted does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/controls/control_host.h"

namespace engine {

class CZovuVozi;
class Plane;
class FrameAnimation;

class FacadeControlHost : public ControlHost {
 public:
  explicit FacadeControlHost(CZovuVozi& facade);
  ~FacadeControlHost() override;

  GameKernel& Kernel() override;
  Entity* CreatePlane(int layer, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      std::uint32_t backColor, const char* name) override;
  PlanePort* PlaneOf(std::uint32_t entityId) override;
  FramePort* FramesOf(std::uint32_t entityId) override;
  Entity* CreateImageEntity(int layer, const ImageRegion& region, std::int32_t x, std::int32_t y,
                            std::uint32_t colorKey) override;
  ImageRegion GetImageFrameByName(const char* name, std::int32_t frame) override;
  SoundPort* Sound() override;
  std::int32_t FontSize() override;
  std::int32_t ViewWidth() override;
  std::int32_t ViewHeight() override;

  // The facade's own animation and show services.
  std::uint32_t FadeEntity(Entity* entity, double step, double target, std::uint32_t awaitedEvent, std::uint32_t code,
                           void* data, bool deleteAfter, std::uint32_t messageTarget) override;
  std::uint32_t PauseApply(std::uint32_t applyId, std::uint32_t key) override;
  void StopEntityApplies(std::uint32_t entityId, std::int32_t level, int mode) override;
  std::uint32_t NewEventId() override;
  void ShowEntity(Entity* entity, bool show) override;

  // Ports held for entities that still exist.
  std::size_t PortCount() const { return planes_.size() + frames_.size(); }

 private:
  class PlaneAdapter;
  class FrameAdapter;
  template <typename Port, typename Map>
  Port* PortOf(Map& ports, std::uint32_t entityId);
  // Drops the ports of deleted entities.
  void Prune();

  CZovuVozi& facade_;
  std::map<std::uint32_t, std::unique_ptr<PlaneAdapter>> planes_;
  std::map<std::uint32_t, std::unique_ptr<FrameAdapter>> frames_;
};

}  // namespace engine
