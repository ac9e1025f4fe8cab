// The advanced button ("高级按钮"): draws itself into a Plane (solid or image background,
// optional border, text label) and shows its state as alpha: hovered 1.0, normal 0.8,
// pressed or disabled 0.3. Posts its click message when clicked or when its hot key is
// pressed. The popup variant deletes its popup (or itself) after the click.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/controls/control_base.h"
#include "engine/controls/control_host.h"
#include "engine/gfx/surface.h"
#include "engine/image_region.h"

namespace engine {

enum ButtonState : std::uint32_t {
  BUTTON_HOVERED = 1,
  BUTTON_NORMAL = 2,
  BUTTON_DOWN = 4,  // pressed or disabled
};

enum ButtonBackground : std::int32_t {
  BUTTON_BACK_COLOUR = 2,
  BUTTON_BACK_IMAGE = 3,
};

// Codes a button answers besides the input events.
enum ButtonCode : std::uint32_t {
  BUTTON_REDRAW = 14,
  BUTTON_SET_TEXT = 71,
  BUTTON_SAVE = 72,
  BUTTON_RESTORE = 73,
  BUTTON_GET_USER_DATA = 75,
  BUTTON_SET_USER_DATA = 76,
};

constexpr double kAlphaHovered = 1.0, kAlphaNormal = 0.8, kAlphaDown = 0.3;

// The value fields that messages 72 and 73 save and restore as one block. Pointers
// (tooltip, user data) stay with the button: a restored block never shares them.
struct AdvancedButtonFields {
  std::int32_t mode = 0;
  char text[256] = {};
  std::int32_t textX = 0, textY = 0;
  std::uint32_t transparentColor = 0;
  std::uint32_t backColor = kNoColor;
  std::uint32_t borderColor = kNoColor;
  ImageRegion backImage;
  double imageAlpha = 1.0, imageRotation = 0.0;
  std::uint32_t state = BUTTON_HOVERED | BUTTON_NORMAL;
  std::uint32_t hotKey = 0;
  EngineMessage click;
  std::uint32_t hoverSound = 0, pressSound = 0, leaveSound = 0;
};

// Slots 2, 3, 4, 5 and 8 deliver enter, leave, press, release and click to the control.
void ButtonDefaultEvents(ControlBase& button);

class AdvancedButton : public ControlBase {
 public:
  explicit AdvancedButton(ControlHost& host) : host_(host) {}
  ~AdvancedButton() override;

  int Create(std::uint32_t target, std::uint32_t code, void* data, std::int32_t x, std::int32_t y, std::int32_t width,
             std::int32_t height, int shown);
  int CreatePlane(std::uint32_t code, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  int shown);
  void SetText(std::int32_t x, std::int32_t y, const char* text, int redraw);
  void FitText(const char* text, std::int32_t marginX, std::int32_t marginY, int redraw, std::int32_t fixedSize);
  void SetTextColor(std::uint32_t color, int redraw);
  void SetBackColor(std::uint32_t color, int redraw);
  void SetBackImage(const ImageRegion& region, double rotation, double alpha, int redraw);
  void SetBorderColor(std::uint32_t color, int redraw);
  void SetTransparentColor(std::uint32_t color) { f_.transparentColor = color; }
  void SetTipText(const char* text) { tip_ = text ? text : ""; }
  const std::string& GetTipText() const { return tip_; }
  void SetAutoClose(int flag) { autoClose_ = flag != 0; }
  bool AutoClose() const { return autoClose_; }
  void SetHotKey(std::uint32_t key) { f_.hotKey = key; }
  void SetSounds(std::uint32_t hover, std::uint32_t press, std::uint32_t leave);
  void SetUserData(const void* data, std::size_t size);
  // The click message's data stays the caller's; the button only keeps it from being
  // freed by a delivery.
  void SetClickMessage(const EngineMessage& click);

  void OnUnregister() override;
  void OnAttached() override { ButtonDefaultEvents(*this); }
  int OnMessage(EngineMessage* message) override;
  virtual void SetNormalAlpha();
  virtual void Reserved() {}
  void Redraw();

  const AdvancedButtonFields& Fields() const { return f_; }
  std::uint32_t PlaneId() const { return plane_; }

 protected:
  void Click();
  ControlHost& host_;

 private:
  void ApplyAlpha(double alpha);
  void Play(std::uint32_t id);
  void RedrawIf(int redraw) {
    if (redraw) Redraw();
  }
  int OnHotKey(const EngineMessage& message);

  std::uint32_t plane_ = 0;
  AdvancedButtonFields f_;
  std::string tip_;
  std::vector<std::uint8_t> userData_;
  bool autoClose_ = false;
};

// The popup's button: after its click it deletes the popup it is attached to, or itself.
class PopupButton : public AdvancedButton {
 public:
  using AdvancedButton::AdvancedButton;
  int OnMessage(EngineMessage* message) override;
};

}  // namespace engine
