// The options box: three check boxes for quick drawing, refusing watchers' requests to see
// the hand and silence. OK reads the boxes into the three words (0 or 1); Cancel leaves the
// words as they were given.
#pragma once
#include <cstdint>

#include "platform/dialog.h"

class CGameOptionsDlg : public ui::Dialog {
 public:
  CGameOptionsDlg() : ui::Dialog(kTemplate) {}

  int32_t m_nSilence = 0;
  int32_t m_nRejectKanPaiAsk = 0;
  int32_t m_nQuickCatch = 0;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  static constexpr int kTemplate = 145;  // IDD_GAME_OPTIONS
};
