/*
 * Implements the advanced button and its popup variant. Create or CreatePlane makes the drawing
 * plane on layer 4, binds it and stores the click message, whose data stays pinned with the kernel
 * until it is replaced or the button is destroyed. Input events arrive in OnMessage under their
 * slot codes; they update the state bits and set the plane's alpha directly. Redraw repaints
 * background, border and text from the fields block. Save and restore copy that block whole,
 * re-pinning the click data.
 */
#include "engine/controls/advanced_button.h"

#include <algorithm>
#include <cstring>

#include "engine/controls/input_state.h"
#include "engine/entity.h"
#include "engine/game_log.h"

namespace engine {

namespace {
const char kButtonName[] = "高级按钮";
// Both creation paths put the plane on this layer.
constexpr int kButtonLayer = 4;
}  // namespace

void ButtonDefaultEvents(ControlBase& button) {
  // Each slot's code equals its number, so these slots arrive in OnMessage as codes 2, 3, 4, 5 and
  // 8.
  for (std::uint32_t slot : {2u, 3u, 4u, 5u, 8u}) button.SetOwnEvent(slot, slot, nullptr);
}

AdvancedButton::~AdvancedButton() {
  // Balances the pin taken by SetClickMessage for the click data still held.
  if (kernel_ && f_.click.data) kernel_->UnpinMessageData(f_.click.data);
}

void AdvancedButton::OnUnregister() {
  userData_.clear();
  // shrink_to_fit asks for the buffer's capacity back as well, not only its contents.
  userData_.shrink_to_fit();
}

void AdvancedButton::SetClickMessage(const EngineMessage& click) {
  // The old data is unpinned before it is overwritten. The new data is pinned only when both
  // kernel and data are set.
  if (kernel_ && f_.click.data) kernel_->UnpinMessageData(f_.click.data);
  f_.click = click;
  if (kernel_ && click.data) kernel_->PinMessageData(click.data);
}

int AdvancedButton::Create(std::uint32_t target, std::uint32_t code, void* data, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height, int shown) {
  // Unlike CreatePlane, this passes kNoColor where that passes 0, keys blits with the transparent
  // colour and leaves the plane's z as created.
  Entity* plane = host_.CreatePlane(kButtonLayer, x, y, width, height, kNoColor, kButtonName);
  if (!plane) return 0;
  plane_ = plane->GetId();
  if (PlanePort* port = host_.PlaneOf(plane_)) port->SetBlitColorKey(f_.transparentColor);
  if (shown)
    plane->Show();
  else
    plane->Hide();
  plane->Commit();
  SetNormalAlpha();
  // The click message is stored after binding, and the binding result is what Create returns.
  const int bound = BindEntity(plane_);
  SetClickMessage({code, data, target});
  return bound;
}

int AdvancedButton::CreatePlane(std::uint32_t code, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, int shown) {
  Entity* plane = host_.CreatePlane(kButtonLayer, x, y, width, height, 0, kButtonName);
  if (!plane) return 0;
  plane->SetZ(1);  // above the layer's hit floor: an entity of z 0 is never hit
  plane_ = plane->GetId();
  if (PlanePort* port = host_.PlaneOf(plane_)) port->SetBlitColorKey(kNoColor);
  if (shown)
    plane->Show();
  else
    plane->Hide();
  plane->Commit();
  SetNormalAlpha();
  const int bound = BindEntity(plane_);
  // A plane button's click carries no data and target 0.
  SetClickMessage({code, nullptr, 0});
  return bound;
}

void AdvancedButton::SetText(std::int32_t x, std::int32_t y, const char* text, int redraw) {
  // Null text becomes empty. The limit passed is 255, one byte less than the field, and the memcpy
  // includes the cut string's terminator.
  const std::string cut = CutGbk(text ? text : "", sizeof f_.text - 1);
  std::memcpy(f_.text, cut.c_str(), cut.size() + 1);
  f_.textX = x;
  f_.textY = y;
  RedrawIf(redraw);
}

void AdvancedButton::FitText(const char* text, std::int32_t marginX, std::int32_t marginY, int redraw,
                             std::int32_t fixedSize) {
  PlanePort* port = host_.PlaneOf(plane_);
  if (!port) return;
  // FitLabel supplies both the position and the text to store; without a plane, neither the text
  // nor the position changes.
  const LabelFit fit = port->FitLabel(text ? text : "", marginX, marginY, fixedSize);
  SetText(fit.x, fit.y, fit.text.c_str(), redraw);
}

void AdvancedButton::SetTextColor(std::uint32_t color, int redraw) {
  if (PlanePort* port = host_.PlaneOf(plane_)) port->SetTextColor(color);
  RedrawIf(redraw);
}

void AdvancedButton::SetBackColor(std::uint32_t color, int redraw) {
  // Without a plane the mode and colour stay as they were, whereas SetBackImage stores its values
  // regardless.
  if (!host_.PlaneOf(plane_)) return;
  f_.mode = BUTTON_BACK_COLOUR;
  f_.backColor = color;
  RedrawIf(redraw);
}

void AdvancedButton::SetBackImage(const ImageRegion& region, double rotation, double alpha, int redraw) {
  f_.mode = BUTTON_BACK_IMAGE;
  f_.backImage = region;
  f_.imageRotation = rotation;
  f_.imageAlpha = alpha;
  RedrawIf(redraw);
}

void AdvancedButton::SetBorderColor(std::uint32_t color, int redraw) {
  f_.borderColor = color;
  RedrawIf(redraw);
}

void AdvancedButton::SetSounds(std::uint32_t hover, std::uint32_t press, std::uint32_t leave) {
  f_.hoverSound = hover;
  f_.pressSound = press;
  f_.leaveSound = leave;
}

void AdvancedButton::SetUserData(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Null data stores an empty block whatever size is given. Otherwise size bytes are kept, and
  // messages 75 and 76 copy exactly that many.
  userData_.assign(bytes, bytes + (data ? size : 0));
}

void AdvancedButton::ApplyAlpha(double alpha) {
  // The plane is looked up by id on each call, so a deleted plane is skipped.
  if (Entity* plane = kernel_ ? kernel_->FindEntity(plane_) : nullptr) {
    plane->SetAlpha(alpha);
    plane->Commit();
  }
}

void AdvancedButton::SetNormalAlpha() { ApplyAlpha(kAlphaNormal); }

void AdvancedButton::Play(std::uint32_t id) {
  // Id 0 means no sound is set.
  if (id == 0) return;
  if (SoundPort* sound = host_.Sound()) sound->PlayResourceSound(static_cast<int>(id), "sound");
}

void AdvancedButton::Click() {
  // Code 0 means no click message, so nothing is posted.
  if (kernel_ && f_.click.code) kernel_->PostMessageRecord(f_.click, 0);
}

void AdvancedButton::Redraw() {
  PlanePort* port = host_.PlaneOf(plane_);
  Entity* plane = kernel_ ? kernel_->FindEntity(plane_) : nullptr;
  if (!port || !plane) return;
  // Steps run key, clear, background by mode, border, then alpha, and the text comes last so it
  // lies on top of the rest.
  port->SetBlitColorKey(f_.transparentColor);
  port->Clear();
  if (f_.mode == BUTTON_BACK_COLOUR) port->SetBackColor(f_.backColor);
  if (f_.mode == BUTTON_BACK_IMAGE)
    port->DrawImage(f_.backImage, 0, 0, 0, 0, f_.imageRotation, f_.imageAlpha, kNoColor);
  if (f_.borderColor != kNoColor) port->DrawBorder(f_.borderColor);
  double alpha;
  if (!plane->IsVisible()) {
    // A hidden button loses its hover bit. It shows normal alpha only while its control is
    // clickable, meaning enabled with slot 8 filled; otherwise it shows the pressed alpha.
    f_.state = (f_.state & ~BUTTON_HOVERED) | BUTTON_NORMAL;
    alpha = ownControl_ && ownControl_->IsClickable() ? kAlphaNormal : kAlphaDown;
  } else if (f_.state & BUTTON_DOWN) {
    alpha = kAlphaDown;
  } else if (f_.state & BUTTON_HOVERED) {
    alpha = kAlphaHovered;
  } else {
    alpha = kAlphaNormal;
  }
  plane->SetAlpha(alpha);
  port->DrawText(f_.textX, f_.textY, f_.text);
  plane->Commit();
}

int AdvancedButton::OnHotKey(const EngineMessage& message) {
  const auto* state = static_cast<const InputState*>(message.data);
  Entity* plane = kernel_ ? kernel_->FindEntity(plane_) : nullptr;
  if (!state || !f_.hotKey || state->keyDown != f_.hotKey) return 1;
  // A press needs a hot key that is set and equals keyDown, a clickable control and a visible
  // plane; every path returns 1.
  if (!ownControl_ || !ownControl_->IsClickable() || !plane || !plane->IsVisible()) return 1;
  Play(f_.pressSound);
  Click();
  return 1;
}

int AdvancedButton::OnMessage(EngineMessage* m) {
  switch (m->code) {
    case 2:
      // Enter keeps the down bit and replaces normal by hovered: state 6 (normal and down) becomes
      // 4 | 1 = 5.
      f_.state = (f_.state & ~(BUTTON_HOVERED | BUTTON_NORMAL)) | BUTTON_HOVERED;
      Play(f_.hoverSound);
      ApplyAlpha(kAlphaHovered);
      return 1;
    case 3:
      f_.state = (f_.state & ~BUTTON_HOVERED) | BUTTON_NORMAL;
      Play(f_.leaveSound);
      ApplyAlpha(kAlphaNormal);
      return 1;
    case 4:
      f_.state |= BUTTON_DOWN;
      Play(f_.pressSound);
      ApplyAlpha(kAlphaDown);
      return 1;
    case 5:
      // Release drops both hover and down, leaving normal alone, while the alpha shown is the
      // hovered one.
      f_.state = BUTTON_NORMAL;
      ApplyAlpha(kAlphaHovered);
      return 1;
    case 10:
      // Move events carry an InputState; without data the button stays in place.
      if (m->data) MoveTo(static_cast<InputState*>(m->data)->x, static_cast<InputState*>(m->data)->y);
      return 1;
    case BUTTON_REDRAW:
      Redraw();
      return 1;
    case 22:
      return OnHotKey(*m);
    case 8:
      Click();
      return 1;
    case EM_CONTROL_DISABLED:
      // Disabling reuses the down bit, so a disabled button keeps the pressed alpha until enabled.
      f_.state |= BUTTON_DOWN;
      ApplyAlpha(kAlphaDown);
      return 1;
    case EM_CONTROL_ENABLED:
      f_.state &= ~BUTTON_DOWN;
      ApplyAlpha(kAlphaNormal);
      return 1;
    case BUTTON_SET_TEXT:
      // Text is fitted with no margins, fixedSize 0 and redraw on.
      FitText(static_cast<const char*>(m->data), 0, 0, 1, 0);
      return 1;
    case BUTTON_SAVE:
      // The caller's buffer must hold sizeof(AdvancedButtonFields) bytes.
      if (m->data) std::memcpy(m->data, &f_, sizeof f_);
      return 0;
    case BUTTON_RESTORE:
      if (m->data) {
        // The current click is put back first so that SetClickMessage unpins the old data and pins
        // the restored data. A plain copy would leave the old pin held and the new data unpinned.
        const EngineMessage keep = f_.click;
        std::memcpy(&f_, m->data, sizeof f_);
        const EngineMessage restored = f_.click;
        f_.click = keep;
        SetClickMessage(restored);
      }
      return 0;
    case BUTTON_GET_USER_DATA:
      // Both copies move exactly userData_.size() bytes, so the caller's buffer must be that
      // large; an empty block copies nothing.
      if (m->data && !userData_.empty()) std::memcpy(m->data, userData_.data(), userData_.size());
      return 0;
    case BUTTON_SET_USER_DATA:
      if (m->data && !userData_.empty()) std::memcpy(userData_.data(), m->data, userData_.size());
      return 0;
    default:
      return 1;
  }
}

int PopupButton::OnMessage(EngineMessage* m) {
  // Only click messages lead to a deletion; all others go straight to the base.
  if (m->code != 8) return AdvancedButton::OnMessage(m);
  const int result = AdvancedButton::OnMessage(m);
  // The kernel is copied to a local before anything is deleted, because the deletion can end this
  // object.
  GameKernel* kernel = kernel_;
  Entity* plane = kernel ? kernel->FindEntity(PlaneId()) : nullptr;
  if (!plane) return result;
  // Either deletion takes this button with it: nothing of it is touched afterwards.
  Entity* parent = plane->GetParent();
  // With auto-close and a parent, the parent is deleted; otherwise the button's own plane is.
  kernel->DeleteEntity(AutoClose() && parent ? parent->GetId() : plane->GetId());
  return result;
}

}  // namespace engine
