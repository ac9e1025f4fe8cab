// MJ_TEST_HEAPS=<file>: where a hand's memory goes, taken when the sample switch takes its
// line (the start after a result). Per hand:
//   hand N chat C private P image I mapped M heaps H
//   heap K: committed X busy B/n free F/n largest L
//   sizes N: <size>x<count> ...   busy blocks of every heap by size (sizes held 8 times or more)
// C is the chat text's length (its rich-edit control), P, I and M the committed bytes of
// the address space's private, image and mapped pages. MJ_TEST_CHAT_CLEAR=1 empties the chat
// text after each such line, to tell its growth from the rest.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "framework/game_frame.h"
#include "framework/game_protocol.h"
#include "tests/programs/probe/probe_file.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

BOOL CALLBACK FindRichEdit(HWND window, LPARAM found) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, "RichEdit20A") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND ChatText(CVelkaApp& app) {
  HWND found = nullptr;
  if (CGameFrameWnd* frame = app.MainFrame()) EnumChildWindows(frame->Handle(), &FindRichEdit, LPARAM(&found));
  return found;
}

struct HeapFigures {
  std::uint64_t committed = 0, busy = 0, busyBlocks = 0, free = 0, freeBlocks = 0, largest = 0;
};

HeapFigures WalkHeap(HANDLE heap, std::map<std::uint64_t, std::uint64_t>& sizes) {
  HeapFigures f;
  if (!HeapLock(heap)) return f;
  PROCESS_HEAP_ENTRY entry = {};
  while (HeapWalk(heap, &entry)) {
    if (entry.wFlags & PROCESS_HEAP_REGION) {
      f.committed += entry.Region.dwCommittedSize;
    } else if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
      f.busy += entry.cbData;
      ++f.busyBlocks;
      ++sizes[entry.cbData];
    } else if (!(entry.wFlags & PROCESS_HEAP_UNCOMMITTED_RANGE)) {
      f.free += entry.cbData;
      ++f.freeBlocks;
      f.largest = std::max<std::uint64_t>(f.largest, entry.cbData);
    }
  }
  HeapUnlock(heap);
  return f;
}

class HeapWatcher : public INoticeWatcher {
 public:
  HeapWatcher(CVelkaApp& app, const std::string& path) : app_(app), file_(path) {
    const char* clear = std::getenv("MJ_TEST_CHAT_CLEAR");
    clearChat_ = clear && *clear == '1';
  }

  void BeforeNotice(int, int, const uint8_t*, size_t) override {}
  void AfterNotice(int, int code, const uint8_t*, size_t) override {
    if (code == GM_GAME_START) ++hand_;
    if (code == GM_GAME_RESULT) ended_ = true;
    if (code != GM_START || !ended_) return;
    ended_ = false;
    Write();
    if (HWND chat = ChatText(app_); chat && clearChat_) SetWindowTextA(chat, "");
  }

 private:
  void Write() {
    std::uint64_t committed[3] = {};  // private, image, mapped
    MEMORY_BASIC_INFORMATION info;
    for (const char* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;) {
      if (info.State == MEM_COMMIT)
        committed[info.Type == MEM_PRIVATE ? 0 : info.Type == MEM_IMAGE ? 1 : 2] += info.RegionSize;
      const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
      if (next <= at) break;
      at = next;
    }
    HWND chat = ChatText(app_);
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    const std::string n = std::to_string(hand_);
    file_.WriteLine("hand " + n + " chat " + std::to_string(chat ? GetWindowTextLengthA(chat) : -1) + " private " +
                    std::to_string(committed[0]) + " image " + std::to_string(committed[1]) + " mapped " +
                    std::to_string(committed[2]) + " heaps " + std::to_string(heaps.size()));
    std::map<std::uint64_t, std::uint64_t> sizes;
    for (size_t i = 0; i < heaps.size(); ++i) {
      const HeapFigures f = WalkHeap(heaps[i], sizes);
      file_.WriteLine("heap " + std::to_string(i) + ": committed " + std::to_string(f.committed) + " busy " +
                      std::to_string(f.busy) + "/" + std::to_string(f.busyBlocks) + " free " + std::to_string(f.free) +
                      "/" + std::to_string(f.freeBlocks) + " largest " + std::to_string(f.largest));
    }
    std::string line = "sizes " + n + ":";
    for (const auto& [size, count] : sizes)
      if (count >= 8) line += " " + std::to_string(size) + "x" + std::to_string(count);
    file_.WriteLine(line);
  }

  CVelkaApp& app_;
  ProbeFile file_;
  bool clearChat_ = false;
  int hand_ = 0;
  bool ended_ = false;
};

const bool registered = RegisterProbeSwitch("MJ_TEST_HEAPS", &InstallWatcherSwitch<HeapWatcher>);

}  // namespace
