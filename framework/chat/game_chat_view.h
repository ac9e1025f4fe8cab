// The table's chat pane: the chat text (a read-only markup rich edit from the pane's dialog
// template), an input box that keeps the lines already sent, and a face button that opens
// the face picker. It sends the player's lines and faces through the host and prints what
// the server and the program pass to it.
#pragma once
#include <windows.h>

#include <string>

#include "framework/chat/chat_host.h"
#include "framework/chat/chat_lines.h"
#include "framework/chat/face_picker.h"
#include "framework/chat/markup_rich_edit.h"
#include "framework/panes/game_form_view.h"
#include "framework/widgets/hover_button.h"
#include "platform/gdi.h"

class CGameChatView : public CGameFormView, public IChatSink {
 public:
  static constexpr int kInputId = IDOK, kFaceButtonId = 2, kInputHeight = 20;

  CGameChatView(IChatHost* host, int templateId, int textControlId);
  ~CGameChatView() override;

  // Loads the rich-edit library (the template's control needs its class), then creates the
  // pane from its template as a child of `parent`.
  bool CreatePane(HWND parent, int id);

  virtual void SendText();
  virtual void SendFace(int number);
  void AppendSystemText(const std::string& markup) override;
  void OnWatcherJoined(const UserRecord& record) override;
  void OnWatcherLeft(int userId) override;
  void OnChatLine(const uint8_t* body) override;
  void OnPlayerCalled(const uint8_t* body) override;
  virtual void SetTextLimit(int twips) { text_.SetSizeCap(twips); }
  virtual void SetFaceButtonIcon(int iconId) { faceButton_.SetIconResource(iconId, 0); }
  virtual void SetFaceDir(const std::string& folder);
  virtual void LoadPhrases(const std::string& path);
  virtual void EnableLinks(int flag);
  virtual void ShowFaceButton(int flag);

  void OnInitialUpdate() override;
  void OnTableEntered();

  CMarkupRichEdit& Text() { return text_; }
  HWND Input() const { return input_; }
  CHoverButton& FaceButton() { return faceButton_; }
  CFacePicker& Picker() { return picker_; }
  unsigned LastSendTime() const { return guard_.LastSendTime(); }

 protected:
  virtual void CreateInputFont();
  virtual void CreateInputBox();
  virtual void CreateFaceButton();
  void OpenFacePicker();
  void OnLinkClicked(const char* text);
  void Clear();

  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnNotify(NMHDR* header, LRESULT* result) override;
  bool OnEraseBackground(HDC dc) override;
  void OnSize(UINT type, int width, int height) override;

 private:
  std::string InputText() const;
  void Layout(int width, int height);
  IChatHost* host_;
  ChatSendGuard guard_;
  int faceButtonShown_ = 1;
  CMarkupRichEdit text_;
  int textId_;
  HWND input_ = nullptr;
  CHoverButton faceButton_;
  CFacePicker picker_;
  ui::Font inputFont_;
};
