// What a test posts to the lobby stand-in's window (class kLobbyWindowClass).
#pragma once
#include <windows.h>

constexpr char kLobbyWindowClass[] = "MjLobbyStandin";
constexpr UINT kLobbySendTable = WM_APP + 1;
constexpr UINT kLobbySendWatcher = WM_APP + 2;   // wparam: the watcher's user id (kind 4)
constexpr UINT kLobbySendUserLeft = WM_APP + 3;  // wparam: the chair whose user left (kind 6)
constexpr UINT kLobbySendDetails = WM_APP + 4;   // wparam: the user id (kind 7)
constexpr UINT kLobbyDestroy = WM_APP + 5;       // the lobby window goes away
constexpr UINT kLobbyStop = WM_APP + 6;          // close the game as its player would; failing that, go away
