// Files the application finds by name: seat portraits and the voice folders.
#pragma once
#include <string>
#include <vector>

// "<portrait dir><number>_0.bmp".
std::string PortraitFileName(const std::string& portraitDir, int number);

// Sorts the sub-folder names of "<exe dir>Sound\": names beginning with '0' go to `first`,
// with '1' to `second`, in the order given; others are left out.
void SplitVoiceFolders(const std::vector<std::string>& names, std::vector<std::string>* first,
                       std::vector<std::string>* second);
