// velka's application in this process: the programs' frame at both screen sizes (table
// column 43 narrower, the advert-and-ranking row 160 high), the table entry reaching that
// pane twice (sent, then the posted address), the player-details card refilled in place and
// asking the lobby for a fresh record, the options box storing 0 or 1 on OK and nothing on
// Cancel, every label of the two dialogs whole in the dialogs' font (both programs), and the
// settings file's options read and written back; dorna's application as
// velka's with its own name, port, settings file and result sizes.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dorna/dorna_app.h"
#include "framework/game_protocol.h"
#include "framework/messages.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/mj_scene_host.h"
#include "tests/framework/lobby_fixture.h"
#include "tests/mahjong/frame_app_fixture.h"
#include "tests/support/box_probe.h"
#include "tests/support/quiet_skin_library.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"
#include "velka/main_frame.h"
#include "velka/player_details_dlg.h"
#include "velka/velka_app.h"
#include "velka/velka_dialog_ids.h"

namespace {

using namespace frame_test;

class ChatlessFrame : public CMainFrame {
 protected:
  bool CreateChatPane(HWND, int) override { return false; }
};

// velka's application on a screen of the test's size, without a scene, a server or skin files.
struct ScreenApp : frame_test::OnScreen<CVelkaApp> {
  bool chatFails = false;
  SizelessSkins skins;
  CSkinManager* GetSkinManager() override { return &skins; }
  std::unique_ptr<CMJGameFrameWnd> NewMainFrame() override {
    return chatFails ? std::make_unique<ChatlessFrame>() : CVelkaApp::NewMainFrame();
  }
  CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(MainFrame()); }
  CMainFrame* Open() {
    Pump();
    SetChairCount(4);
    if (!CreateMainWindow()) return nullptr;
    CMainFrame* frame = Frame();
    ShowWindow(frame->Handle(), SW_RESTORE);
    MoveWindow(frame->Handle(), 0, 0, screen.width, screen.height, TRUE);
    Pump();
    return frame;
  }
};

TEST(VelkaFrame, TableColumnAndSidePaneAtBothScreenSizes) {
  struct Case {
    ScreenSize screen;
    int column, player;
  };
  for (const Case& c : {Case{kLargeScreen, 753, 200}, Case{kSmallScreen, 569, 120}}) {
    const std::string name = std::string("velka-frame-") + c.screen.name;
    ScreenApp app;
    app.screen = c.screen;
    CMainFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_EQ(frame->OuterSplitter().Columns()[0].current, c.column) << name;
    EXPECT_EQ(WindowWidth(frame->GetTableView()->Handle()), c.column) << name;
    const auto& rows = frame->InnerSplitter().Rows();
    EXPECT_EQ(rows[0].current, 36) << name;
    EXPECT_EQ(rows[1].current, 160) << name;
    EXPECT_EQ(rows[2].current, c.player) << name;
    EXPECT_GT(rows[3].current, 0) << name << ": the chat takes the rest";
    ASSERT_NE(frame->m_pSidePane, nullptr) << name;
    EXPECT_EQ(frame->InnerSplitter().Pane(1, 0), frame->m_pSidePane->Handle()) << name;
    EXPECT_EQ(frame->GetAdvertView(), frame->m_pSidePane) << name;
    EXPECT_NE(frame->GetChatView(), nullptr) << name;
    Repaint(frame->Handle());
    EXPECT_TRUE(SaveWindowScreenshot(frame->Handle(), (name + ".png").c_str())) << name;
    frame->Destroy();
    Pump();
  }
}

// The panes that take the table entry, in the order they get it, with the first parameter
// of each (the side pane's posted address block is not null).
std::vector<std::pair<std::string, bool>> g_entered;
std::map<HWND, std::pair<std::string, WNDPROC>> g_watched;

LRESULT CALLBACK RecordEntry(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  const auto& pane = g_watched.at(hwnd);
  if (msg == WM_TABLE_ENTERED) g_entered.emplace_back(pane.first, w != 0);
  return CallWindowProcA(pane.second, hwnd, msg, w, l);
}

void WatchEntry(HWND pane, const char* name) {
  g_watched[pane] = {name, reinterpret_cast<WNDPROC>(GetWindowLongPtrA(pane, GWLP_WNDPROC))};
  SetWindowLongPtrA(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordEntry));
}

TEST(VelkaFrame, TableEntryReachesTheSidePaneTwice) {
  using Entries = std::vector<std::pair<std::string, bool>>;
  struct Case {
    bool chatFails;
    Entries expected;
  };
  const Case cases[] = {
      {false, {{"chat", false}, {"player", false}, {"table", false}, {"side", false}, {"side", true}}},
      {true, {{"player", false}, {"table", false}, {"side", false}, {"side", true}}},
  };
  for (const Case& c : cases) {
    ScreenApp app;
    app.chatFails = c.chatFails;
    CMainFrame* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app.IsChatFallback(), c.chatFails ? 1 : 0);
    g_entered.clear();
    g_watched.clear();
    if (!c.chatFails) WatchEntry(frame->GetChatView(), "chat");
    WatchEntry(frame->GetPlayerView(), "player");
    WatchEntry(frame->GetTableView()->Handle(), "table");
    WatchEntry(frame->m_pSidePane->Handle(), "side");
    frame->Send(WM_TABLE_ENTERED);
    ASSERT_TRUE(PumpUntil([&] { return g_entered.size() == c.expected.size(); })) << c.chatFails;
    EXPECT_EQ(g_entered, c.expected) << c.chatFails;
    frame->Destroy();
    Pump();
  }
}

// A window of this thread standing in for the lobby: the posted queries stay in the queue.
struct LobbyStandIn {
  HWND window = CreateWindowExA(0, "STATIC", "lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ~LobbyStandIn() { DestroyWindow(window); }
  // The user id of every query taken from the queue, with the window it names.
  std::vector<std::pair<WPARAM, LPARAM>> Queries() {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    MSG m;
    while (PeekMessageA(&m, window, WM_LOBBY_QUERY_PLAYER, WM_LOBBY_QUERY_PLAYER, PM_REMOVE))
      out.emplace_back(m.wParam, m.lParam);
    return out;
  }
};

std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST(VelkaDialogs, PlayerDetailsRefillTheSameCardAndAskTheLobby) {
  ScreenApp app;
  LobbyStandIn lobby;
  const std::string line =
      "\"66|h|77|" + std::to_string(reinterpret_cast<uintptr_t>(lobby.window)) + "|9|1002|3|1|0|0|t|22390\"";
  ASSERT_EQ(app.ParseLobbyCommandLine(line.c_str()), 1);
  app.StoreTableEntry(Entry({User(1001, 0, "east"), User(1002, 1, "south"), User(1003, 2, "west")}, {}).data(),
                      Entry({User(1001, 0, "east"), User(1002, 1, "south"), User(1003, 2, "west")}, {}).size());
  CMainFrame* frame = app.Open();
  ASSERT_NE(frame, nullptr);

  UserRecord first = User(1003, 2, "west", "nick");
  first.silver = 250, first.won = 3, first.lost = 1, first.dropped = 2, first.portrait = 999;
  std::strcpy(first.watchedName, "own text");
  app.ShowPlayerDetails(first);
  CPlayerDetailsDlg* card = app.DetailsDialog();
  ASSERT_NE(card, nullptr);
  const HWND window = card->Handle();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(ItemText(window, IDC_DETAILS_NAME), "west");
  EXPECT_EQ(ItemText(window, IDC_DETAILS_DROP_RATE), "50.00%");
  EXPECT_EQ(ItemText(window, IDC_DETAILS_WIN_RATE), "75.00%");
  EXPECT_EQ(ItemText(window, IDC_DETAILS_WATCHING), "own text") << "a seated player's own text";
  EXPECT_EQ(ImageList_GetImageCount(card->Portraits()), 1) << "the default portrait";
  // Left of the player list, level with the table pane.
  RECT cardRect{}, list{}, table{};
  GetWindowRect(window, &cardRect);
  GetWindowRect(frame->GetPlayerView(), &list);
  GetWindowRect(frame->GetTableView()->Handle(), &table);
  EXPECT_EQ(cardRect.right, list.left - 5);
  EXPECT_EQ(cardRect.top, table.top);
  EXPECT_TRUE(SaveWindowScreenshot(window, "velka-player-details.png"));

  // A watcher of chair 1: the same card shows the watched player's user name.
  UserRecord watcher = User(1009, 1, "watcher", "", 1);
  app.ShowPlayerDetails(watcher);
  EXPECT_EQ(app.DetailsDialog(), card);
  EXPECT_EQ(card->Handle(), window);
  EXPECT_EQ(ItemText(window, IDC_DETAILS_NAME), "watcher");
  EXPECT_EQ(ItemText(window, IDC_DETAILS_WATCHING), "south");
  EXPECT_EQ(ItemText(window, IDC_DETAILS_DROP_RATE), "0.00%");
  EXPECT_EQ(ItemText(window, IDC_DETAILS_WIN_RATE), "100%");
  EXPECT_EQ(ImageList_GetImageCount(card->Portraits()), 1) << "the portrait replaced";

  // Refresh asks the lobby for the shown user's record on behalf of the main window.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_DETAILS_REFRESH, STN_CLICKED), 0);
  const auto queries = lobby.Queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].first, reinterpret_cast<WPARAM>(frame->Handle()));
  EXPECT_EQ(queries[0].second, 1009);
  // Close and Esc hide the card; it is not destroyed.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_DETAILS_CLOSE, STN_CLICKED), 0);
  EXPECT_FALSE(IsWindowVisible(window));
  app.ShowPlayerDetails(first);
  EXPECT_TRUE(IsWindowVisible(window));
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindow(window));
  frame->Destroy();
  Pump();
}

TEST(VelkaDialogs, OptionsOkStoresZeroOrOneAndCancelNothing) {
  struct Case {
    int button;
    int silence, reject, quickCatch;  // after the box
  };
  const Case cases[] = {{IDOK, 1, 1, 0}, {IDCANCEL, 7, 0, 1}};
  for (const Case& c : cases) {
    // No frame: a frame's closing leaves a quit message that would end the box's own loop.
    Pump();
    ScreenApp app;
    app.GameSet().m_nSilence = 7, app.GameSet().m_nRejectKanPaiAsk = 0, app.GameSet().m_nQuickCatch = 1;
    std::vector<UINT> shown;
    BoxProbe probe([&](HWND box) {
      for (int id : {IDC_OPTION_QUICK_CATCH, IDC_OPTION_SILENCE, IDC_OPTION_REJECT_WATCH})
        shown.push_back(IsDlgButtonChecked(box, id));
      CheckDlgButton(box, IDC_OPTION_QUICK_CATCH, BST_UNCHECKED);
      CheckDlgButton(box, IDC_OPTION_REJECT_WATCH, BST_CHECKED);
      if (c.button == IDOK) SaveWindowScreenshot(box, "velka-options.png");
      PostMessageA(box, WM_COMMAND, c.button, 0);
    });
    app.ShowOptionsDialog();
    ASSERT_TRUE(probe.Done()) << c.button;
    EXPECT_EQ(shown, (std::vector<UINT>{BST_CHECKED, BST_CHECKED, BST_UNCHECKED})) << c.button;
    EXPECT_EQ(app.IsSilent(), c.silence) << c.button;
    EXPECT_EQ(app.IsRejectKanPaiAsk(), c.reject) << c.button;
    EXPECT_EQ(app.GameSet().m_nQuickCatch, c.quickCatch) << c.button;
    EXPECT_EQ(app.IsQuickCatch(), c.quickCatch) << c.button;
  }
}

// Each labelled control of a dialog whose text, on one line in the control's own font, is
// wider than the room the control gives it: "id 'text' needs N px, has M". A check box or
// radio button gives its text what its box leaves: the box (13 px at 96 dpi) and a gap of
// half a digit's width, as the button lays them out.
std::vector<std::string> OverflowingTexts(HWND dialog) {
  std::vector<std::string> out;
  for (HWND item = GetWindow(dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
    char text[256] = {}, kind[32] = {};
    GetWindowTextA(item, text, sizeof text);
    GetClassNameA(item, kind, sizeof kind);
    if (!*text) continue;
    HDC dc = GetDC(item);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item, WM_GETFONT, 0, 0)));
    SIZE needed{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &needed);
    INT digit = 0;
    GetCharWidth32A(dc, '0', '0', &digit);
    const int box = MulDiv(13, GetDeviceCaps(dc, LOGPIXELSX), 96);
    SelectObject(dc, old);
    ReleaseDC(item, dc);
    RECT client{};
    GetClientRect(item, &client);
    int room = client.right;
    const LONG type = GetWindowLongA(item, GWL_STYLE) & BS_TYPEMASK;
    const bool boxed = lstrcmpiA(kind, "Button") == 0 &&
                       (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                        type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
    if (boxed) room -= box + digit / 2;
    if (needed.cx > room)
      out.push_back(std::to_string(GetDlgCtrlID(item)) + " '" + text + "' needs " + std::to_string(needed.cx) +
                    " px, has " + std::to_string(room));
  }
  return out;
}

// Every label of the options box and of the details card shows whole in the dialogs' font,
// in both programs (the box's first check box is its longest text).
template <typename App>
struct SkinlessApp : frame_test::OnScreen<App> {
  SizelessSkins skins;
  CSkinManager* GetSkinManager() override { return &skins; }
};

template <typename App>
void ExpectDialogTextsFit(const char* name) {
  Pump();
  SkinlessApp<App> app;
  std::vector<std::string> overflowing;
  bool measured = false;
  BoxProbe probe([&](HWND box) {
    overflowing = OverflowingTexts(box);
    measured = true;
    SaveWindowScreenshot(box, (std::string(name) + "-options-texts.png").c_str());
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  app.ShowOptionsDialog();
  ASSERT_TRUE(probe.Done() && measured) << name;
  EXPECT_EQ(overflowing, std::vector<std::string>{}) << name << ": the options box";

  app.ShowPlayerDetails(User(1001, 0, "east"));
  ASSERT_NE(app.DetailsDialog(), nullptr) << name;
  EXPECT_EQ(OverflowingTexts(app.DetailsDialog()->Handle()), std::vector<std::string>{})
      << name << ": the details card";
}

TEST(VelkaDialogs, TextsFitTheirControlsInBothPrograms) {
  ExpectDialogTextsFit<CVelkaApp>("velka");
  ExpectDialogTextsFit<CDornaApp>("dorna");
}

// Without a main window the card still shows, at the screen's top left.
TEST(VelkaDialogs, PlayerDetailsWithoutPanesShowAtTheOrigin) {
  ScreenApp app;
  app.ShowPlayerDetails(User(1001, 0, "east"));
  ASSERT_NE(app.DetailsDialog(), nullptr);
  RECT r{};
  GetWindowRect(app.DetailsDialog()->Handle(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_TRUE(IsWindowVisible(app.DetailsDialog()->Handle()));
}

// A skin library that records the dialogs told to paint their own background.
class EraseRecordingSkin : public QuietSkinLibrary {
 public:
  std::vector<std::pair<void*, int>> erased;
  void SetDialogEraseBackground(void* window, int erase) override { erased.emplace_back(window, erase); }
};

// Under a skin the card keeps painting its own background.
TEST(VelkaDialogs, PlayerDetailsPaintTheirOwnBackgroundUnderASkin) {
  ScreenApp app;
  EraseRecordingSkin skin;
  app.skins.SetEnvironment(nullptr, &skin, nullptr, "C:\\", "C:\\none.ini");
  app.ShowPlayerDetails(User(1001, 0, "east"));
  ASSERT_NE(app.DetailsDialog(), nullptr);
  const std::vector<std::pair<void*, int>> once{{app.DetailsDialog()->Handle(), 1}};
  EXPECT_EQ(skin.erased, once);
  app.ShowPlayerDetails(User(1002, 1, "south"));  // the same card, refilled
  EXPECT_EQ(skin.erased, once);
}

// Each program's name, default port, settings file and result sizes.
TEST(VelkaApp, DornaHoldsVelkasMembersWithItsOwnNamePortAndOptions) {
  struct Case {
    std::unique_ptr<CVelkaApp> app;
    const char* name;
    int port;
    size_t resultBytes;  // header and four entries
  };
  Case cases[] = {{std::make_unique<CVelkaApp>(), "velka", 22386, 2132 + 4 * 180},
                  {std::make_unique<CDornaApp>(), "dorna", 21386, 2120 + 4 * 164}};
  for (Case& c : cases) {
    CVelkaApp& app = *c.app;
    EXPECT_EQ(app.GetAppName(), c.name);
    EXPECT_EQ(app.GetVersionMajor(), 1);
    EXPECT_EQ(app.GetVersionMinor(), 0);
    ASSERT_EQ(app.ParseLobbyCommandLine("\"66|h|77|5|9|1002|3|1|0|0|t\""), 1);
    EXPECT_EQ(app.GetServerPort(), c.port) << c.name;
    const std::string ini = app.GetIniPath();
    EXPECT_EQ(ini.substr(ini.size() - std::strlen(c.name) - 4), std::string(c.name) + ".ini");
    std::vector<uint8_t> result(c.resultBytes, 0);
    const int32_t four = 4;
    std::memcpy(&result[kResultEntryCountAt], &four, 4);
    EXPECT_EQ(app.GetOptions()->HandResultBytes(result.data(), result.size()), c.resultBytes) << c.name;
    EXPECT_EQ(app.GetTableStateBuffer(), reinterpret_cast<uint8_t*>(app.GetOptions()->GetTableState()));
    EXPECT_EQ(app.GetSeatModel(), &app.VelkaSeatPlates());
    EXPECT_EQ(app.GetScene(), nullptr) << "made at start-up";
  }
}

TEST(VelkaApp, OptionsComeFromTheSettingsFileAndGoBackAtExit) {
  ScreenApp app;
  const std::string ini = app.GetIniPath();
  DeleteFileA(ini.c_str());
  app.ReadGameSet();
  EXPECT_EQ(app.IsQuickCatch(), 1);
  EXPECT_EQ(app.IsSilent(), 0);
  EXPECT_EQ(app.IsRejectKanPaiAsk(), 0);
  app.ExitInstance();
  EXPECT_EQ(GetPrivateProfileIntA("GAMESET", "QuickCatch", -1, ini.c_str()), 1);
  EXPECT_EQ(GetPrivateProfileIntA("GAMESET", "Silence", -1, ini.c_str()), 0);
  EXPECT_EQ(GetPrivateProfileIntA("GAMESET", "RejectKanPaiAsk", -1, ini.c_str()), 0);

  WritePrivateProfileStringA("GAMESET", "QuickCatch", "7", ini.c_str());
  WritePrivateProfileStringA("GAMESET", "Silence", "7", ini.c_str());
  WritePrivateProfileStringA("GAMESET", "RejectKanPaiAsk", "-3", ini.c_str());
  ScreenApp again;
  again.ReadGameSet();
  EXPECT_EQ(again.IsQuickCatch(), 1);
  EXPECT_EQ(again.IsSilent(), 7);
  EXPECT_EQ(again.IsRejectKanPaiAsk(), -3);
  DeleteFileA(ini.c_str());
}

// ---- What the table scene asks of the application ----

// The mahjong connection without a link: each request's code and the user id of its body
// recorded, answered with the test's result.
class RecordingConnection : public CMJGameConnection {
 public:
  using CMJGameConnection::CMJGameConnection;
  int SendRequest(std::string* text, int code, int* length, const void* body, int*, uint8_t**, int) override {
    int32_t user = 0;
    if (body && *length >= 4) std::memcpy(&user, body, 4);
    sent.emplace_back(code, user);
    if (!answer && text) *text = "down";
    return answer;
  }
  int answer = 1;
  std::vector<std::pair<int, int32_t>> sent;
};

struct HostApp : ScreenApp {
  RecordingConnection link{this, this};
  LobbyWindow lobby;
  CGameConnection* GetConnection() override { return &link; }
  // Seated as user 1002 at chair 1 of three players.
  HostApp() {
    ParseLobbyCommandLine(("\"66|h|77|" + lobby.Number() + "|9|1002|3|1|0|0|t\"").c_str());
    const auto entry = Entry({User(1001, 0, "east"), User(1002, 1, "south", "nick"), User(1003, 2, "west")}, {});
    StoreTableEntry(entry.data(), entry.size());
  }
};

// The messages a pane gets: the timers' ids and the chat lines.
std::map<HWND, WNDPROC> g_tapped;
std::vector<UINT_PTR> g_timers;
std::vector<std::string> g_chat;

LRESULT CALLBACK Tap(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_TIMER) g_timers.push_back(w);
  if (msg == WM_CHAT_APPEND && w) g_chat.emplace_back(reinterpret_cast<const char*>(w));
  return CallWindowProcA(g_tapped.at(hwnd), hwnd, msg, w, l);
}

void TapPane(HWND pane) {
  g_tapped[pane] = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(pane, GWLP_WNDPROC));
  SetWindowLongPtrA(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Tap));
}

bool Has(const std::vector<UINT_PTR>& ids, UINT_PTR id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(VelkaSceneHost, WithoutAWindowNoTimerRunsAndNoGameIsInProgress) {
  HostApp app;
  MJSceneHost& host = app.GetSceneHost();
  EXPECT_EQ(host.HasTableWindow(), 0);
  EXPECT_EQ(host.SetViewTimer(7, 10), 0u);
  EXPECT_EQ(host.StartClockTimer(), 0u);
  EXPECT_EQ(host.GetClockTimer(), 0u);
  EXPECT_EQ(host.IsGameInProgress(), 0);
  EXPECT_EQ(host.HasMainWindow(), 0);
  int x = -1, y = -1;
  EXPECT_FALSE(host.GetCursorInView(&x, &y));
  const int64_t changes[4] = {1, 2, 3, 4};
  host.UpdateRanking(changes);  // no side pane: nothing
  host.AppendChat("<c=255>nobody reads this\r\n");
}

TEST(VelkaSceneHost, TimersAndTheClockRunOnTheTableView) {
  HostApp app;
  CMainFrame* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  MJSceneHost& host = app.GetSceneHost();
  CGameTableView* view = frame->GetTableView();
  const HWND pane = view->Handle();
  EXPECT_EQ(host.HasTableWindow(), 1);
  EXPECT_EQ(host.HasMainWindow(), 1);
  g_tapped.clear(), g_timers.clear();
  TapPane(pane);

  // The scene's one-shot timers: set on the view, their ticks reach it, killed there.
  for (uint32_t id : {7u, 10u, 11u}) EXPECT_EQ(host.SetViewTimer(id, 10), id);
  ASSERT_TRUE(PumpUntil([] { return Has(g_timers, 7) && Has(g_timers, 10) && Has(g_timers, 11); }));
  for (uint32_t id : {7u, 10u, 11u}) host.KillViewTimer(id);
  for (UINT_PTR id : {7u, 10u, 11u}) EXPECT_FALSE(KillTimer(pane, id)) << id << " still ran";

  // The turn clock: timer 10000, a game in progress while it runs.
  EXPECT_EQ(host.StartClockTimer(), 10000u);
  EXPECT_EQ(host.GetClockTimer(), 10000u);
  EXPECT_EQ(view->GetClockTimer(), 10000u);
  EXPECT_EQ(host.IsGameInProgress(), 1);
  EXPECT_EQ(app.IsGameInProgress(), 1);
  ASSERT_TRUE(PumpUntil([] { return Has(g_timers, 10000); }));
  view->OnGameStopped();
  EXPECT_EQ(host.GetClockTimer(), 0u);
  EXPECT_EQ(host.IsGameInProgress(), 0);

  // The cursor in the view's client coordinates.
  POINT at{30, 40};
  ClientToScreen(pane, &at);
  SetCursorPos(at.x, at.y);
  int x = -1, y = -1;
  ASSERT_TRUE(host.GetCursorInView(&x, &y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  frame->Destroy();
  Pump();
  EXPECT_EQ(host.HasTableWindow(), 0) << "the view's window is gone";
  EXPECT_EQ(host.SetViewTimer(7, 10), 0u);
}

TEST(VelkaSceneHost, RequestsReachTheConnectionWithTheOwnIdentity) {
  struct Case {
    const char* name;
    int answer;
    std::function<int(MJSceneHost&)> call;
    int code, result;
  };
  std::string failure = "stale";
  const Case cases[] = {
      {"start", 1, [&](MJSceneHost& h) { return h.SendStart(&failure); }, GM_START, 1},
      {"start refused", 0, [&](MJSceneHost& h) { return h.SendStart(&failure); }, GM_START, 0},
      {"watch ask", 1, [](MJSceneHost& h) { return h.AskWatchCards(); }, GM_ASK_WATCH_CARDS, 1},
      {"idle drop", 1, [](MJSceneHost& h) { return h.SendIdleDrop(); }, GM_IDLE_DROP, 1},
      {"idle drop refused", 0, [](MJSceneHost& h) { return h.SendIdleDrop(); }, GM_IDLE_DROP, 0},
      {"presence", 1, [](MJSceneHost& h) { return h.SendPlayerPresence(1), 1; }, GM_PLAYER_PRESENCE, 1},
      {"a sender", 1, [](MJSceneHost& h) { return h.GetSenders()->AnswerWatchCards(1003, 1); }, GM_ANSWER_WATCH_CARDS,
       1},
  };
  for (const Case& c : cases) {
    HostApp app;
    app.link.answer = c.answer;
    EXPECT_EQ(c.call(app.GetSceneHost()), c.result) << c.name;
    ASSERT_EQ(app.link.sent.size(), 1u) << c.name;
    EXPECT_EQ(app.link.sent[0].first, c.code) << c.name;
    EXPECT_EQ(app.link.sent[0].second, 1002) << c.name << ": the own user's block";
  }
  EXPECT_EQ(failure, "down") << "a refused start passes the connection's failure text on";
  HostApp app;
  EXPECT_EQ(app.GetSceneHost().SendStart(&failure), 1);
  EXPECT_TRUE(failure.empty()) << "the start request clears the failure text";
}

TEST(VelkaSceneHost, SeatsAndTheOwnIdentityComeFromTheLobby) {
  HostApp app;
  MJSceneHost& host = app.GetSceneHost();
  struct Seat {
    int chair, userId;
    const char* userName;
  };
  for (const Seat& s : {Seat{0, 1001, "east"}, Seat{1, 1002, "south"}, Seat{2, 1003, "west"}, Seat{3, 0, ""}}) {
    EXPECT_EQ(host.GetSeatUserId(s.chair), s.userId) << s.chair;
    EXPECT_EQ(host.GetSeatUserName(s.chair), s.userName) << s.chair;
    EXPECT_EQ(host.GetSeatDisplayName(s.chair), app.Lobby().GetSeatDisplayName(s.chair)) << s.chair;
    if (s.userId) {
      EXPECT_EQ(host.GetUserChair(s.userId), s.chair);
    }
  }
  EXPECT_EQ(host.GetUserChair(4242), -1);
  EXPECT_EQ(host.GetOwnUserId(), 1002);
  EXPECT_EQ(host.GetChair(), 1);
  IdentityBlock own{};
  host.WriteOwnIdentity(&own);
  EXPECT_EQ(own.nUserId, 1002);
  EXPECT_EQ(own.nChair, 1);
  EXPECT_EQ(own.nTable, app.GetTableNo());
  EXPECT_EQ(own.nLobby, app.GetLobbyField2());
}

TEST(VelkaSceneHost, ChatRankingDialectAndSilenceReachTheirPlaces) {
  HostApp app;
  CMainFrame* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  MJSceneHost& host = app.GetSceneHost();
  g_tapped.clear(), g_chat.clear();
  TapPane(frame->GetChatView());

  host.AppendChat("<c=255>hello\r\n");
  ASSERT_EQ(g_chat.size(), 1u);
  EXPECT_EQ(g_chat[0], "<c=255>hello\r\n");
  // The start of the own chair: the dispatcher's chat line; a short payload is dropped.
  uint8_t record[32] = {};
  host.WriteOwnIdentity(reinterpret_cast<IdentityBlock*>(record));
  host.OnPlayerStarted(record, 8);
  EXPECT_EQ(g_chat.size(), 1u);
  host.OnPlayerStarted(record, sizeof record);
  ASSERT_EQ(g_chat.size(), 2u);
  EXPECT_NE(g_chat[1].find("south"), std::string::npos) << g_chat[1];

  // The ranking's four rows are filled at table entry; each hand adds to them by chair.
  frame->Send(WM_TABLE_ENTERED);
  ASSERT_TRUE(PumpUntil([&] { return frame->m_pSidePane->Ranking().Rows().Count() == 4; }));
  const int64_t changes[4] = {120, -100, -30, 10};
  host.UpdateRanking(changes);
  host.UpdateRanking(changes);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(frame->m_pSidePane->Ranking().GetRow(c).amount, changes[c]) << c;
    EXPECT_EQ(frame->m_pSidePane->Ranking().GetRow(c).total, 2 * changes[c]) << c;
  }

  const std::string ini = app.GetIniPath();
  DeleteFileA(ini.c_str());
  app.ReadGameSet();
  EXPECT_EQ(host.GetDialect(), 0);
  host.SetDialect(2);
  EXPECT_EQ(host.GetDialect(), 2);
  EXPECT_EQ(GetPrivateProfileIntA("GAMESET", "Dialect", -1, ini.c_str()), 2);
  app.GameSet().m_nSilence = 1;
  EXPECT_EQ(host.IsSilent(), 1);
  DeleteFileA(ini.c_str());

  // The wait cursor while a move waits, the previous one back after.
  const HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_ARROW));
  host.SetWaitCursor(1);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  host.SetWaitCursor(0);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  SetCursor(before);
  frame->Destroy();
  Pump();
}

TEST(VelkaSceneHost, ScreenshotIsWrittenIntoTheTempFolder) {
  HostApp app;
  std::string path;
  ASSERT_EQ(app.GetSceneHost().TakeTableScreenshot(&path), 1);
  EXPECT_EQ(path.rfind(app.GetTempDir(), 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".jpg");
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  DeleteFileA(path.c_str());
}

TEST(VelkaSceneHost, FailureBoxThenTheMainWindowIsAskedToClose) {
  Pump();
  HostApp app;
  CMainFrame* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  std::string shown;
  BoxProbe probe([&](HWND box) {
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    shown = text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  app.GetSceneHost().ShowFailureAndClose("no start");
  ASSERT_TRUE(probe.Done());
  EXPECT_EQ(shown, "no start");
  MSG close;
  EXPECT_TRUE(PeekMessageA(&close, frame->Handle(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
  frame->Destroy();
  Pump();
}

}  // namespace
