// velka's member classes: the skin manager, the connection, the notification dispatcher
// (a ready player also gets the scene's ready mark), the settings file and the seat plates'
// Windows side. dorna holds the same classes.
#pragma once
#include "framework/panes/seat_plates_win.h"
#include "framework/skin_manager.h"
#include "mahjong/protocol/mj_game_connection.h"
#include "velka/game_set_options.h"
#include "velka/velka_notify_dispatcher.h"

class CMJGameApp;

class CVelkaSkinManager : public CSkinManager {};

class CVelkaGameConnection : public CMJGameConnection {
 public:
  using CMJGameConnection::CMJGameConnection;
};

// The program's settings file ("<exe dir><name>.ini").
class WinIniFile : public IniAccess {
 public:
  explicit WinIniFile(std::string path = std::string()) : path_(std::move(path)) {}
  void SetPath(const std::string& path) { path_ = path; }
  const std::string& Path() const { return path_; }
  int GetInt(const char* section, const char* key, int fallback) override;
  void WriteString(const char* section, const char* key, const std::string& value) override;
  std::string GetString(const char* section, const char* key, const char* fallback);

 private:
  std::string path_;
};

// The seat plates' host in the engine-drawn table: the banker of the table state, the
// names redrawn as the scene's labels.
class CVelkaSeatPlatesHost : public SeatPlatesWinHost {
 public:
  explicit CVelkaSeatPlatesHost(CMJGameApp& app) : app_(app) {}
  int BankerChair() override;
  // On the GDI table a direction's plate lies along its seat's hand row; the engine's table
  // draws the names itself and gives no area.
  PlateRect DirectionArea(int direction) override;
  void DrawSeatName(int direction) override;

 private:
  CMJGameApp& app_;
};
