/*
 * Fills the three check boxes from the words when the box opens. On OK, it stores each box back as
 * 0 or 1 and closes; Cancel leaves the words as given.
 */
#include "velka/game_options_dlg.h"

#include "velka/velka_dialog_ids.h"

// Fails the build if the resource id no longer matches the header's hard-coded template 145.
static_assert(IDD_GAME_OPTIONS == 145, "the options template");

bool CGameOptionsDlg::OnInitDialog() {
  CheckDlgButton(hwnd_, IDC_OPTION_QUICK_CATCH, m_nQuickCatch ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd_, IDC_OPTION_SILENCE, m_nSilence ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd_, IDC_OPTION_REJECT_WATCH, m_nRejectKanPaiAsk ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

void CGameOptionsDlg::OnOK() {
  m_nQuickCatch = IsDlgButtonChecked(hwnd_, IDC_OPTION_QUICK_CATCH) == BST_CHECKED;
  m_nSilence = IsDlgButtonChecked(hwnd_, IDC_OPTION_SILENCE) == BST_CHECKED;
  m_nRejectKanPaiAsk = IsDlgButtonChecked(hwnd_, IDC_OPTION_REJECT_WATCH) == BST_CHECKED;
  EndDialog(IDOK);
}
