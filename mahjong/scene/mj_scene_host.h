// What the table scene needs of the application: the own chair, whether it watches, the
// screen size class, the options, the seat plates and the log. The application implements
// it; tests fake it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "table/table_records.h"

class CMJGameOptions;
class CSeatPlates;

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
  // A value of the program's INI file; the fallback when the key is missing.
  virtual std::string ReadIniString(const char* section, const char* key, const char* fallback) {
    (void)section, (void)key;
    return fallback;
  }
  // Tells the game server the player is (1) or is not (0) at the table.
  virtual void SendPlayerPresence(int present) { (void)present; }

  // The buttons' and toolbar's needs: the connection, the window, the chat and the files.
  // Set only by test programs: the table plays without a game server.
  virtual int IsNoServerMode() { return 0; }
  virtual int IsGameResumed() { return 0; }
  virtual int IsGameInProgress() { return 0; }
  virtual int HasMainWindow() { return 1; }
  // GM_START through the connection: 1 when it went out, else 0 with the failure text.
  virtual int SendStart(std::string* failure) {
    (void)failure;
    return 1;
  }
  // The failure box (information icon), then the main window is asked to close.
  virtual void ShowFailureAndClose(const std::string& text) { (void)text; }
  virtual void WriteOwnIdentity(IdentityBlock* block) { *block = IdentityBlock{}; }
  // The dispatcher's handler of a player's GM_START notification, with its payload.
  virtual void OnPlayerStarted(const uint8_t* payload, size_t size) { (void)payload, (void)size; }
  virtual int AskWatchCards() { return 0; }
  // Window timers of the table view (7: the watch button's pause).
  virtual void SetViewTimer(int id, int ms) { (void)id, (void)ms; }
  virtual void AppendChat(const std::string& text) { (void)text; }
  virtual std::string GetSeatDisplayName(int chair) { return (void)chair, std::string(); }
  // Captures the screen into a JPEG file of the temp folder; 1 when written, the path in
  // *path either way.
  virtual int TakeTableScreenshot(std::string* path) { return (void)path, 0; }
};
