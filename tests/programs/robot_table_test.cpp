// The shipped program, unchanged, in robot mode ([AI] bn_Robot=1 in its INI file) at a practice
// table whose other three chairs the server plays: it presses start itself, hands every move to
// auto-play, closes each settlement panel itself and plays the server's hands to the end without
// input; then it closes as its player would. The server's variant and hand count come from
// MJ_PRACTICE_ARGS, as with_practice_server.sh hands them to the server.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "mahjong/protocol/table_state.h"
#include "tests/programs/server_table_fixture.h"

namespace {

using test_support::CountOf;
using test_support::ReadFile;
using test_support::ServerCommand;
using test_support::WriteFile;

// The result's hands' names are "|"-joined; both variants name hand 0 so.
constexpr size_t kResultNamesAt = offsetof(HandResultCommon, szNames);
const std::string kFirstName = "鸡胡|";

std::string Hex(const std::string& bytes) {
  std::string hex;
  char two[3];
  for (unsigned char c : bytes) std::snprintf(two, sizeof two, "%02x", c), hex += two;
  return hex;
}

// The lines of the record that contain `part`, in order.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) lines.push_back(line);
  return lines;
}

// The settlement panel's background (the art's dark brown and its two row bands) covers a
// large part of the table only while the panel shows.
bool ShowsSettlementPanel(const WindowPixels& pixels) {
  size_t dark = 0;
  for (size_t i = 0; i + 3 < pixels.bgrx.size(); i += 4) {
    const int b = pixels.bgrx[i], g = pixels.bgrx[i + 1], r = pixels.bgrx[i + 2];
    const bool panel = (std::abs(r - 40) <= 2 && std::abs(g - 32) <= 2 && std::abs(b - 28) <= 2) ||
                       (std::abs(r - 62) <= 2 && std::abs(g - 52) <= 2 && std::abs(b - 44) <= 2) ||
                       (std::abs(r - 52) <= 2 && std::abs(g - 44) <= 2 && std::abs(b - 38) <= 2);
    dark += panel;
  }
  return dark > 100000;
}

class RobotTable : public ServerTableTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReadTable());
    title_ = "robot-" + table_.name;
    install_ = ArtefactPath(("robot-" + table_.name + "-" + std::to_string(GetTickCount()) + "\\").c_str());
    ASSERT_NO_FATAL_FAILURE(InstallProgram(table_.variant == 1 ? "MJ_PROGRAM_VELKA" : "MJ_PROGRAM_DORNA", install_));
    WriteFile(install_ + table_.name + ".ini", "[AI]\r\nbn_Robot=1\r\n");
    lobbyRecord_ = install_ + "lobby.txt";
    ServerCommand("set running 0");
  }

  HWND Frame() const { return ServerTableTest::Frame(title_); }
  // The record from the start of the hand `hand` (1-based) on.
  std::string HandRecord(int hand) const {
    const std::string all = ServerRecord();
    const size_t at = all.find("table: hand " + std::to_string(hand) + " seed");
    return at == std::string::npos ? std::string() : all.substr(at);
  }
  int HandsPlayed() const { return static_cast<int>(CountOf(ServerRecord(), " digest ")); }

  // Waits until the panel shows (bounded), then saves that picture.
  bool SaveSettlementPanel(HWND frame, const std::string& file) {
    WindowPixels pixels;
    const bool shown = WaitUntil([&] { return CaptureWindow(frame, &pixels) && ShowsSettlementPanel(pixels); }, 10000);
    if (shown) SavePixelsPng(file.c_str(), pixels.width, pixels.height, pixels.bgrx);
    return shown;
  }

  std::string title_, install_, lobbyRecord_;
  ChildProcess lobby_;
};

TEST_F(RobotTable, PlaysTheServersHandsUnattendedAndCloses) {
  ASSERT_TRUE(StartThroughLobby(lobby_, install_ + table_.name + ".exe", install_, lobbyRecord_, title_));
  HWND frame = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (frame = Frame()) != nullptr; })) << "no frame";
  // The maximised frame reaches past the screen's edges, which the screen capture cannot take.
  ShowWindow(frame, SW_RESTORE);
  MoveWindow(frame, 0, 0, 1024, 768, TRUE);

  const DWORD begun = GetTickCount();
  std::vector<DWORD> ends;
  for (int hand = 1; hand <= table_.hands; ++hand) {
    // Nobody presses start: the robot does, at the table's entry and after each settlement.
    ASSERT_TRUE(WaitUntil([&] { return !HandRecord(hand).empty(); }, 30000)) << "hand " << hand << " never began";
    // The own chair's first request of the hand comes once its tiles are dealt and shown.
    EXPECT_TRUE(WaitUntil([&] { return HandRecord(hand).find(" code=22") != std::string::npos; }, 60000));
    if (hand == 1) {
      EXPECT_TRUE(SaveWindowScreenshot(frame, (title_ + "-dealt.png").c_str()));
      EXPECT_TRUE(WaitUntil([&] { return CountOf(HandRecord(1), "code=221080") >= 4; }, 120000)) << "no discards";
      EXPECT_TRUE(SaveWindowScreenshot(frame, (title_ + "-mid-hand.png").c_str()));
    }
    ASSERT_TRUE(WaitUntil([&] { return HandsPlayed() >= hand; }, 240000)) << "hand " << hand << " has no result\n"
                                                                          << HandRecord(hand).substr(0, 4000);
    ends.push_back(GetTickCount());
    if (hand == 1) {
      EXPECT_TRUE(SaveSettlementPanel(frame, title_ + "-settlement.png")) << "no settlement panel";
    }
  }
  // The robot pressed start after the last panel too: the server played all its hands.
  EXPECT_TRUE(WaitUntil([&] { return ServerRecord().find("hands asked for are played") != std::string::npos; }))
      << "the last settlement panel did not close";
  for (size_t i = 0; i < ends.size(); ++i)
    std::printf("%s hand %zu: %.1f s\n", table_.name.c_str(), i + 1, (ends[i] - (i ? ends[i - 1] : begun)) / 1000.0);

  // One result per hand reached the client, its hands' names in GBK as the panel draws them.
  const std::vector<std::string> results = LinesWith(ServerRecord(), "notice=211080 ");
  EXPECT_EQ(results.size(), static_cast<size_t>(table_.hands));
  for (const std::string& line : results) {
    const std::string body = line.substr(line.find("body=") + 5);
    EXPECT_EQ(body.substr(2 * kResultNamesAt, 2 * kFirstName.size()), Hex(kFirstName)) << "names not in GBK";
  }

  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0) << "the program did not end cleanly";
  EXPECT_NE(ReadFile(lobbyRecord_).find("received kind=2 size=188"), std::string::npos) << "no closing notice";
}

}  // namespace
