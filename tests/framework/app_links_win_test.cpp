// The application's links outward under Windows: the browser thread and its guard, the
// relaunch and run-self command lines (through the launcher seam), and the seat portraits.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "framework/game_app.h"
#include "framework/lobby_records.h"
#include "framework/launcher_win.h"
#include "framework/messages.h"
#include "framework/portraits_win.h"

namespace {

// Records launches instead of making them; the mutex guards both lists because the browser thread
// calls OpenInBrowser while the test thread may be reading Opened(). Both calls report success.
class RecordingLauncher : public ExternalLauncher {
 public:
  struct Start {
    std::string exe, commandLine;
    int show;
  };
  bool StartProgram(const std::string& exe, const std::string& commandLine, int show) override {
    std::lock_guard<std::mutex> lock(mutex_);
    starts_.push_back({exe, commandLine, show});
    return true;
  }
  bool OpenInBrowser(const std::string& address) override {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.push_back(address);
    return true;
  }
  // These return copies taken under the lock, so a caller can inspect them while another thread
  // still appends.
  std::vector<Start> Starts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return starts_;
  }
  std::vector<std::string> Opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }

 private:
  std::mutex mutex_;
  std::vector<Start> starts_;
  std::vector<std::string> opened_;
};

// GetModuleFileNameA returns MAX_PATH when it has to cut the path, so a smaller count means the
// full path of the running test program was read.
std::string OwnExe() {
  char exe[MAX_PATH] = {};
  EXPECT_LT(GetModuleFileNameA(nullptr, exe, MAX_PATH), DWORD(MAX_PATH)) << "the test's own path is cut";
  return exe;
}

// Pumps this thread's messages until WM_BROWSER_DONE arrives; its wparam (0 after ~10 s).
WPARAM WaitForBrowserDone() {
  // 1000 rounds with a 10 ms sleep give the limit of about 10 s; every other message is
  // dispatched, so this thread's windows keep working.
  for (int i = 0; i < 1000; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_BROWSER_DONE) return msg.wParam;
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
  return 0;
}

TEST(BrowserThread, OnlyWebAddressesAreOpenedAndTheBlockComesBack) {
  RecordingLauncher launcher;
  HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // Each of these gets nullptr back: non-web schemes, a bare path, an address with a space and
  // quotes, and the empty string.
  for (const char* address : {"file:///C:/Windows/notepad.exe", "C:\\Windows\\notepad.exe", "javascript:alert(1)",
                              "http://a.com/ \"-x\"", ""})
    EXPECT_EQ(StartBrowserThread(window, address, &launcher), nullptr) << address;
  EXPECT_EQ(StartBrowserThread(window, "http://a.com/" + std::string(260, 'x'), &launcher), nullptr)
      << "an address that does not fit must not be cut";

  BrowserRequest* block = StartBrowserThread(window, "https://www.example.com/rules", &launcher);
  ASSERT_NE(block, nullptr);
  // The done message carries the block pointer itself as its wparam, so the test can match it and
  // then free it.
  EXPECT_EQ(WaitForBrowserDone(), reinterpret_cast<WPARAM>(block));
  EXPECT_EQ(launcher.Opened(), std::vector<std::string>{"https://www.example.com/rules"});
  EXPECT_STREQ(block->address, "https://www.example.com/rules");
  delete block;
  DestroyWindow(window);
}

class AppLinks : public ::testing::Test {
 protected:
  // The recording launcher is set when the fixture is built, so OpenUrl, Relaunch and RunSelf
  // reach it instead of starting programs.
  AppLinks() : app_("velka", 22386, 1, 0) { app_.SetLauncher(&launcher_); }
  RecordingLauncher launcher_;
  CGameApp app_;
};

TEST_F(AppLinks, OpenUrlRefusesAnythingButHttpAndHttps) {
  EXPECT_EQ(app_.OpenUrl("file:///C:/boot.ini"), 0);
  EXPECT_EQ(app_.OpenUrl("\\\\server\\share\\x.exe"), 0);
  EXPECT_EQ(app_.OpenUrl(app_.GetSkinsPageUrl()), 1);
  // OpenUrl can return before the launcher has been called, so the test waits up to 500 rounds of
  // 10 ms for the browser thread to record the address.
  for (int i = 0; i < 500 && launcher_.Opened().empty(); ++i) Sleep(10);
  EXPECT_EQ(launcher_.Opened(), std::vector<std::string>{app_.GetSkinsPageUrl()});
  // A block that did not come from this application is not freed.
  app_.OnBrowserDone(reinterpret_cast<WPARAM>(&launcher_));
}

TEST_F(AppLinks, RelaunchStartsTheOwnProgramForTheSameTable) {
  // Trace: the relaunch copies the lobby line but turns the ninth and tenth fields from 1|0 into
  // 0|1, with the title and the other fields as they were; afterwards the app reports a resumed
  // game and no look-on.
  ASSERT_EQ(app_.ParseLobbyCommandLine("\"66|game.example.com|77|5|9|1002|3|1|1|0|练习桌|22390\""), 1);
  ASSERT_EQ(app_.Relaunch(), 1);
  ASSERT_EQ(launcher_.Starts().size(), 1u);
  const RecordingLauncher::Start start = launcher_.Starts()[0];
  EXPECT_EQ(start.exe, OwnExe());
  EXPECT_EQ(start.commandLine, "\"66|game.example.com|77|5|9|1002|3|1|0|1|练习桌|22390\"");
  EXPECT_EQ(start.show, SW_SHOWMAXIMIZED);
  EXPECT_EQ(app_.IsGameResumed(), 1);
  EXPECT_EQ(app_.IsLookOn(), 0);
}

TEST_F(AppLinks, RelaunchRefusesATitleThatWouldChangeItsCommandLine) {
  // The lobby's quotes are dropped as one pair, so a quote inside survives into the title.
  ASSERT_EQ(app_.ParseLobbyCommandLine("\"66|h|77|5|9|1002|3|1|0|0|a\" b|22390\""), 1);
  ASSERT_EQ(app_.GetTitleText(), "a\" b");
  // Putting that title back into a quoted line would end the quote early and change the arguments,
  // so Relaunch returns 0 and nothing is started.
  EXPECT_EQ(app_.Relaunch(), 0);
  EXPECT_TRUE(launcher_.Starts().empty());
}

// A lobby window of this thread that keeps the closing notices it receives.
struct LobbyNoticeWindow {
  // Records the dwData kind of every WM_COPYDATA, but copies the payload only when its size equals
  // a LobbyLeaveNotice; any other size is kept as a zeroed notice.
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COPYDATA) {
      auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
      LobbyLeaveNotice notice{};
      if (data->cbData == sizeof notice) std::memcpy(notice.data(), data->lpData, sizeof notice);
      received.push_back({data->dwData, notice});
      return 1;
    }
    return DefWindowProcA(window, msg, w, l);
  }
  // Clears the shared record, so each test sees only its own notices; a repeated RegisterClassA
  // fails, but the class from the first registration still exists for CreateWindowA.
  LobbyNoticeWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "MjTestLobbyNotices";
    wc.hInstance = GetModuleHandleA(nullptr);
    RegisterClassA(&wc);
    window = CreateWindowA("MjTestLobbyNotices", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    received.clear();
  }
  ~LobbyNoticeWindow() { DestroyWindow(window); }
  HWND window;
  static inline std::vector<std::pair<ULONG_PTR, LobbyLeaveNotice>> received;
};

// The link-lost path marks the game dropped while one was in progress: the lobby then
// gets kind 5 (dropped) instead of kind 2 (closed), with the dropped field set.
TEST_F(AppLinks, ClosingNoticeIsKindFiveWhenTheGameWasDropped) {
  LobbyNoticeWindow lobby;
  // The lobby window's handle is written in decimal as the fourth field, and ParseLobbyCommandLine
  // reads it back as the lobby window.
  const std::string line =
      "\"66|h|77|" + std::to_string(reinterpret_cast<uintptr_t>(lobby.window)) + "|9|1002|3|1|0|0|t|22390\"";
  ASSERT_EQ(app_.ParseLobbyCommandLine(line.c_str()), 1);
  ASSERT_EQ(app_.GetLobbyWnd(), lobby.window);
  app_.NotifyLobbyClosed(0);
  app_.SetDropped(1);
  app_.NotifyLobbyClosed(0);
  ASSERT_EQ(LobbyNoticeWindow::received.size(), 2u);
  EXPECT_EQ(LobbyNoticeWindow::received[0].first, ULONG_PTR{CD_GAME_CLOSED});
  EXPECT_EQ(LobbyNoticeWindow::received[0].second[6], 0);
  EXPECT_EQ(LobbyNoticeWindow::received[1].first, ULONG_PTR{CD_GAME_DROPPED});
  EXPECT_EQ(LobbyNoticeWindow::received[1].second[6], 1);
}

TEST_F(AppLinks, RunSelfNamesTheProgramApartFromItsArguments) {
  ASSERT_EQ(app_.RunSelf("\"1|h|2\" more"), 1);
  ASSERT_EQ(launcher_.Starts().size(), 1u);
  EXPECT_EQ(launcher_.Starts()[0].exe, OwnExe());
  EXPECT_EQ(launcher_.Starts()[0].commandLine, "\"" + OwnExe() + "\" \"1|h|2\" more");
  // An 1100-character argument is refused with 0, and no launch is recorded.
  EXPECT_EQ(app_.RunSelf(std::string(1100, 'a')), 0);
  EXPECT_EQ(launcher_.Starts().size(), 1u);
}

// A 24-bit bitmap file of one color.
void WriteBitmap(const std::string& path, int size, COLORREF color) {
  // Rows are padded to a multiple of four bytes: size 5 gives 15 bytes, rounded up to 16; sizes 16
  // and 32 give 48 and 96 with no padding.
  const int row = (size * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(size_t(row) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      unsigned char* p = &pixels[size_t(y) * row + size_t(x) * 3];
      p[0] = GetBValue(color), p[1] = GetGValue(color), p[2] = GetRValue(color);
    }
  // A positive height makes the rows bottom-up, and with one colour everywhere the row order does
  // not matter; BI_RGB means uncompressed.
  BITMAPINFOHEADER info{sizeof info, size, size, 1, 24, BI_RGB};
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  // The pixel data follows the two headers directly, since a 24-bit bitmap has no colour table.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + DWORD(pixels.size());
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(h, &file, sizeof file, &written, nullptr);
  WriteFile(h, &info, sizeof info, &written, nullptr);
  WriteFile(h, pixels.data(), DWORD(pixels.size()), &written, nullptr);
  CloseHandle(h);
}

// Draws one image onto a black square compatible with the screen and reads its middle pixel, so a
// masked-out area reads as black, not as the portrait's red.
COLORREF CentrePixel(HIMAGELIST list, int index, int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
  const COLORREF pixel = GetPixel(dc, size / 2, size / 2);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixel;
}

TEST(Portraits, OneImagePerSeatInBothListsWithTheIconForMissingOrMisfitFiles) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string good = std::string(temp) + "portrait_good_0.bmp", small = std::string(temp) + "portrait_16_0.bmp";
  WriteBitmap(good, 32, RGB(255, 0, 0));
  WriteBitmap(small, 16, RGB(255, 0, 0));
  HIMAGELIST large = ImageList_Create(32, 32, ILC_MASK | ILC_COLORDDB, 4, 1);
  HIMAGELIST little = ImageList_Create(16, 16, ILC_MASK | ILC_COLORDDB, 4, 1);
  HICON fallback = LoadIcon(nullptr, IDI_APPLICATION);
  // Seat 0 has no file, seat 2 has a 16x16 file, and seats 1 and 3 share the same 32x32 red file.
  const std::vector<std::string> files = {std::string(temp) + "no_such_0.bmp", good, small, good};
  FillPortraitLists(large, little, files, fallback);
  FillPortraitLists(large, little, files, fallback);  // a second table entry starts over
  EXPECT_EQ(ImageList_GetImageCount(large), 4);
  EXPECT_EQ(ImageList_GetImageCount(little), 4);
  // Image i belongs to chair i: the red portraits sit at 1 and 3 in both lists.
  for (HIMAGELIST list : {large, little}) {
    const int size = list == large ? 32 : 16;
    EXPECT_EQ(CentrePixel(list, 1, size), RGB(255, 0, 0));
    EXPECT_EQ(CentrePixel(list, 3, size), RGB(255, 0, 0));
    // The 16x16 file is also refused for the 16x16 list, so both lists take the same decision for
    // each seat.
    EXPECT_NE(CentrePixel(list, 2, size), RGB(255, 0, 0)) << "a 16x16 file is no 32x32 portrait";
  }
  ImageList_Destroy(large);
  ImageList_Destroy(little);
  DeleteFileA(good.c_str());
  DeleteFileA(small.c_str());
}

}  // namespace
