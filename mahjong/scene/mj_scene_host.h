// What the table scene needs of the application: the own chair, whether it watches, the
// screen size class, the options, the seat plates and the log. The application implements
// it; tests fake it.
#pragma once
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
  // The server events' needs: the chat, the seat names, the own user id, the cursor.
  // A line of chat markup appended to the chat pane.
  virtual void AppendChat(const std::string& markup) { (void)markup; }
  // A chair's user name as the lobby gave it (not yet safe for markup); empty for none.
  virtual std::string GetSeatUserName(int chair) {
    (void)chair;
    return std::string();
  }
  virtual int GetOwnUserId() { return 0; }
  // 1 when the program runs without a game server.
  virtual int IsNoServerMode() { return 0; }
  // The cursor in the table view's client coordinates; false when there is no view.
  virtual bool GetCursorInView(int* x, int* y) {
    (void)x, (void)y;
    return false;
  }
  virtual void ReleaseMouseCapture() {}
};
