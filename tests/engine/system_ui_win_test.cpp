/*
 * Checks two Windows helpers: whether the registered main window counts as visible while a real
 * STATIC window goes from unset to hidden, shown and destroyed, and how a system error code
 * becomes text headed by the operation's name.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/system_ui_win.h"

namespace {

TEST(SystemUi, MainWindowVisibility) {
  engine::SetEngineMainWindow(nullptr);
  EXPECT_EQ(engine::IsMainWindowVisible(), 0);
  HWND window = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  engine::SetEngineMainWindow(window);
  EXPECT_EQ(engine::IsMainWindowVisible(), 0);
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(engine::IsMainWindowVisible(), 1);
  DestroyWindow(window);
  EXPECT_EQ(engine::IsMainWindowVisible(), 0);  // a destroyed window is no main window
  engine::SetEngineMainWindow(nullptr);
}

TEST(SystemUi, ErrorTextNamesTheOperationAndTheSystemText) {
  // Only the prefix is compared; the system's message after it is not fixed by the test.
  std::string text = engine::SystemErrorText("CreateFile", ERROR_FILE_NOT_FOUND);
  const std::string prefix = "CreateFile 由于以下错误而失败: ";
  ASSERT_GE(text.size(), prefix.size());
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_GT(text.size(), prefix.size());  // the system's own text follows
}

}  // namespace
