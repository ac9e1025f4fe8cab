// The pop-up grid of face pictures that the chat pane's face button opens: every picture
// of the face folder ("<n>.bmp", n > 0; at most 256) as a 24 x 24 hover button in rows of
// ten, with the tooltip from "face.ini" [Remark]. A click hides the grid and sends
// WM_FACE_CHOSEN with the face number to the notify window.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>

#include "framework/chat/chat_lines.h"
#include "framework/widgets/hover_button.h"

class CFacePicker : public ui::Window {
 public:
  ~CFacePicker() override;

  void SetNotifyWnd(HWND window) { notify_ = window; }
  void SetFaceDir(const std::string& folder) { faceDir_ = folder; }
  const std::string& FaceDir() const { return faceDir_; }
  void GetSize(int* width, int* height) const { FacePickerSize(count_, width, height); }
  int FaceCount() const { return count_; }
  const CHoverButton& Button(int slot) const { return buttons_[static_cast<size_t>(slot)]; }

  // Creates the hidden pop-up (owned by `owner`); the grid is built here.
  bool CreatePicker(HWND owner);

 protected:
  bool OnCreate(CREATESTRUCTA* create) override;
  bool OnCommand(int id, int code, HWND control) override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  int LoadFaces();
  void AddFace(int number, int slot, HBITMAP bitmap);
  HWND notify_ = nullptr;
  std::string faceDir_;
  HIMAGELIST images_ = nullptr;
  int count_ = 0;
  std::array<CHoverButton, kMaxFaces> buttons_;
};
