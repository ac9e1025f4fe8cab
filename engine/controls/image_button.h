// The image button: one frame of an image strip per state (0 normal, 1 hover, 2 pressed,
// 3 disabled) with a label Plane on top; its sounds are script values (a whole number is
// a program sound resource, any other text a file of the sound folder).
#pragma once

#include <cstdint>

#include "engine/controls/control_base.h"
#include "engine/controls/control_host.h"
#include "script/script_value.h"

namespace engine {

class ImageButton : public ControlBase {
 public:
  static constexpr std::int32_t kOffScreen = -100000;
  // Label plane link: owned, rotate, show, alpha, commit, size, clip, z and move.
  static constexpr std::uint32_t kLabelLinkFlags = 0x1C06F;

  explicit ImageButton(ControlHost& host) : host_(host) {}
  ~ImageButton() override;

  virtual int Create(const char* imageName, std::uint32_t code, void* data, std::uint32_t target);
  virtual void SetVisualState(std::int32_t frame);
  void SetSounds(const ScriptValue& press, const ScriptValue& hover, const ScriptValue& leave);
  const ScriptValue& GetTipText() const { return tip_; }
  void SetTipText(const ScriptValue& text) { tip_ = text; }
  void SetHotKey(std::uint32_t key) { hotKey_ = key; }
  void PlaySoundValue(const ScriptValue& value);

  void OnAttached() override;
  int OnMessage(EngineMessage* message) override;

  std::uint32_t LabelPlaneId() const { return label_; }
  std::uint32_t ImageEntityId() const { return image_; }

 private:
  void Click();

  ControlHost& host_;
  std::uint32_t label_ = 0;
  std::uint32_t image_ = 0;
  ScriptValue hover_, leave_, press_, tip_;
  EngineMessage click_;
  std::uint32_t hotKey_ = 0;
};

}  // namespace engine
