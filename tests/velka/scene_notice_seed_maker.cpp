// Writes the scene notice fuzzer's seeds: a hand of each variant played at the practice
// table by its bots and a player at chair 0 who draws, discards and passes every claim;
// everything the table sends that player, in order, with time passing after the deal; for
// the resumed table the table state of chair 0 halfway through the hand; for the own draws
// each draw made by the scene, the table's answer its reply.
// Usage: scene_notice_seed_maker <folder>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/mahjong/mj_notice_fixtures.h"
#include "tests/programs/practice_table_support.h"
#include "tools/practice_server/mj_table.h"
#include "tools/referee/hand_policy.h"

namespace {

constexpr int kSession = 1, kUser = 2001;
constexpr size_t kCodes = std::size(mj_notice_test::kFuzzCodes);

void Step(std::vector<uint8_t>* out, size_t step, const std::vector<uint8_t>& bytes) {
  out->push_back(static_cast<uint8_t>(step));
  out->push_back(static_cast<uint8_t>(bytes.size()));
  out->push_back(static_cast<uint8_t>(bytes.size() >> 8));
  out->insert(out->end(), bytes.begin(), bytes.end());
}

void Notice(std::vector<uint8_t>* out, int code, const std::vector<uint8_t>& payload) {
  size_t step = 0;
  while (step < kCodes && mj_notice_test::kFuzzCodes[step] != code) ++step;
  if (step == kCodes) {  // a raw code
    out->push_back(static_cast<uint8_t>(kCodes));
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(code >> (8 * i)));
    out->push_back(static_cast<uint8_t>(payload.size()));
    out->push_back(static_cast<uint8_t>(payload.size() >> 8));
    out->insert(out->end(), payload.begin(), payload.end());
    return;
  }
  Step(out, step, payload);
}

void TimePasses(std::vector<uint8_t>* out, int frames) {
  out->push_back(static_cast<uint8_t>(kCodes + 4));
  out->push_back(static_cast<uint8_t>(frames - 1));
}

// The table's answer as the reply to the scene's next request, then the scene's move.
void OwnMove(std::vector<uint8_t>* out, const MJTableAnswer& answer, int move) {
  out->push_back(static_cast<uint8_t>(kCodes + 2));
  out->push_back(answer.result == RC_OK ? 0 : answer.result == RC_NO_TILE ? 2 : 1);
  const size_t size = std::min<size_t>(answer.payload.size(), 255);
  out->push_back(static_cast<uint8_t>(size));
  out->insert(out->end(), answer.payload.begin(), answer.payload.begin() + static_cast<long>(size));
  out->push_back(static_cast<uint8_t>(kCodes + 3));
  out->push_back(static_cast<uint8_t>(move));
  out->push_back(0);
}

// One hand; the table state of chair 0 after `stateAt` notices (0: none).
std::vector<uint8_t> PlayedHand(int variant, uint32_t seed, int stateAt, bool ownDraws = false) {
  MJTableOptions options;
  options.variant = variant;
  options.seed = seed;
  options.botDelayMs = 0;
  practice_test::FakeClock clock;
  practice_test::KeptLink link(true);
  CMJPracticeTable table(options, link, clock);
  std::vector<uint8_t> enter(208, 0);
  std::memcpy(&enter[0], &kUser, 4);
  table.Enter(kSession, enter, RC_ENTERED);
  const IdentityBlock id{kUser, 0, 0, 0};
  auto ask = [&](int code, const std::vector<uint8_t>& body) {
    MJTableAnswer answer;
    table.Request(kSession, code, body, &answer);
    return answer;
  };
  std::vector<uint8_t> out{static_cast<uint8_t>(variant == 2 ? 1 : 0)};  // chair 0, seated
  ask(GM_START, practice_test::BytesOf(id));
  size_t delivered = 0;
  int notices = 0;
  for (int i = 0; i < 3000 && out.size() < 60000; ++i) {
    table.Tick();
    switch (table.AwaitsFrom(0)) {
      case CMJPracticeTable::Awaits::kDraw: {
        const MJTableAnswer answer = ask(GM_DRAW, practice_test::BytesOf(DrawBody{id, 0, 0, 0, kUser, {}}));
        if (ownDraws) OwnMove(&out, answer, 0);
        break;
      }
      case CMJPracticeTable::Awaits::kDiscard:
        ask(GM_DISCARD,
            practice_test::BytesOf(practice_test::OwnDiscard(id, PolicyDiscard(table.Rules(), 0, AiWeights())),
                                   DiscardBodySize(1)));
        break;
      case CMJPracticeTable::Awaits::kClaimAnswer:
      case CMJPracticeTable::Awaits::kRobAnswer:
        ask(GM_PASS, practice_test::BytesOf(PassBody{id, -1, -1, {}}));
        break;
      case CMJPracticeTable::Awaits::kNothing:
        break;
    }
    for (; delivered < link.sent.size(); ++delivered) {
      const practice_test::SentNotice& n = link.sent[delivered];
      if (n.session != kSession) continue;
      Notice(&out, n.code, n.payload);
      if (n.code == GM_GAME_START) TimePasses(&out, 30);
      if (++notices == stateAt) Step(&out, kCodes + 1, table.TableStateOf(0));
      if (n.code == GM_GAME_RESULT) {
        TimePasses(&out, 20);
        return out;
      }
    }
    clock.now += 10;
  }
  return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  bool ok = Write(dir + "/velka-hand", PlayedHand(1, 3, 0));
  ok = Write(dir + "/dorna-hand", PlayedHand(2, 4, 0)) && ok;
  ok = Write(dir + "/velka-resumed", PlayedHand(1, 7, 40)) && ok;
  ok = Write(dir + "/dorna-own-draws", PlayedHand(2, 6, 0, true)) && ok;
  return ok ? 0 : 1;
}
