// Drives a real variant scene (velka's or dorna's) behind the real notification dispatcher
// with a sequence of server input: notifications, table-state replies, replies to the own
// requests, own moves and time passing. What the dispatcher lets through, the scene, its
// settlement panel, its table-state readers and the chat lines must take safely.
//
// Input: a setup byte (bit 0 dorna, bits 1-2 the own chair, bit 3 watching, bit 4 a small
// screen, bit 5 auto-play, bit 6 three chairs), then steps until the input ends. A step's
// first byte picks it:
//   0-24   a notification of kFuzzCodes[n], 25 one of a raw code (four bytes first): a
//          length (two bytes) and that many payload bytes;
//   26     a table-state reply: a length (two bytes) and the bytes, stored as the connection
//          stores them and the table rebuilt as the resume does;
//   27     a reply for the next own request: a result selector, a length byte, the bytes;
//   28     an own move: a move byte and an argument byte;
//   29     time passes: a byte, (n % 32 + 1) frames of 100 ms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "mahjong/protocol/mj_chat_lines.h"
#include "tests/mahjong/mj_notice_fixtures.h"
#include "tests/mahjong/scene/own_moves_fixture.h"
#include "tests/velka/variant_scene_fixture.h"
#include "velka/velka_notify_dispatcher.h"

namespace {

using namespace variant_test;

// The recording scene with the program's own moves, claim buttons and command path back.
template <class Base>
class FuzzScene : public VariantScene<Base> {
 public:
  using VariantScene<Base>::VariantScene;
  int OnCommand(uint32_t code, void* data, uint32_t target) override { return Base::OnCommand(code, data, target); }
  int IsActionClickable(int button) override { return Base::IsActionClickable(button); }
  int OnWinButton() override { return Base::OnWinButton(); }
  void OnKongButton() override { Base::OnKongButton(); }
  void OnPungButton() override { Base::OnPungButton(); }
  void OnPassButton() override { Base::OnPassButton(); }
  int DoConcealedKong(int tile) override { return Base::DoConcealedKong(tile); }
  int DoAddedKong(int tile) override { return Base::DoAddedKong(tile); }
  int DoFlower(int i) override { return Base::DoFlower(i); }
  int DoDiscard(int i) override { return Base::DoDiscard(i); }

  void Move(int move, int arg) {
    switch (move % 12) {
      case 0:
        this->DoDraw();
        break;
      case 1:
        DoDiscard(arg % 20 - 1);
        break;
      case 2:
        DoFlower(arg % 20 - 1);
        break;
      case 3:
        OnPungButton();
        break;
      case 4:
        this->OnChowButton();
        break;
      case 5:
        OnKongButton();
        break;
      case 6:
        OnPassButton();
        break;
      case 7:
        OnWinButton();
        break;
      case 8:
        DoConcealedKong(arg - 8);
        break;
      case 9:
        DoAddedKong(arg - 8);
        break;
      case 10:
        this->OnStartButton();
        break;
      default:
        this->AutoPlayTick();
        break;
    }
  }
};

// The dispatcher's hosts over the scene and its options; the mahjong chat lines are made as
// the application makes them.
template <class Record>
struct SceneHosts : mj_notice_test::QuietHosts<Record>, IMJOptionsHost {
  IMJSceneEvents* target = nullptr;
  CMJGameOptions* real = nullptr;
  size_t chatBytes = 0;
  IMJSceneEvents* Scene() override { return target; }
  CMJGameOptions* Options() override { return real; }
  void Chat(const std::string& line) { chatBytes += line.size(); }
  void ChatPlayerStarted(const uint8_t* identity) override { Chat(PlayerStartedLine(this->lobby, identity)); }
  void ChatGameSettings() override { Chat(real->FormatStakeLine()); }
  void ChatRoundSummary(const uint8_t*) override { Chat(real->FormatRoundSummary()); }
  void ChatWatchPermission(const uint8_t* answer) override { Chat(WatchPermissionLine(this->lobby, answer)); }
  int ScreenWidth() override { return 1024; }
  int ScreenHeight() override { return 768; }
  int IsSmallScreen() override { return 0; }
  std::string SeatDisplayName(int chair) override { return this->lobby.GetSeatDisplayName(chair); }
};

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  size_t Length() {
    const size_t low = Byte();
    return std::min(n, low | static_cast<size_t>(Byte()) << 8);
  }
  // The next `size` bytes in a block of exactly that size, so that a read beyond is caught.
  std::unique_ptr<uint8_t[]> Take(size_t size) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(block.get(), p, size);
    p += size, n -= size;
    return block;
  }
};

constexpr size_t kCodes = std::size(mj_notice_test::kFuzzCodes);
constexpr int kResults[] = {RC_OK, RC_FAILED, RC_NO_TILE, scene_test::kLinkFails};

template <class Base, class Options, class Record, class Dispatcher>
void Play(uint8_t setup, Input in) {
  VariantFixture<Base, Options, FuzzScene<Base>> f((setup >> 1) & 3, (setup >> 3) & 1, (setup >> 4) & 1);
  SceneHosts<Record> hosts;
  mj_notice_test::SeatFour(hosts.lobby);
  hosts.target = f.scene.get();
  hosts.real = &f.options;
  f.options.SetHost(&hosts);
  if (setup & 64) f.options.SetChairCount(3);
  scene_test::FakeSenders link;
  f.vhost.senders = &link;
  if (setup & 32) f.S().SetAutoPlay(3);
  Dispatcher dispatcher(&hosts, &hosts);
  while (in.n) {
    const size_t step = in.Byte() % (kCodes + 5);
    if (step <= kCodes) {
      int32_t code = 0;
      if (step < kCodes) {
        code = mj_notice_test::kFuzzCodes[step];
      } else {
        for (int i = 0; i < 4; ++i) code |= static_cast<int32_t>(in.Byte()) << (8 * i);
      }
      const size_t size = in.Length();
      auto payload = in.Take(size);
      dispatcher.Dispatch(code, size ? payload.get() : nullptr, size);
    } else if (step == kCodes + 1) {
      const size_t size = in.Length();
      auto payload = in.Take(size);
      std::memcpy(f.options.GetTableState(), payload.get(), std::min(size, sizeof(TableState)));
      f.S().ResetTable();
      f.S().RestoreTable();
      f.S().RefreshScene(100);
    } else if (step == kCodes + 2) {
      scene_test::ScriptedReply reply;
      reply.result = kResults[in.Byte() % std::size(kResults)];
      const size_t size = std::min<size_t>(in.Byte(), in.n);
      reply.payload.assign(in.p, in.p + size);
      in.Take(size);
      if (link.replies.size() < 16) link.replies.push_back(reply);
    } else if (step == kCodes + 3) {
      const int move = in.Byte();
      f.S().Move(move, in.Byte());
    } else {
      for (int k = in.Byte() % 32; k >= 0; --k) {
        f.source.tick += 100;
        f.S().RenderTick();
      }
    }
    f.S().PumpMessages();
  }
  // The deal's messages carry data that only their delivery frees (the engine cannot tell
  // whose data a message holds that it never delivered): let them arrive.
  engine::GameKernel& kernel = f.S().GetKernel();
  for (int k = 0; k < 20 && (kernel.HasWork() || kernel.GetMessageCount() > 0); ++k) {
    f.source.tick += 3000;
    f.S().RenderTick();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Input in{data + 1, size - 1};
  if (data[0] & 1)
    Play<CDornaScene, CDornaGameOptions, DornaResultRecord, CMJNotifyDispatcher>(data[0], in);
  else
    Play<CVelkaScene, CVelkaGameOptions, VelkaResultRecord, CVelkaNotifyDispatcher>(data[0], in);
  return 0;
}
