/*
 * Runs the resume one at a time: a resume already underway, a standalone game or a lost link
 * returns 0 at once. running_ stays set through every fetch attempt, so a failing request inside
 * cannot start another.
 */
#include "mahjong/protocol/resume_sequence.h"

const char kResumeFailedText[] = "您的网络出现了异常，请重新登录大厅。";

namespace {
constexpr int kAttempts = 3;
constexpr int kPauseMs = 3000;
}  // namespace

int CResumeSequence::Run(IResumeHost& host) {
  if (running_ || host.IsStandalone() || host.IsLinkLost()) return 0;
  running_ = true;
  bool fetched = false;
  // Each failed fetch is followed by the pause, the last one included.
  for (int attempt = 0; attempt < kAttempts && !fetched; ++attempt) {
    fetched = host.RequestTableState() != 0;
    if (!fetched) host.Sleep(kPauseMs);
  }
  if (fetched) {
    host.RebuildTable();
  } else {
    host.TimedBox(kResumeFailedText);
    if (host.HasMainWindow()) {
      host.Disconnect();
      host.PostCloseToMainWindow();
    }
  }
  running_ = false;
  return fetched ? 1 : 0;
}
