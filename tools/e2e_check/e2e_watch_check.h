// The watchers' part of the end-to-end check: what the watched players answered and what it
// did to the watchers.
//
// The server record's lines it reads:
//   table: watch answer chair C asker U allow A
// A client log's lines besides the summaries (e2e_check.h):
//   e2e sound K <resource> <flags>   a sound played while handling notification K
//
// Each answer of chair C reaches the watcher of chair C (one a watched chair) as its next
// permission notice. A refusal that finds the watched hand's faces shown hides them and plays
// sound 29102 with flags 5; one that finds them hidden changes nothing and plays nothing. A
// chair that rejects watch requests was asked at least once and answered none.
#pragma once
#include <string>

#include "tools/e2e_check/e2e_check.h"

// The first divergence ("" when there is none): "watcher C: ..." or "chair C: ...".
std::string CheckWatchAnswers(const E2eRun& run);
