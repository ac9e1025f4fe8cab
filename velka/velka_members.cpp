/*
 * Reads and writes the settings file through the Windows private profile functions, on the path
 * last set. Gives the seat plates the banker chair from the options and redraws names through the
 * scene. A plate area is given only when the scene is in view mode 1 and gives a seat panel
 * rectangle.
 */
#include "velka/velka_members.h"

#include "mahjong/shell/mj_game_app.h"
#include "mahjong/scene/scene_game.h"

int WinIniFile::GetInt(const char* section, const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, path_.c_str()));
}

void WinIniFile::WriteString(const char* section, const char* key, const std::string& value) {
  WritePrivateProfileStringA(section, key, value.c_str(), path_.c_str());
}

std::string WinIniFile::GetString(const char* section, const char* key, const char* fallback) {
  char buffer[1024] = {};
  // Values longer than 1023 characters are cut by the API; a missing key gives the fallback.
  GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, path_.c_str());
  return buffer;
}

int CVelkaSeatPlatesHost::BankerChair() {
  CMJGameOptions* options = app_.GetOptions();
  // Chair 0 when there are no options.
  return options ? options->GetBankerChair() : 0;
}

void CVelkaSeatPlatesHost::DrawSeatName(int direction) {
  if (auto* scene = dynamic_cast<CMJGameScene*>(app_.GetScene())) scene->DrawSeatName(direction);
}

PlateRect CVelkaSeatPlatesHost::DirectionArea(int direction) {
  auto* scene = dynamic_cast<CMJSceneBase*>(app_.GetScene());
  PlateRect row{};
  if (scene && scene->GetViewMode() == 1 && scene->GdiGeometry().GetSeatPanelRect(direction, &row)) return row;
  return PlateRect{};
}
