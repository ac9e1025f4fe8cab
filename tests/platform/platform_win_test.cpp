// The Win32 layer under Wine: binding and dispatch, reflection, exceptions kept inside
// window procedures, dialogs from templates (modal and modeless), form views in a static
// splitter inside a frame, the application loop with idle time, and a UI thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/ui_thread.h"
#include "tests/platform/platform_test_res.h"
#include "tests/support/screenshot.h"

namespace {

// Private messages above WM_APP: the first makes RecordingWindow's procedure throw, the second
// makes KeyDialog take its screenshot.
const UINT WM_TEST_THROW = WM_APP + 1;
const UINT WM_TEST_SHOT = WM_APP + 2;

// A top-level window that records its handlers and throws on request.
class RecordingWindow : public ui::Window {
 public:
  // Names of the handlers in the order they ran; the tests compare whole sequences, so any extra
  // or missing dispatch fails them.
  std::vector<std::string> calls;
  bool Make() {
    const char* cls = RegisterClass("test.recording");
    return Create(0, cls, "rec", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
  }

 protected:
  // The throw comes before the base procedure, which dispatches other messages to the On* handlers
  // below.
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_TEST_THROW) throw std::runtime_error("handler failed");
    return Window::WindowProc(msg, w, l);
  }
  // Make succeeds while this returns false, so false here does not cancel creation.
  bool OnCreate(CREATESTRUCTA*) override {
    calls.push_back("create");
    return false;
  }
  bool OnCommand(int id, int code, HWND) override {
    calls.push_back("command " + std::to_string(id));
    return true;
  }
  bool OnTimer(UINT_PTR id) override {
    calls.push_back("timer " + std::to_string(id));
    return true;
  }
  void OnDestroy() override { calls.push_back("destroy"); }
};

// A button that handles its own click notification (reflected from the parent).
class SelfHandlingButton : public ui::Window {
 public:
  int clicks = 0;

 protected:
  // Reached with the parent's WM_COMMAND once this object is bound to the control; returning true
  // with *result set keeps the click from the parent's own OnCommand, and anything but a click is
  // passed back with false.
  bool OnReflect(UINT msg, WPARAM w, LPARAM, LRESULT* result) override {
    if (msg != WM_COMMAND || HIWORD(w) != BN_CLICKED) return false;
    ++clicks;
    *result = 0;
    return true;
  }
};

TEST(PlatformWindow, BindsDispatchesAndOutlivesNoObject) {
  RecordingWindow window;
  ASSERT_TRUE(window.Make());
  EXPECT_EQ(ui::Window::FromHandle(window), &window);
  window.Send(WM_COMMAND, MAKEWPARAM(42, 0), 0);
  window.Send(WM_TIMER, 7, 0);
  // Kept before Destroy so the dead handle can still be checked.
  HWND hwnd = window.Handle();
  window.Destroy();
  EXPECT_FALSE(IsWindow(hwnd));
  // After Destroy the dead handle must map to nothing, so a stale handle cannot lead back to the
  // object.
  EXPECT_EQ(ui::Window::FromHandle(hwnd), nullptr);
  std::vector<std::string> expected{"create", "command 42", "timer 7", "destroy"};
  EXPECT_EQ(window.calls, expected);
}

TEST(PlatformWindow, AnExceptionInAHandlerStaysInsideTheWindowProcedure) {
  RecordingWindow window;
  ASSERT_TRUE(window.Make());
  // The exception must not cross the window procedure into Send.
  EXPECT_NO_THROW(window.Send(WM_TEST_THROW));
  window.Send(WM_COMMAND, MAKEWPARAM(1, 0), 0);  // still dispatching afterwards
  EXPECT_EQ(window.calls.back(), "command 1");
}

TEST(PlatformWindow, AControlHandlesItsOwnReflectedNotification) {
  RecordingWindow parent;
  ASSERT_TRUE(parent.Make());
  // The control id 5 goes in the menu-handle argument; the parent's command carries it, and the
  // notification names the button by its handle in lParam.
  HWND button =
      CreateWindowA("BUTTON", "b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, parent, HMENU(5), nullptr, nullptr);
  SelfHandlingButton self;
  ASSERT_TRUE(self.Subclass(button));
  parent.Send(WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), LPARAM(button));
  EXPECT_EQ(self.clicks, 1);
  EXPECT_EQ(parent.calls.size(), 1u);  // "create" only: the parent never saw the click
  // Once unbound, the same notification finds no object on the button and reaches the parent's
  // OnCommand.
  self.Unbind();
  parent.Send(WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), LPARAM(button));
  EXPECT_EQ(parent.calls.back(), "command 5");
}

// A modal dialog whose PreTranslateMessage sees a key sent to its edit control.
class KeyDialog : public ui::Dialog {
 public:
  KeyDialog() : Dialog(IDD_TEST_MODAL) {}
  std::string text;
  bool shot = false;
  // Runs on messages of the modal loop before dispatch; F5 aimed at the edit control ends the
  // dialog with 55 and is consumed, everything else goes to the base.
  bool PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5 && msg->hwnd == Item(IDC_TEST_EDIT)) {
      EndDialog(55);
      return true;
    }
    return Dialog::PreTranslateMessage(msg);
  }

 protected:
  bool OnInitDialog() override {
    text = ItemText(IDC_TEST_TEXT);
    // Posted rather than handled here so the screenshot waits until the modal loop runs.
    Post(WM_TEST_SHOT);
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_TEST_SHOT) {
      UpdateWindow(hwnd_);
      shot = SaveWindowScreenshot(hwnd_, "platform-modal-dialog.png");
      // The key goes to the edit control through the queue, after the screenshot, so it passes
      // PreTranslateMessage and ends the dialog.
      PostMessageA(Item(IDC_TEST_EDIT), WM_KEYDOWN, VK_F5, 0);
      return 0;
    }
    return Dialog::WindowProc(msg, w, l);
  }
};

TEST(PlatformDialog, ModalFromTemplateSeesKeysFirstAndReturnsItsCode) {
  RecordingWindow owner;
  ASSERT_TRUE(owner.Make());
  KeyDialog dialog;
  EXPECT_EQ(dialog.DoModal(owner), 55);
  EXPECT_EQ(dialog.text, "Template text");
  EXPECT_TRUE(dialog.shot);
  // After DoModal returns the dialog holds no handle and the owner is enabled.
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(PlatformDialog, ModalEndsWithCancelOnEscapeAndAMissingTemplateGivesMinusOne) {
  class EscDialog : public ui::Dialog {
   public:
    EscDialog() : Dialog(IDD_TEST_MODAL) {}
    bool OnInitDialog() override {
      // Escape in the edit control ends the modal dialog with IDCANCEL; no owner is needed.
      PostMessageA(Item(IDC_TEST_EDIT), WM_KEYDOWN, VK_ESCAPE, 0);
      return true;
    }
  } esc;
  EXPECT_EQ(esc.DoModal(nullptr), IDCANCEL);
  // 4242 names no template in the test resources, so DoModal gives -1.
  ui::Dialog missing(4242);
  EXPECT_EQ(missing.DoModal(nullptr), -1);
}

TEST(PlatformDialog, ModelessEndDestroysTheWindow) {
  ui::Dialog dialog(IDD_TEST_MODAL);
  // CreateModeless returns with the window up, so its items are readable at once; EndDialog then
  // destroys it rather than ending a loop.
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  HWND hwnd = dialog.Handle();
  EXPECT_EQ(dialog.ItemText(IDC_TEST_TEXT), "Template text");
  dialog.EndDialog(IDOK);
  EXPECT_FALSE(IsWindow(hwnd));
}

class PressForm : public ui::FormView {
 public:
  PressForm() : FormView(IDD_TEST_FORM) {}
  int presses = 0;
  bool initialUpdate = false;
  void OnInitialUpdate() override { initialUpdate = true; }

 protected:
  // Counts presses of its button, then passes every command to FormView so the base handling still
  // runs.
  bool OnCommand(int id, int code, HWND control) override {
    if (id == IDC_TEST_BUTTON) ++presses;
    return FormView::OnCommand(id, code, control);
  }
};

// The application: a frame with a 1 x 2 splitter of two form views; idle time closes it.
class TestApp : public ui::Application {
 public:
  ui::FrameWindow frame;
  ui::StaticSplitter splitter{1, 2};
  PressForm left, right;
  long idleCalls = 0;
  std::vector<RECT> panes;
  bool shot = false;

  bool InitInstance() override {
    if (!frame.CreateFrame("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, nullptr, 480, 300)) return false;
    // Closing the frame set as main window ends the loop: afterwards MainWindow is null and
    // RunApplication returns ExitInstance's 3.
    SetMainWindow(&frame);
    if (!splitter.CreateSplitter(frame, 1)) return false;
    // Column 0 is 200 pixels wide and the bar between columns 8, so the second pane starts at 208.
    splitter.SetColumnWidth(0, 200);
    splitter.SetBarSizes(8, 6);
    frame.SetView(splitter);
    // The forms are created as the splitter's children and shown before being placed in row 0,
    // columns 0 and 1.
    if (!left.CreateChild(splitter, 2) || !right.CreateChild(splitter, 3)) return false;
    ShowWindow(left, SW_SHOW);
    ShowWindow(right, SW_SHOW);
    splitter.SetPane(0, 0, left);
    splitter.SetPane(0, 1, right);
    return true;
  }
  bool OnIdle(long count) override {
    ++idleCalls;
    // Count 0 marks the first idle pass and shot keeps this to one round; the click is sent, not
    // posted, so presses is already 1 when the posted WM_CLOSE ends the run.
    if (count == 0 && !shot) {
      panes = splitter.PaneRects();
      UpdateWindow(frame);
      shot = SaveWindowScreenshot(frame, "platform-frame-splitter.png");
      SendMessageA(left, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED), LPARAM(left.Item(IDC_TEST_BUTTON)));
      frame.Post(WM_CLOSE);
    }
    return false;
  }
  int ExitInstance() override { return 3; }
};

TEST(PlatformApplication, FrameSplitterAndFormViewsRunUntilTheMainWindowCloses) {
  TestApp app;
  EXPECT_EQ(ui::CurrentApp(), &app);
  EXPECT_EQ(ui::RunApplication(app), 3);
  EXPECT_TRUE(app.left.initialUpdate);
  EXPECT_EQ(app.left.presses, 1);
  EXPECT_GE(app.idleCalls, 1);
  EXPECT_TRUE(app.shot);
  EXPECT_EQ(app.MainWindow(), nullptr);
  ASSERT_EQ(app.panes.size(), 2u);
  EXPECT_EQ(app.panes[0].left, 0);
  EXPECT_EQ(app.panes[0].right, 200);
  EXPECT_EQ(app.panes[1].left, 208);  // after the 8-pixel bar
  EXPECT_FALSE(IsWindow(app.frame.Handle()));
}

const UINT WM_THREAD_MAKE = WM_APP + 10;
const UINT WM_THREAD_STOP = WM_APP + 11;

// A thread that makes a window on request and reports its window's thread.
class WindowThread : public ui::UiThread {
 public:
  // Created on the thread by WM_THREAD_MAKE, so its messages are dispatched by the thread's own
  // loop.
  RecordingWindow window;
  DWORD windowThread = 0;
  bool initialised = false;

 protected:
  bool InitInstance() override {
    initialised = true;
    return true;
  }
  // WM_THREAD_MAKE carries the exit code in w and forwards it to WM_THREAD_STOP, which destroys
  // the window and quits with it; other messages return false.
  bool OnThreadMessage(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_THREAD_MAKE) {
      window.Make();
      // Recorded so the test can check the window belongs to this thread rather than the test's.
      windowThread = GetWindowThreadProcessId(window, nullptr);
      window.Post(WM_COMMAND, MAKEWPARAM(9, 0), 0);  // dispatched by this thread's loop
      Post(WM_THREAD_STOP, w, 0);                    // after the command
      return true;
    }
    if (msg == WM_THREAD_STOP) {
      window.Destroy();
      Quit(int(w));
      return true;
    }
    return false;
  }
};

TEST(PlatformThread, RunsItsOwnLoopWithThreadMessagesAndEndsWithItsCode) {
  WindowThread thread;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.Post(WM_THREAD_MAKE, 17, 0));  // posted at once: the queue exists
  ASSERT_TRUE(thread.Wait(10000));
  // The 17 posted with WM_THREAD_MAKE comes back as the exit code through Quit.
  EXPECT_EQ(thread.ExitCode(), 17u);
  EXPECT_TRUE(thread.initialised);
  EXPECT_EQ(thread.windowThread, thread.Id());
  EXPECT_NE(thread.windowThread, GetCurrentThreadId());
  std::vector<std::string> expected{"create", "command 9", "destroy"};
  EXPECT_EQ(thread.window.calls, expected);
}

}  // namespace
