// What the table scene needs of the application: the own chair, whether it watches, the
// screen size class, the options, the seat plates and the log. The application implements
// it; tests fake it.
#pragma once
#include <cstdint>
#include <string>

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

  // ---- What the variant scenes ask of the application ----
  // A chair's player name as the lobby gave it (not yet safe for markup); empty for none.
  virtual std::string GetSeatUserName(int chair) {
    (void)chair;
    return std::string();
  }
  // The chair of a user id at this table; -1 when none.
  virtual int GetUserChair(int userId) {
    (void)userId;
    return -1;
  }
  virtual int IsGameInProgress() { return 0; }
  // The program re-entered a running hand.
  virtual int IsGameResumed() { return 0; }
  // A marked-up line for the chat pane.
  virtual void AppendChat(const std::string& line) { (void)line; }
  // The side pane's ranking after a hand: the four chairs' silver changes.
  virtual void UpdateRanking(const int64_t* changes4) { (void)changes4; }
  // The voice dialect of the seat plates and its change (saved, voice folders rebuilt).
  virtual int GetDialect() { return 0; }
  virtual void SetDialect(int dialect) { (void)dialect; }
  // Without a game server (test programs only).
  virtual int IsNoServerMode() { return 0; }
};
