// Resource ids of the chat pane (its face button's icon is the framework's IDI_FACE_BUTTON).
#pragma once
#include "resources/resource.h"

#define IDD_CHAT_VIEW 147
#define IDC_CHAT_TEXT 1005
