// Private window messages of the chat pane and the face picker (WM_CHAT_APPEND,
// WM_CHAT_SET_INPUT and WM_TABLE_ENTERED are the framework's: framework/messages.h).
#pragma once

enum ChatMessage : unsigned {
  WM_CHAT_CLEAR = 0x816A,
  WM_FACE_CHOSEN = 0x81CA,  // wparam: the face number
  WM_CHAT_LINK = 0x81CB,    // wparam: the clicked link text (the sender's)
};
