// The player's three table options of the settings file's section "GAMESET": read once at
// start-up, changed by the options dialog, written back at exit. Portable: the file is
// reached through IniAccess.
#pragma once
#include <cstdint>
#include <string>

class IniAccess {
 public:
  virtual ~IniAccess() = default;
  // The key's integer, or the fallback when the file or the key is missing.
  virtual int GetInt(const char* section, const char* key, int fallback) = 0;
  // Creates the file and the section when they are missing.
  virtual void WriteString(const char* section, const char* key, const std::string& value) = 0;
};

struct GameSetOptions {
  static constexpr char kSection[] = "GAMESET";

  // Each kept as stored: only IsQuickCatch folds its word to 0 or 1.
  int32_t m_nSilence = 0;
  int32_t m_nRejectKanPaiAsk = 0;
  int32_t m_nQuickCatch = 0;

  // Defaults: QuickCatch 1, Silence 0, RejectKanPaiAsk 0.
  void Read(IniAccess& ini);
  // "%d" each, in the order QuickCatch, Silence, RejectKanPaiAsk.
  void Write(IniAccess& ini) const;
  int IsQuickCatch() const { return m_nQuickCatch != 0; }
};
