// The generic mahjong scene on the engine facade: the tile records, the claim state, the
// journal of own requests and the chair-to-view mapping, with the count slots the variant
// scenes answer. Everything outside the scene reaches it through these virtual slots.
#pragma once
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "engine/facade.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/mj_table_scene.h"
#include "mahjong/scene/mj_scene_host.h"
#include "mahjong/scene/mj_table_view_scene.h"
#include "mahjong/scene/scene_hand_rows.h"
#include "mahjong/scene/scene_meld_dispatch.h"
#include "mahjong/protocol/table_state.h"
#include "mahjong/scene/scene_records.h"
#include "mahjong/scene/scene_seats.h"

// The turn and claim words the scene reads (zero at construction).
struct SceneTurnWords {
  // The dial (with hand and digits) is drawn; the clock was started.
  int32_t m_bClockShown, m_bClockStarted;
  int32_t m_bDrawPhase;  // a player drew and has not discarded or melded yet
  int32_t m_nCountdown;  // seconds left on the turn clock
  int32_t nPointTo;      // the clock hand: twice the view it points at (6 the own seat)
  int32_t m_nPointFrom;
  int32_t m_nSubState;  // 0 normal, 1 pung held, 2 kong choice, 3 chow choice, 4 win held
  int32_t m_bClaimWindow;
  int32_t m_bClaimPending;  // an own pung, chow, kong or win held by the server
};

// The dice the GDI table shows over its centre: their values and the frame of their roll
// (none while the frame is -1).
struct GdiDiceFrame {
  int first = 0, second = 0, frame = -1;
};

// How many entries exceed the threshold; those move to the front in their order and the
// rest become the threshold. count must be positive.
int CompactValues(int32_t* values, int count, int threshold);

class GdiSurface;

class CMJSceneBase : public engine::CZovuVozi, public IMJTableScene, public IMJTableViewScene {
 public:
  static constexpr int kOwnView = 3;
  static constexpr int kClockAtOwnSeat = 6;

  // What the scene asks of the GDI view: a repaint, a claim button, the mouse capture.
  class GdiViewPort {
   public:
    virtual ~GdiViewPort() = default;
    virtual void RepaintTable() = 0;
    // button 1 pung, 2 kong, 3 chow, 4 win, 5 pass, 6-10 the panel buttons.
    virtual void EnableClaimButton(int button, int on) = 0;
    virtual void CaptureMouse() = 0;
    // A claim button moved to a view rectangle, or shown or hidden.
    virtual void PlaceClaimButton(int button, const SceneRect& rect) = 0;
    virtual void ShowClaimButton(int button, int shown) = 0;
    virtual void ShowStartButton(int shown) = 0;
    // The kong button's caption (GBK): "杠" offers the choice of an own kong, "消" cancels it.
    virtual std::string KongCaption() { return {}; }
    virtual void SetKongCaption(const char* text) { (void)text; }
  };

  CMJSceneBase(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas, std::unique_ptr<engine::FrameBuffers> buffers,
               engine::EngineClock& clock = engine::EngineClock::Process(),
               engine::GameLog& log = engine::GameLog::Process());
  ~CMJSceneBase() override;

  // Count slots; the variant scenes answer 136 codes and 8 flower slots.
  virtual int GetTileCodeCount() { return 152; }
  virtual int GetFlowerSlots() { return 0; }
  virtual int GetHandSlotCount() { return 18; }
  virtual int GetHandSize() { return 14; }
  // Every standing record and the drawn-tile record of the view get the hidden face.
  void HideHandFaces(int view);
  // Every discard record, or the four last-discard records, present or not (nothing uses it).
  void SetDiscardsPresent(int present);
  void SetLastDiscardsPresent(int present);
  virtual int GetRuleFlags() { return 0; }
  // The variant's own objects, made once the table view exists (none here).
  virtual void CreateVariantObjects() {}

  // The engine's win command: the win action.
  virtual int OnWinButton() { return DoWin(); }
  // The win action (here the GDI table's): the self-drawn or discard win asked for while
  // the win option is open; the sender's result, 0 when nothing was asked.
  virtual int DoWin();

  // Seats (the own chair is the application's).
  CMJSeatMap SeatMap() const { return CMJSeatMap(host_.GetChair(), m_nPlayers); }
  int ChairToView(int chair) const { return SeatMap().ChairToView(chair); }
  int ViewToChair(int view) const { return SeatMap().ViewToChair(view); }
  int GetSubState() const { return m_turn.m_nSubState; }
  // Where the clock hand points: twice a view position; an odd value is traced.
  int RW_GetPointTo();
  int HasDrawnTile(int view);
  // The own tile the clock plays when the turn runs out: the drawn tile, or, when the drawn
  // place holds none (a kong found the wall empty), the standing tile beside it; -1 none.
  int TimedOutPlace();

  // IMJTableScene.
  int GetViewMode() override { return m_nViewMode; }
  void SetChairCount(int count) override { m_nPlayers = count; }
  void SetLayoutWord2(int value) override { m_nLayoutWord2 = value; }
  void SetLayoutWord3(int value) override { m_nLayoutWord3 = value; }
  // The GDI table (scene_base_gdi.cpp): the rows laid out over the table view, the clock
  // words cleared; a running hand rebuilt from the table state with the clock started.
  void ResetTable() override;
  void RestoreTable() override;
  void RefreshScene(int what) override { (void)what; }
  void QueueGameMessage(int code, const void* body, size_t size) override {
    m_journal.Append(code, body, size, host_.GetChair());
  }
  // The GDI table's new hand (gdi/scene_base_gdi_events.cpp) and the notifications of a
  // hand: the discards, draws, flowers, melds, kong claims, own hand tiles and result of both
  // tables (scene_table_notices.cpp); the rest the GDI table's (gdi/scene_base_gdi_notices.cpp),
  // some of which the engine scene replaces.
  int OnGameStartNotify(const uint8_t* body) override;
  int OnGameResult(const uint8_t*) override;
  // A watcher refused a look at the watched hand sees its faces hidden again.
  int OnWatchPermission(const uint8_t* payload) override;
  int OnTileDiscarded(const uint8_t* payload) override;
  int OnHandTiles(const uint8_t* payload) override;
  int OnTileDrawn(const uint8_t* payload) override;
  int OnClaimsCleared(const uint8_t*) override;
  int OnPungClaimed(const uint8_t* payload) override;
  int OnChowClaimed(const uint8_t* payload) override;
  int OnKongClaimed(const uint8_t* payload) override;
  int OnPungDone(const uint8_t* payload) override;
  int OnChowDone(const uint8_t* payload) override;
  int OnKongDone(int code, const uint8_t* payload) override;
  int OnFlowerDone(const uint8_t* payload) override;
  int OnPlayerPresence(const uint8_t*) override { return 0; }

  // IMJTableViewScene. The GDI table's skin bitmaps are its view's, which reloads them at
  // each skin change, and the engine scene loads its images by style: nothing to reload
  // here. After a hand the GDI view resets the table itself. The layout is the GDI table's.
  void ReloadSkinBitmaps() override {}
  void HidePanelsWhenUnseated() override {}
  void LayoutScene() override { LayoutSceneGdi(); }

  // The turn and claim words cleared: the clock stopped and hidden.
  void ResetClock() { m_turn = SceneTurnWords{}; }
  // The turn and claim watchdog timers stopped.
  virtual void KillTurnTimers();
  // The clock shown at the chair to act with its turn or claim seconds, and the table
  // view's clock timer (re)started (the GDI clock; the engine scene moves its entities too).
  virtual void StartClock();
  // The layout of the GDI table over the table view's client size.
  CMJSceneGeometry GdiGeometry();
  // The whole GDI table onto a surface: the banker and score text, the wall, then per seat
  // its hand, discards, last discard and flowers (the empty top seat of a three-chair table
  // skipped), the clock, and over it the dice while they are shown.
  void PaintTable(GdiSurface& surface);
  // The joker marks of the own standing places and of a dragged tile end (the GDI table's
  // mark timer).
  void ClearJokerMarks();
  // While a game runs: the banker's name and the stake on the score panel, in yellow.
  void DrawBankerAndScore(GdiSurface& surface);
  // The GDI fonts, made by the host once at construction (the score panel's font, a second
  // upright one, text at 270 and at 90 degrees) and deleted with the scene.
  enum SceneFont { kFontScorePanel, kFontUpright, kFontDown, kFontUp, kSceneFonts };
  void CreateSceneFonts();
  void* SceneFont(int which) const { return which >= 0 && which < kSceneFonts ? m_aFont[which] : nullptr; }

  MJSceneHost& Host() { return host_; }
  SceneTables& Tables() { return m_t; }
  DragState& Drag() { return m_drag; }
  SceneTurnWords& Turn() { return m_turn; }
  ClaimOption* ClaimOptions() { return m_aClaim; }
  const CMJGameJournal& Journal() const { return m_journal; }
  // An own flower or meld the scene laid itself: the server's notification of it (its code)
  // repeats it and is skipped once. A notification without a mark (a move the server made
  // for the player) is applied. Kinds: 0 flower, 1 pung, 2 chow, 3-5 the exposed, concealed
  // and added kong.
  static int EchoKind(int code);
  void ExpectOwnEcho(int code);
  bool ConsumeOwnEcho(int code);
  void ClearOwnEchoes() { std::fill(std::begin(m_aOwnEcho), std::end(m_aOwnEcho), 0); }
  int Players() const { return m_nPlayers; }
  int LayoutWord2() const { return m_nLayoutWord2; }
  int LayoutWord3() const { return m_nLayoutWord3; }

  // Rule wrappers over the hand library (the table's jokers and rule word, read at every
  // call), the win offer after a new own tile, and the claim buttons' slot. The claim
  // options by button: 1 pung, 2 kong, 3 chow, 4 win, 5 pass.
  enum ClaimButton { kButtonPung = 1, kButtonKong = 2, kButtonChow = 3, kButtonWin = 4, kButtonPass = 5 };
  SceneTileRules TileRules();
  int FindExposedKong(const int* hand32, int tile, int* out32);
  int FindChow(const int* hand32, int tile, int* out32);
  int FindPung(const int* hand32, int tile, int* out32);
  int IsFlower(int tile);
  int IsJoker(int tile);
  int IsJokerSubstitute(int tile);
  void SetWinOption(int claimFlags);
  // The kong offer from the own hand (its concealed and added kongs) with the kong button.
  void UpdateKongOption();
  // When the hand's first turn is the own seat's (not watching): flowers, kongs and the
  // banker's win offered.
  void OfferOwnFirstTurn();
  // The chow's two own tiles into a code list: the two raised ones, or with one raised the
  // only pair offered; false when neither or when they make no chow with the discard.
  bool ChosenChowPair(int* pair32);
  // The GDI table's claim button enabled or disabled; the kong button then reads "杠" again
  // (the engine scene shows its own).
  virtual void ShowActionButton(int button, int on);

  // Window timers of the table view: the draw and discard watchdogs, and on the GDI view
  // the end of the large joker indicator and of the drawn joker marks.
  static constexpr uint32_t kTurnTimer = 10, kClaimTimer = 11, kIndicatorTimer = 3, kJokerMarkTimer = 4;
  // The clock's last seconds of a turn count down aloud: sound 29000 + seconds left.
  static constexpr int kCountdownSound = 29000, kCountdownFlags = 1, kCountdownSeconds = 6;
  // A watchdog ran out (scene_watchdogs.cpp): the stalled player before the own seat moved
  // on by a draw or discard sent for him.
  void OnWatchdogTimer(uint32_t id);
  // While the clock points at the player before the own seat: the watchdog of his draw or,
  // when he holds a drawn tile, of his discard.
  void StartWatchdogs();

  // ---- The GDI table view's input (gdi/scene_base_gdi_*.cpp) ----
  void AttachGdiView(GdiViewPort* view) { m_pGdiView = view; }
  // The GDI table view is going (its clock already stopped); nothing to do in these scenes.
  virtual void OnTableViewClosing() {}
  // The GDI panel: up to five controls of a scene's own, each with a claim button (6-10),
  // a claim sub-state (6-10) and a button of the view (1815-1819). No scene here has one.
  static constexpr int kPanelControls = 5, kFirstPanelButton = 6;
  virtual int HasPanelControl(int index) { return (void)index, 0; }
  // A left click on the table while the panel control's sub-state is active.
  virtual void OnPanelControlClick(int index, uint32_t flags, int x, int y) {
    (void)index, (void)flags, (void)x, (void)y;
  }
  // The view's panel buttons 1815, 1816 and 1817.
  virtual void OnPanelButton1() {}
  virtual void OnPanelButton2() {}
  virtual void OnPanelButton3() {}
  // Timers 3 and 4, the watchdogs and the view's clock timer; others are ignored.
  void OnTimer(uint32_t id) override;
  // A second of the GDI clock: the countdown, its sounds and the expiry at 0.
  void GdiClockTick();
  // The GDI clock's expiry: the watchdogs, then at the own seat the drawn tile discarded.
  virtual void SetTurnTimersGdi();
  // The claim buttons as 28 x 28 squares right-aligned above the own hand, four of them
  // 30 pixels further right while chow is not allowed.
  void LayoutSceneGdi();
  // The claim buttons and the admitted panel buttons shown (on, and not watching; chow only
  // while allowed) or hidden.
  void ShowToolbarsGdi(int on);
  // The claim buttons 1-5 and the admitted panel buttons all enabled (on) or disabled.
  void HideActionButtonsGdi(int on);
  // The clock hand moved in steps of 100 ms, the table repainted at each.
  void MoveClockHandGdi(int from, int to);
  // The own hand record under a view point: -1 outside the own row or on no choosable tile.
  int HitTestOwnHand(int x, int y);
  // Mouse messages of the GDI view (client coordinates, the message's key flags). A left
  // click on the raised tile discards it when the own turn holds a drawn tile; the right
  // button drags a raised tile along the row; moving over the row raises the tile under
  // the mouse; while a panel control's sub-state is active a left click is that control's.
  // The results: 1 on a tile, 2 a drag begun, else 0.
  int OnLButtonDownGdi(uint32_t flags, int x, int y);
  int OnRButtonDownGdi(uint32_t flags, int x, int y);
  int OnMouseMoveGdi(uint32_t flags, int x, int y);
  // A right-drag ends: the tile dropped at the column under the mouse.
  int DropDraggedTileGdi(int x, int y);
  // The own tile of a place discarded: 1 when the server accepted it.
  int DoDiscardGdi(int index) { return DoDiscard(index); }
  // The own draw (gdi/scene_base_gdi_moves.cpp): 1 when a tile came into the drawn place.
  int DoDrawGdi();
  // The flower of an own place laid out with its replacement: 1 when the server took it.
  int DoFlowerGdi(int index);
  // The pass button: a claim window passed, or at the own seat the turn's expiry at once.
  void OnPassButtonGdi();
  // The claim buttons (gdi/scene_base_gdi_claims.cpp). Pung: claimed, and made at once unless
  // another player may win on the discard (then held to the end of the claim window). Kong:
  // in the own turn its caption opens ("杠") or cancels ("消") the choice of an own kong;
  // on a discard it is claimed and made, or held like the pung. Chow: claimed, then the
  // player raises its two tiles in the own row.
  void OnPungButtonGdi();
  void OnKongButtonGdi();
  void OnChowButtonGdi();
  // The own moves of both tables (scene_table_moves.cpp): the request sent and, when the
  // server accepts, the records changed and drawn, the clock and the claim buttons brought up
  // to date; 1 when made. A discard or meld the server refuses leaves the records as they
  // were; a claim it holds (RC_CLAIM_PENDING) waits for the clock's expiry. A meld is laid with
  // the clock at the own seat, a kong with its replacement tile.
  virtual int DoDiscard(int index);
  virtual int DoPung();
  virtual int DoChow();
  virtual int DoExposedKong();
  virtual int DoConcealedKong(int tile);
  // The GDI table's entries to them; its added kong waits out the others' window to rob it.
  int DoPungGdi() { return DoPung(); }
  int DoChowGdi() { return DoChow(); }
  int DoExposedKongGdi() { return DoExposedKong(); }
  int DoConcealedKongGdi(int tile) { return DoConcealedKong(tile); }
  int DoAddedKongGdi(int tile);
  // A left click on a choosable own tile while choosing a chow (sub-state 3) or an own kong
  // (sub-state 2): the tile raised or lowered, and the meld made once the choice is complete.
  void OnChoiceClickGdi(int index);
  // The start button: the ready request; true when it went out and the button may go.
  bool OnStartButtonGdi();
  // The own seat shown ready at once, as a GM_START for the own chair would.
  void ReportOwnStart();
  // The dice (gdi/scene_base_gdi_dice.cpp). DrawDice shows one frame of the two dice over
  // the table's centre until HideDiceGdi; RollDice plays their nine frames 60 ms apart with
  // the dice sound; ThrowDiceGdi rolls the table state's first pair and, when the hand
  // throws a second pair, that one after a pause. The pauses block on purpose, as the deal's.
  void DrawDice(int first, int second, int frame);
  void RollDice(int first, int second);
  void ThrowDiceGdi();
  void HideDiceGdi();
  const GdiDiceFrame& DiceShown() const { return m_dice; }

  // Request senders (scene_senders.cpp). Each fills a zeroed body from the own identity and
  // the claim options; a 64-byte copy receives the body as sent.
  int SendFlower(int flower, TileReply* reply);
  int SendDiscardEchoed(int tile);
  virtual int SendClaimChow();
  virtual int SendClaimExposedKong(uint8_t* reply48);
  int SendClaimAddedKong(const int tiles[3], uint8_t* reply48);
  virtual int SendSelfDrawnWin();
  virtual int SendDiscardWin();
  virtual int SendPass();
  int SendPung(ActionBody* copy);
  int SendConcealedKong(int tile, ActionBody* copy, TileReply* reply);
  virtual int SendClaimPung();
  int SendDraw(TileReply* reply);
  virtual int SendDrawForNext();
  virtual int SendDiscardForNext();
  int SendDiscard(int tile);
  int SendExposedKong(ActionBody* copy, TileReply* reply);
  int SendAddedKong(const int tiles[3], ActionBody* copy, TileReply* reply);
  int SendChow(const int tiles[2], ActionBody* copy);
  void SetGroupDiscard(int value) { m_bGroupDiscard = value; }
  // GM_CODE_229505 with the own identity; nothing while watching. Nothing asks for it.
  int SendCode229505();
  // The own hand's raised tiles other than `tile` appended to the list; their count.
  int CollectOwnTiles(int tile, int* list64, int first);

  // The seats' voices (scene_base_voices.cpp): an action's stem ("peng0" ...; empty for a
  // number outside 0-13), the speaking seat's voice folder, a tile's voice number; played
  // as "<folder><stem>.wav" or "<folder><number>.wav", nothing while the sound is off.
  virtual const char* GetActionVoice(int action);
  // The actions' voice numbers: the own player's moves, and the same moves notified of a seat.
  enum ActionVoice : int {
    kVoiceOwnPung = 0,
    kVoicePung = 1,
    kVoiceOwnKongChoice = 2,
    kVoiceConcealedKong = 3,
    kVoiceOwnKong = 4,
    kVoiceKong = 5,
    kVoiceAddedKong = 7,
    kVoiceOwnChow = 8,
    kVoiceChow = 9,
    kVoiceOwnWin = 10,
    kVoiceWin = 11,
    kVoiceOwnFlower = 12,
    kVoiceFlower = 13,
  };
  std::string GetVoiceFolder(int view);
  int GetTileVoiceNumber(int code);
  virtual void PlayVoice(int view, const char* stem);
  virtual void PlayTileVoice(int view, int code);

 protected:
  // A watcher's refused look, its faces hidden: the view shows the hand again and sounds.
  void ShowWatchRefused();
  // The table's turn and claim seconds; an own claim made: the own turn runs from its full time.
  int TurnSeconds();
  int ClaimSeconds();
  void BeginTurnAfterClaim();
  // The own hand row and its shape.
  TileRecord* OwnRow() { return m_t.m_aHand[kOwnView]; }
  HandRowShape OwnShape();
  // The rows' settings from the counts, the host and the table state's joker and rules.
  SceneRowSettings RowSettings();
  // The layout's counts, own chair, screen class and plate height; the caller gives the
  // area's size.
  SceneLayoutInput LayoutInput();
  // The clock words of a start at the chair to act: shown and counting its turn seconds
  // while a discard is awaited, else its claim seconds; false (logged) without one.
  bool SetClockAtChairToAct();
  // The first part of a restore: the table reset, the watchdogs stopped and the rows rebuilt
  // from the table state on the layout; the state, null (logged) when there is none.
  const TableState* ResetAndRestoreRows(const CMJSceneGeometry& g);
  // A new hand's flower rows and hand rows from the table state (the own tiles, the others
  // face down, the drawn place of the chair to discard); false (logged) without a state.
  bool LoadDealtRows();
  // The five record tables, the drag state, the turn words and the claim options zeroed.
  void ClearSceneState();

  // Shared by both tables' notification handlers (scene_notice_steps.cpp): the view of a
  // payload's chair, -1 (logged) for a chair not at this table; a meld notification's body
  // of which the dispatcher checked `bytes` (the rest 0, cards past them none); a meld laid
  // on a layout; the claim options of another player's discard with the own claim buttons.
  int PayloadView(int chair, const char* what);
  // A notification read and checked: false (logged) when its chair is not at this table or
  // a tile or wall position it names does not fit. The hand tiles: 1 the own list read, 0
  // another chair's, -1 (logged) a list that does not fit.
  struct SceneNotice {
    int chair = -1, view = -1, source = -1, tile = -1, wall = -1, replacement = -1;
  };
  bool IsWallPos(int pos);
  bool ReadDiscardNotice(const uint8_t* payload, SceneNotice* n);
  bool ReadDrawNotice(const uint8_t* payload, SceneNotice* n);
  bool ReadFlowerNotice(const uint8_t* payload, SceneNotice* n);
  bool ReadKongNotice(int code, const uint8_t* payload, ActionBody* body, SceneNotice* n);
  bool ReadClaimedMeldNotice(int code, const uint8_t* payload, ActionBody* body, SceneNotice* n);
  int ReadOwnHandTiles(const uint8_t* payload, int* list32);
  // A chair's hand of the result laid face up (a winner's winning tile apart); its view, -1
  // for a chair without one.
  int LayResultHand(int chair, const HandResultCommon& result, const CMJSceneGeometry& g);
  static ActionBody MeldNoticeBody(const uint8_t* payload, size_t bytes);
  bool LayMeldOn(const CMJSceneGeometry& g, SceneMeld kind, const ActionBody& body);
  void OfferDiscardClaims(const uint8_t* payload, int chair, int tile, int view);
  // The banker's view (the own view without options); a seat's dealt places present and
  // standing from place 1 (the banker's from his drawn place 0): `tiles` of them, or up to
  // the hand size for -1.
  int BankerView();
  void DealSeatRecords(int view, bool banker, int tiles = -1);
  // The GDI deal (gdi/scene_base_gdi_deal.cpp): the wall from the table state, then seat by
  // seat from the banker each hand shown with a pause, then each seat's flowers.
  void PlayDealAnimationGdi();

  // A claim held to the end of the claim window: a second off the clock, the expiry at once
  // when none is left.
  void HoldClaimGdi(int subState);
  // A held pung or kong on a discard asked again at the clock's expiry; false when none.
  bool RetryHeldClaimGdi();
  int32_t m_nChowSecondsUsed = 0;  // claim seconds gone before the chow button was pressed

  // ---- One outline for both tables (scene_table_moves.cpp, scene_table_notices.cpp) ----
  // The own moves and the server's notifications change the records in the same steps on
  // both tables; each step that shows something calls a drawing hook below. The defaults
  // are the GDI table's, which paints the whole table at once (RepaintTable); the engine
  // scene draws each row's entities as it changes.
  // The turn passed to a view after a change of the rows: the clock hand moved there, the
  // claim buttons closed; 1.
  int TurnMovesTo(int view);
  // The claim buttons hidden and an open own choice (kong or chow) closed.
  void CloseClaimButtons();
  // A view's last discard gone from the centre (claimed or moved into its row).
  void ClearLastDiscard(int view);
  // A view's unclaimed last discard into its discard row.
  void TakeUnclaimedDiscard(int view);
  // A wall place taken; false (logged) for a position outside the wall.
  bool TakeWallTile(int position);
  // A new own tile from a reply into the drawn place with its offers. A replacement of -1
  // (the wall has run out) fills the place too, so that the own tiles are played with a
  // click; false (logged) when the reply names neither a tile nor -1.
  bool TakeNewOwnTile(const TileReply& reply);
  // The kong and win offers for a new own tile, unless flowers must be laid out first.
  void OfferAfterNewTile(int claimFlags);
  // An own added kong begun: the kong option set for the tile and the other copies of it
  // listed; the option as it was, for a refusal to restore.
  ClaimOption BeginAddedKong(int tile, int copies[3]);
  // An own kong the server accepted laid, its replacement taken; 1.
  int LayOwnKong(SceneMeld kind, const ActionBody& body, const TileReply& reply);
  // A claim made: no claim held, the own turn from its full time.
  void CompleteClaim();
  int OnClaimedMeldDone(int code, const uint8_t* payload);
  // The result the options keep for the hand's end; null (logged) without one.
  const HandResultCommon* StoredHandResult();

  // The drawing hooks. The layout the rows are laid on.
  virtual CMJSceneGeometry TableGeometry() { return GdiGeometry(); }
  // A row, spot or wall whose records changed.
  virtual void DrawHandRow(int view) { (void)view; }
  virtual void DrawLastDiscard(int view) { (void)view; }
  virtual void DrawDiscardRow(int view) { (void)view; }
  virtual void DrawFlowerRow(int view) { (void)view; }
  virtual void DrawWall() {}
  // A record whose face turned up (the engine's face mode).
  virtual void DrawTileFace(TileRecord& record) { (void)record; }
  // The own drawn place holds a new tile.
  virtual void DrawNewOwnTile(int tile) { (void)tile; }
  // The own tiles answer clicks as the claim state now says (the engine's tile controls; the
  // GDI table reads the state at each click).
  virtual void RewireOwnTiles() {}
  // The table shown as the records are now (the GDI table's repaint).
  virtual void RepaintTable() { RepaintGdi(); }
  // The clock hand turned from one position to another (the GDI table repaints first).
  virtual void RW_MoveClockHand(int from, int to);
  // The claim buttons 1-5 all enabled (on) or disabled.
  virtual void HideActionButtons(int on) { HideActionButtonsGdi(on); }
  // The claim sub-state (the engine rewires the own tiles' controls when it changes).
  virtual void SetSubState(int value) { m_turn.m_nSubState = value; }
  virtual void PlaySoundRes(int resource, int flags) { host_.PlaySoundRes(resource, flags); }
  // An own discard the server accepted leaves its place (before the records change) and,
  // once the row is closed and the clock turned, lies in the own last-discard spot.
  virtual void ShowOwnDiscard(int index, int tile);
  virtual void ShowOwnDiscardLaid() { RepaintTable(); }
  // Each table's own rules around the same steps: a claim the server holds (the GDI table
  // asks a held pung again at the next second and holds its kong and chow at the button);
  // the pause that shows an own kong before its replacement; an own kong choice cancelled
  // when the server refuses it; the clock after another seat's kong (the GDI table adds 3
  // seconds for an added kong instead of restarting it).
  virtual void HoldClaimByServer(int subState);
  virtual void PauseBeforeReplacement(SceneMeld kind);
  virtual void CancelKongChoice() { OnKongButtonGdi(); }
  virtual void SetKongClock(int code);
  // The clock at another seat's kong claim (the GDI table stops its watchdogs; the engine
  // opens the window to rob a kong of own tiles); the own seat offered to rob it (the GDI
  // table opens only the win button).
  virtual void SetKongClaimClock(int kind);
  virtual void ShowRobOffer() { ShowActionButton(kButtonWin, 1); }
  // The own hand just given sorted (the engine animates the sort).
  virtual void SortNewHand();
  // The hand's result shown: its start (the watchdogs stopped, the sound), each winner's
  // badge or effect, its end (the GDI clock stopped, the engine's game flag cleared).
  virtual void ShowResultStart(const HandResultCommon& result);
  virtual void ShowWinner(int view);
  virtual void ShowResultEnd();

  int32_t m_aOwnEcho[6] = {};

  MJSceneHost& host_;
  CMJGameJournal m_journal;
  void* m_aFont[kSceneFonts] = {};
  int32_t m_nTurnTimer = 0, m_nClaimTimer = 0;
  int32_t m_nPlayers = 4;
  int32_t m_nLayoutWord2 = 4, m_nLayoutWord3 = 1;
  int32_t m_nViewMode = 1;
  SceneTables m_t;
  DragState m_drag;
  SceneTurnWords m_turn;
  ClaimOption m_aClaim[kClaimOptions];
  int32_t m_bGroupDiscard = 0;  // a discard carries the other raised tiles too
  GdiViewPort* m_pGdiView = nullptr;
  GdiDiceFrame m_dice;
  // A voice file of the view's folder: the path built and checked, then played.
  void PlayVoiceFile(int view, const std::string& file);
  // The GDI table plays the file itself (asynchronously); the engine scene through its kernel.
  virtual void PlayVoicePath(const std::string& path) { host_.PlaySoundFile(path); }
  // The draw and discard watchdogs: whether the player before the own seat still stalls.
  bool IsPreviousSeatStalled(bool holdsDrawnTile);
  void RepaintGdi() {
    if (m_pGdiView) m_pGdiView->RepaintTable();
  }
};
