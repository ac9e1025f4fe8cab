/*
 * Builds the markup lines the chat pane prints, plus the numeric rules of the face grid. Outside
 * names pass through NeutraliseMarkupText before joining a line, while a player's own text keeps
 * its markup. Face numbers, cells and picture paths are plain arithmetic with bounds checks.
 */
#include "framework/chat/chat_lines.h"

#include <cctype>
#include <climits>

#include "framework/chat/chat_markup.h"
#include "net/krn_log.h"

const char kSpecialUserMarkup[] = "<c=255,e=b,s=300>";

namespace {

constexpr size_t kMaxPath = 259;

std::string ColorTag(ColorRef color) { return "<c=" + std::to_string(color) + ">"; }

}  // namespace

std::string CutChatInput(const std::string& text) {
  std::string cut = text;
  CutGbkText(cut, kChatInputMax);
  return cut;
}

std::string ChatColorMarkup(bool specialUser) {
  return specialUser ? std::string(kSpecialUserMarkup) : ColorTag(kChatTextColor);
}

std::string OwnChatLine(const std::string& text, bool specialUser) {
  return " 我说: " + ChatColorMarkup(specialUser) + text + "<>\r\n";
}

std::string FaceItem(int number) { return "<><z=" + std::to_string(number) + ">"; }

std::string OwnFaceLine(int number) { return " 我说：" + FaceItem(number) + "\n"; }

std::string ChatLineOf(const std::string& speaker, const std::string& text, bool specialUser) {
  return " " + NeutraliseMarkupText(speaker) + "说: " + ChatColorMarkup(specialUser) + text + "\n";
}

std::string CallLine(const std::string& caller, const std::string& callee) {
  return " " + NeutraliseMarkupText(caller) + "呼叫 " + ColorTag(kChatCallColor) + NeutraliseMarkupText(callee) + "\n";
}

std::string WatcherLine(const std::string& name, bool joined) {
  return " " + ColorTag(kChatWatcherColor) + NeutraliseMarkupText(name) + (joined ? "进入旁观 \n" : "退出旁观 \n");
}

std::string WelcomeLine(const std::string& venue, const std::string& room, int table) {
  return " 欢迎来到<s=180,c=" + std::to_string(kChatWelcomeColor) + ",e=b>" + NeutraliseMarkupText(venue) +
         "\n<> 您的位置： " + NeutraliseMarkupText(room) + " 第" + std::to_string(table + 1) + "桌\r\n";
}

int FaceNumberFromFileName(const std::string& name) {
  long long value = 0;
  for (size_t i = 0; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    value = value * 10 + (name[i] - '0');
    // Saturates, so "99999999999.bmp" gives INT_MAX instead of overflowing, and "abc.bmp" gives 0.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

CellRect FaceCellRect(int slot) {
  // Slot 13 with ten columns is column 3, row 1, so its cell runs from 72,24 to 96,48.
  const int left = (slot % kFaceColumns) * kFaceCell, top = (slot / kFaceColumns) * kFaceCell;
  return {left, top, left + kFaceCell, top + kFaceCell};
}

void FacePickerSize(int count, int* width, int* height) {
  *width = kFaceColumns * kFaceCell;
  *height = count > 0 ? kFaceCell * ((count + kFaceColumns - 1) / kFaceColumns) : 0;
}

std::string FacePicturePath(const std::string& folder, int number) {
  std::string path = folder + std::to_string(number) + ".bmp";
  // A path that is too long becomes empty rather than being truncated.
  return path.size() > kMaxPath ? std::string() : path;
}
