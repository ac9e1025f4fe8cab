// The chat text: a Rich Edit 2.0 control ("RichEdit20A") that renders the chat markup
// (chat_markup.h) line by line, with face pictures from a folder as static OLE objects.
// CRichEditModule loads the rich-edit library once for the process.
#pragma once
#include <windows.h>
#include <richedit.h>

#include <string>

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

  // Appends one markup line at the end and scrolls to the last line.
  void AppendMarkup(const std::string& markup);
  // Puts face picture n of the picture folder at the selection; a missing or unreadable
  // picture inserts nothing.
  void InsertFace(int number);

 private:
  void AppendPiece(const std::string& piece);
  int sizeCap_ = kDefaultSizeCap;
  ui::Font font_;
  std::string pictureDir_;
  int linksEnabled_ = 1;
};
