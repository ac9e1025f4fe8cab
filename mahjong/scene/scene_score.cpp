// The centre panel's score panel (banker mark, seat pointers and the stake unit), the dice
// area, and a tile drag that must end before the turn's time-out plays.
#include "engine/kinds/plane.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"

namespace {

// The icon cell and its place on the score plane; kBankerMark is the mark SetSeatMark gives the
// banker's view.
constexpr int kIconCell = 30, kIconX = 30, kIconY = 50, kBankerMark = 1;
constexpr uint32_t kScoreTextColour = 0x00FFFF;  // a Windows colour value: yellow

}  // namespace

SceneRect CMJGameScene::GetScorePanelRect() { return Geometry().GetScorePanelRect(); }

SceneRect CMJGameScene::GetDiceRect() { return Geometry().GetDiceRect(); }

void CMJGameScene::DrawScorePanel() {
  PlaceSeatPointers();
  CMJGameOptions* options = host_.GetOptions();
  if (options) SetSeatMark(ChairToView(options->GetBankerChair()), kBankerMark);
  engine::Entity* plane = FindEntity(m_nScorePlane);
  engine::Plane* pixels = plane ? engine::Plane::Of(plane) : nullptr;
  // Without a score plane from CreateScorePlane, nothing is drawn past the seat pointers and the
  // banker mark.
  if (!pixels) return;
  SetTextFont(16, 400, "宋体");
  SetTextColor(kScoreTextColour);
  // The plane draws in its own style.
  pixels->SetFont(16, 400, "宋体");
  pixels->SetTextColor(kScoreTextColour);
  pixels->Clear();
  DrawImageOnPlane(m_nScorePlane, kIconX, kIconY, kIconCell, kIconCell, m_aImage[kImageIcons], kIconCell, 0, kIconCell,
                   kIconCell, 0.0, 1.0, 0xFF00FF);
  const bool silver = options && options->IsSilverGame();
  // The unit is the silver unit in a silver game, otherwise the point unit, and 0 without options.
  const int unit = !options ? 0 : silver ? options->GetSilverUnit() : options->GetPointUnit();
  const std::string text = FormatText(silver ? " %d 两" : " %d 分", unit);
  DrawTextOnPlane(m_nScorePlane, kIconCell / 2 + kIconX, kIconY, text.c_str(), nullptr);
  ShowEntity(plane, 1);
  const SceneRect r = GetScorePanelRect();
  // The plane is centred on the score panel, one pixel past its middle, as at creation.
  MoveEntityTo(plane, (r.left + r.right) / 2 + 1, (r.top + r.bottom) / 2 + 1);
  plane->Commit();
}

void CMJGameScene::FinishPendingDrag() {
  // Only a drag in progress is finished, by replaying the right-button release at the cursor; if
  // the cursor is not in the view, the drag stays open.
  if (!m_drag.m_bDragging) return;
  int x = 0, y = 0;
  if (host_.GetCursorInView(&x, &y)) OnRButtonUpGdi(0, x, y);
}

int CMJGameScene::OnRButtonUpGdi(uint32_t, int x, int y) {
  SceneRect r;
  if (m_drag.m_bDragging && Geometry().GetSeatPanelRect(kOwnView, &r)) {
    // The drop column is found from the cursor minus the grab offset, in seat panel coordinates.
    MoveDraggedTile(HitTestHandColumn(x - m_drag.m_nDragGrabX - r.left - 1, y - r.top));
    m_drag.m_bDragging = 0;
    m_drag.m_bJustDropped = 1;
  }
  // Mouse capture is released on every release, whether or not a drag was in progress.
  host_.ReleaseMouseCapture();
  return 0;
}

void CMJGameScene::CreateScorePlane() {
  const SceneRect r = GetScorePanelRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  engine::Entity* plane = CreatePlane(2, r.left + w / 2 + 1, r.top + h / 2 + 1, w, h, engine::kNoColor, nullptr);
  if (!plane) return;
  // The id is kept so that DrawScorePanel and HideScorePanel can find the plane again; if creation
  // fails, the old id stays.
  plane->SetZ(100);
  m_nScorePlane = plane->GetId();
}

void CMJGameScene::HideScorePanel() { ShowEntity(FindEntity(m_nScorePlane), 0); }
