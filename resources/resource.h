// Resource ids shared by both programs.
#pragma once
#define IDR_MAINFRAME 128
#define IDS_APP_TITLE 0xE000  // the title of message boxes (the framework's app-title string)

// Menus
#define IDR_SKIN_MENU 131  // popup: "更多皮肤..." (the skin list is inserted above it)
#define ID_SKIN_MORE 20000

// Icons
#define IDI_DEFAULT_PORTRAIT 151
#define IDI_FACE_BUTTON 152

// Dialogs
#define IDD_WAIT_BAR 142
#define IDD_TIMED_MSG 143

// Controls
#define IDC_WAIT_BAR_STRIP 1008
#define IDC_WAIT_BAR_TEXT 1009
#define IDC_TIMED_MSG_TEXT 1010
#define IDC_TIMED_MSG_COUNT 1011
#define IDC_TIMED_MSG_ICON 1012

// Sounds (type "SOUND")
#define IDR_SOUND_MESSAGE_BOX 29014
