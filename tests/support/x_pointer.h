// The X display's own pointer and keyboard for tests that play as a person does: the pointer
// moves and its buttons press through the X server (xdotool, a host program), so that the
// program under test gets the input the way a player's mouse gives it, through Wine's X
// driver, hit tests and all. Screen coordinates are the X screen's: Wine's screen without a
// window manager.
#pragma once
#include <windows.h>

#include <string>

// Runs xdotool with the arguments (e.g. "mousemove 10 20 click 1"); false when it
// failed or did not end within `ms`.
bool XInput(const std::string& arguments, DWORD ms = 15000);

// The pointer moved onto the screen point.
bool XPointerTo(int x, int y);
// The pointer moved onto the point, then `button` (1 left, 3 right) clicked `times` times.
bool XClick(int x, int y, int button = 1, int times = 1);
// A word typed on the keyboard (ASCII, no spaces), then Return when `enter`.
bool XType(const std::string& text, bool enter);
