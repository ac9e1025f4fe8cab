// The table's screenshot: the whole primary screen captured into a JPEG file in the
// program's temp folder.
#pragma once
#include <string>

class CGameApp;

// Captures the primary screen and writes it; 1 when the file was written. Screens of other
// depths than 16 and 32 bits are read as 32-bit pixels.
int CaptureDesktopJpeg(const char* path, int quality);
// The scene's call: the file named after the application, the own user and the local time
// in "<program folder>temp\", captured at quality 75. 1 when written; the path in *path.
int TakeTableScreenshot(CGameApp& app, std::string* path);
