// The scene's command ids beyond the deal's and the tile controls' (scene_game.h), and the
// UI object table entries of the buttons, strips and effects the commands act on.
#pragma once
#include <cstdint>

// The five groups of the scene's command path (inclusive ranges).
enum SceneCommandRange : uint32_t {
  kDealCommandsFirst = 210001,
  kDealCommandsLast = 210007,
  kTileCommandsFirst = 210008,
  kTileCommandsLast = 210020,
  kButtonCommandsFirst = 210021,
  kButtonCommandsLast = 210036,
  kSceneCommandsFirst = 210037,
  kSceneCommandsLast = 210059,
};

// Buttons, toolbar and the auto-play cancel of the pointer.
enum SceneButtonCommand : uint32_t {
  CMD_START = 210021,
  CMD_WATCH_CARDS = 210022,
  CMD_CHOW = 210023,
  CMD_PUNG = 210024,
  CMD_KONG = 210025,
  CMD_WIN = 210026,
  CMD_PASS = 210027,
  CMD_MUSIC = 210028,
  CMD_SKIN_STYLE = 210029,
  CMD_SORT = 210030,
  CMD_AUTOPLAY = 210031,
  CMD_AUTOPLAY_CANCEL = 210032,        // a left click anywhere
  CMD_AUTOPLAY_CANCEL_RIGHT = 210033,  // a right press anywhere
  CMD_BUTTON_HOVER = 210034,
  CMD_SCREENSHOT = 210035,
};

// Animation ends, the side panel and prompts.
enum SceneFlowCommand : uint32_t {
  CMD_CLOCK_HAND_DONE = 210038,
  CMD_SIDE_PANEL_DONE = 210039,
  CMD_STRIP_ENTER = 210048,
  CMD_STRIP_LEAVE = 210049,
  CMD_ARROW_CURSOR = 210050,
  CMD_SHOW_PROMPT = 210051,
  CMD_HIDE_PROMPT = 210052,
  CMD_DRAW_DONE = 210054,
  CMD_DISCARD_DONE = 210055,
  CMD_SORT_DONE = 210056,
  CMD_RELEASE_DRAWN = 210058,
};

// UI object table entries of the buttons and effects.
enum SceneButtonObject : int {
  kUiPungButton = 36,
  kUiWinButton = 37,
  kUiKongButton = 38,
  kUiPassButton = 39,
  kUiChowButton = 40,
  kUiWatchButton = 41,
  kUiStartButton = 42,
  kUiAutoPlayButton = 46,
  kUiClaimStrip = 53,
  kUiSystemStrip = 54,
  kUiStripMarker = 55,
  kUiSortEntity = 60,
  kUiSortEvent = 61,
};

// Faces of the claim strip "PGCHG.png": the x of each 40-pixel cell.
enum ClaimFace : int {
  kFacePung = 0,
  kFaceKong = 40,
  kFaceChow = 80,
  kFaceWin = 120,
  kFacePass = 160,
  kFaceCancel = 200,
};

// System cursors and sound resources of the commands.
constexpr int kHandCursor = 32649;
constexpr int kArrowCursorId = 32512;
constexpr int kTileHoverSound = 29100;
constexpr int kButtonHoverSound = 29011;
constexpr int kStartSound = 29010;
constexpr int kSortSound = 29108;
