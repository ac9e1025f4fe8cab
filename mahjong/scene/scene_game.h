// The engine-drawn mahjong scene: the pool of 336 tile entities and the 31 tile controls,
// the binding of tile records to them, the row builders that draw the hand, wall, flower
// and discard rows and the last-discard spots, the seat labels and pointers, and the win
// effect. Entities and controls are created once and named by id; every use looks them up.
#pragma once
#include "engine/apply.h"
#include "engine/kind_records.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_meld_dispatch.h"
#include "mahjong/scene/scene_resources.h"

// Commands a tile control posts (the scene's command path).
enum SceneTileCommand : uint32_t {
  CMD_TILE_WATCH_ENTER = 210009,
  CMD_TILE_WATCH_LEAVE = 210010,
  CMD_TILE_ENTER = 210011,
  CMD_TILE_LEAVE = 210012,
  CMD_TILE_PUNG_CHOICE = 210013,
  CMD_TILE_KONG_CHOICE = 210014,
  CMD_TILE_CHOW_CHOICE = 210015,
  CMD_TILE_PLAY = 210016,
  CMD_TILE_DRAG_START = 210017,
  CMD_TILE_DRAG_MOVE = 210018,
  CMD_TILE_DRAG_END = 210019,
};

// The deal's commands, posted to the scene with delays; the view commands carry a
// pointer to the view position.
enum SceneDealCommand : uint32_t {
  CMD_DEAL_START = 210002,
  CMD_DEAL_HAND = 210003,
  CMD_FLOWERS_START = 210004,
  CMD_FLOWERS_SEAT = 210005,
  CMD_DEAL_DONE = 210006,
};

// Control event slots a tile control uses.
enum SceneTileEvent : uint32_t {
  kEventEnter = 2,
  kEventLeave = 3,
  kEventRightDown = 6,
  kEventRightUp = 7,
  kEventClick = 8,
  kEventRightDrag = 11,
};

// Entries of the scene's image table.
enum SceneImage : int {
  kImageWinMark = 13,
  kImageSeatPointers = 15,
  kImageIcons = 19,
  kImageParticles = 23,
  kImageLarge = 25,
  kImageWallBack0 = 26,
  kImageWallFace0 = 28,
  kImageBack0 = 30,
  kImageMiddle0 = 32,
  kImageSide0 = 36,
  kImageCloth = 39,
  kImageClaimFrames = 44,   // left, middle, right piece
  kImageSystemFrames = 47,  // left, middle, right piece
  kImageCount = 50,
};

// UI object table entries.
enum SceneUiObject : int {
  kUiFirstControl = 1,
  kUiLastControl = 31,
  kUiFirstSeatPointer = 56,
  kUiInGame = 62,
  kUiObjects = 63,
};

struct SeatMarkImage {
  int32_t inUse;
  const char* name;
  engine::ImageRegion region;
};

class CMJGameScene : public CMJSceneBase {
 public:
  static constexpr int kSeatMarks = 10;
  static constexpr int kSeatMarkImages = 50;
  static constexpr int kHiddenFaceIndex = 46;

  CMJGameScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas, std::unique_ptr<engine::FrameBuffers> buffers,
               engine::EngineClock& clock = engine::EngineClock::Process(),
               engine::GameLog& log = engine::GameLog::Process());

  int GetTileCodeCount() override { return 136; }
  int GetHandSlotCount() override { return 18; }
  int GetHandSize() override { return 14; }

  // Loads one style's tile images from the skin folder, then writes the metrics.
  virtual void LoadTileImages(const char* style);
  // The two strips' piece lists: made once, refilled from the style's images (left, right,
  // middle piece) whenever the style's images are loaded.
  void CreateFrameLists();
  void FillFrameLists();
  const engine::ImageRegionList* ClaimFrames() const { return m_pClaimFrames; }
  const engine::ImageRegionList* SystemFrames() const { return m_pSystemFrames; }
  // At screen set-up: the common images, the INI settings, the style's images and the
  // table cloth as the background.
  void LoadResources() override;
  const SceneSkinSettings& SkinSettings() const { return m_skin; }
  // The images of the "Common" skin folder (entries 0-11 and 13-23).
  void LoadCommonImages();
  // The skin folder below the program's "skins" folder; a name that is not a bare folder
  // name is refused (traced) and the folder stays.
  void SetSkinFolder(const char* name);
  // The standing own tile by the screen size, the claim-button and icon cells.
  void WriteTileMetrics() { m_metrics = SceneMetrics::For(host_.IsSmallScreen() != 0); }
  const SceneMetrics& Metrics() const { return m_metrics; }
  uint32_t* Images() { return m_aImage; }

  // The layout over the engine's world and the scene's counts.
  CMJSceneGeometry Geometry();
  // The system strip's height, which the seat panels keep clear of on a large screen.
  void SetStripHeight(int height) { m_nStripHeight = height; }

  // Fixed objects, created once at table entry.
  void CreateEntityPool();
  void CreateTileControls();
  void CreateSeatLabels();
  void CreateSeatPointers();

  // The pools.
  int FindFreeEntitySlot();
  int FindFreeControlSlot();
  EntitySlot* GetEntitySlot(int index) { return index > 0 && index < kEntitySlots ? &m_aSlot[index] : nullptr; }
  engine::Entity* SlotEntity(int index);
  engine::ControlRecord* ControlOf(int controlSlot);
  uint32_t MovingTileEntity() const { return m_nMovingTile; }
  uint32_t UiObject(int entry) const { return entry >= 0 && entry < kUiObjects ? m_aUi[entry] : 0; }

  // Binding.
  void ReleaseBinding(TileRecord* record, int slot);
  void ReleaseRecordBinding(TileRecord* record);
  void ReleaseAllBindings();
  void ReleaseStaleBindings();
  void WireTileControl(int slot);
  void RewireTileControls();

  // Row builders: bind every present, unbound record of the row and draw it.
  void BuildHandEntities(int view);
  void BuildWallEntities();
  void BuildFlowerEntities(int view);
  void ShowDiscards(int view);
  void ShowLastDiscard(int view);
  void RefreshScene(int what) override;
  // The clock's part of a full refresh; the turn clock fills it.
  virtual void DrawClock() {}
  // After a resize and at table entry: the view re-centred, the buttons laid out, every
  // binding released and the whole table rebuilt.
  void OnLayout() override;
  // Places the buttons and strips; the toolbar fills it.
  virtual void LayoutScene() {}

  void SetInGame() { m_aUi[kUiInGame] = 1; }
  void ClearInGame() { m_aUi[kUiInGame] = 0; }
  void AssignInGame(int value) { m_aUi[kUiInGame] = static_cast<uint32_t>(value); }
  int IsInGame() const { return m_aUi[kUiInGame] != 0; }

  // Reset: every entity slot free, every row laid out and empty, the wall present, the
  // clock words and seat marks cleared; nothing is drawn.
  void ReleaseAllEntitySlots();
  void ResetTable() override;
  // A running hand rebuilt from the table state: the rows restored, the own hand sorted and
  // built; the next full refresh builds the rest.
  void RestoreTable() override;
  // The deal: hands seat by seat from the banker's 500 ms apart, then the seats with
  // flowers 300 ms apart, then CMD_DEAL_DONE.
  void OnDealStart() { StartDealAnimation(); }
  void StartDealAnimation();
  void ShowDealtHand(int view);
  void StartFlowerReveal();
  void ShowSeatFlowers(int view);
  // The command dispatch's part for the deal's commands: 1 when the code was one of them.
  int OnDealCommand(uint32_t code, const void* data);
  // The turn flow's steps the restore and the deal run; empty until the turn flow fills them.
  virtual void KillTurnTimers() {}
  virtual void RefreshTurn() {}
  virtual void DrawScorePanel() {}
  virtual void StartClock() {}
  virtual void OnDealDone() {}

  // The win badge and particles at a seat.
  void ShowWinEffect(int view);
  int IsLastDiscardPresent(int view);
  // After a reconnection: the newest discard of the seat that played last moves back to
  // its spot unless a discard is awaited (the table state's words).
  void RestoreLastDiscard(int currentChair, int discardPending);

  // Seat labels, marks and pointers.
  void DrawSeatName(int view);
  int RedrawSeatMarks(int view);
  void SetSeatMark(int view, int id);
  void ClearSeatMarks();
  engine::Point GetSeatAnchor(int view);
  void PlaceSeatPointers();
  void PlaceBadge(int flag, int x, int y, engine::Entity* entity);
  uint32_t SeatLabel(int view) const { return IsSceneView(view) ? m_aSeat[view].label : 0; }
  const int32_t* SeatMarkIds(int view) const { return IsSceneView(view) ? m_aSeat[view].markIds : nullptr; }

  // The own hand's drag: drop the dragged tile at a place (-1 the last standing place),
  // put the own entities back on their places, find the column under a row point.
  void MoveDraggedTile(int target);
  void PlaceOwnHandEntities();
  int HitTestHandColumn(int x, int y);

  // Stand-ins: built by the turn flow, toolbar and command code.
  // The five claim buttons, as the auto-play asks about them.
  enum ActionButton { kButtonWin, kButtonKong, kButtonPung, kButtonChow, kButtonPass, kActionButtons };
  // The variant's engine objects, made once after the base's interface objects.
  virtual void CreateVariantObjects() {}
  // Commands outside the base scene's ranges; 1 when taken.
  virtual int OnExtraCommand(uint32_t code, void* data, uint32_t extra);
  virtual void CreateToolbar() {}
  virtual void HidePanelsWhenUnseated() {}
  virtual void CycleSkinStyle() {}
  virtual void ThrowDice() {}
  virtual void LoadAiWeights() {}
  virtual void AutoPlayTick() {}
  // The toolbar's auto-play button: mode 3 on, 0 off.
  virtual void ToggleAutoPlay() { m_nAutoPlayMode = m_nAutoPlayMode == 3 ? 0 : 3; }
  // 1 when the button's control is enabled and has its click event set.
  virtual int IsActionClickable(int button);
  virtual int OnKongButton() { return 0; }
  virtual int OnPungButton() { return 0; }
  virtual int OnPassButton() { return 0; }
  virtual int DoConcealedKong(int tile);
  virtual int DoAddedKong(int tile);
  virtual int DoFlower(int position);
  virtual int DoDiscard(int position);
  // A stem's voice from the folder of the seat at the view.
  virtual void PlayVoice(int view, const char* stem);
  // The three other copies of a tile's face, ascending; the number written.
  int GetOtherCopies(int tile, int* out3);
  // The dice: 212 x 99 centred on the table, four track entities, twelve tracks (die value
  // v of the first die on track v - 1, of the second on 6 + v - 1), two Events.
  SceneRect GetDiceRect();
  engine::Entity* DiceEntity(int die);
  engine::TrackSegment* DiceTrack(int track);
  uint32_t DiceEvent(int which);
  uint32_t m_nAutoPlayMode = 0;   // 3 while auto-play is on
  uint32_t m_nAutoPlayTicks = 0;  // reset by the start button
  uint32_t m_aDiceEntity[4] = {};
  uint32_t m_aDiceEvent[2] = {};
  engine::TrackSegment m_aDiceTrack[12];

 protected:
  // The rows' settings from the counts, the host and the table state's joker and rules.
  SceneRowSettings RowSettings();
  // The banker's view (the own view without options).
  int BankerView();
  void FillFrameList(engine::ImageRegionList* list, int firstEntry);
  // Loads the files into their image entries, each under its alias and colour key.
  void LoadImageGroup(const SceneImageFile* files, int count);
  static bool IsSceneView(int view) { return view >= 0 && view < kSceneViews; }
  // Steps 1-3 of a binding: a free slot filled from the record, the entity's depth; 0
  // when the pool is empty (the record stays unbound).
  int BindRecord(TileRecord* record, int kind, int index);
  // Step 5: image, tint, position, size, shown.
  void ShowBound(int slot, uint32_t image, int sourceX, int width, int height, int centreX, int centreY,
                 uint32_t tint = engine::kNoColor);
  // The image of a hand record; false (after the log line) for a standing record of views
  // 0-2 with a face mode other than 1 and 2.
  bool HandImage(const TileRecord& record, uint32_t* image, int* sourceX, int* width, int* height);
  // The entity of a record bound while the drag handlers see it.
  virtual void PlaySoundRes(int resource, int flags) { host_.PlaySoundRes(resource, flags); }

  uint32_t m_aImage[kImageCount] = {};
  SceneMetrics m_metrics = SceneMetrics::For(false);
  EntitySlot m_aSlot[kEntitySlots] = {};
  uint32_t m_aUi[kUiObjects] = {};
  uint32_t m_nMovingTile = 0, m_nMovingEvent = 0;
  int m_nStripHeight = 0;
  struct SeatBlock {
    uint32_t label;
    int32_t markIds[kSeatMarks];
    uint32_t marks[kSeatMarks];
  } m_aSeat[kSceneViews] = {};
  SeatMarkImage m_aMarkImage[kSeatMarkImages] = {};
  int32_t m_bGroupDiscard = 0, m_bRobot = 0;
  // In the resource manager's tracked memory, which frees them with the engine.
  engine::ImageRegionList *m_pClaimFrames = nullptr, *m_pSystemFrames = nullptr;
  SceneSkinSettings m_skin;
};

// Stand-in: built by the turn flow code. Plays the entity's keyframe track; done when it
// has ended.
int StepPlayTrack(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel* kernel, std::uint32_t now);
