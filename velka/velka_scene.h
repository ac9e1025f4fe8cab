// velka's table scene: the base scene with the variant's rule word and counts, a ready mark
// per chair, the settlement panel with its OK button and win stamps, the buy-horse box, the
// dialect button, the dice with their sound and the weighted auto-play.
#pragma once
#include <cstdint>
#include <string>

#include "mahjong/protocol/auto_play_score.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/protocol/table_state.h"

namespace engine {
class AdvancedButton;
class ImageButton;
}  // namespace engine

// The variant scenes' commands.
enum VelkaSceneCommand : uint32_t {
  CMD_SETTLE_OK = 210062,
  CMD_SETTLE_DRAG = 210063,
  CMD_DIALECT = 210064,
};

// An image button: image name, click command, tooltip ("" none), the entity's flag word.
struct ImageButtonLook {
  const char* image;
  uint32_t command;
  const char* tip;
  uint32_t flags;
};

class CVelkaScene : public CMJGameScene {
 public:
  static constexpr int kPanelWidth = 566, kPanelHeight = 540;
  static constexpr int kBoxWidth = 140, kBoxHeight = 90;
  static constexpr uint32_t kKey = 0xFF00FF;
  // A face of the settlement's tile strip ("mj_middle3.bmp") and a tile's depth.
  static constexpr int kFaceWidth = 26, kFaceHeight = 25, kFaceDepth = 11;

  CVelkaScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas, std::unique_ptr<engine::FrameBuffers> buffers,
              engine::EngineClock& clock = engine::EngineClock::Process(),
              engine::GameLog& log = engine::GameLog::Process());
  ~CVelkaScene() override;

  int GetRuleFlags() override;
  int GetTileCodeCount() override { return 136; }
  int GetFlowerSlots() override { return 8; }
  int GetHandSlotCount() override { return 18; }
  int GetHandSize() override { return 14; }

  void CreateVariantObjects() override;
  void OnGameStart() override;
  int OnGameStartNotify(const uint8_t* body) override;
  int OnGameResult(const uint8_t* payload) override;
  int OnPlayerPresence(const uint8_t* body) override;
  void DrawScorePanel() override;
  void LoadTileImages(const char* style) override;
  void LoadAiWeights() override;
  int OnExtraCommand(uint32_t code, void* data, uint32_t extra) override;
  void CreateToolbar() override;
  int WatchButtonWidth() const override { return 100; }
  // The base's layout, the watch button at x 50 and on a large screen the system strip flush
  // with the view's right edge; the ready marks at their seats.
  void LayoutScene() override;
  void HidePanelsWhenUnseated() override {}
  void CycleSkinStyle() override;
  void ThrowDice() override;
  void AutoPlayTick() override;

  // Added operations.
  virtual void SortTiles(int32_t* tiles, int count);
  virtual void HideVariantPanels();
  virtual void ShowReadyMark(int chair);
  virtual int PickAutoDiscard();
  virtual int ScoreHand(const int* hand, const int* remaining, const int* suitCount, int skip);

  engine::ImageButton* CreateImageButton(ImageButtonLook look);
  void DrawHorseBox(int faces);
  // Fills and shows the settlement panel from the stored result (the payload is the same
  // result as received).
  virtual void ShowSettlement(const uint8_t* payload);
  int DrawPlayerSettlement(int chair);
  void MeasureRichText(engine::Entity* plane, const char* text, int* width, int* height);
  std::string GetHandTypeName(int index);
  void SetDialectLabel(int dialect);

  // Read access for the program and its tests.
  engine::Entity* SettlePanel() { return FindEntity(m_pSettlePanel); }
  engine::Entity* HorseBox() { return FindEntity(m_pHorseBox); }
  engine::Entity* WinStamp(int chair) { return chair >= 0 && chair < 4 ? FindEntity(m_pWinStamps[chair]) : nullptr; }
  engine::Entity* ReadyMark(int chair) { return chair >= 0 && chair < 4 ? FindEntity(m_pReadyMarks[chair]) : nullptr; }
  engine::ImageButton* OkButton() { return m_pOkButton; }
  engine::AdvancedButton* DialectButton() { return m_pDialectButton; }
  const AiWeights& Weights() const { return m_weights; }

 protected:
  // The result as the options keep it; null when they keep another variant's.
  VelkaResultRecord* StoredResult();
  // Clears the panel and draws its background; font and colour for the names.
  engine::Plane* BeginPanel();
  // A row's name line in the row's colour; the colour.
  uint32_t DrawNameLine(engine::Plane* panel, int chair, int banker);
  // The discarder's or responsible payer's tag, right-aligned at 543.
  void DrawLoserTag(engine::Plane* panel, int chair, int flags, int y);
  // Text right-aligned at 543.
  void DrawRightAligned(engine::Plane* panel, const std::string& text, int y);
  // Shows and centres the panel, shows the OK button; in robot play with auto-play on,
  // closes it after 3 s.
  void FinishPanel();
  // A winner's tile line: melds, the sorted hand without the winning tile, the winning
  // tile; the tile count n that centres the line.
  struct TileLine {
    int tiles, kongs;
  };
  TileLine CountLine(const HandResultCommon& r, int chair);
  void DrawTileLine(const HandResultCommon& r, int chair, int x, int y);
  void DrawFace(uint32_t plane, int tile, int x, int y);
  // Every picture the panels draw goes through here: the region at (x, y) top-left.
  virtual void DrawPanelImage(uint32_t plane, int x, int y, const engine::ImageRegion& region, double alpha,
                              uint32_t key);
  void ShowWinStamp(int chair, int y);
  // Auto-play's own kong: the request for the last unmarked standing tile; false when the
  // step ends there.
  bool OwnKong();
  // The variant's box (velka the buy-horse box): made once, drawn, hidden.
  virtual void CreateVariantBox();
  virtual void DrawVariantBox(int faces) { DrawHorseBox(faces); }
  virtual void HideVariantBox();
  int TextWidth(engine::Entity* plane, const std::string& text);

  uint32_t m_nReadyImage = 0;
  uint32_t m_pReadyMarks[4] = {};
  uint32_t m_pSettlePanel = 0;
  engine::ImageButton* m_pOkButton = nullptr;
  uint32_t m_pWinStamps[4] = {};
  uint32_t m_nHorseBoxImage = 0;
  uint32_t m_pHorseBox = 0;
  engine::AdvancedButton* m_pDialectButton = nullptr;
  AiWeights m_weights;
};

// The dice sound step: plays the dice sound once and holds the die a second, then hides it.
int OnDiceSoundStep(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel* kernel, std::uint32_t now);
