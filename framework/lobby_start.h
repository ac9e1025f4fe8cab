// Start-up without the lobby: a game program is only ever started by the lobby
// program; started any other way it offers to start the lobby and ends.
#pragma once

// Fewer than nine '|'-separated fields means the lobby did not start us.
// The command line may be wrapped in one pair of double quotes.
bool HasLobbyCommandLine(const char* commandLine);

// Asks "start the lobby?" (Yes/No, information icon); Yes starts the program that
// [SYSTEM] ExePath of "lqmt.ini" in the Windows system folder names.
void OfferLobbyStart(const char* appName);
