// The chat text: a Rich Edit 2.0 control ("RichEdit20A") that renders the chat markup
// (chat_markup.h) line by line, with face pictures from a folder as static OLE objects.
// CRichEditModule loads the rich-edit library once for the process.
#pragma once
#include <windows.h>
#include <richedit.h>

#include <string>
#include <vector>

#include "framework/chat/chat_markup.h"
#include "platform/gdi.h"
#include "platform/window.h"

class CRichEditModule {
 public:
  ~CRichEditModule();
  // Loads "RICHED20.DLL" (and readies OLE on this thread for face pictures); 1 when loaded.
  int Load();
  HMODULE Handle() const { return library_; }

 private:
  HMODULE library_ = nullptr;
  bool oleReady_ = false;
};
CRichEditModule& RichEditModule();

class CMarkupRichEdit : public ui::Window {
 public:
  static constexpr int kDefaultSizeCap = 2000;
  static constexpr LRESULT kTextLimit = 0x7FFFFFFF;  // characters: no practical limit

  virtual void SetAutoUrlDetect(int flag);
  // Creates the control as "RichEdit20A"; 0 when the library cannot be loaded.
  virtual int Create(DWORD style, const RECT& rect, HWND parent, int id);

  void SetDefaultFont();
  void SetPictureDir(const std::string& folder) { pictureDir_ = folder; }
  void SetLinksEnabled(int flag) { linksEnabled_ = flag; }
  void SetSizeCap(int twips) { sizeCap_ = twips; }
  int SizeCap() const { return sizeCap_; }
  int LinksEnabled() const { return linksEnabled_; }
  const std::string& PictureDir() const { return pictureDir_; }

  // Appends one markup line at the end and scrolls to the last line. Each insert costs the
  // control about as much as a whole screen of text, so lines of plain looks (no face picture,
  // links off) are held back and go in together: when the control next handles any message
  // (the flush it posts itself at the latest, after the caller's batch of work) or once
  // kMaxHeldLines wait. Read back or painted, they are as if put in one by one.
  void AppendMarkup(const std::string& markup);
  // Puts the lines held back into the control now.
  void FlushLines();
  size_t HeldLines() const { return heldLines_; }
  // Puts face picture n of the picture folder at the selection; a missing or unreadable
  // picture inserts nothing.
  void InsertFace(int number);

  static constexpr size_t kMaxHeldLines = 400;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  // A piece held back: its look and its text as the control stores it.
  struct HeldPiece {
    MarkupPiece piece;
    std::wstring text;
  };
  // Runs `insert` with drawing off, then scrolls by the rows it added; drawn in the next paint.
  template <class Insert>
  void AppendWithoutDrawing(Insert insert);
  bool MayHold(const std::vector<MarkupPiece>& pieces) const;
  void Hold(std::vector<MarkupPiece> pieces);
  bool InsertHeld(const std::vector<HeldPiece>& held);
  CHARFORMAT2A FormatOf(const MarkupPiece& parsed);
  void AppendPiece(const MarkupPiece& parsed);
  std::vector<HeldPiece> held_;
  size_t heldLines_ = 0;
  bool flushing_ = false, flushPosted_ = false, autoUrl_ = false;
  int sizeCap_ = kDefaultSizeCap;
  ui::Font font_;
  std::string pictureDir_;
  int linksEnabled_ = 1;
};
