// The single-document template: document, frame, and the view the frame makes from the
// creation context (or not, for a frame with panes of its own).
#include <windows.h>

#include <gtest/gtest.h>

#include "framework/game_doc.h"
#include "platform/document.h"

namespace {

// Tallies shared by the document and view factories, so a test can tell after OpenDocumentFile how
// often OnNewDocument ran and how many views the template built.
struct Counts {
  int newDocument = 0, views = 0;
};

class CountingDoc : public CGameDoc {
 public:
  // Keeps a borrowed pointer to the test's Counts, which must outlive the document the template
  // holds; accept is what OnNewDocument reports.
  CountingDoc(Counts* counts, bool accept) : counts_(counts), accept_(accept) {}
  // The call is counted before answering, so a refused document still shows one call.
  bool OnNewDocument() override {
    ++counts_->newDocument;
    return accept_;
  }

 private:
  Counts* counts_;
  bool accept_;
};

// A frame that lays out a pane of its own, as the splitter frames do.
class PaneFrame : public ui::DocFrame {
 public:
  // Ignores the creation context and makes its own static child; returning false when
  // CreateWindowA fails tells the template the client could not be made.
  bool OnCreateClient(const ui::CreateContext&) override {
    pane_ = CreateWindowA("STATIC", "pane", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Handle(), nullptr, nullptr, nullptr);
    SetView(pane_);
    return pane_ != nullptr;
  }
  HWND pane_ = nullptr;
};

// The lambdas capture counts, accept and ownPanes by value; counts is a pointer, so the Counts
// must stay alive while the template may still call a factory. The view factory counts only when
// called, so views staying 0 proves the template skipped it.
ui::SingleDocTemplate MakeTemplate(Counts* counts, bool accept, bool ownPanes) {
  return ui::SingleDocTemplate(
      128, [=] { return std::make_unique<CountingDoc>(counts, accept); },
      [=]() -> std::unique_ptr<ui::DocFrame> {
        if (ownPanes) return std::make_unique<PaneFrame>();
        return std::make_unique<ui::DocFrame>();
      },
      [=] {
        ++counts->views;
        return std::make_unique<CGameView>();
      });
}

TEST(DocTemplate, MakesTheDocumentTheFrameAndAViewFillingIt) {
  Counts counts;
  ui::SingleDocTemplate docs = MakeTemplate(&counts, true, false);
  // The string passed here is the frame's title; the refused case looks for a window by that
  // title.
  ui::DocFrame* frame = docs.OpenDocumentFile("doc-view", WS_OVERLAPPEDWINDOW);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(counts.newDocument, 1);
  EXPECT_EQ(counts.views, 1);
  ui::View* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), docs.GetDocument());
  EXPECT_EQ(GetParent(view->Handle()), frame->Handle());
  EXPECT_EQ(GetDlgCtrlID(view->Handle()), ui::kFirstPaneId);
  // After the frame is moved to 400 by 300, the view's client rectangle must reach the frame's
  // right and bottom client edges, which shows the frame resizes its single view to fill it.
  MoveWindow(frame->Handle(), 0, 0, 400, 300, TRUE);
  RECT client, pane;
  GetClientRect(frame->Handle(), &client);
  GetClientRect(view->Handle(), &pane);
  EXPECT_EQ(pane.right, client.right);
  EXPECT_EQ(pane.bottom, client.bottom);
}

// The static_cast is valid only because ownPanes made the frame factory return a PaneFrame.
TEST(DocTemplate, AFrameWithItsOwnPanesGetsNoView) {
  Counts counts;
  ui::SingleDocTemplate docs = MakeTemplate(&counts, true, true);
  ui::DocFrame* frame = docs.OpenDocumentFile("doc-panes", WS_OVERLAPPEDWINDOW);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(counts.views, 0);
  EXPECT_EQ(frame->GetActiveView(), nullptr);
  EXPECT_EQ(frame->View(), static_cast<PaneFrame*>(frame)->pane_);
}

// OnNewDocument returns false: OpenDocumentFile must return null, leave no top-level window with
// the title and keep no document.
TEST(DocTemplate, ARefusedDocumentLeavesNoWindow) {
  Counts counts;
  ui::SingleDocTemplate docs = MakeTemplate(&counts, false, false);
  EXPECT_EQ(docs.OpenDocumentFile("doc-refused", WS_OVERLAPPEDWINDOW), nullptr);
  EXPECT_EQ(counts.newDocument, 1);
  EXPECT_EQ(FindWindowA(nullptr, "doc-refused"), nullptr);
  EXPECT_EQ(docs.GetDocument(), nullptr);
}

}  // namespace
