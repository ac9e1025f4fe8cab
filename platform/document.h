// Documents, views and the single-document template that creates the main window.
//
// The template builds the document, then the frame, then lets the frame make its client
// area from a creation context: by default one view of the template's view class, which a
// frame that lays out its own panes (a splitter) leaves unused. Documents and views here
// hold no data of their own; subclasses add what they need.
#pragma once
#include <functional>
#include <memory>

#include "platform/frame.h"

namespace ui {

class Document {
 public:
  virtual ~Document() = default;
  // Called once the template built the document; false abandons the window.
  virtual bool OnNewDocument() { return true; }
};

// A child window that shows a document and draws through OnDraw.
class View : public Window {
 public:
  ~View() override;
  bool CreateView(HWND parent, int id, Document* document);
  Document* GetDocument() const { return document_; }

 protected:
  virtual void OnDraw(HDC dc) {}
  bool OnPaint() override;

 private:
  Document* document_ = nullptr;
};

// The id of the view that fills a frame.
constexpr int kFirstPaneId = 0xE900;

// What a frame gets to make its client area.
struct CreateContext {
  Document* document = nullptr;
  std::function<std::unique_ptr<View>()> newView;
};

// A frame window that can make its client area from a context.
class DocFrame : public FrameWindow {
 public:
  // Default: one view from the context, filling the client area. Frames with panes of their
  // own override it. False when the client area cannot be made.
  virtual bool OnCreateClient(const CreateContext& context);
  ui::View* GetActiveView() const { return activeView_.get(); }  // (View() is the client window)

 private:
  std::unique_ptr<ui::View> activeView_;
};

class SingleDocTemplate {
 public:
  SingleDocTemplate(int resourceId, std::function<std::unique_ptr<Document>()> newDocument,
                    std::function<std::unique_ptr<DocFrame>()> newFrame,
                    std::function<std::unique_ptr<View>()> newView);
  ~SingleDocTemplate();

  // Builds the document and the frame (caption `title`, the template's icon resource) and
  // its client area; null (nothing left behind) when any step fails.
  DocFrame* OpenDocumentFile(const char* title, DWORD style);
  int ResourceId() const { return resourceId_; }
  Document* GetDocument() const { return document_.get(); }
  DocFrame* GetFrame() const { return frame_.get(); }

 private:
  int resourceId_;
  std::function<std::unique_ptr<Document>()> newDocument_;
  std::function<std::unique_ptr<DocFrame>()> newFrame_;
  std::function<std::unique_ptr<View>()> newView_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<DocFrame> frame_;
};

}  // namespace ui
