// Resource ids of the chat pane and its face button.
#pragma once
#define IDD_CHAT_VIEW 147
#define IDC_CHAT_TEXT 1005
#define IDI_FACE_BUTTON 152
