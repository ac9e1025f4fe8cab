// Resource ids shared by both programs.
#pragma once
#define IDR_MAINFRAME 128
#define IDS_APP_TITLE 0xE000  // the title of message boxes (the framework's app-title string)
