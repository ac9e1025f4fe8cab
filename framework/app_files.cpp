/*
 * Builds a seat portrait's file name and sorts voice-folder names by their first character,
 * skipping empty names so reading the first character is always in range.
 */
#include "framework/app_files.h"

std::string PortraitFileName(const std::string& portraitDir, int number) {
  return portraitDir + std::to_string(number) + "_0.bmp";
}

void SplitVoiceFolders(const std::vector<std::string>& names, std::vector<std::string>* first,
                       std::vector<std::string>* second) {
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (name[0] == '0')
      first->push_back(name);
    else if (name[0] == '1')
      second->push_back(name);
  }
}
