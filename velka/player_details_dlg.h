// The player-details card: a modeless dialog that shows one user's record (names, wealth,
// level, score, games, flags) with his portrait, refilled in place for every record shown.
// "刷新" asks the lobby for a fresh record, "关闭" and Esc hide the card.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "framework/lobby_records.h"
#include "framework/panes/hyperlink_label.h"
#include "platform/dialog.h"

class CPlayerDetailsDlg : public ui::Dialog {
 public:
  CPlayerDetailsDlg();
  ~CPlayerDetailsDlg() override;

  // The record copied, the portrait replaced and every field set.
  void Fill(const UserRecord& record);
  // Image 0 of the list: "<portrait dir><n>_0.bmp", or the program's default icon.
  void SetPortrait(int portrait);

  const UserRecord& Record() const { return record_; }
  HIMAGELIST Portraits() const { return portraits_; }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override { ShowWindow(hwnd_, SW_HIDE); }
  bool OnCommand(int id, int code, HWND control) override;
  bool OnEraseBackground(HDC dc) override;
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT msg) override;

 private:
  UserRecord record_;
  HIMAGELIST portraits_ = nullptr;
  CHyperLinkLabel refresh_, close_;
};
