/*
 * Loads the scene's images and its skin and sound folders, saves skin and music on shutdown, and
 * draws the per-seat decorations: last discard, win effect, name labels with marks, and seat
 * pointers. Images land in m_aImage by each file's entry, where the later methods look them up.
 * CreateSeatPointers fills the banker mark image that CreateSeatLabels copies to every mark, so it
 * must run first. The drag methods edit the kOwnView hand records and re-place or rebuild entities
 * from them.
 */
#include "mahjong/scene/scene_game.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/engine_message.h"
#include "engine/engine_util.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/kinds/plane.h"
#include "engine/sound/sound_player.h"
#include "framework/chat/chat_markup.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_resources.h"
#include "mahjong/scene/scene_rows.h"

using engine::Entity;
using engine::kNoColor;

namespace {

constexpr uint32_t kMarkLink = 0x18022;  // follows moves, depth, commits and rotation
constexpr int kWinSound = 29107, kDropSound = 29100, kSoundFlags = 17;

}  // namespace

CMJGameScene::CMJGameScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                           std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock,
                           engine::GameLog& log)
    : CMJSceneRowEntities(host, std::move(canvas), std::move(buffers), clock, log) {
  m_nTurnTimer = m_nClaimTimer = 0;
  m_nViewMode = 2;
  std::memset(m_aImage, 0, sizeof m_aImage);
  ClearSceneState();
  m_bGroupDiscard = m_bRobot = 0;
}

// Each file's entry picks its m_aImage slot; the small-screen flag picks which file name loads.
void CMJGameScene::LoadImageGroup(const SceneImageFile* files, int count) {
  const bool small = host_.IsSmallScreen() != 0;
  for (int i = 0; i < count; ++i)
    m_aImage[files[i].entry] = LoadImage(SceneImageFileName(files[i], small), 1, files[i].alias, files[i].key, 1);
}

// Only a bare folder name becomes skins\<name>; other names, or null, are only traced.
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
  // Skin style and music are stored as decimal strings under SKIN/Default and GAMESET/Music.
  host_.WriteIniString("SKIN", "Default", std::to_string(m_skin.style));
  host_.WriteIniString("GAMESET", "Music", std::to_string(m_skin.music));
}

void CMJGameScene::LoadCommonImages() {
  // The Common folder is set before its images load; frame lists are created only once they are
  // in.
  SetSkinFolder("Common");
  int count = 0;
  const SceneImageFile* files = CommonSceneImages(&count);
  LoadImageGroup(files, count);
  CreateFrameLists();
}

void CMJGameScene::LoadTileImages(const char* style) {
  // Both folders switch to the style before its images load; tile metrics and frame lists are then
  // written after them.
  SetSoundFolder(style);
  SetSkinFolder(style);
  int count = 0;
  const SceneImageFile* files = StyleSceneImages(&count);
  LoadImageGroup(files, count);
  WriteTileMetrics();
  FillFrameLists();
}

// ---- Last discard and the win effect ----

int CMJGameScene::IsLastDiscardPresent(int view) { return IsSceneView(view) ? m_t.m_aLastDiscard[view].bPresent : 0; }

// With a view and no pending discard, the previous view's last discard is hidden in its row and
// its face moved to m_aLastDiscard, so the tile shows once.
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
  // Without an image record the badge is 0 by 0, and those w and h also go into the burst
  // parameters.
  const uint32_t badge = m_aImage[kImageWinMark];
  const engine::ImageRecord* image = GetCanvas().Images() ? GetCanvas().Images()->GetImageById(badge) : nullptr;
  const int w = image ? image->width : 0, h = image ? image->frameHeight : 0;
  if (Entity* sprite = CreateImageEntity(2, at.x, at.y, badge, 0, 0, w, h, nullptr, kNoColor)) {
    AddPendingEntity(sprite->GetId());
    sprite->SetZ(5000);
    ShowEntity(sprite, 1);
    ResizeEntityAnimated(sprite, 1, 1, w, h, 3, 3, 0, 0, 0, nullptr, 0);
  }
  // Emitter k takes the 20-pixel cell at x = 20 * k (0 to 80) of the particles image and sits
  // above the badge's z.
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
  // Only mark entry 1 is put in use: the banker's 30-by-30 region of the icons image.
  std::fill(std::begin(m_aMarkImage), std::end(m_aMarkImage), SeatMarkImage{});
  engine::ImageRegion banker;
  banker.imageId = m_aImage[kImageIcons];
  banker.width = banker.height = 30;
  m_aMarkImage[1] = SeatMarkImage{1, "庄家", banker};
  for (int i = 0; i < 4; ++i) {
    // Pointer i uses the 59-pixel cell at x = 59 * i and stays hidden off screen until
    // PlaceSeatPointers moves it.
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
    // Marks start with the banker image and are linked with kMarkLink so they follow the plane.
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
  // Index 0 sits 30 pixels right of x, any other index 60; all sit 25 below y.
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
    // Width is guessed as half the text size per byte, then the text is centred on the 200 by 50
    // plane: size 12 and 8 bytes give 48 wide, drawn at x 76, y 19.
    const int width = size / 2 * static_cast<int>(name.size()), height = size;
    const std::string text = (seat->highlight ? "<rgb=255,255,0;>" : "<rgb=255,255,255;>") + name;
    DrawTextOnPlane(plane->GetId(), 100 - width / 2, 25 - height / 2, text.c_str(), nullptr);
  }
  SceneRect s;
  if (Geometry().GetSeatPanelRect(view, &s)) {
    const bool small = host_.IsSmallScreen() != 0;
    const int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
    // The label goes 25 pixels outside one panel edge (view 0: left), or on small screens 5 pixels
    // outside the opposite one.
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
    // Only ids 1 to kSeatMarkImages - 1 whose image is in use show; other marks hide, and all are
    // committed.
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
  // The new id goes in the last slot; RedrawSeatMarks passes the ids through CompactValues before
  // drawing.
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
  // Anchors sit 35 pixels outside the panel; view 3 and any other view use the top edge.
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
    // Pointer i goes to view (banker - i + 4) % 4: with the banker at view 1, pointers 0 to 3 land
    // at views 1, 0, 3, 2.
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
    // Only present, standing, unmelded records with an entity move, to their tile's centre; r.nX
    // and r.nY are panel-relative.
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
    // Coordinates are relative to the own row: x is tested against panel-relative columns, y
    // within the row thickness; the first match wins, else -1.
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
  // A record no longer holding the dragged standing, unlocked face leaves everything, drag state
  // included, as it is.
  if (!dragged.bPresent || dragged.bLocked || !dragged.bStanding || dragged.nFace != m_drag.m_nDragFace) return;
  // A place outside the row drops like a release outside every column.
  if (target == -1 || target >= shape.slots) target = FindLastStandingTile(row, shape);
  // Slot 0 is a target only when it holds a standing tile; otherwise the tile goes to slot 1.
  if (target == 0 && !(row[0].bStanding && row[0].bPresent)) target = 1;
  if (target < 0 || target == from) {
    PlaceOwnHandEntities();
    return;
  }
  // Records between shift toward from: from 2 to target 5, slots 2 to 4 take the faces of 3 to 5,
  // and slot 5 gets the dragged face.
  const int step = target < from ? -1 : 1;
  for (int j = from; j != target; j += step) {
    row[j].nFace = row[j + step].nFace;
    row[j].bLocked = row[j + step].bLocked;
    row[j].bJoker = row[j + step].bJoker;
  }
  row[target].nFace = m_drag.m_nDragFace;
  row[target].bJoker = m_drag.m_bDragJoker;
  // The moved tile is unlocked, entities are rebuilt from the records and the drag ends.
  row[target].bLocked = 0;
  BuildHandEntities(kOwnView);
  PlaySoundRes(kDropSound, kSoundFlags);
  m_drag.m_bDragging = 0;
  m_drag.m_nDragIndex = -1;
}
