#include "framework/chat/markup_rich_edit.h"

#include <richole.h>

#include <cstring>

#include "framework/chat/bitmap_data_object.h"
#include "framework/chat/chat_lines.h"
#include "net/krn_log.h"
#include "net/win/krn_win_support.h"

CRichEditModule::~CRichEditModule() {
  if (library_) FreeLibrary(library_);
}

int CRichEditModule::Load() {
  if (!oleReady_) oleReady_ = SUCCEEDED(OleInitialize(nullptr));
  if (!library_) library_ = LoadLibraryA("RICHED20.DLL");
  return library_ ? 1 : 0;
}

CRichEditModule& RichEditModule() {
  static CRichEditModule module;
  return module;
}

void CMarkupRichEdit::SetAutoUrlDetect(int flag) { Send(EM_AUTOURLDETECT, flag ? TRUE : FALSE, 0); }

int CMarkupRichEdit::Create(DWORD style, const RECT& rect, HWND parent, int id) {
  if (!RichEditModule().Load()) return 0;
  HWND hwnd = CreateWindowExA(0, RICHEDIT_CLASSA, "", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd || !Subclass(hwnd)) return 0;
  // The pane keeps the whole session's chat: without this, Windows stops appending at the
  // control's default limit of 32767 characters.
  Send(EM_EXLIMITTEXT, 0, kTextLimit);
  return 1;
}

void CMarkupRichEdit::SetDefaultFont() {
  font_.Reset(CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                          CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, kMarkupDefaultFace));
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
}

void CMarkupRichEdit::AppendMarkup(const std::string& markup) {
  const LRESULT before = Send(EM_GETLINECOUNT);
  // The control would repaint itself after every piece, format change and scroll, a paint
  // per step: the line and the scroll are drawn once, in the next paint.
  Send(WM_SETREDRAW, FALSE, 0);
  for (const std::string& piece : SplitMarkupPieces(markup)) AppendPiece(piece);
  DWORD flags = 0;
  GetWindowsVersionFlags(&flags);
  if (flags < 0x10)
    Send(EM_LINESCROLL, 0, Send(EM_GETLINECOUNT) - before);
  else
    Send(WM_VSCROLL, SB_BOTTOM, 0);
  Send(WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CMarkupRichEdit::AppendPiece(const std::string& piece) {
  if (piece.empty()) return;
  CHARFORMAT2A format = {};
  format.cbSize = sizeof format;
  Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
  format.dwEffects = 0;
  format.bCharSet = GB2312_CHARSET;
  const MarkupPiece parsed = ParseMarkupPiece(piece, sizeCap_, linksEnabled_ != 0);
  if (parsed.hasTag) {
    const MarkupFormat& tag = parsed.format;
    format.yHeight = tag.height;
    format.crTextColor = tag.color;
    std::memset(format.szFaceName, 0, sizeof format.szFaceName);
    std::memcpy(format.szFaceName, tag.face.data(), tag.face.size());  // at most 31 bytes
    if (tag.underline) format.dwEffects |= CFE_UNDERLINE;
    if (tag.bold) format.dwEffects |= CFE_BOLD;
    if (tag.italic) format.dwEffects |= CFE_ITALIC;
    if (tag.link) format.dwEffects |= CFE_LINK;
    if (tag.faceNumber >= 0) InsertFace(tag.faceNumber);  // at the selection the last piece left
  }
  // Character positions, not WM_GETTEXTLENGTH: a paragraph break is one position.
  CHARRANGE range = {-1, -1};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  const LONG start = range.cpMin;
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(parsed.text.c_str()));
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  range.cpMin = start;
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  Send(EM_HIDESELECTION, TRUE, 0);
}

void CMarkupRichEdit::InsertFace(int number) {
  const std::string path = FacePicturePath(pictureDir_, number);
  if (path.empty() || !PathExists(path.c_str(), 0)) return;
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!bitmap) return;
  IRichEditOle* ole = nullptr;
  if (!Send(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)) || !ole) {
    DeleteObject(bitmap);
    return;
  }
  const HRESULT hr = CBitmapDataObject::InsertPicture(ole, bitmap);
  ole->Release();
  if (FAILED(hr)) KrnLogWrite("face %d not inserted: error 0x%08lX", number, static_cast<unsigned long>(hr));
}
