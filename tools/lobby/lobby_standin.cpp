// Lobby stand-in for tests and for tools/run.sh.
//
// With arguments (name=value, see Options): lays out the lobby's files ("lqmt.ini" in the
// system folder, "GameHall.ini", the user's ".dat", the portrait and face folders (the face
// set that comes with the game's art in its folder "lobby\face", when there), and a
// copy of itself as the lobby program "GameHall.exe" with these arguments beside it), opens
// its lobby window, starts the game with the lobby's command line, answers the register
// message with the encrypted table data (kind 1) and records, one line each, what the game
// sends back. Thread messages from a test (posted to the lobby window) send kinds 4, 6, 7
// or destroy the window. It ends when the game ends, with the game's exit code.
//
// Without arguments: a game program that was not started by the lobby starts the lobby.
// When the environment variable MJ_LOBBY_LOG names a file, this program records that start
// (its command line) there and ends; otherwise, as "GameHall.exe", it runs again with the
// arguments saved beside it, so that the game's "start the lobby?" does what it says.
//
// "stop" as the only argument: asks the running stand-in to end its game (tools/run.sh on
// Ctrl+C): the game's window is closed as its player would close it, so that the game
// leaves its table and sends its closing notice; a game still there after kStopGrace
// loses its lobby window and so quits within a second.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/lobby_cipher.h"
#include "framework/lobby_records.h"
#include "framework/messages.h"
#include "tools/lobby/lobby_standin.h"
#include "tools/record_line.h"

namespace {

struct Options {
  std::string game, lobbyDir, record, host = "127.0.0.1", title = "练习桌";
  int port = 0, gameId = 66, user = 1002, table = 3, chair = 1, lookOn = 0, leaveForbidden = 0;
  int watcherOfChair = 0;  // a user watching the own chair besides the own (0: none)
  int proxyNeed = 0, proxyPort = 1080, proxyType = 3;
  std::string proxyHost = "127.0.0.1";
  std::string noticeHost;  // empty: no notice host in the table data
  int noticeInterval = 0, noticeFileNo = 5;
  int senderZero = 0;  // 1: the lobby's data goes out with wparam 0 instead of the lobby window
};

Options g_options;
HWND g_lobby = nullptr;
HWND g_game = nullptr;
constexpr UINT_PTR kStopTimer = 1;
constexpr UINT kStopGrace = 8000;  // ms: longer than the game's 5 s "leave now?" box

void Record(const char* format, ...) {
  if (g_options.record.empty()) return;
  va_list args;
  va_start(args, format);
  AppendRecordLine(g_options.record.c_str(), format, args);
  va_end(args);
}

constexpr char kSavedArguments[] = "standin-args.txt";  // beside "GameHall.exe", one a line

bool ParseOptions(const std::vector<std::string>& args, Options* o) {
  for (const std::string& arg : args) {
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
    const int number = std::atoi(value.c_str());
    if (name == "game")
      o->game = value;
    else if (name == "lobby")
      o->lobbyDir = value;
    else if (name == "record")
      o->record = value;
    else if (name == "host")
      o->host = value;
    else if (name == "title")
      o->title = value;
    else if (name == "port")
      o->port = number;
    else if (name == "user")
      o->user = number;
    else if (name == "chair")
      o->chair = number;
    else if (name == "lookon")
      o->lookOn = number;
    else if (name == "watcher")
      o->watcherOfChair = number;
    else if (name == "forbid")
      o->leaveForbidden = number;
    else if (name == "proxy")
      o->proxyNeed = 1, o->proxyPort = number;
    else if (name == "proxytype")
      o->proxyType = number;
    else if (name == "notice")
      o->noticeHost = value;
    else if (name == "noticeinterval")
      o->noticeInterval = number;
    else if (name == "sender")
      o->senderZero = value == "0";
    else
      return false;
  }
  if (!o->lobbyDir.empty() && o->lobbyDir.back() != '\\') o->lobbyDir += '\\';
  return !o->game.empty() && !o->lobbyDir.empty();
}

void WriteProfileInt(const char* section, const char* key, int value, const std::string& file) {
  WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), file.c_str());
}

std::string OwnPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// The lobby program that "lqmt.ini" names is this program with its arguments.
void InstallAsLobby(const std::string& lobbyDir, const std::vector<std::string>& args) {
  const std::string exe = lobbyDir + "GameHall.exe";
  if (lstrcmpiA(exe.c_str(), OwnPath().c_str()) != 0) CopyFileA(OwnPath().c_str(), exe.c_str(), FALSE);
  std::ofstream saved(lobbyDir + kSavedArguments, std::ios::binary | std::ios::trunc);
  for (const std::string& arg : args) saved << arg << "\n";
}

std::vector<std::string> SavedArguments() {
  std::string path = OwnPath();
  path.erase(path.find_last_of('\\') + 1);
  std::ifstream saved(path + kSavedArguments, std::ios::binary);
  std::vector<std::string> args;
  for (std::string line; std::getline(saved, line);)
    if (!line.empty()) args.push_back(line);
  return args;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The chat's face set: the pictures and their "face.ini" that come with the game's art (the
// folder "lobby\face" beside it). Returns the number of pictures; none without that folder.
int CopyFaceSet(const std::string& from, const std::string& to) {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA((from + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int pictures = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = found.cFileName;
    if (!CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE)) continue;
    pictures += name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".bmp") == 0;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return pictures;
}

void LayOutFiles(const Options& o, const std::vector<std::string>& args) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string lqmt = std::string(system) + "\\lqmt.ini";
  WritePrivateProfileStringA("SYSTEM", "ExePath", (o.lobbyDir + "GameHall.exe").c_str(), lqmt.c_str());
  WritePrivateProfileStringA("SYSTEM", "UniqueID", "0123456789abcdef0123456789abcd", lqmt.c_str());
  for (const char* dir : {"", "temp", "Share", "Share\\Image", "Share\\Image\\portrait", "Share\\Image\\face"})
    CreateDirectoryA((o.lobbyDir + dir).c_str(), nullptr);
  const std::string hall = o.lobbyDir + "GameHall.ini";
  WriteProfileInt("PROXY", "Need", o.proxyNeed, hall);
  WriteProfileInt("PROXY", "Port", o.proxyPort, hall);
  WriteProfileInt("PROXY", "Sock", o.proxyType, hall);
  WritePrivateProfileStringA("PROXY", "Host", o.proxyHost.c_str(), hall.c_str());
  const std::string dat = o.lobbyDir + "temp\\" + std::to_string(o.user) + ".dat";
  WritePrivateProfileStringA("PLAYER", "SelfColor", "0 0 255", dat.c_str());
  const std::string faceDir = o.lobbyDir + "Share\\Image\\face\\";
  const int faces = CopyFaceSet(FolderOf(o.game) + "lobby\\face\\", faceDir);
  WriteProfileInt("FACE", "Count", faces, faceDir + "face.ini");
  InstallAsLobby(o.lobbyDir, args);
}

UserRecord MakeUser(int id, int chair, int lookOn) {
  UserRecord r;
  std::memset(&r, 0, sizeof r);
  r.userId = id;
  r.chair = chair;
  r.lookOn = lookOn;
  std::snprintf(r.name, sizeof r.name, "玩家%d", id);
  r.silver = 10000;
  r.score = 500;
  std::snprintf(r.level, sizeof r.level, "新手");
  return r;
}

// Four seats: the own user in the own chair (when playing), users 1011.. in the others;
// the watchers: the own user (when watching) and the one `watcher=` names.
std::vector<uint8_t> TableEntry(const Options& o) {
  std::vector<UserRecord> seats, watchers;
  for (int chair = 0; chair < 4; ++chair)
    seats.push_back(chair == o.chair && !o.lookOn ? MakeUser(o.user, chair, 0) : MakeUser(1001 + chair + 10, chair, 0));
  if (o.lookOn) watchers.push_back(MakeUser(o.user, o.chair, 1));
  if (o.watcherOfChair > 0 && o.watcherOfChair != o.user) watchers.push_back(MakeUser(o.watcherOfChair, o.chair, 1));
  std::vector<uint8_t> bytes(kTableEntryHeader, 0);
  auto put = [&bytes](size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); };
  put(kTableFlags, o.leaveForbidden ? int32_t(kTableLeaveForbidden) : 0);
  std::strcpy(reinterpret_cast<char*>(&bytes[kTableVenue]), "练习场");
  std::strcpy(reinterpret_cast<char*>(&bytes[kTableRoom]), "一号房");
  o.noticeHost.copy(reinterpret_cast<char*>(&bytes[kTableNoticeHost]), kTableTextSize - 1);
  put(kTableNoticeInterval, o.noticeInterval);
  put(kTableNoticeFileNo, o.noticeFileNo);
  put(kTableBlockSize + kCountsSeats, int32_t(seats.size()));
  put(kTableBlockSize + kCountsWatchers, int32_t(watchers.size()));
  for (const auto* list : {&seats, &watchers})
    for (const UserRecord& r : *list) {
      const auto* p = reinterpret_cast<const uint8_t*>(&r);
      bytes.insert(bytes.end(), p, p + sizeof r);
    }
  return bytes;
}

void SendEncrypted(int kind, const void* data, size_t size) {
  if (!IsWindow(g_game)) return;
  const Key128 key = KeyFromSetting("", kDefaultLobbyKey);
  std::vector<uint8_t> sealed = EncryptLobbyPayload(key, data, size);
  COPYDATASTRUCT copy{};
  copy.dwData = static_cast<ULONG_PTR>(kind);
  copy.cbData = static_cast<DWORD>(sealed.size());
  copy.lpData = sealed.data();
  DWORD_PTR answer = 0;
  const HWND sender = g_options.senderZero ? nullptr : g_lobby;
  SendMessageTimeoutA(g_game, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&copy),
                      SMTO_NORMAL, 5000, &answer);
  Record("sent kind=%d size=%u", kind, static_cast<unsigned>(size));
}

void OnCopyData(const COPYDATASTRUCT* copy) {
  std::string words;
  const auto* p = static_cast<const int32_t*>(copy->lpData);
  for (size_t i = 0; p && i < copy->cbData / 4 && i < 9; ++i) words += " " + std::to_string(p[i]);
  Record("received kind=%d size=%u words=%s", static_cast<int>(copy->dwData), static_cast<unsigned>(copy->cbData),
         words.c_str());
}

void OnTestCommand(UINT msg, WPARAM w) {
  const Options& o = g_options;
  if (msg == kLobbySendWatcher) {
    UserRecord r = MakeUser(static_cast<int>(w), 0, 1);
    SendEncrypted(CD_WATCHER_JOINED, &r, sizeof r);
  } else if (msg == kLobbySendUserLeft) {
    UserLeftNotice n{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_lobby)), 1011 + int(w), o.table, int(w)};
    SendEncrypted(CD_USER_LEFT, &n, sizeof n);
  } else if (msg == kLobbySendDetails) {
    UserRecord r = MakeUser(static_cast<int>(w), 0, 0);
    SendEncrypted(CD_PLAYER_DETAILS, &r, sizeof r);
  } else if (msg == kLobbyDestroy) {
    Record("lobby window destroyed");
    DestroyWindow(g_lobby);
  } else if (msg == kLobbyStop) {
    Record("stop: closing the game");
    if (IsWindow(g_game)) PostMessageA(g_game, WM_CLOSE, 0, 0);
    SetTimer(g_lobby, kStopTimer, IsWindow(g_game) ? kStopGrace : 0, nullptr);
  }
}

LRESULT CALLBACK LobbyProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_LOBBY_REGISTER:
      g_game = reinterpret_cast<HWND>(w);
      Record("register table=%d", static_cast<int>(l));
      PostMessageA(hwnd, kLobbySendTable, 0, 0);  // after the game's call returns
      return 1;
    case kLobbySendTable: {
      std::vector<uint8_t> entry = TableEntry(g_options);
      SendEncrypted(CD_TABLE_ENTRY, entry.data(), entry.size());
      return 0;
    }
    case WM_COPYDATA:
      OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(l));
      return TRUE;
    case WM_LOBBY_NOTIFY:
      Record("notify value=%d", static_cast<int>(l));
      return 0;
    case WM_TIMER:
      KillTimer(hwnd, w);
      if (w == kStopTimer) PostMessageA(hwnd, kLobbyDestroy, 0, 0);
      return 0;
    case WM_LOBBY_QUERY_PLAYER:
      Record("query player=%d", static_cast<int>(l));
      PostMessageA(hwnd, kLobbySendDetails, static_cast<WPARAM>(l), 0);
      return 0;
  }
  if (msg >= kLobbySendWatcher && msg <= kLobbyStop) {
    OnTestCommand(msg, w);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

HANDLE StartGame(const Options& o) {
  char commandLine[512];
  std::snprintf(commandLine, sizeof commandLine, "\"%d|%s|%d|%u|%d|%d|%d|%d|%d|0|%s|%d\"", o.gameId, o.host.c_str(), 77,
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_lobby)), 5, o.user, o.table, o.chair, o.lookOn,
                o.title.c_str(), o.port);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(o.game.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return nullptr;
  CloseHandle(process.hThread);
  Record("started game %s", commandLine);
  return process.hProcess;
}

int RecordStartOnly(const char* log) {
  FILE* f = std::fopen(log, "ab");
  if (!f) return 1;
  std::fprintf(f, "started [%s]\r\n", GetCommandLineA());
  std::fclose(f);
  return 0;
}

// Runs the window's messages until the game ends; its exit code.
int RunUntilGameEnds(HANDLE game) {
  for (;;) {
    DWORD wait = MsgWaitForMultipleObjects(1, &game, FALSE, INFINITE, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DWORD code = 0;
  GetExitCodeProcess(game, &code);
  Record("game ended code=%lu", code);
  CloseHandle(game);
  return static_cast<int>(code);
}

// "stop": 0 when a running stand-in was asked to end its game, 1 when none runs.
int AskToStop() {
  HWND lobby = FindWindowA(kLobbyWindowClass, nullptr);
  return lobby && PostMessageA(lobby, kLobbyStop, 0, 0) ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::vector<std::string> args(__argv + 1, __argv + __argc);
  if (args.empty()) {
    const char* log = std::getenv("MJ_LOBBY_LOG");
    if (log && *log) return RecordStartOnly(log);
    if ((args = SavedArguments()).empty()) return 0;
  }
  if (args.size() == 1 && args[0] == "stop") return AskToStop();
  if (!ParseOptions(args, &g_options)) return 2;
  LayOutFiles(g_options, args);
  WNDCLASSA cls{};
  cls.lpfnWndProc = LobbyProc;
  cls.hInstance = instance;
  cls.lpszClassName = kLobbyWindowClass;
  RegisterClassA(&cls);
  g_lobby = CreateWindowA(kLobbyWindowClass, "游戏大厅", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                          instance, nullptr);
  HANDLE game = StartGame(g_options);
  if (!game) return 3;
  return RunUntilGameEnds(game);
}
