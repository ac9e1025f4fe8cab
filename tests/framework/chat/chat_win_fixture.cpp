/*
 * Builds the fixtures the chat tests rely on: a per-process temporary folder, small 24-bit bitmap
 * files to use as face pictures, and readers that pull text, character formats and embedded
 * objects back out of a rich edit through window messages. FormatAt reads a format by moving the
 * control's selection, so a caller that needs the selection must restore it afterwards.
 * ObjectCount and ObjectPosition each fetch and release their own IRichEditOle.
 */
#include "tests/framework/chat/chat_win_fixture.h"

#include <commdlg.h>

#include <cstdio>

// The process id in the folder name keeps test processes apart; CreateDirectoryA's result is not
// checked, so an existing folder is simply reused.
std::string MakeTempFolder(const char* name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + name + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

bool WriteBitmapFile(const std::string& path, int w, int h, COLORREF color) {
  // Each row is padded to a multiple of four bytes: w = 20 gives 60 bytes, already aligned, while
  // w = 5 gives 15, rounded up to 16.
  const int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {sizeof info, w, h, 1, 24, BI_RGB, DWORD(stride * h), 0, 0, 0, 0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<unsigned char> pixels(size_t(stride) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      unsigned char* p = &pixels[size_t(y) * stride + size_t(x) * 3];
      // A 24-bit DIB stores each pixel as blue, green, red, hence the reversed order.
      p[0] = border ? 0 : GetBValue(color);
      p[1] = border ? 0 : GetGValue(color);
      p[2] = border ? 0 : GetRValue(color);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&info, sizeof info, 1, f);
  std::fwrite(pixels.data(), 1, pixels.size(), f);
  // fclose also flushes the buffered writes, so its result decides success.
  return std::fclose(f) == 0;
}

std::string RichText(HWND edit) {
  GETTEXTLENGTHEX length = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  const LRESULT chars = SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  // Two bytes per character plus a terminator leaves room for double-byte ANSI text such as
  // Chinese.
  std::vector<char> text(size_t(chars) * 2 + 2);
  TEXTRANGEA range = {{0, LONG(chars)}, text.data()};
  // The rich edit reports paragraph breaks as "\r", which the tests' expected strings reflect.
  SendMessageA(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  return text.data();
}

CHARFORMAT2A FormatAt(HWND edit, LONG from, LONG to) {
  CHARRANGE range = {from, to};
  // Reading a range's format requires selecting it, so the selection is left at from..to.
  SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMAT2A format = {};
  format.cbSize = sizeof format;
  SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format;
}

LONG FindRichText(HWND edit, const std::string& text) {
  // The search covers the whole text (cpMax -1) from position 0 and returns the first match.
  FINDTEXTEXA find = {{0, -1}, text.c_str(), {0, 0}};
  return static_cast<LONG>(SendMessageA(edit, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)));
}

int ObjectCount(HWND edit) {
  IRichEditOle* ole = nullptr;
  SendMessageA(edit, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  // A missing OLE interface returns -1, which keeps it apart from zero objects.
  if (!ole) return -1;
  const int count = ole->GetObjectCount();
  ole->Release();
  return count;
}

LONG ObjectPosition(HWND edit, int index) {
  IRichEditOle* ole = nullptr;
  SendMessageA(edit, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  if (!ole) return -1;
  REOBJECT object = {};
  object.cbStruct = sizeof object;
  // With REO_GETOBJ_NO_INTERFACES no interface pointers come back, so only the object's character
  // position cp is used.
  const HRESULT hr = ole->GetObject(index, &object, REO_GETOBJ_NO_INTERFACES);
  ole->Release();
  return SUCCEEDED(hr) ? object.cp : -1;
}
