/*
 * Answers the chat pane's requests from the running application. Chat goes out through the game
 * connection, and names and special status come from the lobby data. The table number and lobby
 * folder come from the application itself. Links pass the web-address check before the shell opens
 * them, and the notice download is handed to the main frame.
 */
#include "framework/chat/app_chat_host.h"
#include "framework/web_links.h"

#include "framework/game_app.h"  // winsock2.h before windows.h

#include <shellapi.h>

#include "framework/chat/chat_lines.h"
#include "framework/game_frame.h"

void AppChatHost::SendChat(const std::string& text) {
  // With no connection the text is dropped without any report.
  if (CGameConnection* connection = GetApp()->GetConnection()) connection->SendChat(text);
}

bool AppChatHost::IsOwnSpecial() { return GetApp()->Lobby().IsSpecialUser(GetApp()->GetUserId()) != 0; }

bool AppChatHost::IsSpecialUser(int userId) { return GetApp()->Lobby().IsSpecialUser(userId) != 0; }

std::string AppChatHost::DisplayName(int userId) { return GetApp()->Lobby().GetUserDisplayName(userId); }

std::string AppChatHost::VenueName() { return GetApp()->Lobby().GetVenueName(); }

std::string AppChatHost::RoomName() { return GetApp()->Lobby().GetRoomName(); }

int AppChatHost::TableNo() { return GetApp()->GetTableNo(); }

std::string AppChatHost::LobbyDir() { return GetApp()->GetLobbyDir(); }

void AppChatHost::OpenUrl(const std::string& url) {
  if (IsSafeWebAddress(url)) ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The table's entry fetches the operator's notice at once; the frame's timer polls it later.
void AppChatHost::StartNoticeDownload() {
  // Nothing starts when there is no main frame.
  if (CGameFrameWnd* frame = GetApp()->MainFrame()) frame->StartNoticeDownload();
}

unsigned AppChatHost::TickCount() { return GetTickCount(); }
