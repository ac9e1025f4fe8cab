// What the table scene needs of the application: the own chair, whether it watches, the
// screen size class, the options, the seat plates and the log. The application implements
// it; tests fake it.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "table/table_records.h"

class CMJGameOptions;
class CSeatPlates;
class CMJRequestSenders;
struct IdentityBlock;

class MJSceneHost {
 public:
  virtual ~MJSceneHost() = default;
  // The own chair (a watcher's: the chair he watches).
  virtual int GetChair() = 0;
  virtual int IsLookOn() = 0;
  // At most 800 pixels wide at start-up.
  virtual int IsSmallScreen() = 0;
  virtual CMJGameOptions* GetOptions() = 0;
  virtual CSeatPlates* GetSeatPlates() = 0;
  virtual void Log(const std::string& line) = 0;
  // Plays one of the program's WAV resources with the sound function's flags.
  virtual void PlaySoundRes(int resource, int flags) { (void)resource, (void)flags; }
  // Plays a WAV file asynchronously (a seat's voice on the GDI table).
  virtual void PlaySoundFile(const std::string& path) { (void)path; }
  // A value of the program's INI file; the fallback when the key is missing.
  virtual std::string ReadIniString(const char* section, const char* key, const char* fallback) {
    (void)section, (void)key;
    return fallback;
  }
  // A GDI font of the table drawn in view mode 1 (the dialogs' font, 16 pixels, regular),
  // turned by the escapement (tenths of a degree), clipped by its angle when asked; null
  // when there is none. The scene deletes each font it was given.
  virtual void* CreateSceneFont(int escapement, int clipByAngle) {
    return (void)escapement, (void)clipByAngle, nullptr;
  }
  virtual void DeleteSceneFont(void* font) { (void)font; }
  // Writes a value into the program's INI file.
  virtual void WriteIniString(const char* section, const char* key, const std::string& value) {
    (void)section, (void)key, (void)value;
  }
  // Tells the game server the player is (1) or is not (0) at the table.
  virtual void SendPlayerPresence(int present) { (void)present; }

  // The turn clock's timers and sounds.
  // (Re)starts the table view's one-second clock timer; its id (10000 and up), 0 when none runs.
  virtual uint32_t StartClockTimer() { return 0; }
  // The running clock timer's id, 0 while it is stopped.
  virtual uint32_t GetClockTimer() { return 0; }
  // A game is in progress exactly while the clock timer runs.
  virtual int IsGameInProgress() { return GetClockTimer() != 0; }
  // Running without a game server (never in the shipped programs).
  virtual int IsNoServerMode() { return 0; }
  // A one-shot use of a window timer of the table view: the id set, 0 when refused.
  virtual uint32_t SetViewTimer(uint32_t id, uint32_t ms) {
    (void)id, (void)ms;
    return 0;
  }
  virtual void KillViewTimer(uint32_t id) { (void)id; }
  // The player silenced the game: no resource sounds, no voices.
  virtual int IsSilent() { return 0; }
  // Reports a player who stays idle (GM_IDLE_DROP); 1 when a reply came back.
  virtual int SendIdleDrop() { return 0; }
  // Own requests and moves: the connection's senders (null: every request fails), the own
  // identity and machine id the bodies carry, a chair's user id, the wait cursor, the short
  // waits of the replacement draws, and whether the table view's window exists.
  virtual CMJRequestSenders* GetSenders() { return nullptr; }
  virtual void WriteOwnIdentity(IdentityBlock* block) { (void)block; }
  virtual std::string GetMachineId() { return std::string(); }
  virtual int GetSeatUserId(int chair) {
    (void)chair;
    return 0;
  }
  virtual void SetWaitCursor(int on) { (void)on; }
  virtual void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  virtual int HasTableWindow() { return 1; }
  // The buttons' and toolbar's needs: the connection, the window, the chat and the files.
  virtual int IsGameResumed() { return 0; }
  virtual int HasMainWindow() { return 1; }
  // GM_START through the connection: 1 when it went out, else 0 with the failure text.
  virtual int SendStart(std::string* failure) {
    (void)failure;
    return 1;
  }
  // The failure box (information icon), then the main window is asked to close.
  virtual void ShowFailureAndClose(const std::string& text) { (void)text; }
  // The dispatcher's handler of a player's GM_START notification, with its payload.
  virtual void OnPlayerStarted(const uint8_t* payload, size_t size) { (void)payload, (void)size; }
  virtual int AskWatchCards() { return 0; }
  virtual void AppendChat(const std::string& text) { (void)text; }
  virtual std::string GetSeatDisplayName(int chair) { return (void)chair, std::string(); }
  // Captures the screen into a JPEG file of the temp folder; 1 when written, the path in
  // *path either way.
  virtual int TakeTableScreenshot(std::string* path) { return (void)path, 0; }
  // The server events' needs: the chat, the seat names, the own user id, the cursor.
  // A chair's user name as the lobby gave it (not yet safe for markup); empty for none.
  // ---- What the variant scenes ask of the application ----
  // A chair's player name as the lobby gave it (not yet safe for markup); empty for none.
  virtual std::string GetSeatUserName(int chair) {
    (void)chair;
    return std::string();
  }
  virtual int GetOwnUserId() { return 0; }
  // The cursor in the table view's client coordinates; false when there is no view.
  virtual bool GetCursorInView(int* x, int* y) {
    (void)x, (void)y;
    return false;
  }
  virtual void ReleaseMouseCapture() {}
  // The chair of a user id at this table; -1 when none.
  virtual int GetUserChair(int userId) {
    (void)userId;
    return -1;
  }
  // The side pane's ranking after a hand: the four chairs' silver changes.
  virtual void UpdateRanking(const int64_t* changes4) { (void)changes4; }
  // The voice dialect of the seat plates and its change (saved, voice folders rebuilt).
  virtual int GetDialect() { return 0; }
  virtual void SetDialect(int dialect) { (void)dialect; }
};
