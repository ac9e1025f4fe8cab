// A burst of server notifications under Wine, the way the program takes them: a loopback
// server writes them as fast as the link goes, the socket's worker reads and unpacks them,
// the communication thread hands them on, and the frame's handler runs them through
// velka's dispatcher (with a scene that only reads); chat lines go on into the chat pane.
// A 10 ms timer on the frame counts its ticks during the burst: the turns the frame's
// timers (and, as they come after them, paints) got. Figures: notifications a second,
// chat lines a second and the private bytes each kept chat line holds, and what those bytes
// follow: a line of letters against one of the same length with punctuation in it.
// Run by hand: build/win64/wine-run build/win64/bench/framework/notice_flood_wine.exe [notices] [lines]
// [native notices a second] [native lines a second] (MJ_ARTEFACTS names the folder of the chat
// pane's screenshot). tools/bench.sh runs it with the native figures of notice_flood_bench (the
// same notices through the same dispatcher and chat-line formatting, without the window side),
// which are printed beside these.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "bench/framework/notice_flood_lists.h"
#include "framework/chat/game_chat_view.h"
#include "framework/game_comm_thread.h"
#include "framework/game_protocol.h"
#include "framework/messages.h"
#include "mahjong/protocol/mj_notify_dispatcher.h"
#include "net/game_hello.h"
#include "net/krn_message.h"
#include "net/krn_record_codec.h"
#include "net/win/krn_socket.h"
#include "resources/panes_chat_ids.h"
#include "tests/framework/chat/chat_win_fixture.h"
#include "tests/framework/pump_window.h"
#include "tests/mahjong/mj_notice_fixtures.h"
#include "tests/mahjong/scene/notice_payloads.h"
#include "tests/net/win/test_peer.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_window.h"
#include "mahjong/protocol/table_state.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

// The process's committed private memory (Wine reports it as the page-file usage).
size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// The dispatcher's hosts: quiet, but chat lines reach the pane.
struct FloodHosts : mj_notice_test::QuietHosts<VelkaResultRecord> {
  CGameChatView* pane = nullptr;
  void ChatLine(const uint8_t* body) override {
    if (pane) pane->OnChatLine(body);
  }
};

// The frame's part: each network event goes through the dispatcher and is freed.
struct FloodFrame : PumpWindow {
  FloodFrame() : PumpWindow([this](KrnTransportHeader* h, KrnMessage* m) { OnNetEvent(h, m); }) {}

  FloodHosts hosts;
  CMJNotifyDispatcher dispatcher{&hosts, &hosts};
  long handled = 0;

  void OnNetEvent(KrnTransportHeader* header, KrnMessage* message) {
    if (!IsTrackedNetEvent(header, message)) return;
    const int code = KrnLoad32(message->header + 4);
    if (code != 1 && code != 2)
      dispatcher.Dispatch(code, message->pPayload, message->nLength > 0 ? size_t(message->nLength) : 0);
    FreeNetEvent(header, message);
    ++handled;
  }

  bool Create() { return NewWindow("", WS_POPUP, 10, 10) != nullptr; }
};

using mj_notice_test::Notice;

// Runs `count` notices (the list over and over) from a loopback server through the socket,
// the communication thread and the frame; the seconds from the first byte to the last handled.
// `direct`: the socket posts straight to the frame, without the communication thread's hop.
double Flood(FloodFrame& frame, const std::vector<Notice>& list, int count, bool direct = false) {
  // The whole burst framed beforehand and written in large blocks, as a server not under
  // Wine writes at link speed: the figures are the client's.
  CKrnBuffer wire;
  std::atomic<int> sequence{0};
  for (int i = 0; i < count; ++i) {
    const Notice& n = list[static_cast<size_t>(i) % list.size()];
    KrnMessage message{};
    std::memcpy(message.header + 4, &n.code, 4);
    message.nLength = static_cast<int32_t>(n.payload.size());
    message.pPayload = const_cast<uint8_t*>(n.payload.data());
    CKrnBuffer chunks, records;
    EncodeMessage(message, TestParams(), kKrnMaxChunk, chunks);
    ComposeRecords(chunks, {1, i + 1, 0, true}, sequence, records);
    wire.Append(records.Data(), records.Size());
  }
  CTestServer server([&](CTestConnection& c) {
    c.ReadHello();
    constexpr size_t kBlock = 65536;
    for (size_t at = 0; at < wire.Size(); at += kBlock)
      if (!c.SendBytes(wire.Data(at), static_cast<int>(std::min(kBlock, wire.Size() - at)))) return;
    ReadUntilClosed(c);
  });
  auto comm = std::make_unique<CGameCommThread>("C:\\nowhere\\notice_flood.ini", [](WPARAM h, LPARAM m) {
    FreeNetEvent(reinterpret_cast<KrnTransportHeader*>(h), reinterpret_cast<KrnMessage*>(m));
  });
  comm->SetEventQueue(frame.queue);
  comm->Start();
  comm->Post(WM_COMM_SET_TARGET, reinterpret_cast<WPARAM>(frame.window), 0);
  CKrnSocket socket(kTestKey, 128, 0x100, 0, 1, 4000);
  socket.SetEventQueue(frame.queue);
  frame.handled = 0;
  frame.ticks = 0;
  const LARGE_INTEGER start = Now();
  if (!socket.Open("127.0.0.1", server.Port(), 10, direct ? frame.window : nullptr, direct ? 0 : comm->Id(), 0,
                   kGameHello, kGameHelloLength, 10000)) {
    std::fprintf(stderr, "no connection\n");
    return 0;
  }
  const DWORD deadline = GetTickCount() + 600000;
  MSG m;
  while (frame.handled < count && GetTickCount() < deadline && GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  const double seconds = Seconds(start, Now());
  socket.Close();
  server.Join();
  StopCommThread(comm);
  return seconds;
}

// The native figure of the same work beside the one under Wine.
void PrintNative(double native, double wine) {
  if (native > 0)
    std::printf(
        "  natively, the dispatcher (and the chat line's formatting) alone: %.0f a second, %.0f times the rate under "
        "Wine\n",
        native, native / wine);
}

}  // namespace

int main(int argc, char** argv) {
  const int notices = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
  const int lines = argc > 2 ? std::max(100, std::atoi(argv[2])) : 3000;
  const double nativeNotices = argc > 3 ? std::atof(argv[3]) : 0, nativeLines = argc > 4 ? std::atof(argv[4]) : 0;
  StartWinsockForTests();
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  FloodFrame frame;
  if (!frame.Create()) return 1;

  const std::vector<Notice> table = notice_flood::TableNotices();
  const double tableSeconds = Flood(frame, table, notices);
  std::printf("table notifications: %d in %.2f s, %.0f a second; the frame's 10 ms timer ticked %ld times\n", notices,
              tableSeconds, notices / tableSeconds, frame.ticks);
  PrintNative(nativeNotices, notices / tableSeconds);
  const double directSeconds = Flood(frame, table, notices, true);
  std::printf("  the same posted by the socket straight to the frame: %.0f a second\n", notices / directSeconds);

  // Chat lines from watchers into the pane.
  RecordingChatHost chatHost;
  TestParent parent(480, 360);
  CGameChatView pane(&chatHost, IDD_CHAT_VIEW, IDC_CHAT_TEXT);
  if (!pane.CreatePane(parent.Handle(), 0xE901)) return 1;
  MoveWindow(pane.Handle(), 0, 0, 440, 300, TRUE);
  ShowWindow(pane.Handle(), SW_SHOW);
  frame.hosts.pane = &pane;
  const std::vector<Notice> chat = notice_flood::ChatNotices();
  PumpMessages();
  const size_t before = PrivateBytes();
  const double chatSeconds = Flood(frame, chat, lines);
  PumpMessages();
  const size_t after = PrivateBytes();
  SaveWindowScreenshot(parent.Handle(), "notice_flood_chat.png");  // the last lines in view
  std::printf(
      "chat lines: %d in %.2f s, %.0f a second; the frame's timer ticked %ld times; %.0f private bytes a line\n", lines,
      chatSeconds, lines / chatSeconds, frame.ticks, double(after - before) / lines);
  PrintNative(nativeLines, lines / chatSeconds);

  // Where a kept line's bytes go: Wine's rich edit cuts every paragraph into runs where the
  // script changes (letters, digits, punctuation, Chinese) and keeps each run's glyph,
  // advance and offset arrays; the looks and the text itself count for little. Lines of
  // the same length without a change of script against lines with a comma every 5 letters.
  for (const char* text : {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvw",
                           "abcd,efgh,ijkl,mnop,qrst,uvwx,yzab,cdef,ghij,klmn,opqr,stuv,wxyz,abcd,efgh,"}) {
    const size_t empty = PrivateBytes();  // behind the kept chat: no freed memory to reuse
    for (int i = 0; i < 1000; ++i) pane.Text().AppendMarkup(std::string(text) + "\n");
    PumpMessages();
    std::printf("  1000 plain lines of \"%.12s...\" (%zu characters): %.0f private bytes a line\n", text,
                std::strlen(text), double(PrivateBytes() - empty) / 1000);
  }
  frame.hosts.pane = nullptr;
  return 0;
}
