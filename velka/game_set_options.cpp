/*
 * Loads and saves the three GAMESET words through IniAccess. Read falls back to QuickCatch 1,
 * Silence 0 and RejectKanPaiAsk 0, and Write stores each word as decimal text.
 */
#include "velka/game_set_options.h"

void GameSetOptions::Read(IniAccess& ini) {
  m_nQuickCatch = ini.GetInt(kSection, "QuickCatch", 1);
  m_nSilence = ini.GetInt(kSection, "Silence", 0);
  m_nRejectKanPaiAsk = ini.GetInt(kSection, "RejectKanPaiAsk", 0);
}

void GameSetOptions::Write(IniAccess& ini) const {
  ini.WriteString(kSection, "QuickCatch", std::to_string(m_nQuickCatch));
  ini.WriteString(kSection, "Silence", std::to_string(m_nSilence));
  ini.WriteString(kSection, "RejectKanPaiAsk", std::to_string(m_nRejectKanPaiAsk));
}
