// The platform-free part of notice_flood_wine, natively: its table notices through velka's
// dispatcher (with a scene that only reads), and its chat lines on to the line the pane
// shows, formatted and cut into the pieces and looks the chat text puts in. items_per_second
// is the native figure that tools/bench.sh hands to the Wine benchmark to print beside its own.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/framework/notice_flood_lists.h"
#include "framework/chat/chat_lines.h"
#include "framework/chat/chat_markup.h"
#include "net/krn_record.h"

namespace {

using namespace mj_notice_test;

// The pane's work on a chat line up to the rich edit, as it names speakers in the benchmark.
struct FormattingHosts : QuietHosts<VelkaResultRecord> {
  size_t characters = 0;
  void ChatLine(const uint8_t* body) override {
    const int speaker = KrnLoad32(body);
    const std::string text(reinterpret_cast<const char*>(body + kChatTextAt));
    const std::string line = ChatLineOf("user" + std::to_string(speaker), text, false);
    for (const std::string& piece : SplitMarkupPieces(line))
      if (!piece.empty()) characters += ParseMarkupPiece(piece, kChatSizeCap, false).text.size();
  }
};

void Flood(benchmark::State& state, const std::vector<Notice>& notices) {
  FormattingHosts hosts;
  SeatFour(hosts.lobby);
  CMJNotifyDispatcher dispatcher(&hosts, &hosts);
  size_t i = 0;
  for (auto _ : state) {
    const Notice& n = notices[i++ % notices.size()];
    benchmark::DoNotOptimize(dispatcher.Dispatch(n.code, n.payload.data(), n.payload.size()));
  }
  benchmark::DoNotOptimize(hosts.characters);
  state.SetItemsProcessed(state.iterations());
}

void BM_TableNotices(benchmark::State& state) { Flood(state, notice_flood::TableNotices()); }
BENCHMARK(BM_TableNotices)->UseRealTime();  // the Wine figures are wall-clock too

void BM_ChatLines(benchmark::State& state) { Flood(state, notice_flood::ChatNotices()); }
BENCHMARK(BM_ChatLines)->UseRealTime();

}  // namespace
