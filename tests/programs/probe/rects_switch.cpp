// MJ_TEST_RECTS=<file>: where a click reaches on the table, for tests that play by
// synthesised clicks. Whenever it changes (looked at ten times a second on the program's own
// thread) two lines follow:
//   state point=P sub=S draw=D claim=C auto=A style=Y music=M
//   rects name=left,top,right,bottom ...   (mahjong/scene/scene_click_rects.h)
// in the client coordinates of the table view (window class "MjGameTableView").
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "mahjong/scene/scene_click_rects.h"
#include "mahjong/scene/scene_game.h"
#include "tests/programs/probe/probe_file.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

constexpr UINT kLookMs = 100;

struct RectsLog {
  CVelkaApp* app = nullptr;
  std::unique_ptr<ProbeFile> file;
  std::string last;
};

RectsLog& Log() {
  static RectsLog log;
  return log;
}

std::string StateLine(CMJGameScene& scene) {
  char line[160];
  std::snprintf(line, sizeof line, "state point=%d sub=%d draw=%d claim=%d auto=%d style=%d music=%d",
                scene.RW_GetPointTo(), scene.GetSubState(), scene.IsDrawPhase(), scene.IsClaimWindowOpen(),
                scene.AutoPlayState(), scene.StyleIndex(), scene.IsMusicOn());
  return line;
}

void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
  RectsLog& log = Log();
  auto* scene = dynamic_cast<CMJGameScene*>(log.app->GetVariantScene());
  if (!scene) return;
  const std::string state = StateLine(*scene), rects = FormatClickRects(ListClickRects(*scene));
  if (state + rects == log.last) return;
  log.last = state + rects;
  log.file->WriteLine(state);
  log.file->WriteLine(rects);
}

void Install(CVelkaApp& app, const std::string& path) {
  RectsLog& log = Log();
  log.app = &app;
  log.file = std::make_unique<ProbeFile>(path);
  SetTimer(nullptr, 0, kLookMs, &Look);
}

const bool registered = RegisterProbeSwitch("MJ_TEST_RECTS", &Install);

}  // namespace
