// A test scene whose command path is the scene's own, with a host that records what the
// buttons ask of the program and a scene that records the claim flow's calls, and the
// buttons, stamp and sort entity the toolbar set-up would create.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/controls/input_state.h"
#include "engine/entity.h"
#include "framework/result_codes.h"
#include "tests/mahjong/scene/scene_table_fill.h"

namespace scene_test {

// Host whose flags decide what the scene's queries to the program return, and which records the
// scene's requests (chat lines, message boxes, timers, start payloads, watch asks) so tests can
// read them back.
class CommandHost : public TestHost {
 public:
  // Each flag is returned as-is by its override; by default there is a server, no resumed game and
  // a main window, and the start and the screenshot succeed.
  int noServer = 0, resumed = 0, inProgress = 0, mainWindow = 1, startSent = 1, shotWritten = 1;
  std::string shotPath = "C:\\mj\\temp\\mj_1_2026121_1.jpg";
  std::vector<std::string> chat, boxes;
  std::vector<std::pair<int, int>> timers;
  std::vector<std::vector<uint8_t>> started;
  int asks = 0;
  std::string seatName = "East";
  int IsNoServerMode() override { return noServer; }
  int IsGameResumed() override { return resumed; }
  int IsGameInProgress() override { return inProgress; }
  int HasMainWindow() override { return mainWindow; }
  // The failure text is written only when startSent is 0; on success the caller's string is left
  // as it was.
  int SendStart(std::string* failure) override {
    if (!startSent) *failure = "link down";
    return startSent;
  }
  void ShowFailureAndClose(const std::string& text) override { boxes.push_back(text); }
  // Fixed identity values with the host's chair last, so tests can set the chair and find it in
  // the block.
  void WriteOwnIdentity(IdentityBlock* block) override { *block = IdentityBlock{4711, 2, 9, chair}; }
  void OnPlayerStarted(const uint8_t* payload, size_t size) override { started.emplace_back(payload, payload + size); }
  // Returns the count after the increment, so the first ask returns 1 and every ask is nonzero.
  int AskWatchCards() override { return ++asks; }
  // Each timer is recorded as (id, ms), and its id comes back as the handle, so the scene sees
  // every timer as set.
  uint32_t SetViewTimer(uint32_t id, uint32_t ms) override {
    timers.emplace_back(id, ms);
    return id;
  }
  void AppendChat(const std::string& text) override { chat.push_back(text); }
  std::string GetSeatDisplayName(int) override { return seatName; }
  // Always reports shotPath, even when shotWritten is 0 and the result says the file was not
  // written.
  int TakeTableScreenshot(std::string* path) override {
    *path = shotPath;
    return shotWritten;
  }
};

// Commands take the real CMJGameScene path after being recorded, while the claim flow's actions,
// dice, clock hand, joker mark and voices become entries in calls instead of doing their work.
class CommandScene : public TestScene {
 public:
  using TestScene::TestScene;
  std::vector<std::string> calls;  // the claim flow's calls in order
  // SendClaimExposedKong returns exposedKongReply, and both win senders return winResult, so tests
  // can make those requests fail.
  int exposedKongReply = 1, winResult = RC_OK;
  std::vector<std::string> styles;  // the styles whose images were loaded

  // The code is recorded before the base handler runs, so it is listed even when handling it
  // fails.
  int OnCommand(uint32_t code, void* data, uint32_t target) override {
    commands.push_back(code);
    return CMJGameScene::OnCommand(code, data, target);
  }
  void LoadTileImages(const char* style) override { styles.push_back(style); }
  // The comma operator records the call and then returns 1.
  int DoDiscard(int place) override { return Call("discard " + std::to_string(place)), 1; }
  int DoFlower(int place) override { return Call("flower " + std::to_string(place)), 1; }
  int DoChow() override { return Call("chow"), 1; }
  int DoPung() override { return Call("pung"), 1; }
  int DoExposedKong() override { return Call("exposed kong"), 1; }
  int DoConcealedKong(int code) override { return Call("concealed kong " + std::to_string(code)), 1; }
  int DoAddedKong(int code) override { return Call("added kong " + std::to_string(code)), 1; }
  int SendClaimPung() override { return Call("claim pung"), 1; }
  int SendClaimChow() override { return Call("claim chow"), 1; }
  int SendClaimExposedKong(uint8_t*) override { return Call("claim kong"), exposedKongReply; }
  int SendSelfDrawnWin() override { return Call("self-drawn win"), winResult; }
  int SendDiscardWin() override { return Call("discard win"), winResult; }
  int SendPass() override { return Call("pass"), 1; }
  void ThrowDice() override { Call("dice"); }
  void RW_Moveing(void*) override { Call("clock hand"); }
  void MarkDrawnJoker() override { Call("joker"); }
  void PlayVoice(int view, const char* stem) override { Call("voice " + std::to_string(view) + " " + stem); }
  void Call(const std::string& what) { calls.push_back(what); }
  // A reference, so tests can set or clear the pending-claim flag directly.
  int32_t& ClaimPending() { return m_turn.m_bClaimPending; }
  int Face(int entry) { return ClaimFaceOf(entry); }
  void SetFace(int entry, int x) { SetClaimFace(entry, x); }
  void SetStyles(const std::string& a, const std::string& b, const std::string& c, int current) {
    m_skin.styles[0] = a, m_skin.styles[1] = b, m_skin.styles[2] = c;
    m_skin.style = current;
  }
  void SetRobot(int on) { m_bRobot = on; }
  void SetMusicFlag(int on) { m_skin.music = on; }
};

// The scene with the claim strip's and the toolbar's images, the claim, start and watch
// buttons, the auto-play stamp and the sort entity; the own hand of 13 tiles is drawn.
struct CommandFixture : SceneParts {
  static constexpr uint32_t kClaimImage = 200, kStartImage = 201, kStampImage = 202, kHandImage = 203;
  engine::MemoryBackBuffer* back = nullptr;
  CommandHost host;
  std::unique_ptr<CommandScene> scene;
  engine_test::TestHostView view;

  // The buffer's raw pointer is taken before ownership moves into the scene, so back stays valid
  // as long as the scene does. The buttons and stamp exist before the rows are laid out, and the
  // hand's entities are built only after its 13 tiles stand at view 3.
  explicit CommandFixture(int lookOn = 0) {
    host.lookOn = lookOn;
    auto buffer = std::make_unique<engine::MemoryBackBuffer>();
    back = buffer.get();
    scene = std::make_unique<CommandScene>(host, images, std::move(buffer), clock, log);
    view.Attach(*scene);
    view.EnterTable(nullptr, 753, 700);
    CreateButtons();
    LayOutRows(S());
    StandTiles(S(), 3, 1, 13, 0, 1);
    S().BuildHandEntities(3);
  }
  // The scene is shut down explicitly while the host and view it refers to still exist.
  ~CommandFixture() { scene->Shutdown(); }

  CommandScene& S() { return *scene; }
  SceneTables& T() { return scene->Tables(); }
  TileRecord& Place(int i) { return T().m_aHand[3][i]; }

  // Claim strip cells: pung, kong, chow, win, pass, cancel, each a colour with a dark frame.
  void CreateButtons() {
    // The strip is six 40-pixel cells: x / 40 picks the colour and cx = x % 40 decides the frame;
    // for example, x = 85 gives cell 2 with cx = 5, inside the frame.
    static const uint32_t kCells[6] = {0xFF2E86DE, 0xFFE67E22, 0xFF27AE60, 0xFFC0392B, 0xFF7F8C8D, 0xFF8E44AD};
    images.Make(kClaimImage, 240, 40, 1, [](int x, int y) -> uint32_t {
      const int cx = x % 40;
      return cx < 2 || cx > 37 || y < 2 || y > 37 ? 0xFF202020 : kCells[x / 40];
    });
    MakeBlock(images, kStartImage, 80, 30, 0xFFF1C40F);
    MakeBlock(images, kStampImage, 120, 60, 0xFFFF0000);
    MakeBlock(images, kHandImage, 40, 40, 0xFFFFFFFF);
    S().Images()[43] = kClaimImage;
    const uint32_t commands[5] = {CMD_PUNG, CMD_KONG, CMD_CHOW, CMD_WIN, CMD_PASS};
    const int entries[5] = {kUiPungButton, kUiKongButton, kUiChowButton, kUiWinButton, kUiPassButton};
    // Five buttons 45 px apart from x 440; the strip's sixth cell (cancel) gets no button here.
    for (int i = 0; i < 5; ++i) {
      engine::ControlRecord* c =
          S().CreateIconButton(440 + 45 * i, 540, S().GetButtonImageRect(commands[i]), commands[i], 0xFF00FF);
      S().SetUiObject(entries[i], c->controlId);
    }
    const engine::ImageRegion start{kStartImage, 0, 0, 80, 30};
    // The start and watch buttons share one image.
    S().SetUiObject(kUiStartButton, S().CreateIconButton(376, 600, start, CMD_START, 0)->controlId);
    S().SetUiObject(kUiWatchButton, S().CreateIconButton(40, 684, start, CMD_WATCH_CARDS, 0)->controlId);
    // The stamp is hidden and committed before it is registered, so it starts invisible.
    engine::Entity* stamp = S().CreateImageEntity(2, 376, 300, kStampImage, 0, 0, 120, 60, nullptr, 0xFF00FF);
    stamp->Hide();
    stamp->Commit();
    S().SetAutoPlayStamp(stamp->GetId(), 0);
    // Placed off-screen at (-100, -100); only its id and a fresh event id are registered.
    engine::Entity* sorter = S().CreateImageEntity(2, -100, -100, kHandImage, 0, 0, 40, 40, nullptr, 0xFF00FF);
    S().SetUiObject(kUiSortEntity, sorter->GetId());
    S().SetUiObject(kUiSortEvent, S().NewEventId());
  }

  engine::ControlRecord* Button(int entry) { return S().UiControl(entry); }
  engine::Entity* ButtonEntity(int entry) { return S().UiEntity(entry); }

  // The input state a control event carries for the control.
  engine::InputState EventOf(uint32_t controlId, int x = 0, int y = 0) {
    engine::InputState state;
    state.hoveredControl = controlId;
    state.x = x, state.y = y;
    return state;
  }
  // Finds the tile's control through its entity slot, so the event targets what a click on that
  // tile would hover.
  engine::InputState TileEvent(int place, int x = 0, int y = 0) {
    const EntitySlot* slot = S().GetEntitySlot(Place(place).nObject);
    return EventOf(S().ControlOf(slot->nControl)->controlId, x, y);
  }
  engine::Entity* TileEntity(int place) { return S().SlotEntity(Place(place).nObject); }
  // Goes through CommandScene::OnCommand, so the code is also recorded in commands.
  int Send(uint32_t code, void* data = nullptr) { return S().OnCommand(code, data, 0); }

  // Runs the engine for `ms` in 10 ms ticks.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      S().RenderTick();
      source.tick += 10;
    }
  }
  // Advances the clock 100 ms and redraws the whole screen before reading the back buffer; the
  // file goes to MJ_ARTEFACTS if it is set, otherwise to the built-in directory, and the write's
  // result is returned.
  bool Screenshot(const std::string& name) {
    source.tick += 100;
    scene->InvalidateScreen();
    scene->Present();
    const engine::MemoryTarget& t = back->Back();
    const char* dir = std::getenv("MJ_ARTEFACTS");
    return WritePngFile(std::string(dir ? dir : MJ_ARTEFACTS) + "/" + name + ".png", t.width, t.height, t.bits);
  }
};

}  // namespace scene_test
