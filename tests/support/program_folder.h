// A shipped program run from a folder of its own: the program writes its INI file, logs and
// temp files beside itself, so a test that copies it gets files no other run shares.
#pragma once
#include <string>

// Copies the files and sub-folders of `from` into `to` (both Windows paths ending in a backslash).
void CopyFolder(const std::string& from, const std::string& to);

// Copies the program `exe` (a Windows path) with what ships beside it (skin library, skins,
// sounds) into `folder` (ending in a backslash); false when the program could not be copied.
bool InstallProgramCopy(const std::string& exe, const std::string& folder);

// A value of an INI file, whole however long it is (GetPrivateProfileString cuts it at the
// end of its buffer); empty when there is none.
std::string IniString(const std::string& file, const char* section, const char* key);

// The program's log in its folder (the one "Game<date>.log" it writes); empty when there is none.
std::string ReadGameLog(const std::string& folder);
