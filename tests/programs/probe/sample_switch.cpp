// MJ_TEST_SAMPLES=<file>: one CSV line per hand for the soak checker
// (tools/e2e_check/soak_check.h):
//   hand,wall_ms,cpu_ms,private_bytes,handles,gdi,user,entities,controls,animations,resources
// Hands are counted by their start notifications; wall_ms and cpu_ms (the process's user and
// kernel time) run from the start to the result. The counts are taken once the table is
// cleared after the result (the server's answer to the next start, which it sends after the
// last hand too), so that every hand's are taken with the same things on the table: at the
// result itself a drawn hand shows other pictures than a won one. The table's reset asks for
// the win effect's deletion, which the engine carries out on its next frame: entities leave
// out those awaiting deletion, so that a won hand and a drawn one are counted alike.
// Private bytes are the commit charge (PagefileUsage, which Wine fills where it leaves
// PrivateUsage 0); handles come from the system's handle list where GetProcessHandleCount
// answers 0 (Wine); gdi and user are empty where GetGuiResources answers nothing.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "framework/game_protocol.h"
#include "mahjong/scene/scene_base.h"
#include "tests/programs/probe/probe_file.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

constexpr char kHeader[] = "hand,wall_ms,cpu_ms,private_bytes,handles,gdi,user,entities,controls,animations,resources";

unsigned long long CpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(kernel) + ticks(user)) / 10000;  // 100 ns units
}

// The system's handle list (SystemHandleInformation): the entries of this process.
DWORD ListedHandles() {
  struct Entry {
    ULONG process;
    BYTE type, flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
  };
  struct List {
    ULONG count;
    Entry entries[1];
  };
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return 0;
  std::vector<unsigned char> buffer(1 << 16);
  LONG status;
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr)) ==
             kLengthMismatch &&
         buffer.size() < (64u << 20))
    buffer.resize(buffer.size() * 2);
  if (status != 0) return 0;
  const auto* list = reinterpret_cast<const List*>(buffer.data());
  const size_t fits = (buffer.size() - offsetof(List, entries)) / sizeof(Entry);
  DWORD own = 0;
  for (size_t i = 0; i < std::min<size_t>(list->count, fits); ++i)
    own += list->entries[i].process == GetCurrentProcessId();
  return own;
}

DWORD Handles() {
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles) return handles;
  return ListedHandles();
}

std::string GuiCount(DWORD which) {
  const DWORD count = GetGuiResources(GetCurrentProcess(), which);
  return count ? std::to_string(count) : std::string();
}

class SampleWatcher : public INoticeWatcher {
 public:
  SampleWatcher(CVelkaApp& app, const std::string& path) : app_(app), file_(path) { file_.WriteLine(kHeader); }

  void BeforeNotice(int, int, const uint8_t*, size_t) override {}
  void AfterNotice(int, int code, const uint8_t*, size_t) override {
    if (code == GM_GAME_START) {
      startTick_ = GetTickCount();
      startCpu_ = CpuMs();
      started_ = true;
      ++hand_;
    } else if (code == GM_GAME_RESULT && started_) {
      started_ = false;
      wallMs_ = GetTickCount() - startTick_;
      cpuMs_ = CpuMs() - startCpu_;
      ended_ = true;
    } else if (code == GM_START && ended_) {
      ended_ = false;
      Write();
    }
  }

 private:
  void Write() {
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    engine::SystemStats stats;
    if (CMJSceneBase* scene = app_.GetVariantScene()) {
      stats = scene->GetSystemStats();
      stats.entities -= static_cast<std::int64_t>(scene->GetKernel().CountEntitiesAwaitingDeletion());
    }
    std::string line = std::to_string(hand_) + "," + std::to_string(wallMs_) + "," + std::to_string(cpuMs_) + "," +
                       std::to_string(std::max(memory.PrivateUsage, memory.PagefileUsage)) + "," +
                       std::to_string(Handles()) + "," + GuiCount(GR_GDIOBJECTS) + "," + GuiCount(GR_USEROBJECTS);
    for (std::int64_t count : {stats.entities, stats.controls, stats.animations, stats.resources})
      line += "," + std::to_string(count);
    file_.WriteLine(line);
  }

  CVelkaApp& app_;
  ProbeFile file_;
  int hand_ = 0;
  bool started_ = false, ended_ = false;
  DWORD startTick_ = 0, wallMs_ = 0;
  unsigned long long startCpu_ = 0, cpuMs_ = 0;
};

const bool registered = RegisterProbeSwitch("MJ_TEST_SAMPLES", &InstallWatcherSwitch<SampleWatcher>);

}  // namespace
