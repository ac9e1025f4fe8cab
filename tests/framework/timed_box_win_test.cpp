// The timed message box under Wine: it counts down and answers by itself (Cancel when
// Cancel is enabled, else OK), Enter and Space always answer OK, and a box whose Cancel is
// disabled ignores Escape.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "framework/timed_msg_dlg.h"
#include "platform/window.h"
#include "resources/resource.h"
#include "tests/support/box_probe.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"

namespace {

// Gives every test the same caption and message text, so only the style and the countdown length
// change between them; the question test reads the text back to check it is shown unchanged.
TimedMessageBoxArgs Args(int style, int seconds) {
  TimedMessageBoxArgs args;
  args.caption = "velka";
  args.text = "还有玩家在游戏中，确定要离开吗？";
  args.style = style;
  args.seconds = seconds;
  return args;
}

// No key is posted here, so only the 2-second countdown can end the box; with Cancel enabled in
// the question style it answers IDCANCEL, and the count read by the probe is still the starting
// "2".
TEST(TimedBox, AQuestionAnswersCancelWhenTimeRunsOut) {
  bool cancelEnabled = false;
  std::string count, text;
  BoxProbe probe([&](HWND box) {
    cancelEnabled = IsWindowEnabled(GetDlgItem(box, IDCANCEL)) != 0;
    count = DialogItemText(box, IDC_TIMED_MSG_COUNT);
    text = DialogItemText(box, IDC_TIMED_MSG_TEXT);
    SaveWindowScreenshot(box, "timed-box-question.png");
  });
  // Starts at -1 so that the expected 0 shows the box wrote the seconds left when it answered.
  int left = -1;
  EXPECT_EQ(RunTimedMessageBox(nullptr, Args(kTimedMsgQuestion, 2), &left), IDCANCEL);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(count, "2");
  EXPECT_EQ(text, "还有玩家在游戏中，确定要离开吗？");
}

// The information style disables Cancel and greys Close in the system menu, so the posted Escape
// and WM_CLOSE must both be ignored; the 1-second countdown then ends the box with IDOK.
TEST(TimedBox, InformationAnswersOkAndItsCancelAndCloseBoxCannotBeUsed) {
  bool cancelEnabled = true;
  UINT closeState = 0;
  BoxProbe probe([&](HWND box) {
    cancelEnabled = IsWindowEnabled(GetDlgItem(box, IDCANCEL)) != 0;
    closeState = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
    PostMessageA(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);  // ignored
    PostMessageA(box, WM_CLOSE, 0, 0);                              // ignored
  });
  EXPECT_EQ(RunTimedMessageBox(nullptr, Args(kTimedMsgInfo, 1), nullptr), IDOK);
  EXPECT_FALSE(cancelEnabled);
  EXPECT_TRUE(closeState & MF_GRAYED);
}

TEST(TimedBox, EnterAndSpaceAnswerOkEvenWhenCancelHasTheFocus) {
  // Each key gets its own probe and box, and the box counts down from 30, so a left count above 0
  // shows the key answered the box and the timer did not.
  for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_RETURN)}) {
    int leftAtAnswer = 0;
    BoxProbe probe([&](HWND box) {
      HWND cancel = GetDlgItem(box, IDCANCEL);
      SetFocus(cancel);
      PostMessageA(cancel, WM_KEYDOWN, key, 0);
    });
    EXPECT_EQ(RunTimedMessageBox(nullptr, Args(kTimedMsgQuestion, 30), &leftAtAnswer), IDOK) << key;
    EXPECT_GT(leftAtAnswer, 0);
  }
}

TEST(TimedBox, ExtraSizeMovesTheButtonsAndHideCancelCentresOk) {
  RECT ok = {}, client = {}, text = {};
  bool cancelVisible = true;
  TimedMessageBoxArgs args = Args(kTimedMsgInfo, 30);
  args.extraHeight = 40;
  args.extraWidth = 60;
  args.hideCancel = true;
  args.okCaption = "知道了";
  std::string okText;
  BoxProbe probe([&](HWND box) {
    GetClientRect(box, &client);
    GetWindowRect(GetDlgItem(box, IDOK), &ok);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&ok), 2);
    GetWindowRect(GetDlgItem(box, IDC_TIMED_MSG_TEXT), &text);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&text), 2);
    cancelVisible = IsWindowVisible(GetDlgItem(box, IDCANCEL)) != 0;
    okText = DialogItemText(box, IDOK);
    SaveWindowScreenshot(box, "timed-box-wide.png");
    // Ends the 30-second box at once after the measurements, instead of waiting for the countdown.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunTimedMessageBox(nullptr, args, nullptr), IDOK);
  EXPECT_FALSE(cancelVisible);
  EXPECT_EQ(okText, "知道了");
  // Halving the client width and the button's two edges truncates, so odd widths can put the
  // centres one pixel apart.
  EXPECT_LE(std::abs((ok.left + ok.right) / 2 - client.right / 2), 1);  // centred
  EXPECT_GT(ok.top, text.bottom);                                       // below the grown message
  EXPECT_GT(text.bottom - text.top, 40);
}

}  // namespace
