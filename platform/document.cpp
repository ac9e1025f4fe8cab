// Documents, views and the single-document template.
#include "platform/document.h"

namespace ui {

View::~View() { Destroy(); }  // while this class's handlers still exist

// The document pointer is stored before Create, so handlers that run during creation can already
// reach it. The view starts at zero size; the frame sizes it through SetView.
bool View::CreateView(HWND parent, int id, Document* document) {
  document_ = document;
  const char* cls = RegisterClass("mj.ui.view");
  return cls && Create(0, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

bool View::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  OnDraw(dc);
  EndPaint(hwnd_, &paint);
  return true;
}

bool DocFrame::OnCreateClient(const CreateContext& context) {
  if (!context.newView) return true;
  std::unique_ptr<ui::View> view = context.newView();
  // A factory that returns null, or a view that fails to create, makes the whole open fail. The
  // view is kept only on success.
  if (!view || !view->CreateView(hwnd_, kFirstPaneId, context.document)) return false;
  activeView_ = std::move(view);
  SetView(activeView_->Handle());
  return true;
}

SingleDocTemplate::SingleDocTemplate(int resourceId, std::function<std::unique_ptr<Document>()> newDocument,
                                     std::function<std::unique_ptr<DocFrame>()> newFrame,
                                     std::function<std::unique_ptr<View>()> newView)
    : resourceId_(resourceId),
      newDocument_(std::move(newDocument)),
      newFrame_(std::move(newFrame)),
      newView_(std::move(newView)) {}

SingleDocTemplate::~SingleDocTemplate() {
  frame_.reset();  // the frame and its views before the document they show
  document_.reset();
}

DocFrame* SingleDocTemplate::OpenDocumentFile(const char* title, DWORD style) {
  std::unique_ptr<Document> document = newDocument_();
  std::unique_ptr<DocFrame> frame = newFrame_();
  // OnNewDocument runs before any window exists, so rejecting here leaves nothing to clean up.
  if (!document || !frame || !document->OnNewDocument()) return nullptr;
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId_));
  if (!frame->CreateFrame(title, style, icon, nullptr)) return nullptr;
  CreateContext context;
  context.document = document.get();
  context.newView = newView_;
  // On any failure the locals are destroyed in reverse order, frame before document. The
  // template's members are replaced only once every step has succeeded.
  if (!frame->OnCreateClient(context)) return nullptr;
  document_ = std::move(document);
  frame_ = std::move(frame);
  return frame_.get();
}

}  // namespace ui
