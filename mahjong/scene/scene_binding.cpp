/*
 * Binds tile records to a fixed pool of engine entities and tile controls. CreateEntityPool and
 * CreateTileControls fill the pools once; binding then only looks entities and controls up by id.
 * BindRecord takes a free slot and snapshots the record's display state, and ShowBound puts the
 * image on screen. ReleaseStaleBindings compares each snapshot with its record and frees any slot
 * whose record changed, so the next redraw binds it afresh. WireTileControl picks a control's
 * events from look-on mode and the turn state.
 */
#include "mahjong/scene/scene_binding.h"

#include <cstdio>
#include <cstring>

#include "engine/kinds/frame_animation.h"
#include "mahjong/scene/scene_faces.h"

using engine::Entity;
using engine::kNoColor;

namespace {

// Messages passed to Trace when the entity pool or control pool is exhausted, or when
// WireTileControl finds no slot or no control.
constexpr char kPoolEmpty[] = "实体请求错误，已无空闲实体!";
constexpr char kControlsEmpty[] = "控件请求错误，已无空闲实体!";
constexpr char kNoRecordSlot[] = "麻将牌控件设置错误，一个为空的麻将结构!";
constexpr char kNoControl[] = "麻将牌控件设置错误，麻将控件未绑定!";

}  // namespace

// ---- Pools ----

void CMJSceneBindings::CreateEntityPool() {
  // Zeroing sets every nKind to 0, which marks a slot free.
  std::memset(m_aSlot, 0, sizeof m_aSlot);
  const int w = m_metrics.m_nHandTileW, h = m_metrics.m_nHandTileH;
  // Each tile entity is created at (-100, -100) showing the hidden face, whose source x is the
  // tile width times its face index; a failed creation yields id 0.
  auto newTile = [&]() -> uint32_t {
    Entity* e = CreateImageEntity(2, -100, -100, m_aImage[kImageLarge], w * GetFaceIndex(kHiddenFace), 0, w, h, nullptr,
                                  kNoColor);
    return e ? e->GetId() : 0;
  };
  // Slot 0 gets no entity because 0 means "no slot" in nObject and in FindFreeEntitySlot's result,
  // and SlotEntity and GetEntitySlot reject it.
  for (int i = 0; i < kEntitySlots; ++i) {
    m_aSlot[i].nFaceCopy = -1;
    if (i > 0) m_aSlot[i].nEntity = static_cast<int32_t>(newTile());
  }
  // One extra entity outside the pool, with its own event id, serves as the moving tile.
  m_nMovingTile = newTile();
  m_nMovingEvent = NewEventId();
}

void CMJSceneBindings::CreateTileControls() {
  // Entries 1 to 31 inclusive; a failed NewControl stores 0, which ControlOf treats as no control.
  for (int i = kUiFirstControl; i <= kUiLastControl; ++i) {
    engine::ControlRecord* control = NewControl();
    m_aUi[i] = control ? control->controlId : 0;
  }
}

Entity* CMJSceneBindings::SlotEntity(int index) {
  return index > 0 && index < kEntitySlots ? FindEntity(static_cast<uint32_t>(m_aSlot[index].nEntity)) : nullptr;
}

engine::ControlRecord* CMJSceneBindings::ControlOf(int controlSlot) {
  if (controlSlot < kUiFirstControl || controlSlot > kUiLastControl || !m_aUi[controlSlot]) return nullptr;
  return GetKernel().FindControl(m_aUi[controlSlot]);
}

// First fit from slot 1; a slot is free while nKind is 0.
int CMJSceneBindings::FindFreeEntitySlot() {
  for (int i = 1; i < kEntitySlots; ++i)
    if (m_aSlot[i].nKind == 0) return i;
  Trace(kPoolEmpty);
  return 0;
}

// A control is free when it exists and is bound to no entity.
int CMJSceneBindings::FindFreeControlSlot() {
  for (int i = kUiFirstControl; i <= kUiLastControl; ++i) {
    engine::ControlRecord* control = ControlOf(i);
    if (control && control->entityId == 0) return i;
  }
  Trace(kControlsEmpty);
  return 0;
}

// ---- Binding ----

int CMJSceneBindings::BindRecord(TileRecord* record, int kind, int index) {
  // These snapshots of the record are what ReleaseStaleBindings later compares against.
  const int s = FindFreeEntitySlot();
  if (!s) return 0;
  record->nObject = s;
  EntitySlot& slot = m_aSlot[s];
  slot.nKind = kind;
  slot.nIndex = index;
  slot.nView = record->nView;
  slot.nFaceModeCopy = record->nFaceMode;
  slot.nDirectionCopy = record->nDirection;
  slot.nFaceCopy = record->nFace;
  slot.bLockedCopy = record->bLocked;
  slot.bRaisedCopy = record->bRaised;
  slot.nControl = 0;
  if (Entity* e = SlotEntity(s)) e->SetZ(record->nZ);
  return s;
}

void CMJSceneBindings::ShowBound(int slot, uint32_t image, int sourceX, int width, int height, int centreX, int centreY,
                                 uint32_t tint) {
  Entity* e = SlotEntity(slot);
  if (!e) return;
  // Source y is always 0, so faces are cut from one row of the image by sourceX.
  if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e))
    picture->SetImage(image, sourceX, 0, width, height, tint);
  e->SetSize(width, height);
  MoveEntityTo(e, centreX, centreY);
  ShowEntity(e, 1);
}

void CMJSceneBindings::ReleaseBinding(TileRecord* record, int slot) {
  // The record may be null when it no longer exists; the slot is still freed.
  if (record) record->nObject = 0;
  EntitySlot* s = GetEntitySlot(slot);
  if (!s) return;
  s->nKind = 0;
  s->nFaceCopy = kHiddenFace;
  if (Entity* e = SlotEntity(slot)) {
    // Alpha and back colour are reset so the next binding starts unfaded and untinted.
    e->SetAlpha(1.0);
    if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e)) picture->SetBackColor(kNoColor);
    ShowEntity(e, 0);
  }
  if (s->nControl) {
    if (engine::ControlRecord* control = ControlOf(s->nControl)) {
      UnbindControl(control->controlId);
      // Clearing userData keeps RewireTileControls from rewiring this control.
      control->userData = nullptr;
    }
    s->nControl = 0;
  }
}

void CMJSceneBindings::ReleaseRecordBinding(TileRecord* record) {
  if (record && record->nObject) ReleaseBinding(record, record->nObject);
}

void CMJSceneBindings::ReleaseAllBindings() {
  for (int i = 1; i < kEntitySlots; ++i) {
    const EntitySlot& s = m_aSlot[i];
    if (s.nKind) ReleaseBinding(m_t.GetTileRecord(s.nKind, s.nView, s.nIndex), i);
  }
}

void CMJSceneBindings::ReleaseStaleBindings() {
  for (int i = 1; i < kEntitySlots; ++i) {
    const EntitySlot& s = m_aSlot[i];
    if (!s.nKind) continue;
    TileRecord* r = m_t.GetTileRecord(s.nKind, s.nView, s.nIndex);
    // Stale when the record is gone or absent, a standing binding's tile is melded or no longer
    // standing, a laid binding's tile is unmelded and standing, or any snapshot differs; for
    // example a changed nFace releases the slot.
    const bool stale = !r || !r->bPresent || (s.nKind == kKindStanding && (r->nMeld != 0 || !r->bStanding)) ||
                       (s.nKind == kKindLaid && r->nMeld == 0 && r->bStanding) || r->nFaceMode != s.nFaceModeCopy ||
                       r->nDirection != s.nDirectionCopy || r->nFace != s.nFaceCopy || r->bLocked != s.bLockedCopy ||
                       r->nView != s.nView || r->bRaised != s.bRaisedCopy;
    if (stale) {
      ReleaseBinding(r, i);
    } else if (r->nObject != i) {
      // The log writer ends the line.
      char line[160];
      // The record still matches but names another slot, so two slots claim it; this is only
      // traced.
      std::snprintf(line, sizeof line, "麻将实体绑定错误，一个重复的可用绑定:mj->nObject:%d,i:%d", r->nObject, i);
      Trace(line);
    }
  }
}

void CMJSceneBindings::WireTileControl(int slot) {
  EntitySlot* s = GetEntitySlot(slot);
  if (!s) {
    Trace(kNoRecordSlot);
    return;
  }
  engine::ControlRecord* control = s->nControl ? ControlOf(s->nControl) : nullptr;
  if (!control) {
    Trace(kNoControl);
    return;
  }
  // userData points back at the slot so RewireTileControls can recover its index.
  control->userData = s;
  // Onlookers get hover events only, no drag or click.
  if (host_.IsLookOn()) {
    control->SetEvent(kEventEnter, CMD_TILE_WATCH_ENTER, 0, nullptr);
    control->SetEvent(kEventLeave, CMD_TILE_WATCH_LEAVE, 0, nullptr);
    return;
  }
  control->SetEvent(kEventEnter, CMD_TILE_ENTER, 0, nullptr);
  control->SetEvent(kEventLeave, CMD_TILE_LEAVE, 0, nullptr);
  control->SetEvent(kEventRightDown, CMD_TILE_DRAG_START, 0, nullptr);
  control->SetEvent(kEventRightUp, CMD_TILE_DRAG_END, 0, nullptr);
  control->SetEvent(kEventRightDrag, CMD_TILE_DRAG_MOVE, 0, nullptr);
  // Sub-states 3, 1 and 2 pick chow, pung and kong choices; any other case leaves the click event
  // as it was.
  if (m_turn.nPointTo != kClockAtOwnSeat) {
    control->SetEvent(kEventClick, 0, 0, nullptr);
  } else if (m_turn.m_nSubState == 3) {
    control->SetEvent(kEventClick, CMD_TILE_CHOW_CHOICE, 0, nullptr);
  } else if (m_turn.m_nSubState == 1) {
    control->SetEvent(kEventClick, CMD_TILE_PUNG_CHOICE, 0, nullptr);
  } else if (m_turn.m_nSubState == 2) {
    control->SetEvent(kEventClick, CMD_TILE_KONG_CHOICE, 0, nullptr);
  } else if (m_turn.m_nSubState == 0 && HasDrawnTile(kOwnView)) {
    control->SetEvent(kEventClick, CMD_TILE_PLAY, 0, nullptr);
  }
}

void CMJSceneBindings::RewireTileControls() {
  if (host_.IsLookOn()) return;
  for (int i = kUiFirstControl; i <= kUiLastControl; ++i) {
    engine::ControlRecord* control = ControlOf(i);
    if (!control || !control->entityId || !control->userData) continue;
    // The slot index is the pointer's distance from m_aSlot.
    WireTileControl(static_cast<int>(static_cast<EntitySlot*>(control->userData) - m_aSlot));
  }
}
