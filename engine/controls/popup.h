// The engine's own message box: a rich-text plane that fades in over the scene, can be
// dragged with the left button, and either fades out and is deleted by itself (mode 0)
// or stays until its "确定" (and "取消") button or the scene removes it.
#pragma once

#include <cstdint>

#include "engine/controls/control_host.h"

namespace engine {

class PopupButton;

enum PopupMode : std::int32_t {
  POPUP_BUTTONS = 1,      // stays, with buttons
  POPUP_TWO_BUTTONS = 8,  // with POPUP_BUTTONS: "确定" and "取消"
};

constexpr std::int32_t kPopupCentred = -1000;  // x or y: the middle of the view
constexpr std::size_t kPopupTextBytes = 1024;

struct PopupRequest {
  std::int32_t mode = 0;
  char text[kPopupTextBytes + 1] = {};  // one more byte than the field: always terminated
  std::uint32_t firstCode = 0, secondCode = 0;
  std::uint32_t target = 0;  // the buttons' message target (control id)
  std::int32_t width = 0, height = 0;
  std::uint32_t planeId = 0;
  std::int32_t duration = 0;
};

// The fade-out step a frame interval for a duration in ms.
double PopupFadeOutStep(std::int32_t duration);

// Builds the contents of a popup into its plane; a scene may restyle its popups.
class PopupBuilder {
 public:
  virtual ~PopupBuilder() = default;
  virtual int BuildPopup(PopupRequest& request) = 0;
};

// Shows a popup; the plane's entity id, 0 when the plane could not be made.
std::uint32_t ShowPopup(ControlHost& host, PopupBuilder& builder, const char* text, std::int32_t mode,
                        std::int32_t duration, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::uint32_t firstCode, std::uint32_t secondCode, std::uint32_t target);

// The default contents: green text plane with a border, a drag control, and the buttons.
// The result is that of the last button's attachment, 0 without buttons.
int BuildDefaultPopup(ControlHost& host, PopupRequest& request);

// A popup button registered, bound to a new control both ways, attached and created.
PopupButton* CreatePopupButton(ControlHost& host, std::uint32_t code, std::uint32_t target, std::int32_t x,
                               std::int32_t y, std::int32_t width, std::int32_t height, int shown);

}  // namespace engine
