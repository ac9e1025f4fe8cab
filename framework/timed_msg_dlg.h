// The timed message box: every question of the game answers itself when the player does not.
//
// A modal box with an icon, a message, OK and Cancel and a countdown in seconds. At zero it
// answers Cancel when Cancel is enabled, else OK; Enter and Space always answer OK.
#pragma once
#include <string>

#include "platform/dialog.h"

// Styles: the message-box flag values whose icons the box shows.
enum TimedMsgStyle {
  kTimedMsgInfo = 0,         // information; Cancel disabled
  kTimedMsgStop = 16,        // stop; Cancel disabled
  kTimedMsgQuestion = 33,    // question; Cancel enabled
  kTimedMsgWarning = 48,     // exclamation; Cancel disabled
  kTimedMsgInfoCancel = 65,  // information; Cancel enabled
};

class CTimedMsgDlg : public ui::Dialog {
 public:
  explicit CTimedMsgDlg(int templateId);

  // Set before DoModal.
  std::string caption;  // the window title (the application's title text)
  std::string text;
  std::string okCaption, cancelCaption;  // empty: the template's captions
  int seconds = 10;
  int style = kTimedMsgInfo;
  int extraHeight = 0, extraWidth = 0;
  bool hideCancel = false;
  bool focusOk = false;
  COLORREF textColor = RGB(0, 0, 0);
  // The "SOUND" resource played when the box opens; 0 for silence.
  int soundId = 29014;

  int GetSeconds() const { return seconds; }
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  bool OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT msg) override;

 private:
  void ApplyStyle();
  void Grow();
  void ShowSeconds();
  UINT_PTR timer_ = 0;
};

// The arguments of TimedMessageBox in one place.
struct TimedMessageBoxArgs {
  std::string caption, text, okCaption, cancelCaption;
  int seconds = 10;
  int style = kTimedMsgInfo;
  int extraHeight = 0, extraWidth = 0;
  bool hideCancel = false, focusOk = false;
  int soundId = 29014;
};

// Runs the box over `owner`; returns IDOK or IDCANCEL (-1 when it could not be shown) and
// leaves the seconds that were left in `*secondsLeft` when given.
int RunTimedMessageBox(HWND owner, const TimedMessageBoxArgs& args, int* secondsLeft);
