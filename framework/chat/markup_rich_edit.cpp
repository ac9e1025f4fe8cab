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

namespace {

// The control's flush of the lines it holds back, posted to itself.
UINT FlushMessage() {
  static const UINT message = RegisterWindowMessageA("mj.chat.flush");
  return message;
}

// Text as the ANSI control converts it when it is given text.
std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
  wide.pop_back();
  return wide;
}

// Character positions `text` takes in the control: a "\r\n" is one paragraph break.
LONG Positions(const std::wstring& text) {
  LONG count = static_cast<LONG>(text.size());
  for (size_t i = 1; i < text.size(); ++i)
    if (text[i - 1] == L'\r' && text[i] == L'\n') --count;
  return count;
}

}  // namespace

LRESULT CMarkupRichEdit::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == FlushMessage()) {
    flushPosted_ = false;
    FlushLines();
    return 0;
  }
  if (msg == WM_DESTROY) {
    held_.clear();
    heldLines_ = 0;
  } else if (heldLines_ && !flushing_) {
    FlushLines();  // whatever reads, changes or paints the control finds every line in it
  }
  if (msg == EM_AUTOURLDETECT) autoUrl_ = w != 0;
  return ui::Window::WindowProc(msg, w, l);
}

template <class Insert>
void CMarkupRichEdit::AppendWithoutDrawing(Insert insert) {
  const LRESULT before = Send(EM_GETLINECOUNT);
  // The control would repaint itself after every piece, format change and scroll, a paint
  // per step: the lines and the scroll are drawn once, in the next paint.
  Send(WM_SETREDRAW, FALSE, 0);
  insert();
  DWORD flags = 0;
  GetWindowsVersionFlags(&flags);
  if (flags < 0x10)
    Send(EM_LINESCROLL, 0, Send(EM_GETLINECOUNT) - before);
  else
    Send(WM_VSCROLL, SB_BOTTOM, 0);
  Send(WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CMarkupRichEdit::AppendMarkup(const std::string& markup) {
  std::vector<MarkupPiece> pieces;
  for (const std::string& piece : SplitMarkupPieces(markup))
    if (!piece.empty()) pieces.push_back(ParseMarkupPiece(piece, sizeCap_, linksEnabled_ != 0));
  if (MayHold(pieces)) {
    Hold(std::move(pieces));
    return;
  }
  FlushLines();
  AppendWithoutDrawing([&] {
    for (const MarkupPiece& piece : pieces) AppendPiece(piece);
  });
}

// A face goes in at the selection the piece before left, and links and detected addresses
// change looks as text goes in: such lines go in piece by piece.
bool CMarkupRichEdit::MayHold(const std::vector<MarkupPiece>& pieces) const {
  if (linksEnabled_ || autoUrl_) return false;
  for (const MarkupPiece& piece : pieces)
    if (piece.hasTag && piece.format.faceNumber >= 0) return false;
  return true;
}

void CMarkupRichEdit::Hold(std::vector<MarkupPiece> pieces) {
  for (MarkupPiece& piece : pieces) {
    std::wstring text = Wide(piece.text);
    // In one insert a "\r" and a "\n" behind it would make one paragraph break, not two.
    if (!text.empty() && text.front() == L'\n') {
      for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if (it->text.empty()) continue;
        if (it->text.back() == L'\r') FlushLines();
        break;
      }
    }
    held_.push_back({std::move(piece), std::move(text)});
  }
  if (++heldLines_ >= kMaxHeldLines)
    FlushLines();
  else if (!flushPosted_)
    flushPosted_ = Post(FlushMessage());
}

void CMarkupRichEdit::FlushLines() {
  if (!heldLines_ || flushing_ || !Handle()) return;
  flushing_ = true;
  std::vector<HeldPiece> held;
  held.swap(held_);
  heldLines_ = 0;
  AppendWithoutDrawing([&] {
    if (InsertHeld(held)) return;
    KrnLogWrite("chat: the control counted the held lines differently; put in one by one");
    for (const HeldPiece& h : held) AppendPiece(h.piece);
  });
  flushing_ = false;
}

// One insert of all the text, then each piece's look over its range, and the selection
// and look the last piece leaves when pieces go in one by one. False (nothing inserted)
// when the control's positions differ from the count.
bool CMarkupRichEdit::InsertHeld(const std::vector<HeldPiece>& held) {
  std::wstring all;
  LONG length = 0;
  for (const HeldPiece& h : held) {
    all += h.text;
    length += Positions(h.text);
  }
  CHARRANGE range = {-1, -1};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  const LONG start = range.cpMin;
  SETTEXTEX how = {ST_SELECTION, 1200};  // UTF-16: already converted as the control would
  Send(EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(all.c_str()));
  range = {-1, -1};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  if (range.cpMin != start + length) {
    range.cpMin = start;
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    return false;
  }
  // The untagged look over the whole block first: then only tagged pieces need a call.
  range = {start, start + length};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMAT2A format = FormatOf(MarkupPiece{});
  Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  LONG at = start;
  for (const HeldPiece& h : held) {
    range = {at, at + Positions(h.text)};
    at = range.cpMax;
    if (!h.piece.hasTag || range.cpMin == range.cpMax) continue;
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    format = FormatOf(h.piece);
    Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  }
  if (!held.empty()) {
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    format = FormatOf(held.back().piece);
    Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  }
  Send(EM_HIDESELECTION, TRUE, 0);
  return true;
}

CHARFORMAT2A CMarkupRichEdit::FormatOf(const MarkupPiece& parsed) {
  CHARFORMAT2A format = {};
  format.cbSize = sizeof format;
  Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
  format.dwEffects = 0;
  format.bCharSet = GB2312_CHARSET;
  if (!parsed.hasTag) return format;
  const MarkupFormat& tag = parsed.format;
  format.yHeight = tag.height;
  format.crTextColor = tag.color;
  std::memset(format.szFaceName, 0, sizeof format.szFaceName);
  std::memcpy(format.szFaceName, tag.face.data(), tag.face.size());  // at most 31 bytes
  if (tag.underline) format.dwEffects |= CFE_UNDERLINE;
  if (tag.bold) format.dwEffects |= CFE_BOLD;
  if (tag.italic) format.dwEffects |= CFE_ITALIC;
  if (tag.link) format.dwEffects |= CFE_LINK;
  return format;
}

void CMarkupRichEdit::AppendPiece(const MarkupPiece& parsed) {
  CHARFORMAT2A format = FormatOf(parsed);
  if (parsed.hasTag && parsed.format.faceNumber >= 0)
    InsertFace(parsed.format.faceNumber);  // at the selection the last piece left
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
