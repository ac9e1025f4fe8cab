/*
 * Runs the table's chat pane: OnInitialUpdate builds and configures its children once, SendText
 * and SendFace pass the player's lines to the host, and the On... handlers turn server data into
 * markup lines. Every printed line, the player's own included, goes as WM_CHAT_APPEND to the
 * pane's own window, whose handler appends it to the text control. Both kinds of sending share one
 * ChatSendGuard, so a text and a face count against the same time limit.
 */
#include "framework/chat/game_chat_view.h"
#include "framework/web_links.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/chat/chat_messages.h"
#include "framework/lobby_data.h"
#include "framework/messages.h"
#include "net/krn_log.h"
#include "net/krn_record.h"
#include "net/win/message_pointers.h"

CGameChatView::CGameChatView(IChatHost* host, int templateId, int textControlId)
    : CGameFormView(templateId), host_(host), textId_(textControlId) {}

CGameChatView::~CGameChatView() {
  inputFont_.Reset();
  picker_.Destroy();
  faceButton_.Destroy();
  if (input_) DestroyWindow(input_);
  text_.Destroy();
  Destroy();
}

bool CGameChatView::CreatePane(HWND parent, int id) {
  RichEditModule().Load();
  return CreateChild(parent, id);
}

// The order matters: the text control is subclassed before any message is sent to it, the font
// exists before WM_SETFONT hands it out, and Layout runs last because it returns early while the
// input box is missing.
void CGameChatView::OnInitialUpdate() {
  text_.Subclass(Item(textId_));
  CreateInputFont();
  CreateFaceButton();
  CreateInputBox();
  picker_.SetNotifyWnd(hwnd_);
  // Read-only so the player cannot type into the history; Clear lifts this only for its own
  // deletion.
  text_.Send(EM_SETREADONLY, TRUE, 0);
  text_.SetSizeCap(kChatSizeCap);
  text_.SetDefaultFont();
  // Links start off: only AppendSystemText turns them on, around its one line.
  text_.SetLinksEnabled(0);
  SendMessageA(input_, WM_SETFONT, reinterpret_cast<WPARAM>(inputFont_.Get()), TRUE);
  faceButton_.Send(WM_SETFONT, reinterpret_cast<WPARAM>(inputFont_.Get()), TRUE);
  SetFocus(input_);
  SetFaceDir(host_->LobbyDir() + "Share\\Image\\face\\");
  RECT client;
  GetClientRect(hwnd_, &client);
  Layout(client.right, client.bottom);
}

void CGameChatView::CreateInputFont() {
  LOGFONTA font = {};
  // Copies the stock GUI font's description into a font of the pane's own, held by inputFont_.
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  inputFont_.Reset(CreateFontIndirectA(&font));
}

void CGameChatView::CreateFaceButton() {
  // An empty rectangle: Layout gives the button its place and size.
  faceButton_.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, hwnd_, kFaceButtonId);
}

void CGameChatView::CreateInputBox() {
  // Not created visible; Layout shows it. The 200 is the height of the drop-down list, and the id
  // IDOK makes Enter arrive as a click on kInputId.
  input_ =
      CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN, 0, 0, 0, 200, hwnd_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInputId)), GetModuleHandleA(nullptr), nullptr);
}

void CGameChatView::SetFaceDir(const std::string& folder) {
  picker_.SetFaceDir(folder);
  text_.SetPictureDir(folder);
}

// ENM_LINK is added whatever the flag, so EN_LINK notices keep coming once links are off; the flag
// only sets markup links and automatic address detection.
void CGameChatView::EnableLinks(int flag) {
  text_.SetLinksEnabled(flag);
  text_.Send(EM_SETEVENTMASK, 0, text_.Send(EM_GETEVENTMASK) | ENM_LINK);
  text_.SetAutoUrlDetect(flag);
}

void CGameChatView::ShowFaceButton(int flag) {
  faceButtonShown_ = flag;
  RECT client;
  GetClientRect(hwnd_, &client);
  Layout(client.right, client.bottom);
}

// A missing file leaves the list as it is. A line longer than 1023 characters arrives in several
// fgets reads and so becomes several entries.
void CGameChatView::LoadPhrases(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return;
  char line[1024];
  while (std::fgets(line, sizeof line, file)) {
    line[std::strcspn(line, "\r\n")] = '\0';
    SendMessageA(input_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TrimBlanks(line)));
  }
  std::fclose(file);
}

std::string CGameChatView::InputText() const {
  const int length = GetWindowTextLengthA(input_);
  // One extra byte for the terminator; an empty box gives "".
  std::vector<char> text(static_cast<size_t>(length) + 1);
  GetWindowTextA(input_, text.data(), length + 1);
  return text.data();
}

void CGameChatView::SendText() {
  const std::string text = CutChatInput(InputText());
  const unsigned now = host_->TickCount();
  // Nothing is sent, and the input is kept, when the cut text is empty or the guard refuses. The
  // same `now` is checked here and stored by MarkSent.
  if (text.empty() || !guard_.MaySend(now)) return;
  host_->SendChat(text);
  const std::string line = OwnChatLine(text, host_->IsOwnSpecial());
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
  // After a send the box is cleared and the text goes into the drop-down history.
  SetWindowTextA(input_, "");
  SendMessageA(input_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  guard_.MarkSent(now);
}

void CGameChatView::SendFace(int number) {
  const unsigned now = host_->TickCount();
  if (!guard_.MaySend(now)) return;
  host_->SendChat(FaceItem(number));
  const std::string line = OwnFaceLine(number);
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
  guard_.MarkSent(now);
}

void CGameChatView::AppendSystemText(const std::string& markup) {
  SetTextLimit(kSystemSizeCap);
  EnableLinks(1);
  // With links on, AppendMarkup does not hold this line back; the chat cap and links off come back
  // afterwards.
  SendWithPointer(hwnd_, WM_CHAT_APPEND, markup.c_str());
  EnableLinks(0);
  SetTextLimit(kChatSizeCap);
}

void CGameChatView::OnChatLine(const uint8_t* body) {
  // The body holds the speaker's id as a 32-bit value at offset 0 and the text as a NUL-terminated
  // string from offset 48.
  const int speaker = KrnLoad32(body);
  const std::string text(reinterpret_cast<const char*>(body + 48));
  const std::string line = ChatLineOf(host_->DisplayName(speaker), text, host_->IsSpecialUser(speaker));
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
}

void CGameChatView::OnPlayerCalled(const uint8_t* body) {
  // Two user ids: one at offset 0 and one at offset 16.
  const std::string line = CallLine(host_->DisplayName(KrnLoad32(body)), host_->DisplayName(KrnLoad32(body + 16)));
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
}

void CGameChatView::OnWatcherJoined(const UserRecord& record) {
  // Watchers with the special status are not announced; OnWatcherLeft checks the same status
  // through the host.
  if (record.status & kUserSpecial) return;
  const std::string line = WatcherLine(DisplayName(record), true);
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
}

void CGameChatView::OnWatcherLeft(int userId) {
  if (host_->IsSpecialUser(userId)) return;
  const std::string line = WatcherLine(host_->DisplayName(userId), false);
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
}

void CGameChatView::OnTableEntered() {
  ShowWindow(input_, SW_SHOW);
  const std::string line = WelcomeLine(host_->VenueName(), host_->RoomName(), host_->TableNo());
  SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
  host_->StartNoticeDownload();
}

void CGameChatView::OnLinkClicked(const char* text) {
  // A null text, or one that IsSafeWebAddress rejects, is only logged.
  if (text && IsSafeWebAddress(text))
    host_->OpenUrl(text);
  else
    KrnLogWrite("chat link not opened: not a web address");
}

void CGameChatView::Clear() {
  // The control is read-only, so it is opened just for the deletion: select all (0 to -1), clear,
  // then lock it again.
  text_.Send(EM_SETREADONLY, FALSE, 0);
  text_.Send(EM_SETSEL, 0, -1);
  text_.Send(WM_CLEAR);
  text_.Send(EM_SETREADONLY, TRUE, 0);
}
