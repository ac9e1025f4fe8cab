// The scene's command path: every code the engine's queue hands the scene goes to one of
// five group handlers; the tile group acts on the own hand tile whose control fired.
#include "engine/controls/control_base.h"
#include "engine/entity.h"
#include "engine/kinds/plane.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

bool InRange(uint32_t code, uint32_t first, uint32_t last) { return code >= first && code <= last; }

// Alpha of a watched tile under the pointer; leaving sets it back to 1.0.
constexpr double kWatchAlpha = 0.8;
constexpr int kSoundFlags = 17;
// Depth a dragged tile takes so it draws above the row; the tile's own depth is stored at drag
// start and put back on drop.
constexpr int kDragDepth = 2900;
constexpr uint32_t kPromptColor = 0xFF0000;

// Passes a numeric system cursor id in the pointer value that SetCursorByName takes, in place of a
// name string.
const char* SystemCursor(int id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }

}  // namespace

// The groups are tested in this order. A deal code always reports 1, and a code in no range goes
// to OnExtraCommand.
int CMJGameScene::OnCommand(uint32_t code, void* data, uint32_t target) {
  const engine::EngineMessage message{code, data, target};
  if (InRange(code, kSceneCommandsFirst, kSceneCommandsLast)) return OnSceneCommand(message);
  if (InRange(code, kButtonCommandsFirst, kButtonCommandsLast)) return OnButtonCommand(message);
  if (InRange(code, kDealCommandsFirst, kDealCommandsLast)) return OnDealCommand(code, data), 1;
  if (InRange(code, kTileCommandsFirst, kTileCommandsLast)) return OnTileCommand(message);
  return OnExtraCommand(message.code, message.data, message.target);
}

// ---- Own hand tiles ----

int CMJGameScene::OnTileCommand(engine::EngineMessage m) {
  int x = 0, y = 0;
  uint32_t controlId = 0;
  // The data carries the pointer position and the id of the control that fired, and the control's
  // userData holds the tile's slot. A message missing any of these, or whose slot names no tile
  // record, is dropped but still reported as handled.
  if (!m.data || !ReadPointer(m.data, x, y, controlId)) return 1;
  engine::ControlRecord* control = GetKernel().FindControl(controlId);
  engine::Entity* entity = control ? control->BoundEntity() : nullptr;
  EntitySlot* slot = control ? static_cast<EntitySlot*>(control->userData) : nullptr;
  if (!entity || !slot) return 1;
  TileRecord* record = m_t.GetTileRecord(slot->nKind, slot->nView, slot->nIndex);
  if (!record) return 1;
  // Commits the pending alpha or move before the cursor changes.
  auto finishHover = [&](int cursor) {
    entity->Commit();
    SetCursorByName(SystemCursor(cursor));
  };
  switch (m.code) {
    case CMD_TILE_WATCH_ENTER:
      entity->SetAlpha(kWatchAlpha);
      finishHover(kHandCursor);
      PlaySoundRes(kTileHoverSound, kSoundFlags);
      break;
    case CMD_TILE_WATCH_LEAVE:
      entity->SetAlpha(1.0);
      finishHover(kArrowCursorId);
      break;
    case CMD_TILE_ENTER:
      // Hover lifts the tile to the raised line unless it is already raised for a choice or is
      // locked. Leaving lowers it unless it is raised for a choice.
      if (!slot->bRaisedCopy && !record->bLocked) MoveEntityTo(entity, entity->GetX(), GetRaisedY());
      finishHover(kHandCursor);
      PlaySoundRes(kTileHoverSound, kSoundFlags);
      break;
    case CMD_TILE_LEAVE:
      if (!slot->bRaisedCopy) MoveEntityTo(entity, entity->GetX(), GetRowY());
      finishHover(kArrowCursorId);
      PlaySoundRes(kTileHoverSound, kSoundFlags);
      break;
    case CMD_TILE_KONG_CHOICE:
      OnKongTileClick(record, slot);
      break;
    case CMD_TILE_CHOW_CHOICE:
      OnChowTileClick(record, slot);
      break;
    case CMD_TILE_PLAY:
      OnTileClick(record, slot);
      break;
    case CMD_TILE_DRAG_START:
      OnTileDragStart(record, slot, m.data);
      break;
    case CMD_TILE_DRAG_MOVE:
      OnTileDragMove(record, slot, m.data);
      break;
    case CMD_TILE_DRAG_END:
      OnTileDragEnd(record, slot);
      break;
    default:  // the pung choice has no action
      break;
  }
  return 1;
}

// The raised line is half a tile below the panel top: panel top 600 and tile height 64 give 632.
int CMJGameScene::GetRaisedY() {
  SceneRect panel{};
  Geometry().GetSeatPanelRect(kOwnView, &panel);
  return panel.top + m_metrics.m_nHandTileH / 2;
}

// OnTileDragStart uses this to refuse a drag while any standing own tile is locked.
int CMJGameScene::HasLockedStanding() {
  const HandRowShape shape = RowSettings().shape;
  for (int i = 0; i < shape.slots; ++i) {
    const TileRecord& r = m_t.m_aHand[kOwnView][i];
    if (r.bPresent && r.bStanding && r.bLocked) return 1;
  }
  return 0;
}

int CMJGameScene::CountOwnTiles(int* counts) { return ::CountOwnTiles(OwnRow(), OwnShape(), counts); }

void CMJGameScene::ShowStandingFaces(int view) {
  if (IsSceneView(view)) ::ShowStandingFaces(m_t.m_aHand[view], view, OwnShape());
}

void CMJGameScene::OnTileClick(TileRecord* record, EntitySlot* slot) {
  if (host_.IsLookOn()) return;
  // The timeout count resets before the locked check, so a click on a locked tile also resets it.
  m_nTimeouts = 0;
  if (record->bLocked) return;
  // The flower test reads the face copied into the slot, not the record's face.
  if (RowSettings().rules.IsFlower(slot->nFaceCopy))
    DoFlower(slot->nIndex);
  else
    DoDiscard(slot->nIndex);
}

// Raises or lowers the tile; the count of raised own tiles after the toggle.
static int ToggleRaised(CMJGameScene& scene, const HandRowShape& shape, TileRecord* record, EntitySlot* slot,
                        bool commit) {
  // Flips the raised flag and moves the entity to the matching line. It mirrors the flag into the
  // slot so the hover handlers leave the tile in place. The result is the number of raised own
  // tiles after the flip.
  record->bRaised = !record->bRaised;
  if (engine::Entity* entity = scene.FindEntity(static_cast<uint32_t>(slot->nEntity))) {
    scene.MoveEntityTo(entity, entity->GetX(), record->bRaised ? scene.GetRaisedY() : scene.GetRowY());
    if (commit) entity->Commit();
  }
  slot->bRaisedCopy = record->bRaised;
  int raised[32];
  ClearCodeList(raised);
  return CollectRaisedCodes(scene.Tables().m_aHand[CMJSceneBase::kOwnView], shape, raised);
}

void CMJGameScene::OnChowTileClick(TileRecord* record, EntitySlot* slot) {
  if (host_.IsLookOn() || record->bLocked) return;
  // The chow is made when a second tile is raised; a first raise or a lowering only moves the
  // tile.
  if (ToggleRaised(*this, RowSettings().shape, record, slot, true) == 2) DoChow();
}

void CMJGameScene::OnKongTileClick(TileRecord* record, EntitySlot* slot) {
  if (host_.IsLookOn() || record->bLocked) return;
  // A kong choice goes on only when this raise leaves exactly one tile raised.
  if (ToggleRaised(*this, RowSettings().shape, record, slot, false) != 1) return;
  int copies[3];
  // The meld of the first other copy found in the hand decides the kong: 0 makes a concealed kong
  // and 1 an added kong. If no copy is found, or the meld is anything else, nothing happens.
  GetOtherCopies(record->nFace, copies);
  const int place = FindHandTile(m_t.m_aHand[kOwnView], RowSettings().shape, copies[0]);
  if (place < 0) return;
  const int meld = m_t.m_aHand[kOwnView][place].nMeld;
  if (meld == 0)
    DoConcealedKong(record->nFace);
  else if (meld == 1)
    DoAddedKong(record->nFace);
}

void CMJGameScene::OnTileDragStart(TileRecord* record, EntitySlot* slot, const void* input) {
  // Dragging works only in free play. It is refused for watchers, during a kong or chow choice
  // (nonzero sub-state), on a locked tile, during a drag already running, and while any standing
  // tile is locked.
  if (host_.IsLookOn() || m_turn.m_nSubState != 0 || record->bLocked || m_drag.m_bDragging || HasLockedStanding())
    return;
  int x = 0, y = 0;
  uint32_t control = 0;
  SceneRect panel{};
  if (!ReadPointer(input, x, y, control) || !Geometry().GetSeatPanelRect(kOwnView, &panel)) return;
  engine::Entity* entity = FindEntity(static_cast<uint32_t>(slot->nEntity));
  if (!entity) return;
  m_drag.m_nDragFace = record->nFace;
  m_drag.m_bDragJoker = record->bJoker;
  m_drag.m_nDragIndex = slot->nIndex;
  m_drag.m_nDragX = record->nX;
  m_drag.m_nDragY = record->nY;
  m_drag.m_nDragDepth = record->nZ;
  // Grab offset from the tile's left edge: pointer 250, panel left 100 and tile x 120 give 30.
  m_drag.m_nDragGrabX = x - panel.left - record->nX;
  m_drag.m_bDragging = 1;
  entity->SetZ(kDragDepth);
  entity->Commit();
}

void CMJGameScene::OnTileDragMove(TileRecord* record, EntitySlot* slot, const void* input) {
  if (host_.IsLookOn() || m_turn.m_nSubState != 0 || record->bLocked || !m_drag.m_bDragging) return;
  // A move reported by a tile other than the grabbed one ends the drag: the row is laid out again
  // and the drop is flagged.
  if (slot->nIndex != m_drag.m_nDragIndex) {
    PlaceOwnHandEntities();
    m_drag.m_bDragging = 0;
    m_drag.m_bJustDropped = 1;
    return;
  }
  int x = 0, y = 0;
  uint32_t control = 0;
  SceneRect panel{};
  engine::Entity* entity = FindEntity(static_cast<uint32_t>(slot->nEntity));
  if (!entity || !ReadPointer(input, x, y, control) || !Geometry().GetSeatPanelRect(kOwnView, &panel)) return;
  // Inside the own panel only the x follows the pointer; leaving the panel ends the drag as a drop
  // at the tile's current place.
  if (x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom) {
    MoveEntityTo(entity, x, entity->GetY());
    entity->Commit();
  } else {
    OnTileDragEnd(record, slot);
  }
}

void CMJGameScene::OnTileDragEnd(TileRecord* record, EntitySlot* slot) {
  if (host_.IsLookOn() || m_turn.m_nSubState != 0 || record->bLocked || !m_drag.m_bDragging) return;
  engine::Entity* entity = FindEntity(static_cast<uint32_t>(slot->nEntity));
  SceneRect panel{};
  if (!entity || !Geometry().GetSeatPanelRect(kOwnView, &panel)) return;
  // The column comes from the tile's top-left relative to the panel. The depth is restored before
  // MoveDraggedTile, and the drag flags clear after it.
  const int place = HitTestHandColumn(entity->GetLeft() - panel.left, entity->GetTop() - panel.top);
  entity->SetZ(m_drag.m_nDragDepth);
  entity->Commit();
  MoveDraggedTile(place);
  m_drag.m_bDragging = 0;
  m_drag.m_bJustDropped = 1;
}

// ---- Buttons and toolbar ----

int CMJGameScene::OnButtonCommand(engine::EngineMessage m) {
  if (m.code != CMD_BUTTON_HOVER) m_nTimeouts = 0;  // a click of any of these ends auto-play
  switch (m.code) {
    case CMD_START:
      OnStartButton();
      break;
    case CMD_WATCH_CARDS:
      RequestWatchCards();
      break;
    case CMD_CHOW:
      OnChowButton();
      break;
    case CMD_PUNG:
      OnPungButton();
      break;
    case CMD_KONG:
      OnKongButton();
      break;
    case CMD_WIN:
      OnWinButton();
      break;
    case CMD_PASS:
      OnPassButton();
      break;
    case CMD_MUSIC:
      ToggleMusic();
      break;
    case CMD_SKIN_STYLE:
      CycleSkinStyle();
      break;
    case CMD_SORT:
      SortHand();
      break;
    case CMD_AUTOPLAY:
    // The toolbar button and both cancel codes all toggle, so each one flips the current auto-play
    // state.
    case CMD_AUTOPLAY_CANCEL:
    case CMD_AUTOPLAY_CANCEL_RIGHT:
      ToggleAutoPlay();
      break;
    // Hover plays a sound and lifts the hovered control to full alpha, above the 0.8 an offered
    // button rests at.
    case CMD_BUTTON_HOVER: {
      PlaySoundRes(kButtonHoverSound, 1);
      int x = 0, y = 0;
      uint32_t controlId = 0;
      engine::ControlRecord* control =
          m.data && ReadPointer(m.data, x, y, controlId) ? GetKernel().FindControl(controlId) : nullptr;
      if (engine::Entity* entity = control ? control->BoundEntity() : nullptr) {
        entity->SetAlpha(1.0);
        entity->Commit();
      }
      break;
    }
    case CMD_SCREENSHOT:
      TakeScreenshot();
      break;
    default:
      break;
  }
  return 1;
}

// ---- Animation ends, side panel, prompts ----

int CMJGameScene::OnSceneCommand(engine::EngineMessage m) {
  // Clock steps, prompt show and hide, and the drawn-tile release return 0; the other codes return
  // 1.
  switch (m.code) {
    case CMD_CLOCK_HAND_DONE:
      RW_Moveing(m.data);
      return 0;
    // When the slide back ends and the strip is visible, the marker goes to half the end frame's
    // width, on the strip's line.
    case CMD_SIDE_PANEL_DONE: {
      engine::Entity* strip = UiEntity(kUiSystemStrip);
      engine::Entity* marker = UiEntity(kUiStripMarker);
      if (strip && marker && strip->IsVisible()) {
        MoveEntityTo(marker, SystemStripEndWidth() / 2, strip->GetY());
        ShowEntity(marker, 1);
      }
      return 1;
    }
    case 210040:
    case 210041:
    case 210042:
    case 210043:  // nothing posts these
      host_.AppendChat("111\r\n");
      return 1;
    case 210044:
    case 210045:
    case 210046:
    case 210047:
      host_.AppendChat("222\r\n");
      return 1;
    // Enter and leave are checked against the real pointer position and the extended flag, so a
    // repeated event starts no second slide.
    case CMD_STRIP_ENTER:
      if (IsPointerOver(UiEntity(kUiSystemStrip)) && !m_bSidePanelExtended) ExtendSidePanel();
      return 1;
    case CMD_STRIP_LEAVE:
      if (!IsPointerOver(UiEntity(kUiSystemStrip)) && m_bSidePanelExtended) SlideSidePanel();
      return 1;
    case CMD_ARROW_CURSOR:
      SetCursorByName(SystemCursor(kArrowCursorId));
      return 1;
    case CMD_SHOW_PROMPT:
      ShowPrompt(static_cast<const char*>(m.data));
      return 0;
    case CMD_HIDE_PROMPT:
      if (engine::Entity* prompt = FindEntity(m_nPromptPlane)) ShowEntity(prompt, 0);
      return 0;
    // After the draw animation the moving copy hides and the row is rebuilt. A joker drawn into
    // place 0 gets its mark, whose delayed release comes back as CMD_RELEASE_DRAWN.
    case CMD_DRAW_DONE: {
      if (engine::Entity* moving = FindEntity(m_nMovingTile)) ShowEntity(moving, 0);
      RebuildOwnHand();
      const TileRecord& drawn = m_t.m_aHand[kOwnView][0];
      if (drawn.bPresent && RowSettings().rules.IsJoker(drawn.nFace)) MarkDrawnJoker();
      return 1;
    }
    // The last discard is shown and voiced before the row is rebuilt without the tile.
    case CMD_DISCARD_DONE:
      if (engine::Entity* moving = FindEntity(m_nMovingTile)) ShowEntity(moving, 0);
      ShowLastDiscard(kOwnView);
      PlayTileVoice(kOwnView, m_t.m_aLastDiscard[kOwnView].nFace);
      RebuildOwnHand();
      return 1;
    case CMD_SORT_DONE: {
      // The hand is sorted at once, and then the sort effect fades by 0.05 a step to 0, with the
      // sort event id passed.
      SortOwnHandNow();
      FadeEntity(UiEntity(kUiSortEntity), -0.05, 0.0, UiObject(kUiSortEvent), 0, 0, nullptr, 0, 0);
      return 1;
    }
    case 210057:  // nothing posts this
      RebuildOwnHand();
      return 1;
    case CMD_RELEASE_DRAWN:
      // Releases the binding on place 0 that MarkDrawnJoker's delayed message targets, then
      // rebuilds the row.
      ReleaseRecordBinding(&m_t.m_aHand[kOwnView][0]);
      RebuildOwnHand();
      return 0;
    default:
      return 1;
  }
}

void CMJGameScene::ExtendSidePanel() {
  engine::Entity* strip = UiEntity(kUiSystemStrip);
  if (!strip) return;
  // On a small screen, running moves stop and the strip slides to x = half its width, with 50 and
  // 30 as speed arguments, and the marker hides. Elsewhere the strip is just shown. The extended
  // flag is set either way.
  if (host_.IsSmallScreen()) {
    StopEntityApplies(strip->GetId(), 0, 0);
    MoveEntityAtSpeed(strip, 0, strip->GetWidth() / 2, strip->GetY(), 50, 30, 0, nullptr, 0);
    if (engine::Entity* marker = UiEntity(kUiStripMarker)) ShowEntity(marker, 0);
  } else {
    ShowEntity(strip, 1);
  }
  m_bSidePanelExtended = 1;
}

void CMJGameScene::SlideSidePanel() {
  engine::Entity* strip = UiEntity(kUiSystemStrip);
  if (strip && host_.IsSmallScreen()) {
    StopEntityApplies(strip->GetId(), 0, 0);
    // Target x is the end width minus half the strip width: width 200 and end width 20 give -80.
    // The completion posts CMD_SIDE_PANEL_DONE, which shows the marker again.
    MoveEntityAtSpeed(strip, 0, SystemStripEndWidth() - strip->GetWidth() / 2, strip->GetY(), 50, 30,
                      CMD_SIDE_PANEL_DONE, nullptr, 0);
  }
  m_bSidePanelExtended = 0;
}

// Returns 0 when the frame list is missing or has fewer than two frames.
int CMJGameScene::SystemStripEndWidth() const {
  // The frame list holds left, right, middle.
  return m_pSystemFrames && m_pSystemFrames->count > 1 ? m_pSystemFrames->items[1].width : 0;
}

void CMJGameScene::ShowPrompt(const char* text) {
  engine::Entity* plane = FindEntity(m_nPromptPlane);
  engine::Plane* surface = engine::Plane::Of(plane);
  if (!plane || !surface || !text) return;
  // The plane is cleared and filled with the whole first frame of the prompt image, then shown
  // fully transparent while it moves into place.
  const engine::ImageRegion image = GetImageFrame(m_nPromptImage, 0);
  surface->Clear();
  // The whole note fills the plane of its size: the text below lies inside it.
  DrawImageOnPlaneAt(m_nPromptPlane, 0, 0, image.width, image.height, image.imageId, image.x, image.y, image.width,
                     image.height, 0.0, 1.0, engine::kNoColor);
  plane->SetAlpha(0.0);
  ShowEntity(plane, 1);
  const engine::PointerState pointer = GetPointerPos();
  // The note is placed at the pointer, raised by half its height.
  MoveEntityTo(plane, pointer.x, pointer.y - image.height / 2);
  SetTextColor(kPromptColor);
  // The text starts a quarter of the way into the note: a 200 by 80 note puts it at (50, 20).
  DrawTextOnPlane(m_nPromptPlane, image.width / 4, image.height / 4, text, nullptr);
  // The note starts at 0.15 alpha and fades up by 0.05 a step to 0.8.
  plane->SetAlpha(0.15);
  FadeEntity(plane, 0.05, 0.8, 0, 0, 0, nullptr, 0, 0);
}

engine::ControlRecord* CMJGameScene::UiControl(int entry) {
  // An entry whose interface id is 0 gives null without a lookup.
  const uint32_t id = UiObject(entry);
  return id ? GetKernel().FindControl(id) : nullptr;
}

engine::Entity* CMJGameScene::UiEntity(int entry) {
  // Entries up to the strips name controls; the marker and effects name entities.
  if (entry < kUiStripMarker) {
    engine::ControlRecord* control = UiControl(entry);
    return control ? control->BoundEntity() : nullptr;
  }
  const uint32_t id = UiObject(entry);
  return id ? FindEntity(id) : nullptr;
}
