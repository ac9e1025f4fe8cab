/*
 * Runs the image button. Create builds an image entity with a label plane linked on top, binds the
 * control to the image, and stores a click message whose data stays pinned until it is replaced or
 * the button is destroyed. OnMessage maps input slots to a sound and a frame of the strip. It
 * fires the click on code 8, or on the hot key when the button is clickable and visible.
 */
#include "engine/controls/image_button.h"

#include "engine/controls/advanced_button.h"
#include "engine/controls/input_state.h"
#include "engine/entity.h"

namespace engine {

ImageButton::~ImageButton() {
  // Balances the PinMessageData done in Create.
  if (kernel_ && click_.data) kernel_->UnpinMessageData(click_.data);
}

void ImageButton::OnAttached() { ButtonDefaultEvents(*this); }

int ImageButton::Create(const char* imageName, std::uint32_t code, void* data, std::uint32_t target) {
  if (!kernel_) return 0;
  const ImageRegion region = host_.GetImageFrameByName(imageName, 0);
  // Both entities start at kOffScreen in layer 4.
  Entity* image = host_.CreateImageEntity(4, region, kOffScreen, kOffScreen, kNoColor);
  if (!image) return 0;
  image_ = image->GetId();
  BindEntity(image_);
  // The label plane is optional: if it fails, label_ stays 0 and Create still returns 1.
  if (Entity* label = host_.CreatePlane(4, kOffScreen, kOffScreen, region.width, region.height, kNoColor, "")) {
    label_ = label->GetId();
    kernel_->AttachChildById(image_, label_, kLabelLinkFlags);
  }
  // A repeated Create releases the earlier pin before replacing click_.
  if (click_.data) kernel_->UnpinMessageData(click_.data);
  click_ = {code, data, target};
  if (data) kernel_->PinMessageData(data);  // the creator's: delivery never frees it
  return 1;
}

void ImageButton::SetVisualState(std::int32_t frame) {
  if (FramePort* frames = host_.FramesOf(image_)) frames->SetFrame(frame);
  if (Entity* image = kernel_ ? kernel_->FindEntity(image_) : nullptr) image->Commit();
}

void ImageButton::SetSounds(const ScriptValue& press, const ScriptValue& hover, const ScriptValue& leave) {
  press_ = press;
  hover_ = hover;
  leave_ = leave;
}

void ImageButton::PlaySoundValue(const ScriptValue& value) {
  SoundPort* sound = host_.Sound();
  // SV_NONE plays nothing. After type detection, a whole number plays a resource (id 0 plays
  // nothing), and any other value is a sound-folder file name.
  if (!sound || value.GetType() == SV_NONE) return;
  ScriptValue detected = value;
  detected.DetectType();
  if (detected.GetType() != SV_INT) {
    sound->PlayFolderSound(detected.CStr());
  } else if (const int id = detected.ToInt()) {
    sound->PlayResourceSound(id, "sound");
  }
}

void ImageButton::Click() {
  // A code of 0 means the button has no click message.
  if (kernel_ && click_.code) kernel_->PostMessageRecord(click_, 0);
}

int ImageButton::OnMessage(EngineMessage* m) {
  switch (m->code) {
    case 2:
      PlaySoundValue(hover_);
      SetVisualState(1);
      break;
    case 3:
      PlaySoundValue(leave_);
      SetVisualState(0);
      break;
    case 4:
      PlaySoundValue(press_);
      SetVisualState(2);
      break;
    case 5:
      SetVisualState(1);
      break;
    case 10:
      // Slot 10 is the left drag: the button moves to the pointer position read from the attached
      // InputState.
      if (m->data) MoveTo(static_cast<InputState*>(m->data)->x, static_cast<InputState*>(m->data)->y);
      break;
    case 22: {
      const auto* state = static_cast<const InputState*>(m->data);
      Entity* image = kernel_ ? kernel_->FindEntity(image_) : nullptr;
      // Fires only when a hot key is set, it equals the key just pressed, the record is clickable,
      // and the image exists and is visible.
      if (state && hotKey_ && state->keyDown == hotKey_ && ownControl_ && ownControl_->IsClickable() && image &&
          image->IsVisible()) {
        PlaySoundValue(press_);
        Click();
      }
      break;
    }
    case 8:
      Click();
      break;
    case EM_CONTROL_DISABLED:
      SetVisualState(3);
      break;
    case EM_CONTROL_ENABLED:
      SetVisualState(0);
      break;
    default:
      break;
  }
  // Every message is reported as handled.
  return 1;
}

}  // namespace engine
