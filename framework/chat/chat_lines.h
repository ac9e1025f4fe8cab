// The chat pane's lines and rules that need no window: the markup lines it prints, the
// send guard, the cut of a typed line, which clicked links may open, and the face folder's
// file names and grid. Portable: no Windows.
#pragma once
#include <cstddef>
#include <string>

#include "framework/web_links.h"  // IsSafeWebAddress
#include "framework/sys_utils.h"

constexpr unsigned kChatSendIntervalMs = 2000;
constexpr size_t kChatInputMax = 61;  // bytes of a typed line that are sent and echoed
constexpr ColorRef kChatTextColor = 8421440;
constexpr ColorRef kChatCallColor = 0x8000;
constexpr ColorRef kChatWatcherColor = 2906200;
constexpr ColorRef kChatWelcomeColor = 10715996;
constexpr int kChatSizeCap = 300;        // twips, for lines of players
constexpr int kSystemSizeCap = 3000;     // twips, for the program's own lines
extern const char kSpecialUserMarkup[];  // "<c=255,e=b,s=300>"

// A line or face may go out when none went out before or 2000 ms have passed (unsigned
// tick difference, so the tick count's wrap does not block sending).
class ChatSendGuard {
 public:
  bool MaySend(unsigned now) const { return !sent_ || now - last_ >= kChatSendIntervalMs; }
  void MarkSent(unsigned now) {
    sent_ = true;
    last_ = now;
  }
  unsigned LastSendTime() const { return last_; }

 private:
  bool sent_ = false;
  unsigned last_ = 0;
};

// A typed line as it is sent: at most 61 bytes, never ending inside a double-byte character.
std::string CutChatInput(const std::string& text);

// The color markup in front of a player's text.
std::string ChatColorMarkup(bool specialUser);
// The lines the pane prints. Names are neutralised here; a player's text is his markup.
std::string OwnChatLine(const std::string& text, bool specialUser);
std::string FaceItem(int number);  // "<><z=%d>"
std::string OwnFaceLine(int number);
std::string ChatLineOf(const std::string& speaker, const std::string& text, bool specialUser);
std::string CallLine(const std::string& caller, const std::string& callee);
std::string WatcherLine(const std::string& name, bool joined);
std::string WelcomeLine(const std::string& venue, const std::string& room, int table);

// Links from the chat open in the browser only when they are web addresses (IsSafeWebAddress).

// Face folder: the face number a picture's file name starts with (decimal, saturating);
// 0 when the name does not start with a positive number.
int FaceNumberFromFileName(const std::string& name);
// The picker's grid: ten 24 x 24 cells a row, at most 256 faces.
constexpr int kFaceCell = 24;
constexpr int kFaceColumns = 10;
constexpr int kMaxFaces = 256;
struct CellRect {
  int left, top, right, bottom;
};
CellRect FaceCellRect(int slot);
void FacePickerSize(int count, int* width, int* height);
// The picture file of face n in a folder ("%s%d.bmp"); empty when the path would not fit
// a Windows path (259 characters).
std::string FacePicturePath(const std::string& folder, int number);
