// MJ_TEST_RESTORED=<file>: one line per table the scene rebuilds from a table state (re-entry
// into a running hand, or the refetch after a reply that did not come), the rebuilt table's
// summary, so that a test can set it against the server's summary of the chair.
#include <memory>

#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_summary.h"
#include "tests/programs/probe/probe_file.h"
#include "tests/programs/probe/probe_switch.h"

namespace {

std::unique_ptr<ProbeFile> file;

void WriteSummary(CMJGameScene& scene) { file->WriteLine(SceneSummaryLine(scene)); }

void Install(CVelkaApp&, const std::string& path) {
  file = std::make_unique<ProbeFile>(path);
  SetProbeRestoreListener(&WriteSummary);
}

const bool registered = RegisterProbeSwitch("MJ_TEST_RESTORED", &Install);

}  // namespace
