// The variant scenes drawn into memory: the test scene's images, a host that answers the
// application's questions from fields, a text renderer with fixed glyph widths that records
// what the panels write, and the pictures they draw recorded by position.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dorna/dorna_options.h"
#include "dorna/dorna_scene.h"
#include "engine/kinds/plane.h"
#include "engine/resources/resource_manager.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/mahjong/scene/test_scene.h"
#include "velka/velka_options.h"
#include "velka/velka_scene.h"

namespace variant_test {

// Every byte is 7 pixels wide (a GBK character 14), every line 14 high.
class RecordingRenderer : public engine_test::FakeTextRenderer {
 public:
  struct Text {
    int x, y;
    std::string text;
    uint32_t color;
  };
  std::vector<Text> texts;
  // Draws what it records, for the screenshots; measures stay fixed.
  engine::TextRenderer* real = nullptr;
  void Draw(uint8_t* pixels, int width, int height, int x, int y, const char* text, int id) override {
    texts.push_back({x, y, text, style.color});
    if (real) {
      real->SetStyle(style);
      real->Draw(pixels, width, height, x, y, text, id);
    }
  }
  void MeasureText(int, int, const char* text, int* w, int* h) override {
    *w = 7 * static_cast<int>(std::strlen(text));
    *h = 14;
  }
  bool LastDrawBox(engine::ClipRect& box) const override {
    if (real) return real->LastDrawBox(box);
    box = engine::ClipRect{};  // recorded only
    return true;
  }
  const Text* Find(const std::string& text) const {
    for (const Text& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const Text& t : texts) n += t.text == text;
    return n;
  }
};

// A result with four entries, every meld and hand list empty (-1).
inline void EmptyResultLists(HandResultCommon& h) {
  h.table.anVariant[(kResultEntryCountAt - kResultChairWordsAt) / 4] = 4;
  for (auto& chair : h.melds)
    for (auto& m : chair) std::fill(m.anCard, m.anCard + 4, -1);
  for (auto& hand : h.anHand) std::fill(hand, hand + 32, -1);
}

// A made-up win on a discard: `winner` took `loser`'s tile with one kong and eight hand
// tiles (the winning tile first); the variant's own words are the caller's.
struct MadeUpWin {
  int banker, winner, loser, tile;
  int kong[4];
  int hand[8];
  const char* names;
};
template <typename Record>
Record MadeUpWinRecord(const MadeUpWin& w) {
  Record r{};
  auto& h = r.header.common;
  EmptyResultLists(h);
  h.table.card.game.nOutcome = RESULT_WIN_ON_DISCARD;
  h.table.card.game.nBanker = w.banker;
  h.table.nFirstWinner = w.winner;
  h.table.nLosingChair = w.loser;
  h.table.nWinningTile = w.tile;
  std::copy(w.kong, w.kong + 4, h.melds[w.winner][0].anCard);
  h.anMeldTiles[w.winner] = 4;
  std::copy(w.hand, w.hand + 8, h.anHand[w.winner]);
  h.anHandCount[w.winner] = 8;
  std::strcpy(h.szNames, w.names);
  r.players[w.winner].nWinValue = 1;
  return r;
}

// A present record of a face, face up or down, standing or laid down.
inline TileRecord Placed(int face, int faceMode, int standing) {
  TileRecord r{};
  r.nFace = face;
  r.nFaceMode = faceMode;
  r.bStanding = standing;
  r.bPresent = 1;
  return r;
}

class VariantHost : public scene_test::TestHost {
 public:
  std::map<int, std::string> names;
  std::map<std::string, std::string> ini;
  std::vector<std::string> chat;
  std::vector<std::vector<int64_t>> rankings;
  std::vector<int> dialects;  // every dialect set
  int dialect = 0, gameInProgress = 0, noServer = 0, resumed = 0, silent = 0;
  std::map<int, int> userChairs;
  std::string GetSeatUserName(int chair) override { return names.count(chair) ? names[chair] : std::string(); }
  int GetUserChair(int userId) override { return userChairs.count(userId) ? userChairs[userId] : -1; }
  int IsGameInProgress() override { return gameInProgress; }
  int IsGameResumed() override { return resumed; }
  void AppendChat(const std::string& line) override { chat.push_back(line); }
  void UpdateRanking(const int64_t* four) override { rankings.emplace_back(four, four + 4); }
  int GetDialect() override { return dialect; }
  void SetDialect(int d) override { dialects.push_back(dialect = d); }
  int IsNoServerMode() override { return noServer; }
  int IsSilent() override { return silent; }
  std::string ReadIniString(const char* section, const char* key, const char* fallback) override {
    auto it = ini.find(std::string(section) + "/" + key);
    return it == ini.end() ? fallback : it->second;
  }
};

// A picture drawn into a plane.
struct Drawn {
  uint32_t plane;
  int x, y;
  uint32_t image;
  int sourceX;
  double alpha;
  uint32_t key;
};

template <class Base>
class VariantScene : public Base {
 public:
  std::vector<uint32_t> commands;
  std::vector<Drawn> drawn;
  std::vector<std::string> actions;
  bool clickable[CMJGameScene::kButtonPass + 1] = {};  // by claim button 1-5
  bool fillMissing = true;  // a dark fill for the backgrounds not loaded, for the screenshots
  // The ids of the button and strip pieces' images, clear of the scene images' ids.
  static constexpr uint32_t kFirstPieceImage = 200;

  VariantScene(VariantHost& host, engine_demo::DemoImages& images, std::unique_ptr<engine::MemoryBackBuffer> back,
               engine::EngineClock& clock, engine::GameLog& log)
      : VariantScene(host, images, std::move(back), std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log) {}
  // Drawing through other buffers (a window's under Wine).
  VariantScene(VariantHost& host, engine_demo::DemoImages& images, std::unique_ptr<engine::BackBufferPort> back,
               std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock, engine::GameLog& log)
      : Base(host, engine::CZovuVozi::MakeCanvas(&images, std::move(back)), std::move(buffers), clock, log),
        images_(images) {}

  int OnCommand(uint32_t code, void* data, uint32_t extra) override {
    commands.push_back(code);
    return this->OnExtraCommand(code, data, extra);
  }
  void LoadResources() override {
    this->WriteTileMetrics();
    scene_test::MakeSceneImages(images_, this->m_aImage, this->Metrics());
    // The start and watch buttons and the pieces of both strips (left, middle, right).
    static const struct {
      int entry, w, h;
      uint32_t color;
    } kPieces[] = {{16, 100, 30, 0xFF2980B9}, {18, 80, 30, 0xFFF1C40F}, {44, 10, 48, 0xFF5D4037},
                   {45, 44, 48, 0xFF8D6E63},  {46, 10, 48, 0xFF5D4037}, {47, 10, 38, 0xFF34495E},
                   {48, 34, 38, 0xFF4A6785},  {49, 10, 38, 0xFF34495E}};
    for (const auto& p : kPieces) {
      this->m_aImage[p.entry] = kFirstPieceImage + p.entry;
      scene_test::MakeBlock(images_, this->m_aImage[p.entry], p.w, p.h, p.color);
    }
  }
  void InitGameData() override {
    this->GetCanvas().SetBackgroundImage(scene_test::kTestCloth, 0, 0, this->GetWorldWidth(), this->GetWorldHeight(),
                                         1);
    this->CreateEntityPool();
    this->CreateSeatLabels();
    this->CreateVariantObjects();
    // The strips' piece lists live in the resource memory, which a missing variant file
    // above releases (the native tests have no skin files).
    this->CreateFrameLists();
    this->FillFrameLists();
    // The pieces are images in memory: their regions written as the files would give them.
    for (auto [list, first] : {std::pair{this->m_pClaimFrames, 44}, std::pair{this->m_pSystemFrames, 47}})
      for (int k = 0; list && k < list->count; ++k) {
        const int entry = first + (k == 0 ? 0 : k == 1 ? 2 : 1);  // left, right, middle
        const engine::ImageRecord* image = images_.GetImageById(this->m_aImage[entry]);
        list->items[k] = engine::ImageRegion{this->m_aImage[entry], 0, 0, image->width, image->frameHeight};
      }
    this->CreateToolbar();
    this->LoadAiWeights();
  }
  void DrawPanelImage(uint32_t plane, int x, int y, const engine::ImageRegion& region, double alpha,
                      uint32_t key) override {
    drawn.push_back({plane, x, y, region.imageId, region.x, alpha, key});
    Base::DrawPanelImage(plane, x, y, region, alpha, key);
    // The backgrounds are files the native tests do not load: a dark fill in their place.
    engine::Plane* p = engine::Plane::Of(this->FindEntity(plane));
    if (fillMissing && !region.imageId && x == 0 && y == 0 && p)
      for (int py = 0; py < p->Data().height; ++py)
        for (int px = 0; px < p->Data().width; ++px) p->SetPixel(px, py, 0x402818);
  }
  int IsActionClickable(int button) override { return clickable[button]; }
  int OnWinButton() override { return Act("win"); }
  void OnKongButton() override { Act("kong"); }
  void OnPungButton() override { Act("pung"); }
  void OnPassButton() override { Act("pass"); }
  int DoConcealedKong(int tile) override { return Act("concealed kong " + std::to_string(tile)); }
  int DoAddedKong(int tile) override { return Act("added kong " + std::to_string(tile)); }
  int DoFlower(int i) override { return Act("flower " + std::to_string(i)); }
  int DoDiscard(int i) override { return Act("discard " + std::to_string(i)); }
  void PlayVoice(int view, const char* stem) override { Act("voice " + std::to_string(view) + " " + stem); }

  // Pictures drawn into one plane, in order.
  std::vector<Drawn> DrawnInto(uint32_t plane) const {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
      if (d.plane == plane) out.push_back(d);
    return out;
  }
  uint32_t Image(int entry) const { return this->m_aImage[entry]; }
  void SetAutoPlay(int mode) { this->SetAutoPlayState(mode); }
  uint32_t AutoPlayMode() const { return this->AutoPlayState(); }
  void SetRobot(int on) { this->m_skin.robot = on; }

 private:
  int Act(const std::string& what) {
    actions.push_back(what);
    return 1;
  }
  engine_demo::DemoImages& images_;
};

// A variant scene attached and entered at the large table size, with the variant's options
// and the recording renderer on its panel and box. `Scene` may stand a subclass of the
// recording scene in.
template <class Base, class Options, class Scene = VariantScene<Base>>
struct VariantFixture : scene_test::SceneParts {
  // Missing picture files are logged, not fatal.
  engine_test::SilentResourceHost resourceHost;
  engine::ResourceManager resources{resourceHost, log, "/exe/"};
  VariantHost vhost;
  Options options;
  RecordingRenderer text;
  engine::MemoryBackBuffer* back = nullptr;
  std::unique_ptr<Scene> scene;
  engine_test::TestHostView view;

  explicit VariantFixture(int chair = 0, int lookOn = 0, bool small = false) {
    vhost.chair = chair;
    vhost.lookOn = lookOn;
    vhost.small = small ? 1 : 0;
    vhost.options = &options;
    for (int c = 0; c < 4; ++c) vhost.names[c] = "P" + std::to_string(c);
    auto buffer = std::make_unique<engine::MemoryBackBuffer>();
    back = buffer.get();
    scene = std::make_unique<Scene>(vhost, images, std::move(buffer), clock, log);
    scene->SetResourceManager(&resources);
    view.Attach(*scene);
    view.EnterTable(nullptr, small ? 569 : 753, small ? 520 : 700);
    text.real = scene->GetTextRenderer();
    Attach(scene->SettlePanel());
  }
  ~VariantFixture() {
    scene->PumpMessages();  // input-state copies the pointer raised are freed on delivery
    scene->Shutdown();
  }
  Scene& S() { return *scene; }
  void Attach(engine::Entity* plane) {
    if (engine::Plane* p = plane ? engine::Plane::Of(plane) : nullptr) p->AttachRenderer(&text, 0);
  }
  // Stores a result payload as the dispatcher would before the scene hears of it.
  bool Store(const void* payload, size_t length) {
    return options.StoreHandResult(static_cast<const uint8_t*>(payload), length);
  }
  // Draws a frame and saves it into the artefact folder.
  bool Screenshot(const std::string& name) {
    source.tick += 100;
    return scene_test::PresentAndSave(*scene, *back, name);
  }
};

}  // namespace variant_test
