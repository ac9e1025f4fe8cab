#include "mahjong/scene/scene_game.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>

#include "engine/apply_steps.h"
#include "engine/engine_message.h"
#include "engine/engine_util.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/kinds/plane.h"
#include "engine/sound/sound_player.h"
#include "framework/chat/chat_markup.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_faces.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_resources.h"
#include "mahjong/scene/scene_rows.h"

using engine::Entity;
using engine::kNoColor;

namespace {

constexpr char kPoolEmpty[] = "实体请求错误，已无空闲实体!";
constexpr char kControlsEmpty[] = "控件请求错误，已无空闲实体!";
constexpr char kNoRecordSlot[] = "麻将牌控件设置错误，一个为空的麻将结构!";
constexpr char kNoControl[] = "麻将牌控件设置错误，麻将控件未绑定!";
constexpr char kBadHand0[] = "错误的游戏数据，0号位手上的麻将nFace不能为0";
constexpr char kBadHand1[] = "错误的游戏数据，1号位手上的麻将nFace不能为0";

// Lying tiles: the cell of the strips of views 0 and 2, and of views 1 and 3.
constexpr int kSideCellW = 33, kSideCellH = 32;
constexpr int kFlatCellW = 26, kFlatCellH = 36;
bool IsSideView(int view) { return view == 0 || view == 2; }

// The view's standing hidden tile: width and height of "mj_side<v>.bmp".
constexpr int kStandingSide[3][2] = {{19, 49}, {26, 37}, {19, 49}};

constexpr uint32_t kLockedTint = 0, kJokerTint = 0x120AF5;
constexpr uint32_t kMarkLink = 0x18022;  // follows moves, depth, commits and rotation
constexpr int kWinSound = 29107, kDropSound = 29100, kSoundFlags = 17;

}  // namespace

CMJGameScene::CMJGameScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                           std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock,
                           engine::GameLog& log)
    : CMJSceneBase(host, std::move(canvas), std::move(buffers), clock, log) {
  m_nTurnTimer = m_nClaimTimer = 0;
  m_nViewMode = 2;
  std::memset(m_aImage, 0, sizeof m_aImage);
  ClearSceneState();
  m_bGroupDiscard = m_bRobot = 0;
}

void CMJGameScene::LoadImageGroup(const SceneImageFile* files, int count) {
  const bool small = host_.IsSmallScreen() != 0;
  for (int i = 0; i < count; ++i)
    m_aImage[files[i].entry] = LoadImage(SceneImageFileName(files[i], small), 1, files[i].alias, files[i].key, 1);
}

void CMJGameScene::SetSkinFolder(const char* name) {
  if (IsBareFolderName(name)) {
    SetResourceDir((std::string("skins\\") + name).c_str());
  } else {
    Trace((std::string("皮肤名称错误: ") + (name ? name : "")).c_str());
  }
}

void CMJGameScene::SetSoundFolder(const char* name) {
  if (!IsBareFolderName(name)) {
    Trace((std::string("声音目录名称错误: ") + (name ? name : "")).c_str());
    return;
  }
  if (engine::SoundPlayer* player = Music())
    player->SetSoundFolder((engine::EngineExeDir() + "sound\\" + name + "\\").c_str());
}

void CMJGameScene::OnShutdown() {
  for (engine::TrackSegment& track : m_aDiceTrack) engine::FreeTrackKeys(track);
  host_.WriteIniString("SKIN", "Default", std::to_string(m_skin.style));
  host_.WriteIniString("GAMESET", "Music", std::to_string(m_skin.music));
}

void CMJGameScene::LoadCommonImages() {
  SetSkinFolder("Common");
  int count = 0;
  const SceneImageFile* files = CommonSceneImages(&count);
  LoadImageGroup(files, count);
  CreateFrameLists();
}

void CMJGameScene::LoadTileImages(const char* style) {
  SetSoundFolder(style);
  SetSkinFolder(style);
  int count = 0;
  const SceneImageFile* files = StyleSceneImages(&count);
  LoadImageGroup(files, count);
  WriteTileMetrics();
  FillFrameLists();
}

CMJSceneGeometry CMJGameScene::Geometry() {
  SceneLayoutInput in = LayoutInput();
  in.worldWidth = GetWorldWidth();
  in.worldHeight = GetWorldHeight();
  in.stripHeight = m_nStripHeight;
  return CMJSceneGeometry(in);
}

// ---- Pools ----

void CMJGameScene::CreateEntityPool() {
  std::memset(m_aSlot, 0, sizeof m_aSlot);
  const int w = m_metrics.m_nHandTileW, h = m_metrics.m_nHandTileH;
  auto newTile = [&]() -> uint32_t {
    Entity* e = CreateImageEntity(2, -100, -100, m_aImage[kImageLarge], w * GetFaceIndex(kHiddenFace), 0, w, h, nullptr,
                                  kNoColor);
    return e ? e->GetId() : 0;
  };
  for (int i = 0; i < kEntitySlots; ++i) {
    m_aSlot[i].nFaceCopy = -1;
    if (i > 0) m_aSlot[i].nEntity = static_cast<int32_t>(newTile());
  }
  m_nMovingTile = newTile();
  m_nMovingEvent = NewEventId();
}

void CMJGameScene::CreateTileControls() {
  for (int i = kUiFirstControl; i <= kUiLastControl; ++i) {
    engine::ControlRecord* control = NewControl();
    m_aUi[i] = control ? control->controlId : 0;
  }
}

Entity* CMJGameScene::SlotEntity(int index) {
  return index > 0 && index < kEntitySlots ? FindEntity(static_cast<uint32_t>(m_aSlot[index].nEntity)) : nullptr;
}

engine::ControlRecord* CMJGameScene::ControlOf(int controlSlot) {
  if (controlSlot < kUiFirstControl || controlSlot > kUiLastControl || !m_aUi[controlSlot]) return nullptr;
  return GetKernel().FindControl(m_aUi[controlSlot]);
}

int CMJGameScene::FindFreeEntitySlot() {
  for (int i = 1; i < kEntitySlots; ++i)
    if (m_aSlot[i].nKind == 0) return i;
  Trace(kPoolEmpty);
  return 0;
}

int CMJGameScene::FindFreeControlSlot() {
  for (int i = kUiFirstControl; i <= kUiLastControl; ++i) {
    engine::ControlRecord* control = ControlOf(i);
    if (control && control->entityId == 0) return i;
  }
  Trace(kControlsEmpty);
  return 0;
}

// ---- Binding ----

int CMJGameScene::BindRecord(TileRecord* record, int kind, int index) {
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

void CMJGameScene::ShowBound(int slot, uint32_t image, int sourceX, int width, int height, int centreX, int centreY,
                             uint32_t tint) {
  Entity* e = SlotEntity(slot);
  if (!e) return;
  if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e))
    picture->SetImage(image, sourceX, 0, width, height, tint);
  e->SetSize(width, height);
  MoveEntityTo(e, centreX, centreY);
  ShowEntity(e, 1);
}

void CMJGameScene::ReleaseBinding(TileRecord* record, int slot) {
  if (record) record->nObject = 0;
  EntitySlot* s = GetEntitySlot(slot);
  if (!s) return;
  s->nKind = 0;
  s->nFaceCopy = kHiddenFace;
  if (Entity* e = SlotEntity(slot)) {
    e->SetAlpha(1.0);
    if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e)) picture->SetBackColor(kNoColor);
    ShowEntity(e, 0);
  }
  if (s->nControl) {
    if (engine::ControlRecord* control = ControlOf(s->nControl)) {
      UnbindControl(control->controlId);
      control->userData = nullptr;
    }
    s->nControl = 0;
  }
}

void CMJGameScene::ReleaseRecordBinding(TileRecord* record) {
  if (record && record->nObject) ReleaseBinding(record, record->nObject);
}

void CMJGameScene::ReleaseAllBindings() {
  for (int i = 1; i < kEntitySlots; ++i) {
    const EntitySlot& s = m_aSlot[i];
    if (s.nKind) ReleaseBinding(m_t.GetTileRecord(s.nKind, s.nView, s.nIndex), i);
  }
}

void CMJGameScene::ReleaseStaleBindings() {
  for (int i = 1; i < kEntitySlots; ++i) {
    const EntitySlot& s = m_aSlot[i];
    if (!s.nKind) continue;
    TileRecord* r = m_t.GetTileRecord(s.nKind, s.nView, s.nIndex);
    const bool stale = !r || !r->bPresent || (s.nKind == kKindStanding && (r->nMeld != 0 || !r->bStanding)) ||
                       (s.nKind == kKindLaid && r->nMeld == 0 && r->bStanding) || r->nFaceMode != s.nFaceModeCopy ||
                       r->nDirection != s.nDirectionCopy || r->nFace != s.nFaceCopy || r->bLocked != s.bLockedCopy ||
                       r->nView != s.nView || r->bRaised != s.bRaisedCopy;
    if (stale) {
      ReleaseBinding(r, i);
    } else if (r->nObject != i) {
      // The log writer ends the line.
      char line[160];
      std::snprintf(line, sizeof line, "麻将实体绑定错误，一个重复的可用绑定:mj->nObject:%d,i:%d", r->nObject, i);
      Trace(line);
    }
  }
}

void CMJGameScene::WireTileControl(int slot) {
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
  control->userData = s;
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

void CMJGameScene::RewireTileControls() {
  if (host_.IsLookOn()) return;
  for (int i = kUiFirstControl; i <= kUiLastControl; ++i) {
    engine::ControlRecord* control = ControlOf(i);
    if (!control || !control->entityId || !control->userData) continue;
    WireTileControl(static_cast<int>(static_cast<EntitySlot*>(control->userData) - m_aSlot));
  }
}

// ---- Row builders ----

bool CMJGameScene::HandImage(const TileRecord& r, uint32_t* image, int* sourceX, int* width, int* height) {
  const int view = r.nView;
  *sourceX = 0;
  if (r.bStanding && view == kOwnView) {
    *image = m_aImage[kImageLarge];
    *width = m_metrics.m_nHandTileW;
    *height = m_metrics.m_nHandTileH;
    *sourceX = *width * GetFaceIndex(r.nFace);
    return true;
  }
  if (r.bStanding && r.nFaceMode == 2) {
    *image = m_aImage[kImageSide0 + view];
    *width = kStandingSide[view][0];
    *height = kStandingSide[view][1];
    return true;
  }
  // A lying face shows the strip of the side it faces: direction d uses view (d + 2) mod 4.
  int strip = view;
  if (!r.bStanding) strip = (r.nDirection + 2) & 3;
  if (r.bStanding && r.nFaceMode != 1) {
    Trace(view == 1 ? kBadHand1 : kBadHand0);
    return false;
  }
  *width = IsSideView(strip) ? kSideCellW : kFlatCellW;
  *height = IsSideView(strip) ? kSideCellH : kFlatCellH;
  if (!r.bStanding && r.nFaceMode == 0) {
    *image = m_aImage[kImageBack0 + (IsSideView(strip) ? 0 : 1)];
    return true;
  }
  *image = m_aImage[kImageMiddle0 + strip];
  *sourceX = *width * GetFaceIndex(r.nFace);
  return true;
}

void CMJGameScene::BuildHandEntities(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  SceneRect panel;
  if (!Geometry().GetSeatPanelRect(view, &panel)) return;
  const int places = std::min(GetHandSlotCount(), kHandRecords);
  for (int i = 0; i < places; ++i) {
    TileRecord& r = m_t.m_aHand[view][i];
    if (!r.bPresent || r.nObject || !IsSceneView(r.nView)) continue;
    uint32_t image = 0;
    int sourceX = 0, width = 0, height = 0;
    if (!HandImage(r, &image, &sourceX, &width, &height)) return;  // bad data stops the build
    const int s = BindRecord(&r, r.bStanding ? kKindStanding : kKindLaid, i);
    if (!s) continue;
    if (view == kOwnView && r.bStanding) {
      const int c = FindFreeControlSlot();
      if (c) {
        BindControl(ControlOf(c), SlotEntity(s), 0);
        m_aSlot[s].nControl = c;
        WireTileControl(s);
      }
    }
    uint32_t tint = kNoColor;
    double alpha = 1.0;
    if (view == kOwnView && r.bLocked) {
      tint = kLockedTint, alpha = 0.6;
    } else if (view == kOwnView && r.bJoker) {
      tint = kJokerTint, alpha = 0.7;
    }
    if (Entity* e = SlotEntity(s)) e->SetAlpha(alpha);
    ShowBound(s, image, sourceX, width, height, panel.left + r.nX + width / 2, panel.top + r.nY + height / 2, tint);
  }
  if (view == kOwnView) RewireTileControls();
}

void CMJGameScene::BuildWallEntities() {
  ReleaseStaleBindings();
  const CMJSceneGeometry g = Geometry();
  const int count = std::min(GetTileCodeCount(), kWallRecords);
  for (int i = 0; i < count; ++i) {
    TileRecord& r = m_t.m_aWall[i];
    SceneRect area;
    if (!r.bPresent || r.nObject || !g.GetWallRect(r.nView, &area)) continue;
    const int s = BindRecord(&r, kKindWall, i);
    if (!s) continue;
    const bool side = IsSideView(r.nView);
    const int width = side ? 23 : 16, height = side ? 22 : 27, cell = side ? 22 : 17;
    const bool face = r.nFaceMode != 0;
    const uint32_t image = m_aImage[(face ? kImageWallFace0 : kImageWallBack0) + (side ? 0 : 1)];
    ShowBound(s, image, face ? cell * GetFaceIndex(r.nFace) : 0, width, height, area.left + r.nX + width / 2 + 1,
              area.top + r.nY + height / 2 + 1);
  }
}

void CMJGameScene::BuildFlowerEntities(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  const CMJSceneGeometry g = Geometry();
  for (int i = 0; i < kFlowerRecords; ++i) {
    TileRecord& r = m_t.m_aFlower[view][i];
    SceneRect area;
    if (!r.bPresent || r.nObject || !g.GetFlowerArea(r.nView, &area)) continue;
    const int s = BindRecord(&r, kKindFlower, i);
    if (!s) continue;
    const bool side = IsSideView(r.nView);
    const int width = side ? kSideCellW : kFlatCellW, height = side ? kSideCellH : kFlatCellH;
    ShowBound(s, m_aImage[kImageMiddle0 + r.nView], width * GetFaceIndex(r.nFace), width, height,
              area.left + r.nX + width / 2 + 1, area.top + r.nY + height / 2 + 1);
  }
}

void CMJGameScene::ShowDiscards(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  const CMJSceneGeometry g = Geometry();
  for (int i = 0; i < kDiscardRecords; ++i) {
    TileRecord& r = m_t.m_aDiscard[view][i];
    SceneRect area;
    if (!r.bPresent || r.nObject || !g.GetDiscardRect(r.nView, &area)) continue;
    const int s = BindRecord(&r, kKindDiscard, i);
    if (!s) continue;
    const bool side = IsSideView(r.nView);
    const int width = side ? kSideCellW : kFlatCellW, height = side ? kSideCellH : kFlatCellH;
    const bool face = r.nFaceMode != 0;
    const uint32_t image = face ? m_aImage[kImageMiddle0 + r.nView] : m_aImage[kImageBack0 + (side ? 0 : 1)];
    ShowBound(s, image, face ? width * GetFaceIndex(r.nFace) : 0, width, height, area.left + r.nX + width / 2 + 1,
              area.top + r.nY + height / 2 + 1);
  }
}

void CMJGameScene::ShowLastDiscard(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  TileRecord& r = m_t.m_aLastDiscard[view];
  SceneRect spot;
  if (!r.bPresent || r.nObject || !Geometry().GetLastDiscardRect(r.nView, &spot)) return;
  const int s = BindRecord(&r, kKindLastDiscard, 0);
  if (!s) return;
  const int w = m_metrics.m_nHandTileW, h = m_metrics.m_nHandTileH;
  // The win badge is one picture: it shows from its left edge.
  if (r.bWinMark)
    ShowBound(s, m_aImage[kImageWinMark], 0, w, h, spot.left + w / 2 + 1, spot.top + h / 2 + 1);
  else
    ShowBound(s, m_aImage[kImageLarge], w * GetFaceIndex(r.nFace), w, h, spot.left + w / 2 + 1, spot.top + h / 2 + 1);
}

void CMJGameScene::RefreshScene(int what) {
  const bool all = what == 100;
  if (all) RedrawBackground();
  if (all || what == kKindWall) BuildWallEntities();
  if (all || what == kKindStanding)
    for (int c = 0; c < m_nPlayers; ++c) BuildHandEntities(ChairToView(c));
  if (all || what == kKindDiscard)
    for (int v = 0; v < kSceneViews; ++v) ShowDiscards(v);
  if (all || what == kKindFlower)
    for (int v = 0; v < kSceneViews; ++v) BuildFlowerEntities(v);
  if (all || what == kKindLastDiscard)
    for (int v = 0; v < kSceneViews; ++v) ShowLastDiscard(v);
  if (all) {
    DrawClock();
    for (int c = 0; c < m_nPlayers; ++c) DrawSeatName(ChairToView(c));
  }
  const int committed = std::min(GetTileCodeCount(), kEntitySlots);
  for (int i = 0; i < committed; ++i)
    if (m_aSlot[i].nKind == what)
      if (Entity* e = SlotEntity(i)) e->Commit();
}

void CMJGameScene::OnLayout() {
  const engine::ViewportRecord view = GetViewport();
  SetViewCenter(view.centreX, view.centreY);
  LayoutScene();
  ReleaseAllBindings();
  RefreshScene(100);
  InvalidateScreen();
}

// ---- Last discard and the win effect ----

int CMJGameScene::IsLastDiscardPresent(int view) { return IsSceneView(view) ? m_t.m_aLastDiscard[view].bPresent : 0; }

void CMJGameScene::RestoreLastDiscard(int currentChair, int discardPending) {
  const int v = ChairToView(currentChair);
  if (v < 0 || discardPending) return;
  const int p = SeatMap().GetPreviousView(v);
  const int b = FindLastDiscard(m_t, p);
  if (b < 0) return;
  m_t.m_aLastDiscard[p].bPresent = 1;
  m_t.m_aLastDiscard[p].nFace = m_t.m_aDiscard[p][b].nFace;
  m_t.m_aDiscard[p][b].bPresent = 0;
}

void CMJGameScene::ShowWinEffect(int view) {
  if (!IsSceneView(view)) return;
  const engine::Point at = GetSeatAnchor(view);
  const uint32_t badge = m_aImage[kImageWinMark];
  const engine::ImageRecord* image = GetCanvas().Images() ? GetCanvas().Images()->GetImageById(badge) : nullptr;
  const int w = image ? image->width : 0, h = image ? image->frameHeight : 0;
  if (Entity* sprite = CreateImageEntity(2, at.x, at.y, badge, 0, 0, w, h, nullptr, kNoColor)) {
    AddPendingEntity(sprite->GetId());
    sprite->SetZ(5000);
    ShowEntity(sprite, 1);
    ResizeEntityAnimated(sprite, 1, 1, w, h, 3, 3, 0, 0, 0, nullptr, 0);
  }
  for (int k = 0; k < 5; ++k) {
    Entity* emitter = CreateParticleEmitter(2, at.x, at.y, m_aImage[kImageParticles], 20 * k, 0, 20, 20, 0,
                                            engine::BurstFactoryCallback, engine::BurstUpdateCallback, nullptr);
    if (!emitter) continue;
    auto* params = static_cast<engine::BurstParams*>(engine::NewMessageData(sizeof(engine::BurstParams)));
    *params = engine::BurstParams{w, h, 30, 4, 0};
    engine::ParticleEmitter::Of(emitter)->Configure(10, 100, params);
    emitter->ChangeZ(5001);
    ShowEntity(emitter, 1);
    emitter->Commit();
    RunParticleEmitter(emitter, 0, 0, nullptr, 0);
    AddPendingEntity(emitter->GetId());
  }
  PlaySoundRes(kWinSound, kSoundFlags);
}

// ---- Seat labels, marks and pointers ----

void CMJGameScene::CreateSeatPointers() {
  std::fill(std::begin(m_aMarkImage), std::end(m_aMarkImage), SeatMarkImage{});
  engine::ImageRegion banker;
  banker.imageId = m_aImage[kImageIcons];
  banker.width = banker.height = 30;
  m_aMarkImage[1] = SeatMarkImage{1, "庄家", banker};
  for (int i = 0; i < 4; ++i) {
    Entity* e = CreateImageEntity(2, -100, -100, m_aImage[kImageSeatPointers], 59 * i, 0, 59, 61, nullptr, kNoColor);
    if (!e) continue;
    e->SetZ(30);
    e->SetAlpha(0.7);
    ShowEntity(e, 0);
    m_aUi[kUiFirstSeatPointer + i] = e->GetId();
  }
}

void CMJGameScene::CreateSeatLabels() {
  for (int v = 0; v < kSceneViews; ++v) {
    SeatBlock& seat = m_aSeat[v];
    Entity* plane = CreatePlane(2, -100, -100, 200, 50, kNoColor, nullptr);
    if (!plane) continue;
    plane->SetZ(2000);
    seat.label = plane->GetId();
    const engine::ImageRegion& mark = m_aMarkImage[1].region;
    for (int i = 0; i < kSeatMarks; ++i) {
      Entity* e = CreateImageEntityEx(2, -100, -100, mark, nullptr, kNoColor);
      if (!e) continue;
      ShowEntity(e, 0);
      PlaceBadge(i, plane->GetLeft(), plane->GetTop(), e);
      e->SetZ(2001);
      AttachChildById(seat.label, e->GetId(), kMarkLink);
      seat.marks[i] = e->GetId();
    }
    if (v == 0 || v == 2) plane->RotateTo(v == 0 ? 270 : 90);
    plane->Commit();
  }
}

void CMJGameScene::PlaceBadge(int flag, int x, int y, Entity* entity) {
  if (!entity) return;
  entity->SetSize(30, 30);
  MoveEntityTo(entity, x + (flag ? 60 : 30), y + 25);
}

void CMJGameScene::DrawSeatName(int view) {
  Entity* plane = IsSceneView(view) ? FindEntity(m_aSeat[view].label) : nullptr;
  engine::Plane* pixels = plane ? engine::Plane::Of(plane) : nullptr;
  if (!pixels) return;
  pixels->Clear();
  CSeatPlates* plates = host_.GetSeatPlates();
  const SeatPlate* seat = plates ? plates->Plate(view) : nullptr;
  if (seat && !seat->name.empty()) {
    // The name comes from outside: it must not restyle the label.
    const std::string name = NeutraliseMarkupText(seat->name);
    const int size = GetTextSize();
    const int width = size / 2 * static_cast<int>(name.size()), height = size;
    const std::string text = (seat->highlight ? "<rgb=255,255,0;>" : "<rgb=255,255,255;>") + name;
    DrawTextOnPlane(plane->GetId(), 100 - width / 2, 25 - height / 2, text.c_str(), nullptr);
  }
  SceneRect s;
  if (Geometry().GetSeatPanelRect(view, &s)) {
    const bool small = host_.IsSmallScreen() != 0;
    const int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
    const engine::Point at[4] = {{small ? s.right + 5 : s.left - 25, cy},
                                 {cx, small ? s.bottom + 5 : s.top - 25},
                                 {small ? s.left - 5 : s.right + 25, cy},
                                 {cx, small ? s.top - 5 : s.bottom + 25}};
    MoveEntityTo(plane, at[view].x, at[view].y);
  }
  RedrawSeatMarks(view);
  ShowEntity(plane, 1);
}

int CMJGameScene::RedrawSeatMarks(int view) {
  if (!IsSceneView(view)) return 0;
  SeatBlock& seat = m_aSeat[view];
  CompactValues(seat.markIds, kSeatMarks, 0);
  int shown = 0;
  for (int i = 0; i < kSeatMarks; ++i) {
    Entity* e = FindEntity(seat.marks[i]);
    if (!e) continue;
    const int id = seat.markIds[i];
    if (id > 0 && id < kSeatMarkImages && m_aMarkImage[id].inUse) {
      const engine::ImageRegion& r = m_aMarkImage[id].region;
      if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e))
        picture->SetImage(r.imageId, r.x, r.y, r.width, r.height, kNoColor);
      ShowEntity(e, 1);
      ++shown;
    } else {
      ShowEntity(e, 0);
    }
    e->Commit();
  }
  return shown;
}

void CMJGameScene::SetSeatMark(int view, int id) {
  if (!IsSceneView(view)) return;
  m_aSeat[view].markIds[kSeatMarks - 1] = id;
  RedrawSeatMarks(view);
}

void CMJGameScene::ClearSeatMarks() {
  for (int v = 0; v < kSceneViews; ++v) {
    std::memset(m_aSeat[v].markIds, 0, sizeof m_aSeat[v].markIds);
    RedrawSeatMarks(v);
  }
}

engine::Point CMJGameScene::GetSeatAnchor(int view) {
  SceneRect s;
  if (!Geometry().GetSeatPanelRect(view, &s)) return {0, 0};
  const int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
  switch (view) {
    case 0:
      return {s.right + 35, cy};
    case 1:
      return {cx, s.bottom + 35};
    case 2:
      return {s.left - 35, cy};
    default:
      return {cx, s.top - 35};
  }
}

void CMJGameScene::PlaceSeatPointers() {
  CMJGameOptions* options = host_.GetOptions();
  const int banker = ChairToView(options ? options->GetBankerChair() : 0);
  if (banker < 0) return;  // a banker without a seat at this table
  for (int i = 0; i < 4; ++i) {
    Entity* e = FindEntity(m_aUi[kUiFirstSeatPointer + i]);
    if (!e) continue;
    const engine::Point at = GetSeatAnchor((banker - i + 4) % 4);
    MoveEntityTo(e, at.x, at.y);
    ShowEntity(e, 1);
  }
}

// ---- The own hand's drag ----

void CMJGameScene::PlaceOwnHandEntities() {
  SceneRect s;
  if (!Geometry().GetSeatPanelRect(kOwnView, &s)) return;
  const int places = std::min(GetHandSlotCount(), kHandRecords);
  for (int i = 0; i < places; ++i) {
    const TileRecord& r = m_t.m_aHand[kOwnView][i];
    if (!r.bPresent || !r.nObject || r.nMeld || !r.bStanding) continue;
    if (Entity* e = SlotEntity(r.nObject))
      MoveEntityTo(e, s.left + r.nX + m_metrics.m_nHandTileW / 2, s.top + r.nY + m_metrics.m_nHandTileH / 2);
  }
}

int CMJGameScene::HitTestHandColumn(int x, int y) {
  const int thickness = Geometry().GetRowThickness(kOwnView);
  const int places = std::min(GetHandSlotCount(), kHandRecords);
  for (int i = 0; i < places; ++i) {
    const TileRecord& r = m_t.m_aHand[kOwnView][i];
    if (r.bPresent && r.bStanding && x >= r.nX && x < r.nX + m_metrics.m_nHandTileW && y >= 0 && y < thickness)
      return i;
  }
  return -1;
}

void CMJGameScene::MoveDraggedTile(int target) {
  TileRecord* row = m_t.m_aHand[kOwnView];
  const HandRowShape shape{std::min(GetHandSlotCount(), kHandRecords), GetHandSize()};
  const int from = m_drag.m_nDragIndex;
  if (from < 0 || from >= shape.slots) {
    PlaceOwnHandEntities();
    return;
  }
  const TileRecord& dragged = row[from];
  if (!dragged.bPresent || dragged.bLocked || !dragged.bStanding || dragged.nFace != m_drag.m_nDragFace) return;
  // A place outside the row drops like a release outside every column.
  if (target == -1 || target >= shape.slots) target = FindLastStandingTile(row, shape);
  if (target == 0 && !(row[0].bStanding && row[0].bPresent)) target = 1;
  if (target < 0 || target == from) {
    PlaceOwnHandEntities();
    return;
  }
  const int step = target < from ? -1 : 1;
  for (int j = from; j != target; j += step) {
    row[j].nFace = row[j + step].nFace;
    row[j].bLocked = row[j + step].bLocked;
    row[j].bJoker = row[j + step].bJoker;
  }
  row[target].nFace = m_drag.m_nDragFace;
  row[target].bJoker = m_drag.m_bDragJoker;
  row[target].bLocked = 0;
  BuildHandEntities(kOwnView);
  PlaySoundRes(kDropSound, kSoundFlags);
  m_drag.m_bDragging = 0;
  m_drag.m_nDragIndex = -1;
}
