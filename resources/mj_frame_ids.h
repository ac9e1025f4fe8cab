// Resource ids of the mahjong frame: its dialog bar, the operate pane, the fallback chat
// pane and the GDI table view's buttons.
#pragma once

#define IDD_MJ_CHAT_FALLBACK 138
#define IDD_MJ_OPERATE 139
#define IDD_MJ_TABLE_VIEW 140
#define IDD_MJ_DIALOG_BAR 141

#define IDC_OPERATE_RULES 1001
#define IDC_OPERATE_OPTIONS 1002
#define IDC_OPERATE_SPARE 1003
#define IDC_OPERATE_CLOSE 1004
#define IDC_DIALOG_BAR_BUTTON 1046

#define IDC_TABLE_START 1800
#define IDC_TABLE_ASK_WATCH 1801
#define IDC_TABLE_PASS 1810
#define IDC_TABLE_WIN 1811
#define IDC_TABLE_KONG 1812
#define IDC_TABLE_PUNG 1813
#define IDC_TABLE_CHOW 1814
