// The table summary (mahjong/protocol/table_summary.h) of what the scene shows: its rows as the own
// chair sees them, the newest discard of a seat (standing on its spot in the centre) at
// the end of that seat's row, and the turn of the seat the clock hand points at (-1 while
// no clock runs), or while others may claim a discard, of the discarder.
#pragma once
#include <string>

#include "mahjong/protocol/table_summary.h"

class CMJGameScene;

TableSummary SummariseScene(CMJGameScene& scene);
std::string SceneSummaryLine(CMJGameScene& scene);
