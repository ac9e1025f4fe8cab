// The engine's own messages that act on the scene: the built-in reactions of control
// event slots, dragging to the pointer, the pointer re-check, cursors, edge scrolling and
// the hooks of popups and button frames.
#include "engine/control_record.h"
#include "engine/facade.h"

#include "engine/controls/button_frame.h"

namespace engine {

// The message data is a copy of the input state. Reading fails for null data, for a missing input
// control, or when the input control rejects the copy.
bool CZovuVozi::ReadState(const void* copy, PointerState& out) const {
  return copy && input_ && input_->ReadStateCopy(copy, out);
}

bool CZovuVozi::ReadPointer(const void* inputState, int& x, int& y, std::uint32_t& control) {
  PointerState state;
  if (!ReadState(inputState, state)) return false;
  x = state.x;
  y = state.y;
  control = state.control;
  return true;
}

// Always returns 1, even when the state cannot be read or no entity is bound. Slots 2 and 5 give
// full opacity, 3 gives 0.8, 4 gives 0.3, 8 posts the record's event 25, and 10 moves by the
// pointer delta.
int CZovuVozi::HandleReaction(std::uint32_t slot, const void* inputState) {
  PointerState state;
  if (!ReadState(inputState, state)) return 1;
  ControlRecord* record = kernel_.FindControl(state.control);
  Entity* entity = record ? record->BoundEntity() : nullptr;
  if (!entity) return 1;
  switch (slot) {
    case 2:
    case 5:
      entity->SetAlpha(1.0);
      break;
    case 3:
      entity->SetAlpha(0.8);
      break;
    case 4:
      entity->SetAlpha(0.3);
      break;
    case 8:
      if (const EngineMessage* click = record->GetEvent(25)) kernel_.PostMessageRecord(*click, 0);
      break;
    case 10:
      entity->MoveBy(state.dx, state.dy);
      break;
    default:
      break;
  }
  // The click may have deleted the control and its entity.
  if (Entity* still = kernel_.FindEntity(entity->GetId())) still->Commit();
  return 1;
}

// Each edge band is 10 px wide; at a corner, two bands fire. With width 800 and x 795, the cursor
// is put at 790 and the view moves right by the step. Cursor positions are offset by
// originX_/originY_ before going to the host.
void CZovuVozi::EdgeScroll(const void* inputState) {
  PointerState state;
  if (!ReadState(inputState, state) || !kernel_.FindControl(state.control)) return;
  const ViewportRecord view = canvas_->GetViewport();
  const int w = view.width, h = view.height, x = state.x, y = state.y, s = settings_.edgeScrollStep;
  auto act = [&](int cursorX, int cursorY, int dx, int dy) {
    if (host_) host_->SetCursorPos(originX_ + cursorX, originY_ + cursorY);
    canvas_->MoveView(dx, dy);
  };
  if (w - 10 < x && x <= w) act(w - 10, y, s, 0);
  if (0 <= x && x < 10) act(10, y, -s, 0);
  if (0 <= y && y < 10) act(x, 10, 0, -s);
  if (h - 10 < y && y <= h) act(x, h, 0, s);
}

int CZovuVozi::ResetButtonFrame(void* frame) {
  if (frame) static_cast<BUTTONFRAME*>(frame)->ResetButtons();
  return 0;
}

// Reaction codes are handled before the switch, so slot = code − EM_REACT_BASE. Reset, re-check
// and cursor messages return 0; all others return 1.
int CZovuVozi::HandleUiMessage(const EngineMessage& m) {
  if (m.code >= EM_REACT_BASE && m.code <= EM_REACT_LAST) return HandleReaction(m.code - EM_REACT_BASE, m.data);
  switch (m.code) {
    case EM_RESET_BUTTONS:
      return ResetButtonFrame(m.data);
    case EM_DRAG_TO_POINTER: {
      PointerState state;
      ControlRecord* record = ReadState(m.data, state) ? kernel_.FindControl(state.control) : nullptr;
      if (Entity* entity = record ? record->BoundEntity() : nullptr) {
        // Converts using the entity's own layer, so the entity's position lands under the pointer
        // in that layer's world.
        const Point world = canvas_->ScreenToWorld(entity->GetLayer(), state.x, state.y);
        entity->MoveTo(world.x, world.y);
        entity->Commit();
      }
      return 1;
    }
    case EM_POINTER_RECHECK:
      Recheck();
      return 0;
    case EM_SET_CURSOR:
      if (m.data) SetCursorById(static_cast<const char*>(m.data));
      return 0;
    case EM_EDGE_SCROLL:
      EdgeScroll(m.data);
      return 1;
    case EM_POPUP_TEXT:
      if (m.data) ShowTextPopup(static_cast<const char*>(m.data));
      return 1;
    default:
      return 1;
  }
}

}  // namespace engine
