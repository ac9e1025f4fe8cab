// Resource ids of the room panes: advert and ranking pane, player list, card-view request.
#pragma once

// Dialogs and their controls
#define IDD_ADVERT_PANE 132
#define IDC_ADVERT_HTML_SPOT 135  // where the HTML control goes
#define IDC_PANE_TABS 1096        // tab strip, window class "CCustomTabCtrl"
#define IDD_PLAYER_LIST 144
#define IDD_CARD_VIEW_REQUEST 148
#define IDC_CARD_VIEW_NAME 1015
#define IDC_CARD_VIEW_PORTRAIT 1016
#define IDC_CARD_VIEW_AGREE 1017
#define IDC_CARD_VIEW_REFUSE 1018

// The player list's context menu
#define IDR_PLAYER_MENU 130
#define ID_PLAYER_NAME 1900
#define ID_PLAYER_DETAILS 1901
#define ID_PLAYER_LEVEL 1902
#define ID_PLAYER_SCORE 1903
#define ID_PLAYER_SILVER 1904
#define ID_PLAYER_CALL 1905
#define ID_PLAYER_LET_WATCH 1906

// Bitmaps
#define IDB_DEFAULT_PORTRAIT 162  // 32 x 32
#define IDB_RANKING_BACK 276      // 340 x 140, 24 bits

// Sounds (type "SOUND")
#define IDR_SOUND_WATCH_ANSWER 29010
#define IDR_SOUND_WATCH_REQUEST 29015
