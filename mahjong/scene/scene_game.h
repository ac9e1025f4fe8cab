// The engine-drawn mahjong scene over its layers (the tile bindings, scene_binding.h; the
// rows' entities, scene_row_entities.h): the images by style, the seat labels and pointers,
// the win effect, the deal, the turn clock, the own moves and the command path.
#pragma once
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/apply.h"
#include "engine/kind_records.h"
#include "mahjong/scene/scene_commands.h"
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_meld_dispatch.h"
#include "mahjong/scene/scene_resources.h"
#include "mahjong/scene/scene_row_entities.h"
#include "mahjong/protocol/mj_messages.h"

namespace engine {
class SoundPlayer;
class BUTTONFRAME;
}  // namespace engine

// The deal's commands, posted to the scene with delays; the view commands carry a
// pointer to the view position.
enum SceneDealCommand : uint32_t {
  CMD_DEAL_START = 210002,
  CMD_DEAL_HAND = 210003,
  CMD_FLOWERS_START = 210004,
  CMD_FLOWERS_SEAT = 210005,
  CMD_DEAL_DONE = 210006,
};

struct SeatMarkImage {
  int32_t inUse;
  const char* name;
  engine::ImageRegion region;
};

class CMJGameScene : public CMJSceneRowEntities {
 public:
  static constexpr int kSeatMarks = 10;
  static constexpr int kSeatMarkImages = 50;
  static constexpr int kHiddenFaceIndex = 46;

  CMJGameScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas, std::unique_ptr<engine::FrameBuffers> buffers,
               engine::EngineClock& clock = engine::EngineClock::Process(),
               engine::GameLog& log = engine::GameLog::Process());
  ~CMJGameScene() override;

  int GetTileCodeCount() override { return 136; }
  int GetHandSlotCount() override { return 18; }
  int GetHandSize() override { return 14; }

  // Sets the style's sound and skin folders, loads its tile images, then writes the metrics.
  virtual void LoadTileImages(const char* style);
  // The sound player's folder for music and named sounds: the folder of that name in the
  // program's "sound" folder; a name that is not a bare folder name is refused (traced).
  void SetSoundFolder(const char* name);
  // At the engine's shutdown: the dice tracks' frames freed, the style and the music switch
  // saved into the program's INI file.
  void OnShutdown() override;
  // The two strips' piece lists: made once, refilled from the style's images (left, right,
  // middle piece) whenever the style's images are loaded.
  void CreateFrameLists();
  void FillFrameLists();
  const engine::ImageRegionList* ClaimFrames() const { return m_pClaimFrames; }
  const engine::ImageRegionList* SystemFrames() const { return m_pSystemFrames; }
  // The style's images (entries 24-49) released; nothing calls it: a style change loads
  // over them.
  void ReleaseStyleImages() { ReleaseResources(m_aImage, 24, kImageCount); }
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

  // Fixed objects, created once at table entry (after the pools).
  void CreateSeatLabels();
  void CreateSeatPointers();

  // The clock's part of a full refresh: dial, hand frame and digits (hidden while the clock is).
  void DrawClock() override;
  // Places the buttons and strips after a resize (scene_ui_setup.cpp).
  void LayoutScene() override;
  // At table entry: every fixed object created in order, the table reset and laid out.
  void InitGameData() override;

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
  // Every seat's hand records as dealt, the banker's one more. The start notice lays them at
  // once: seats may move while the dice still roll, and their moves take their tiles from
  // these records; the deal then only shows them.
  void LayDealtRecords();
  void ShowDealtHand(int view);
  void StartFlowerReveal();
  void ShowSeatFlowers(int view);
  // The command dispatch's part for the deal's commands: 1 when the code was one of them.
  int OnDealCommand(uint32_t code, const void* data);
  // The turn flow's steps the restore and the deal run.
  virtual void DrawScorePanel();
  void StartClock() override;
  // The clock shown and running where the hand points now.
  void RunClock();
  virtual void OnDealDone();

  // The win badge and particles at a seat.
  void ShowWinEffect(int view);
  int IsLastDiscardPresent(int view);
  // After a reconnection: the newest discard of the seat that played last moves back to
  // its spot unless a discard is awaited (the table state's words).
  void RestoreLastDiscard(int currentChair, int discardPending);

  // Seat labels, marks and pointers.
  void DrawSeatName(int view) override;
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

  // The variant's slots: its engine objects (CreateVariantObjects, made once after the base's
  // interface objects), its toolbar and its auto-play weights.
  // The start, watch and claim buttons, both strips with the system strip's icon controls,
  // the screenshot button and the strip's arrow.
  virtual void CreateToolbar();
  // The watch-request button's width in its image.
  virtual int WatchButtonWidth() const { return 80; }
  // The dice entities, the root pointer's leave event and hover delay, and the auto-play
  // stamp, the prompt plane and the sort entity with its emitters.
  void CreateDiceEntities();
  void SetPointerEvents();
  void CreateEffectEntities();
  // A prompt-capable button drawing the region, posting the command; its tip shows as a
  // prompt while the pointer rests on it.
  engine::ControlRecord* CreateTextControl(int x, int y, const engine::ImageRegion& region, uint32_t command,
                                           const char* tip, uint32_t key);
  // Puts a button into a place of the system strip; its tip shows as the prompt while the
  // pointer rests on it.
  void AddSystemStripButton(int place, engine::ControlRecord* button);
  virtual void LoadAiWeights() {}
  // 1 when the claim button's control takes clicks.
  virtual int IsActionClickable(int button);
  // The dice: four track entities, twelve tracks (die value v of the first die on track
  // v - 1, of the second on 6 + v - 1), two Events; made when first asked for.
  engine::Entity* DiceEntity(int die);
  engine::TrackSegment* DiceTrack(int track);
  uint32_t DiceEvent(int which);
  uint32_t m_aDiceEntity[4] = {};
  uint32_t m_aDiceEvent[2] = {};
  engine::TrackSegment m_aDiceTrack[12];

 protected:
  void FillFrameList(engine::ImageRegionList* list, int firstEntry);
  // Loads the files into their image entries, each under its alias and colour key.
  void LoadImageGroup(const SceneImageFile* files, int count);
  struct SeatBlock {
    uint32_t label;
    int32_t markIds[kSeatMarks];
    uint32_t marks[kSeatMarks];
  } m_aSeat[kSceneViews] = {};
  SeatMarkImage m_aMarkImage[kSeatMarkImages] = {};
  int32_t m_bRobot = 0;
  // In the resource manager's tracked memory, which frees them with the engine.
  engine::ImageRegionList *m_pClaimFrames = nullptr, *m_pSystemFrames = nullptr;
  SceneSkinSettings m_skin;

  // Turn clock, clock hand, the scene's timers, voices and sounds.
 public:
  static constexpr int kClockSize = 65, kClockHandSize = 56, kDigitWidth = 8, kDigitHeight = 17;
  static constexpr int kImageClockDigits = 14, kImageClock = 40, kImageClockHand = 41;
  enum ClockPart { kClockDial, kClockHand, kClockTens, kClockUnits, kClockParts };
  // Window timers of the table view the scene sets, and the first id of the view's clock timer.
  static constexpr uint32_t kWatchTimer = 7, kClockTimerBase = 10000;
  static constexpr int kHandStepSlots = 10;
  struct ClockHandSteps {
    int32_t positions[kHandStepSlots];  // -1: used or empty
    int32_t live;                       // 0 once its last step is drawn or a newer move replaced it
  };

  // The dial with the hand and the two digits as its children, all hidden.
  void CreateClockEntities();
  // The dial with its hand and digits hidden (after a hand, or off the table).
  void HideClockDial();
  uint32_t ClockEntity(int part) const { return part >= 0 && part < kClockParts ? m_aClockEntity[part] : 0; }
  SceneRect GetClockRect();
  int GetClockSize() { return kClockSize; }
  // The hand's target becomes `to`; the drawn hand follows one eighth of the dial each 100 ms.
  void RW_MoveClockHand(int from, int to) override;
  // One step of a hand move: the data of CMD_CLOCK_HAND_DONE.
  virtual void RW_Moveing(void* steps);
  // The command dispatch's part for the clock's command: 1 when the code was it.
  int OnClockCommand(uint32_t code, void* data);
  int GetCountdown() const { return m_turn.m_nCountdown; }
  void SetCountdown(int seconds) { m_turn.m_nCountdown = seconds; }
  void CountDown() { --m_turn.m_nCountdown; }
  int IsDrawPhase() const { return m_turn.m_bDrawPhase; }
  int IsClaimWindowOpen() const { return m_turn.m_bClaimWindow; }
  void SetPointTo(int position) { m_turn.nPointTo = m_turn.m_nPointFrom = position; }
  int TurnTimer() const { return m_nTurnTimer; }
  int ClaimTimer() const { return m_nClaimTimer; }
  int Timeouts() const { return m_nTimeouts; }
  void SetTimeouts(int count) { m_nTimeouts = count; }
  int IdleTicks() const { return m_nIdleTicks; }

  // Timers 7, 10 and 11 and the clock's tick; every other id is ignored.
  void OnTimer(uint32_t id) override;
  // The clock ran out (or the claims were cleared): the watchdogs, a held claim sent again,
  // the own drawn tile played or the own draw made.
  virtual void SetTurnTimers();

 protected:
  // A seat's voice file through the engine's sound player.
  void PlayVoicePath(const std::string& path) override;
  ClockHandSteps* NewHandSteps();
  ClockHandSteps* LiveHandSteps(void* data);
  void ClockTick();
  // Expiry with a held claim: 1 when it was handled.
  int RetryHeldClaim();

  uint32_t m_aClockEntity[kClockParts] = {};
  uint32_t m_nClockEvent = 0, m_nHandApply = 0;
  // Hand moves in a ring: a step message of a replaced move finds its list dead, never freed.
  static constexpr int kHandStepLists = 8;
  ClockHandSteps m_aHandSteps[kHandStepLists] = {};
  int m_nNextHandSteps = 0;
  int32_t m_nIdleTicks = 0, m_nTimeouts = 0;

 public:
  // Own moves and the claim flow (the request senders are the base's, the discard, pung, chow
  // and exposed and concealed kong the outline's). The moves answer 1 when the move was made;
  // a held claim keeps its sub-state for the clock expiry. The kongs show the wait cursor.
  virtual int DoDraw();
  virtual int DoFlower(int index);
  int DoExposedKong() override;
  int DoConcealedKong(int tile) override;
  virtual int DoAddedKong(int tile);
  void SetSubState(int value) override;
  void ShowActionButton(int button, int on) override;
  void HideActionButtons(int on) override;
  virtual void MarkDrawnJoker();
  void ShowToolbars(int on);
  virtual void RefreshTurn();
  virtual void AutoPlayTick();

 protected:
  // The outline's drawing hooks on the engine: each row rebuilt as it changes, faces in face
  // mode 1, the own discard flying from its place, the discard-done command once it lies.
  CMJSceneGeometry TableGeometry() override;
  void DrawHandRow(int view) override { BuildHandEntities(view); }
  void DrawLastDiscard(int view) override { ShowLastDiscard(view); }
  void DrawDiscardRow(int view) override { ShowDiscards(view); }
  void DrawFlowerRow(int view) override { BuildFlowerEntities(view); }
  void DrawWall() override { BuildWallEntities(); }
  void DrawTileFace(TileRecord& record) override { record.nFaceMode = 1; }
  void DrawNewOwnTile(int tile) override;
  void RewireOwnTiles() override { RewireTileControls(); }
  void RepaintTable() override {}
  void ShowOwnDiscard(int index, int tile) override;
  void ShowOwnDiscardLaid() override;
  // The engine's rules around the outline: a held claim waits with its flag set; a kong on a
  // discard takes its replacement without a pause; a refused own kong cancels the choice by
  // the kong button; another seat's exposed or added kong restarts the turn on the clock.
  void HoldClaimByServer(int subState) override;
  void PauseBeforeReplacement(SceneMeld kind) override;
  void CancelKongChoice() override { OnKongButton(); }
  void SetKongClock(int code) override;
  void SetKongClaimClock(int kind) override;
  void ShowRobOffer() override;
  void SortNewHand() override { SortHand(); }
  void ShowResultStart(const HandResultCommon& result) override;
  void ShowWinner(int view) override { ShowWinEffect(view); }
  void ShowResultEnd() override { ClearInGame(); }
  // The moving-tile entity shows the tile centred at a point, at a depth.
  engine::Entity* ShowMovingTile(int tile, int x, int y, int depth);
  bool OwnPlaceCentre(int index, int* x, int* y);
  // The control of claim button 1-5, null when it does not exist.
  engine::ControlRecord* ClaimButton(int button);
  int m_nAutoPlayTicks = 0;

 public:
  // Command dispatch, claim buttons, start and toolbar actions.
 public:
  // The scene's command path: each code to its group's handler, whose answer tells the
  // engine whether to free the data (non-zero) or not.
  int OnCommand(uint32_t code, void* data, uint32_t target) override;
  virtual int OnTileCommand(engine::EngineMessage message);
  virtual int OnButtonCommand(engine::EngineMessage message);
  virtual int OnSceneCommand(engine::EngineMessage message);
  // Codes outside the scene's ranges; a variant scene takes its own here.
  virtual int OnExtraCommand(uint32_t code, void* data, uint32_t target) {
    return (void)code, (void)data, (void)target, 1;
  }
  // Own hand tiles' mouse events; the input is the event's copy of the pointer state.
  void OnTileClick(TileRecord* record, EntitySlot* slot);
  void OnChowTileClick(TileRecord* record, EntitySlot* slot);
  void OnKongTileClick(TileRecord* record, EntitySlot* slot);
  void OnTileDragStart(TileRecord* record, EntitySlot* slot, const void* input);
  void OnTileDragMove(TileRecord* record, EntitySlot* slot, const void* input);
  void OnTileDragEnd(TileRecord* record, EntitySlot* slot);
  // Centre heights of a raised own tile (half a tile below the seat panel's top) and of one
  // in the row (10 pixels lower).
  int GetRaisedY();
  int GetRowY() { return GetRaisedY() + 10; }
  int HasLockedStanding();
  // The own standing tiles counted by face into a count table (nothing asks for it); how
  // many were counted.
  int CountOwnTiles(int* counts);
  // A view's standing tiles shown face up (nothing asks for it).
  void ShowStandingFaces(int view);
  void ExtendSidePanel();
  void SlideSidePanel();
  // The width of the system strip's right piece: all that shows of it on a small screen
  // while it is slid away.
  int SystemStripEndWidth() const;
  int IsSidePanelExtended() const { return m_bSidePanelExtended; }
  void ShowPrompt(const char* text);

  // Start of the table, after a hand, and the buttons' actions.
  void OnGameStart() override;
  void OnNewGameReady();
  void OnResumedGameReady();
  void HidePanelsWhenUnseated() override;
  virtual void OnStartButton();
  virtual void OnPungButton();
  virtual void OnKongButton();
  void OnChowButton();
  virtual void OnPassButton();
  int DoWin() override;
  void RequestWatchCards();
  void TakeScreenshot();
  void ToggleMusic();
  void SortHand();
  // The own standing tiles sorted and rebuilt (the end of the sort animation).
  void SortOwnHandNow();
  virtual void CycleSkinStyle();
  virtual void ToggleAutoPlay();
  // The frame {image, x, 0, width, height} of a claim or toolbar button; zero for others.
  engine::ImageRegion GetButtonImageRect(uint32_t command);
  void SetClaimButtonLook(engine::ControlRecord* control, int enabled);
  // An image button centred at (x, y): alpha 0.8, hover posts CMD_BUTTON_HOVER, the click
  // reaction posts the command.
  engine::ControlRecord* CreateIconButton(int x, int y, const engine::ImageRegion& region, uint32_t command,
                                          uint32_t key);
  // The control and the entity of a UI object table entry.
  engine::ControlRecord* UiControl(int entry);
  engine::Entity* UiEntity(int entry);
  // The toolbar strip of a UI object table entry (the claim or the system strip).
  engine::BUTTONFRAME* UiStrip(int entry);
  void SetUiObject(int entry, uint32_t id) {
    if (entry >= 0 && entry < kUiObjects) m_aUi[entry] = id;
  }
  // The auto-play stamp (a plane) with its running colour-cycle step, and the prompt plane.
  void SetAutoPlayStamp(uint32_t planeId, uint32_t stepId) { m_nAutoPlayStamp = planeId, m_nStampStep = stepId; }
  void SetPromptPlane(uint32_t planeId, uint32_t imageId) { m_nPromptPlane = planeId, m_nPromptImage = imageId; }
  int IsAutoPlayStampShown();
  // The auto-play state: 0 off, 3 on; the moves run while it is above 2.
  int AutoPlayState() const { return m_nTimeouts; }
  void SetAutoPlayState(int value) { m_nTimeouts = value; }
  int AutoPlayTicks() const { return m_nAutoPlayTicks; }
  int StyleIndex() const { return m_skin.style; }
  int IsMusicOn() const { return m_skin.music; }

 protected:
  // A claim button's current face: the x of its image frame.
  int ClaimFaceOf(int entry);
  void SetClaimFace(int entry, int x);
  void RebuildOwnHand() { BuildHandEntities(kOwnView); }
  engine::SoundPlayer* Music();

  int32_t m_bSidePanelExtended = 0;
  uint32_t m_nAutoPlayStamp = 0, m_nStampStep = 0;
  uint32_t m_nPromptPlane = 0, m_nPromptImage = 0;

  // Server event handlers, the score panel, the dice area and the pending drag.
 public:
  int OnGameStartNotify(const uint8_t* payload) override;
  int OnClaimsCleared(const uint8_t* payload) override;
  int OnPlayerPresence(const uint8_t* payload) override;
  SceneRect GetScorePanelRect();
  SceneRect GetDiceRect();
  uint32_t ScorePlane() const { return m_nScorePlane; }
  // A drag still under way ends where the cursor is now.
  virtual void FinishPendingDrag();
  int OnRButtonUpGdi(uint32_t flags, int x, int y);

 protected:
  uint32_t m_nScorePlane = 0;

 public:
  // The score panel's plane (made at the table's set-up) and its hiding.
  void CreateScorePlane();
  void HideScorePanel();
  // The deal's start once the seats are known; a variant throws its dice first.
  virtual void ThrowDice();
  virtual void ShowStartButton(int on);
  // Each runs every time a deal has been shown (test programs read the table there); none by
  // default.
  void AddDealShownHook(std::function<void()> hook) { dealShown_.push_back(std::move(hook)); }

 private:
  std::vector<std::function<void()>> dealShown_;
  bool dealtRecordsLaid_ = false;  // by the start notice, for the deal to come
  bool clockMoved_ = false;        // by a move before the clock started
};

// An apply step that plays the entity's keyframe track; done when it has ended.
int StepPlayTrack(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel* kernel, std::uint32_t now);
