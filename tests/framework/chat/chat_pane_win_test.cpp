// The chat pane under Wine: the send guard and the 61-byte cut, lines from the server, the
// link guard, the face picker over a folder of 300 pictures, and the layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "framework/chat/chat_messages.h"
#include "framework/game_frame.h"
#include "framework/chat/chat_sink_win.h"
#include "framework/chat/game_chat_view.h"
#include "framework/messages.h"
#include "net/krn_record.h"
#include "net/win/message_pointers.h"
#include "resources/panes_chat_ids.h"
#include "tests/framework/chat/chat_win_fixture.h"
#include "tests/support/screenshot.h"

namespace {

class ChatPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pane_.CreatePane(parent_, 0xE901));
    MoveWindow(pane_, 0, 0, 440, 300, TRUE);
    ShowWindow(pane_, SW_SHOW);
    pane_.Send(WM_TABLE_ENTERED);
  }
  void Type(const std::string& text) { SetWindowTextA(pane_.Input(), text.c_str()); }
  void PressEnter() { pane_.Send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pane_.Input())); }
  std::string InputText() {
    char text[256] = {};
    GetWindowTextA(pane_.Input(), text, sizeof text);
    return text;
  }
  HWND Text() { return pane_.Text().Handle(); }

  RecordingChatHost host_;
  TestParent parent_;
  CGameChatView pane_{&host_, IDD_CHAT_VIEW, IDC_CHAT_TEXT};
};

TEST_F(ChatPaneTest, SendGuardKeepsTwoSecondsBetweenLines) {
  EXPECT_NE(FindRichText(Text(), "Venue"), -1);  // the welcome line
  EXPECT_EQ(host_.noticeStarts, 1);
  PressEnter();  // empty: nothing, and the send time stays
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(pane_.LastSendTime(), 0u);

  Type("first");
  PressEnter();
  Type("second");
  host_.tick += 1999;
  PressEnter();
  EXPECT_EQ(host_.sent, std::vector<std::string>{"first"});
  EXPECT_EQ(InputText(), "second");  // the typed text stays
  host_.tick += 1;
  PressEnter();
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(InputText(), "");
  EXPECT_EQ(SendMessageA(pane_.Input(), CB_GETCOUNT, 0, 0), 2);  // kept for the drop-down
  EXPECT_NE(FindRichText(Text(), " 我说: second"), -1);

  host_.tick += 500;  // a face is under the same guard
  pane_.Send(WM_FACE_CHOSEN, 5);
  EXPECT_EQ(host_.sent.size(), 2u);
  host_.tick += 2000;
  EXPECT_EQ(pane_.Send(WM_FACE_CHOSEN, 5), 5);
  EXPECT_EQ(host_.sent.back(), "<><z=5>");
}

// Enter typed into the input box reaches the pane as IDOK through the dialog manager.
TEST_F(ChatPaneTest, EnterInTheInputBoxSendsTheLine) {
  Type("typed");
  HWND edit = GetWindow(pane_.Input(), GW_CHILD);  // the combo box's edit field
  ASSERT_TRUE(edit);
  SetFocus(edit);
  PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!ui::PreTranslateChain(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  EXPECT_EQ(host_.sent, std::vector<std::string>{"typed"});
}

TEST_F(ChatPaneTest, LongLinesAreCutAndPlayerMarkupStaysWithinTheCap) {
  std::string typed = "<s=3000,e=l>";
  typed += std::string(47, 'x') + "麻将麻将";  // 12 + 47 + 8 bytes; a character would end at byte 63
  Type(typed);
  PressEnter();
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0], typed.substr(0, 61));
  const LONG at = FindRichText(Text(), "xxxx");
  ASSERT_NE(at, -1);
  const CHARFORMAT2A format = FormatAt(Text(), at, at + 4);
  EXPECT_EQ(format.yHeight, 300);
  EXPECT_EQ(format.dwEffects & CFE_LINK, 0u);
}

// The frame's system lines (the downloaded notice) land in its chat pane.
TEST_F(ChatPaneTest, FrameSystemTextReachesItsChatPane) {
  struct ChatFrame : CGameFrameWnd {
    HWND chat = nullptr;
    HWND ChatPane() override { return chat; }
  } frame;
  frame.chat = pane_;
  frame.AppendSystemText("<notify><c=255>维护通知");
  EXPECT_NE(FindRichText(Text(), "维护通知"), -1);
}

TEST_F(ChatPaneTest, ServerLinesNameTheirSpeakersWithoutTheirMarkup) {
  uint8_t chat[128] = {};
  KrnStore32(chat, 42);
  std::strcpy(reinterpret_cast<char*>(chat + 48), "<c=255>hello");
  ChatSinkOf(pane_)->OnChatLine(chat);
  uint8_t call[40] = {};
  KrnStore32(call, 42);
  KrnStore32(call + 16, 7);
  ChatSinkOf(pane_)->OnPlayerCalled(call);
  UserRecord watcher = {};
  watcher.userId = 9;
  std::strcpy(watcher.name, "<e=l>w");
  ChatSinkOf(pane_)->OnWatcherJoined(watcher);
  watcher.status = 0x1000;  // a special user comes and goes silently
  ChatSinkOf(pane_)->OnWatcherJoined(watcher);
  host_.specialUser = 9;
  ChatSinkOf(pane_)->OnWatcherLeft(9);
  const std::string text = RichText(Text());
  EXPECT_NE(text.find("user42说: hello"), std::string::npos);
  EXPECT_EQ(FormatAt(Text(), FindRichText(Text(), "hello"), FindRichText(Text(), "hello") + 5).crTextColor, 255u);
  EXPECT_NE(text.find("user42呼叫 user7"), std::string::npos);
  EXPECT_NE(text.find("＜e=l＞w进入旁观"), std::string::npos);
  EXPECT_EQ(text.find("w进入旁观", text.find("w进入旁观") + 1), std::string::npos);
  EXPECT_EQ(text.find("退出旁观"), std::string::npos);
}

// A left button press on a link reaches the host only for http and https addresses.
TEST_F(ChatPaneTest, LinkClicksOpenOnlyWebAddresses) {
  pane_.AppendSystemText("<e=l,c=255>http://example.com/rules<> and <e=l>file:///c:/evil.exe<>\n");
  EXPECT_EQ(pane_.Text().LinksEnabled(), 0);  // switched off again after the system line
  EXPECT_EQ(pane_.Text().SizeCap(), 300);
  auto click = [&](const char* text) {
    const LONG at = FindRichText(Text(), text);
    ENLINK link = {};
    link.nmhdr = {Text(), static_cast<UINT_PTR>(IDC_CHAT_TEXT), EN_LINK};
    link.msg = WM_LBUTTONDOWN;
    link.chrg = {at, at + static_cast<LONG>(std::strlen(text))};
    return pane_.Send(WM_NOTIFY, IDC_CHAT_TEXT, reinterpret_cast<LPARAM>(&link));
  };
  click("http://example.com/rules");
  click("file:///c:/evil.exe");
  EXPECT_EQ(host_.opened, std::vector<std::string>{"http://example.com/rules"});
  EXPECT_EQ(FormatAt(Text(), FindRichText(Text(), "http:"), FindRichText(Text(), "http:") + 4).dwEffects & CFE_LINK,
            DWORD(CFE_LINK));
}

// The same through the control itself: a real left button press over the link.
TEST_F(ChatPaneTest, PressingOnALinkInTheControlOpensIt) {
  pane_.AppendSystemText("see <e=l>https://example.com/skins<> now\n");
  const LONG at = FindRichText(Text(), "https://");
  POINTL point = {};
  SendMessageA(Text(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), at + 3);
  SendMessageA(Text(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x + 2, point.y + 4));
  SendMessageA(Text(), WM_LBUTTONUP, 0, MAKELPARAM(point.x + 2, point.y + 4));
  EXPECT_EQ(host_.opened, std::vector<std::string>{"https://example.com/skins"});
}

TEST_F(ChatPaneTest, PhrasesInputAndClearing) {
  const std::string path = MakeTempFolder("phrases") + "phrases.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("  hello  \n\n", f);
  std::fputs((std::string(1500, 'p') + "\n").c_str(), f);
  std::fclose(f);
  pane_.LoadPhrases(path);
  pane_.LoadPhrases(path + ".missing");
  ASSERT_EQ(SendMessageA(pane_.Input(), CB_GETCOUNT, 0, 0), 4);  // a long line continues as an entry
  char entry[1100] = {};
  SendMessageA(pane_.Input(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "hello");
  EXPECT_EQ(SendMessageA(pane_.Input(), CB_GETLBTEXTLEN, 1, 0), 0);
  EXPECT_EQ(SendMessageA(pane_.Input(), CB_GETLBTEXTLEN, 2, 0), 1023);
  SendWithPointer(pane_, WM_CHAT_SET_INPUT, "preset");
  EXPECT_EQ(InputText(), "preset");
  pane_.Send(WM_CHAT_CLEAR);
  EXPECT_EQ(RichText(Text()), "");
  EXPECT_NE(GetWindowLongA(Text(), GWL_STYLE) & ES_READONLY, 0);
}

// Lines and input texts arrive as pointers: the pane reads only those this process sends.
TEST_F(ChatPaneTest, TextsThatThisProcessDidNotSendAreNotRead) {
  const char forged[] = "forged";
  pane_.Send(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(forged));
  EXPECT_EQ(FindRichText(Text(), "forged"), -1) << "WM_CHAT_APPEND";
  pane_.Send(WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(forged));
  EXPECT_EQ(InputText(), "") << "WM_CHAT_SET_INPUT";
  SendWithPointer(pane_, WM_CHAT_APPEND, "own line\n");
  EXPECT_NE(FindRichText(Text(), "own line"), -1);
}

TEST_F(ChatPaneTest, HiddenFaceButtonGivesTheInputTheFullWidth) {
  RECT input, client;
  GetClientRect(pane_, &client);
  GetWindowRect(pane_.Input(), &input);
  EXPECT_EQ(input.right - input.left, client.right - 20);
  pane_.ShowFaceButton(0);
  GetWindowRect(pane_.Input(), &input);
  EXPECT_EQ(input.right - input.left, client.right);
  RECT button;
  GetClientRect(pane_.FaceButton(), &button);
  EXPECT_EQ(button.right, 0);
}

TEST_F(ChatPaneTest, FaceFolderOf300PicturesGives256Faces) {
  const std::string lobby = MakeTempFolder("lobby");
  const std::string faces = lobby + "Share\\Image\\face\\";
  CreateDirectoryA((lobby + "Share").c_str(), nullptr);
  CreateDirectoryA((lobby + "Share\\Image").c_str(), nullptr);
  CreateDirectoryA(faces.c_str(), nullptr);
  for (int n = 1; n <= 300; ++n)
    ASSERT_TRUE(WriteBitmapFile(faces + std::to_string(n) + ".bmp", 20, 20, RGB(n * 37 % 256, n * 91 % 256, 200)));
  WritePrivateProfileStringA("Remark", "3", "笑", (faces + "face.ini").c_str());
  pane_.SetFaceDir(faces);
  pane_.SetFaceButtonIcon(IDI_FACE_BUTTON);
  pane_.Send(WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(pane_.FaceButton().Handle()));
  CFacePicker& picker = pane_.Picker();
  ASSERT_TRUE(picker.Handle());
  EXPECT_EQ(picker.FaceCount(), 256);
  int w = 0, h = 0;
  picker.GetSize(&w, &h);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 26 * 24);
  EXPECT_TRUE(IsWindowVisible(picker));
  RECT client, button;
  GetClientRect(picker, &client);
  EXPECT_EQ(client.right, 240);
  GetWindowRect(pane_.FaceButton(), &button);
  RECT frame;
  GetWindowRect(picker, &frame);
  EXPECT_EQ(frame.right, button.right);  // right edges meet
  EXPECT_EQ(frame.top, 0);               // 26 rows do not fit above the button: the grid stays on the screen
  // The picture shows the grid as it is drawn: face 12's colour in the middle of its cell.
  HWND face12 = GetDlgItem(picker, 12);
  ASSERT_TRUE(face12);
  RECT cell;
  GetWindowRect(face12, &cell);
  WindowPixels shot;
  ASSERT_TRUE(CaptureWindow(picker, &shot));
  EXPECT_EQ(shot.At((cell.left + cell.right) / 2 - frame.left, (cell.top + cell.bottom) / 2 - frame.top),
            RGB(12 * 37 % 256, 12 * 91 % 256, 200));
  SaveWindowScreenshot(picker, "chat_face_picker.png");

  // The button of face 3 carries its remark; clicking it hides the grid and sends the face.
  HWND face3 = GetDlgItem(picker, 3);
  ASSERT_TRUE(face3);
  char tip[64] = {};
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = face3;
  tool.uId = 1;
  tool.lpszText = tip;
  auto* button3 = dynamic_cast<CHoverButton*>(ui::Window::FromHandle(face3));  // slots follow the listing
  ASSERT_TRUE(button3);
  HWND tips = button3->Tip();
  ASSERT_TRUE(tips);
  SendMessageA(tips, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(tip, "笑");
  EXPECT_EQ(picker.Button(0).GetColor(CHoverButton::kBackActive), 0u);  // lit cells are black
  EXPECT_EQ(picker.Button(0).GetColor(CHoverButton::kBackNormal), 0xFFFFFFu);
  SendMessageA(face3, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(picker));
  EXPECT_EQ(host_.sent, std::vector<std::string>{"<><z=3>"});
}

TEST_F(ChatPaneTest, OnlyPositiveNumberedPicturesBecomeFaces) {
  const std::string faces = MakeTempFolder("faces_names");
  for (const char* name : {"0.bmp", "abc.bmp", "12abc.bmp", "5.bmp"})
    ASSERT_TRUE(WriteBitmapFile(faces + name, 20, 20, RGB(0, 200, 0)));
  const std::string broken = faces + "9.bmp";
  FILE* f = std::fopen(broken.c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  pane_.SetFaceDir(faces);
  pane_.Send(WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(pane_.FaceButton().Handle()));
  EXPECT_EQ(pane_.Picker().FaceCount(), 2);
  EXPECT_TRUE(GetDlgItem(pane_.Picker(), 12));
  EXPECT_TRUE(GetDlgItem(pane_.Picker(), 5));
  RECT frame, button;
  GetWindowRect(pane_.Picker(), &frame);
  GetWindowRect(pane_.FaceButton(), &button);
  EXPECT_EQ(frame.right, button.right);  // the grid stands on the button
  EXPECT_EQ(frame.bottom, button.top);
  SetCursorPos(frame.left + 5, frame.top + 5);  // the focus goes to a face: the grid stays
  SetFocus(GetDlgItem(pane_.Picker(), 5));
  EXPECT_TRUE(IsWindowVisible(pane_.Picker()));
  SetCursorPos(1270, 1010);  // elsewhere with the pointer outside: it hides
  SetFocus(pane_.Input());
  EXPECT_FALSE(IsWindowVisible(pane_.Picker()));
}

TEST_F(ChatPaneTest, Screenshot) {
  const std::string faces = MakeTempFolder("faces_shot");
  ASSERT_TRUE(WriteBitmapFile(faces + "1.bmp", 20, 20, RGB(255, 200, 0)));
  pane_.SetFaceDir(faces);
  pane_.SetFaceButtonIcon(IDI_FACE_BUTTON);
  pane_.AppendSystemText("<c=32768,s=240,e=b>系统消息<> 第一局开始 <e=l>http://example.com/\n");
  uint8_t chat[128] = {};
  KrnStore32(chat, 3);
  std::strcpy(reinterpret_cast<char*>(chat + 48), "<c=255>你好<><z=1>");
  ChatSinkOf(pane_)->OnChatLine(chat);
  Type("打一局");
  PressEnter();
  PumpMessages();
  EXPECT_TRUE(SaveWindowScreenshot(parent_, "chat_pane.png"));
}

}  // namespace
