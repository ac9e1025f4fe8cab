// The GDI table view's mouse over the own hand and the own moves it makes: hover raises a
// tile, a left click on the raised tile discards it in the own turn, the right button drags
// a raised tile along the row; a click on the joker indicator shows it large for a second.
// While a chow or an own kong is being chosen a click raises or lowers a choosable tile.
// The start button's ready request.
#include "framework/result_codes.h"
#include "framework/panes/seat_layout.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/gdi/gdi_hand_input.h"
#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_commands.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kHoverSound = 29100, kHoverSoundFlags = 17;
constexpr int kDiscardSound = 29103, kDiscardSoundFlags = 0;
constexpr int kStartSoundFlags = 5;
constexpr uint32_t kRightButton = 0x2;  // MK_RBUTTON
constexpr uint32_t kIndicatorShownMs = 1000;

// The rectangle is half-open: the right and bottom edges lie outside.
bool Holds(const SceneRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// The result is the own row's slot index, or -1; the hit test gets coordinates relative to the own
// seat panel.
int CMJSceneBase::HitTestOwnHand(int x, int y) {
  SceneRect r;
  if (!GdiGeometry().GetSeatPanelRect(kOwnView, &r) || !Holds(r, x, y)) return -1;
  return GdiHitTestHand(OwnRow(), OwnShape(), x - r.left, y - r.top);
}

// The order of tests matters: the joker indicator comes first and works even for a looker-on, then
// a pending drag drop, then a panel control chosen by the sub-state, and only then the own hand.
int CMJSceneBase::OnLButtonDownGdi(uint32_t flags, int x, int y) {
  CMJGameOptions* options = host_.GetOptions();
  const int indicator = options && options->HasJokerIndicator() ? options->GetJokerIndicatorPos() : -1;
  SceneRect tile;
  // The indicator index is range-checked before it indexes the wall records.
  if (indicator >= 0 && indicator < kWallRecords && GetWallTileRect(GdiGeometry(), m_t.m_aWall[indicator], &tile) &&
      Holds(tile, x, y)) {
    m_t.m_aWall[indicator].bIndicatorLarge = 1;
    host_.SetViewTimer(kIndicatorTimer, kIndicatorShownMs);
    RepaintGdi();
    return 0;
  }
  if (host_.IsLookOn()) return 0;
  if (m_drag.m_bDragging) return DropDraggedTileGdi(x, y);
  // Sub-states from kFirstPanelButton on select a panel control; for example, kFirstPanelButton +
  // 1 sends clicks to control 1.
  const int panel = m_turn.m_nSubState - kFirstPanelButton;
  if (panel >= 0 && panel < kPanelControls && HasPanelControl(panel)) {
    OnPanelControlClick(panel, flags, x, y);
    return 0;
  }
  const int i = HitTestOwnHand(x, y);
  if (i < 0 || RW_GetPointTo() != kClockAtOwnSeat) return 0;
  // Sub-state 2 is the choice of an own kong and 3 the choice of a chow; in both a click toggles
  // the tile.
  if (m_turn.m_nSubState == 2 || m_turn.m_nSubState == 3) {
    OnChoiceClickGdi(i);
    return 1;
  }
  // A discard needs sub-state 0, a drawn tile and a tile already raised by hover, so a click on an
  // unraised tile does nothing.
  if (m_turn.m_nSubState != 0 || !HasDrawnTile(kOwnView) || !OwnRow()[i].bRaised) return 1;
  if (IsFlower(OwnRow()[i].nFace))
    DoFlowerGdi(i);
  else
    DoDiscardGdi(i);
  return 1;
}

// The right button arms a drag only on a raised tile. The grab offset keeps the tile under the
// pointer: with the panel's left edge at 100, the tile at nX 40 and a click at x = 150, the offset
// is 10.
int CMJSceneBase::OnRButtonDownGdi(uint32_t, int x, int y) {
  if (host_.IsLookOn() || m_turn.m_nSubState != 0) return 0;
  // Cleared first so that a miss leaves no stale drag.
  m_drag.m_nDragIndex = -1;
  const int i = HitTestOwnHand(x, y);
  SceneRect r;
  if (i < 0 || !OwnRow()[i].bRaised || !GdiGeometry().GetSeatPanelRect(kOwnView, &r)) return 0;
  const TileRecord& tile = OwnRow()[i];
  m_drag.m_nDragIndex = i;
  m_drag.m_nDragFace = tile.nFace;
  m_drag.m_bDragJoker = tile.bJoker;
  m_drag.m_nDragGrabX = x - r.left - tile.nX;
  m_drag.m_nDragX = tile.nX;
  m_drag.m_nDragY = tile.nY;
  return 2;
}

int CMJSceneBase::OnMouseMoveGdi(uint32_t flags, int x, int y) {
  if (host_.IsLookOn() || m_turn.m_nSubState != 0) return 0;
  // Cleared on every move and set again only while a right drag stays inside the panel, so a later
  // left click drops only a tile that is still being dragged.
  m_drag.m_bDragging = 0;
  SceneRect r;
  if (!GdiGeometry().GetSeatPanelRect(kOwnView, &r)) return 0;
  TileRecord* own = OwnRow();
  const HandRowShape shape = OwnShape();
  const bool right = (flags & kRightButton) != 0;
  const int dragged = m_drag.m_nDragIndex;
  const bool dragBegun = dragged >= 0 && dragged < shape.slots;
  if (Holds(r, x, y)) {
    if (right && dragBegun) {
      own[dragged].nX = x - m_drag.m_nDragGrabX - r.left;
      own[dragged].bDragging = 1;
      m_drag.m_bDragging = 1;
      RepaintGdi();
      if (m_pGdiView) m_pGdiView->CaptureMouse();
      return 1;
    }
    if (right) return 0;
    const int i = HitTestOwnHand(x, y);
    const int raised = GdiFindRaised(own, shape);
    if (i == raised && i != -1) return 1;
    if (i == -1 && raised == -1) return 0;
    // The first move onto a tile after a drop is swallowed, which stops the hover from at once
    // re-raising another tile.
    if (i != -1 && m_drag.m_bJustDropped) {
      m_drag.m_bJustDropped = 0;
      return 1;
    }
    // Over the panel but on no tile, the raised tile is lowered; over a tile, only that tile is
    // raised.
    if (i == -1)
      own[raised].bRaised = 0;
    else
      GdiRaiseOnly(own, shape, i);
    RepaintGdi();
    host_.PlaySoundRes(kHoverSound, kHoverSoundFlags);
    return i != -1;
  }
  // Outside the panel during a right drag: a pointer at or left of the last standing tile's left
  // edge (x <= 120 with the panel at 100 and nX 20) sends the tile to last + 1, a pointer at or
  // right of the panel's right edge sends it to 0, and otherwise the column is hit-tested.
  const int last = FindLastStandingTile(own, shape);
  if (right && dragBegun && last >= 0) {
    int target;
    if (x <= r.left + own[last].nX)
      target = last + 1;
    else if (x >= r.right)
      target = 0;
    else
      target = GdiHitTestHandColumn(own, shape, GdiGeometry().GetRowThickness(kOwnView),
                                    x - m_drag.m_nDragGrabX - r.left - 1, 0);
    GdiMoveDraggedTile(own, shape, &m_drag, target);
    RepaintGdi();
    host_.PlaySoundRes(kHoverSound, kHoverSoundFlags);
    return 0;
  }
  // Leaving the panel without the right button lowers any raised tile.
  if (!right) {
    const int raised = GdiFindRaised(own, shape);
    if (raised >= 0) {
      own[raised].bRaised = 0;
      RepaintGdi();
      host_.PlaySoundRes(kHoverSound, kHoverSoundFlags);
    }
  }
  return 0;
}

// The mouse capture is always released and the dragging flag cleared, even when no drag was under
// way.
int CMJSceneBase::DropDraggedTileGdi(int x, int y) {
  SceneRect r;
  if (m_drag.m_bDragging && GdiGeometry().GetSeatPanelRect(kOwnView, &r)) {
    const int target = GdiHitTestHandColumn(OwnRow(), OwnShape(), GdiGeometry().GetRowThickness(kOwnView),
                                            x - m_drag.m_nDragGrabX - r.left - 1, y - r.top);
    GdiMoveDraggedTile(OwnRow(), OwnShape(), &m_drag, target);
    m_drag.m_bJustDropped = 1;
    RepaintGdi();
    host_.PlaySoundRes(kHoverSound, kHoverSoundFlags);
  }
  m_drag.m_bDragging = 0;
  host_.ReleaseMouseCapture();
  return 0;
}

void CMJSceneBase::ShowOwnDiscard(int, int tile) {
  host_.PlaySoundRes(kDiscardSound, kDiscardSoundFlags);
  PlayTileVoice(kOwnView, tile);
}

// In no-server mode the buttons are laid out and shown first, and a failed start request is
// ignored; otherwise the failure is shown and the table closes.
bool CMJSceneBase::OnStartButtonGdi() {
  if (host_.IsLookOn()) return false;
  const int noServer = host_.IsNoServerMode();
  if (noServer) {
    LayoutSceneGdi();
    ShowToolbarsGdi(1);
  }
  std::string failure;
  if (!host_.SendStart(&failure) && !noServer) {
    host_.ShowFailureAndClose(failure);
    return false;
  }
  host_.PlaySoundRes(kStartSound, kStartSoundFlags);
  ReportOwnStart();
  return true;
}

// The voice plays and the buttons hide before bEnabled is checked. A drawn tile in the own hand
// means a self-drawn win, otherwise a win on the discard.
int CMJSceneBase::DoWin() {
  if (host_.IsLookOn()) return 0;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnWin));
  HideActionButtonsGdi(0);
  if (!m_aClaim[kButtonWin].bEnabled) return 0;
  return HasDrawnTile(kOwnView) ? SendSelfDrawnWin() : SendDiscardWin();
}

// Outside the own turn a pass is sent. In the own turn nothing is sent: the sub-state and
// countdown are zeroed and the turn timers set again.
void CMJSceneBase::OnPassButtonGdi() {
  if (host_.IsLookOn()) return;
  HideActionButtonsGdi(0);
  if (RW_GetPointTo() != kClockAtOwnSeat) {
    SendPass();
    return;
  }
  m_turn.m_nSubState = 0;
  m_turn.m_nCountdown = 0;
  SetTurnTimersGdi();
}

void CMJSceneBase::LayoutSceneGdi() {
  CSeatPlates* plates = host_.GetSeatPlates();
  CMJGameOptions* options = host_.GetOptions();
  if (!m_pGdiView || !plates) return;
  const bool chow = options && options->IsChowAllowed();
  // The loop relies on the buttons from kButtonPung to kButtonPass being numbered in a row.
  for (int button = kButtonPung; button <= kButtonPass; ++button) {
    SceneRect r;
    if (GetActionButtonRect(plates->GetTableViewWidth(), plates->GetTableViewHeight(), host_.IsSmallScreen() != 0, chow,
                            button, &r))
      m_pGdiView->PlaceClaimButton(button, r);
  }
}

void CMJSceneBase::ShowToolbarsGdi(int on) {
  if (!m_pGdiView) return;
  CMJGameOptions* options = host_.GetOptions();
  // A looker-on never sees the buttons; the chow button shows only when the options allow chows.
  const int shown = on && !host_.IsLookOn();
  for (int button = kButtonPung; button <= kButtonPass; ++button)
    m_pGdiView->ShowClaimButton(button, button == kButtonChow ? shown && options && options->IsChowAllowed() : shown);
  for (int k = 0; k < kPanelControls; ++k)
    if (HasPanelControl(k)) m_pGdiView->ShowClaimButton(kFirstPanelButton + k, shown);
}
