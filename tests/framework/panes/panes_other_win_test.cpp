/*
 * Checks the Windows pane classes against a fake host. It covers the form-view base inside a
 * splitter, the skin-library calls made on hiding, how the HTML panes handle navigations and
 * WM_TABLE_ENTERED addresses, the advert-and-ranking tab pane, the hyperlink label's hover state
 * and the slide-in request pop-ups. Each test builds its own FakePaneHost and child windows,
 * drives them with sent or posted messages and timer ticks, and reads the results back through the
 * panes' accessors or the messages the host recorded.
 */
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/heap_text.h"
#include "framework/messages.h"
#include "framework/panes/ad_history_view.h"
#include "framework/panes/slide_popup.h"
#include "framework/skin_library.h"
#include "net/win/message_pointers.h"
#include "platform/frame.h"
#include "resources/panes_lists_ids.h"
#include "tests/framework/panes/pane_fixture.h"

namespace {

// ---- Form-view base ---------------------------------------------------------------------

TEST(FormView, PanesReachOnePixelPastTheirCellAndKeepNonZeroSizes) {
  FakePaneHost host;
  ui::StaticSplitter splitter(1, 2);
  ASSERT_TRUE(splitter.CreateSplitter(host.main.Handle(), 1));
  MoveWindow(splitter.Handle(), 0, 0, 500, 300, TRUE);
  CAdvertView left(&host), right(&host);
  ASSERT_TRUE(left.CreateChild(splitter.Handle(), 2));
  ASSERT_TRUE(right.CreateChild(splitter.Handle(), 3));
  splitter.SetColumnWidth(0, 200);
  splitter.SetPane(0, 0, left.Handle());
  splitter.SetPane(0, 1, right.Handle());
  splitter.Layout();
  // PaneRects gives each cell in splitter client coordinates, so each pane's screen rectangle is
  // mapped into the splitter before the two are compared.
  std::vector<RECT> cells = splitter.PaneRects();
  ASSERT_EQ(cells.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    RECT r;
    GetWindowRect(i == 0 ? left.Handle() : right.Handle(), &r);
    MapWindowPoints(nullptr, splitter.Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, cells[i].left - 1) << i;
    EXPECT_EQ(r.top, cells[i].top - 1) << i;
    EXPECT_EQ(r.right, cells[i].right + 1) << i;
    EXPECT_EQ(r.bottom, cells[i].bottom + 1) << i;
  }
  const int width = left.LastWidth(), height = left.LastHeight();
  EXPECT_EQ(width, cells[0].right - cells[0].left + 2);
  // A zero-size WM_SIZE must leave the last size alone. Packing width and height as
  // width*1000+height compares both in one assertion, which works while the height stays below
  // 1000.
  left.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
  EXPECT_EQ(left.LastWidth() * 1000 + left.LastHeight(), width * 1000 + height);
}

// A skin library that keeps the calls the panes make.
class RecordingSkin : public SkinLibrary {
 public:
  // Records, in call order, each bitmap name asked for and each window release, together with
  // whether the window was still visible at that moment. That is what lets a test tell a release
  // made before hiding from one made after.
  std::vector<std::string> calls;
  // Returned for every bitmap request, so the panes get no bitmap unless a test sets one.
  HBITMAP bitmap = nullptr;
  // Loading and changing a skin report success and the other hooks do nothing, so only the two
  // recorded calls can affect a test.
  int LoadSkin(const char*, int) override { return 1; }
  int ChangeSkin(const char*, int) override { return 1; }
  void RemoveSkin() override {}
  void PrepareMainWindow(void*, int) override {}
  void PrepareChildWindow(void*, int) override {}
  void ReleaseWindow(void* window) override {
    calls.push_back(IsWindowVisible(static_cast<HWND>(window)) ? "release shown" : "release hidden");
  }
  void* GetBitmapRes(const char* name) override {
    calls.push_back(name);
    return bitmap;
  }
  void SetDialogEraseBackground(void*, int) override {}
  void SetBackgroundDC(void*, void*) override {}
};

TEST(FormView, HidingLetsTheSkinLibraryGoFirst) {
  FakePaneHost host;
  RecordingSkin skin;
  host.skin = &skin;
  // IsWindowVisible needs the parent to be shown as well, so the main window is shown first;
  // otherwise every release would record "release hidden".
  ShowWindow(host.main.Handle(), SW_SHOWNOACTIVATE);
  CAdHistoryView pane(&host);
  ASSERT_TRUE(pane.CreateChild(host.main.Handle(), 2));
  pane.ShowPane(SW_SHOW);
  // Showing a pane makes no skin call at all.
  EXPECT_TRUE(skin.calls.empty());
  pane.ShowPane(SW_HIDE);
  // Exactly one call, made while the pane was still visible: the skin's release runs before the
  // pane is hidden.
  EXPECT_EQ(skin.calls, std::vector<std::string>{"release shown"});
  EXPECT_FALSE(IsWindowVisible(pane.Handle()));
  pane.LoadBackground();
  // Loading the background asks the skin for the bitmap named "OperateBK".
  EXPECT_EQ(skin.calls.back(), "OperateBK");
}

// ---- HTML panes -------------------------------------------------------------------------

class RecordingHtml : public CHtmlCtrl {
 public:
  // Holds what follows the "app:" scheme of each swallowed link, in arrival order.
  std::vector<std::string> appUrls;
  void OnAppUrl(const std::string& rest) override { appUrls.push_back(rest); }
};

// Calls the event sink as the browser does before a navigation; true when it was cancelled.
bool BeforeNavigate(CFixHtmlView& view, const wchar_t* address) {
  VARIANT url, cancel, args[7];
  VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  V_BSTR(&url) = SysAllocString(address);
  VARIANT_BOOL cancelled = VARIANT_FALSE;
  // DISPPARAMS lists arguments in reverse order. Of the seven, index 5 is the URL (the second
  // parameter) and index 0 is the cancel flag (the last one). Both are passed by reference so the
  // sink can read the one and set the other.
  for (VARIANT& a : args) VariantInit(&a);
  V_VT(&args[5]) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&args[5]) = &url;
  V_VT(&args[0]) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&args[0]) = &cancelled;
  DISPPARAMS params = {args, nullptr, 7, 0};
  // Invoke's return value is ignored; only the cancel flag is read afterwards.
  view.EventSink()->Invoke(250, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  // url owns the BSTR allocated above; clearing it after the call frees that string.
  VariantClear(&url);
  (void)cancel;
  return cancelled == VARIANT_TRUE;
}

TEST(HtmlPane, AppLinksAreSwallowedAndOthersNavigate) {
  FakePaneHost host;
  RecordingHtml html;
  ASSERT_TRUE(html.CreateView(host.main.Handle(), {0, 0, 300, 200}, 135));
  // The scheme is matched without regard to case ("ApP:"), but only as the whole "app:" prefix, so
  // "ap:nothing" navigates normally.
  EXPECT_TRUE(BeforeNavigate(html, L"app:open?x=1"));
  EXPECT_TRUE(BeforeNavigate(html, L"ApP:Second"));
  EXPECT_FALSE(BeforeNavigate(html, L"http://127.0.0.1/advert/window/3/kw.htm"));
  EXPECT_FALSE(BeforeNavigate(html, L"ap:nothing"));
  // The text after the colon keeps its own case.
  EXPECT_EQ(html.appUrls, (std::vector<std::string>{"open?x=1", "Second"}));
  // LastRequested holds the last navigation that was let through.
  EXPECT_EQ(html.LastRequested(), "ap:nothing");
}

TEST(HtmlPane, TheBrowserTakesThePlaceOfTheTemplatesStatic) {
  FakePaneHost host;
  CAdvertView advert(&host);
  // The spot's place before the view puts the browser there.
  ui::FormView probe(IDD_ADVERT_PANE);
  ASSERT_TRUE(probe.CreateChild(host.main.Handle(), 9));
  RECT spot;
  GetWindowRect(probe.Item(IDC_ADVERT_HTML_SPOT), &spot);
  MapWindowPoints(nullptr, probe.Handle(), reinterpret_cast<POINT*>(&spot), 2);
  ASSERT_TRUE(advert.CreateChild(host.main.Handle(), 10));
  HWND html = advert.Html().Handle();
  ASSERT_NE(html, nullptr);
  // The browser window takes over the static's control id, so lookups by that id now find the
  // browser.
  EXPECT_EQ(GetDlgItem(advert.Handle(), IDC_ADVERT_HTML_SPOT), html) << "same id, and the static is gone";
  RECT r;
  GetWindowRect(html, &r);
  MapWindowPoints(nullptr, advert.Handle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_TRUE(EqualRect(&r, &spot));
  MoveWindow(advert.Handle(), 0, 0, 320, 200, TRUE);
  GetClientRect(html, &r);
  // A 320x200 pane gives a 322x202 page: one pixel past each side, as with the form-view panes.
  EXPECT_EQ(r.right * 1000 + r.bottom, 322 * 1000 + 202) << "the page fills the pane";

  RecordingHtml none;
  // When no child has the given id, nothing is created and the handle stays null.
  EXPECT_FALSE(none.CreateInPlaceOf(4242, advert.Handle()));
  EXPECT_EQ(none.Handle(), nullptr);
}

TEST(HtmlPane, TableEntryNavigatesToWebAddressesOnly) {
  FakePaneHost host;
  CAdvertView advert(&host);
  ASSERT_TRUE(advert.CreateChild(host.main.Handle(), 10));
  if (!advert.Html().HasBrowser()) GTEST_SKIP() << "no WebBrowser control on this system";
  // A file: address sent with the message is ignored, so no navigation is recorded.
  SendWithPointer(advert.Handle(), WM_TABLE_ENTERED, NewHeapText("file:///c:/windows/win.ini"));
  // Lets any posted follow-up work run before the check.
  Pump();
  EXPECT_EQ(advert.Html().LastRequested(), "");
  SendWithPointer(advert.Handle(), WM_TABLE_ENTERED, NewHeapText("app:from-the-browser"));
  Pump();
  EXPECT_EQ(advert.Html().LastRequested(), "") << "only http and https addresses are opened";
  // Navigating directly does reach an app: address. This shows the http/https filter sits in the
  // table-entry handling, not in the browser.
  EXPECT_TRUE(advert.Html().NavigateWithPost("app:from-the-browser"));
  Pump();
  EXPECT_EQ(advert.Html().LastRequested(), "app:from-the-browser") << "the browser reports the navigation";
}

// WM_TABLE_ENTERED's address as both web panes take it: only a block that this process
// posted or sent; a number another program posts is neither read nor freed.
TEST(HtmlPane, TableEntryTakesOnlyAnAddressThisProcessHandedOver) {
  struct Receiver : ui::Window {
    std::vector<std::string> taken;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg != WM_TABLE_ENTERED) return Window::WindowProc(msg, w, l);
      // TakeWebAddress decides from the wParam alone whether the address is accepted.
      taken.push_back(TakeWebAddress(w));
      return 0;
    }
  } receiver;
  ASSERT_TRUE(receiver.Create(0, ui::Window::RegisterClass("MjTestAddressReceiver"), "", WS_POPUP, 0, 0, 1, 1, nullptr,
                              nullptr));
  // A bare Post puts a heap pointer into wParam without going through PostWithPointer, just as a
  // number from another program would arrive. TakeWebAddress yields an empty string for it.
  receiver.Post(WM_TABLE_ENTERED, reinterpret_cast<WPARAM>(NewHeapText("http://127.0.0.1:9/forged.htm")));
  ASSERT_TRUE(PostWithPointer(receiver.Handle(), WM_TABLE_ENTERED, NewHeapText("http://127.0.0.1:9/kw.htm")));
  Pump();
  // Posted messages are delivered in order, so the rejected one comes first and the one posted
  // with PostWithPointer second.
  EXPECT_EQ(receiver.taken, (std::vector<std::string>{"", "http://127.0.0.1:9/kw.htm"}));
}

// ---- Advert and ranking pane ----------------------------------------------------------

struct RankingPane : ::testing::Test {
  // The view is given a size and shown so that tab rectangles exist and tab clicks reach it.
  void SetUp() override {
    view = std::make_unique<CAdHistoryView>(&host);
    ASSERT_TRUE(view->CreateChild(host.main.Handle(), 11));
    MoveWindow(view->Handle(), 0, 0, 340, 170, TRUE);
    ShowWindow(view->Handle(), SW_SHOW);
  }
  // Presses the left button 5 pixels inside the tab's rectangle, in the tab control's client
  // coordinates.
  void ClickTab(int index) {
    RECT r = view->Tabs()->ItemRect(index);
    view->Tabs()->Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
  }
  // Reads only the window's own WS_VISIBLE bit, so the answer does not depend on whether the
  // parents are shown; the main window is never shown in this fixture.
  bool Visible(HWND w) { return (GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE) != 0; }
  FakePaneHost host;
  std::unique_ptr<CAdHistoryView> view;
};

TEST_F(RankingPane, StartsOnTheRankingAndSwitchesTabs) {
  ASSERT_NE(view->Tabs(), nullptr);
  EXPECT_EQ(view->Tabs()->GetItemText(0), CAdHistoryView::kWebTab);
  EXPECT_EQ(view->Tabs()->GetItemData(1), 5u);
  // Tab 1 is the ranking and is selected at the start.
  EXPECT_EQ(view->Tabs()->GetCurSel(), 1);
  EXPECT_TRUE(Visible(view->Ranking().Handle()));
  EXPECT_FALSE(Visible(view->WebPage().Handle()));
  ClickTab(0);
  EXPECT_EQ(view->IsRankingShown(), 0);
  EXPECT_FALSE(Visible(view->Ranking().Handle()));
  EXPECT_TRUE(Visible(view->WebPage().Handle()));
  ClickTab(1);
  EXPECT_TRUE(Visible(view->Ranking().Handle()));
  EXPECT_FALSE(Visible(view->WebPage().Handle()));
  // A tab text of thirty bytes is refused.
  EXPECT_EQ(view->Tabs()->InsertItem(2, "a tab text of thirty bytes...."), -1);
}

TEST_F(RankingPane, TableEntryFillsFourRowsOnceAndHandsAccumulate) {
  // User 14's name is made long before entering, so the ranking row built for that user has a name
  // that has to be cut.
  std::strcpy(host.lobby.FindUserRecord(14)->name, "a rather long player name");
  ClickTab(0);
  // Entering a table switches back to the ranking even though the web tab was chosen.
  SendWithPointer(view->Handle(), WM_TABLE_ENTERED, NewHeapText("http://127.0.0.1:9/kw.htm"));
  EXPECT_EQ(view->IsRankingShown(), 1);
  ASSERT_EQ(view->Ranking().Rows().Count(), 4);
  EXPECT_EQ(view->Ranking().GetRow(1).name, "bob");
  EXPECT_EQ(view->Ranking().GetRow(2).name, "") << "the empty chair";
  // Hand results add up per seat: seat 0 gets 10 + 3 = 13 and seat 2 gets -5 - 6 = -11.
  const int32_t first[4] = {10, -5, -5, 0}, second[4] = {3, 3, -6, 0};
  view->UpdateRanking(first);
  view->UpdateRanking(second);
  // A second entry with wParam 0 keeps the four rows and their totals instead of rebuilding them.
  view->Send(WM_TABLE_ENTERED, 0);  // re-entering keeps names and totals
  ASSERT_EQ(view->Ranking().Rows().Count(), 4);
  EXPECT_EQ(view->Ranking().GetRow(0).total, 13);
  EXPECT_EQ(view->Ranking().GetRow(2).total, -11);
  // The screenshot makes the pane paint. Names are cut while painting, so the check below comes
  // after it.
  Screenshot(host.main.Handle(), "ranking_pane.png");
  ASSERT_TRUE(view->Ranking().HasBackground());
  const std::string shown = view->Ranking().GetRow(3).name;
  EXPECT_EQ(shown.substr(shown.size() - 3), "...") << "painted names are cut and stay cut";
  // The shown name is a prefix of the full name followed by "...".
  EXPECT_EQ(shown.compare(0, shown.size() - 3, "a rather long player name", 0, shown.size() - 3), 0);
}

// ---- Hyperlink label ----------------------------------------------------------------------

TEST(HyperLink, HoverColorAndCapture) {
  FakePaneHost host;
  ui::FormView form(IDD_CARD_VIEW_REQUEST);
  ASSERT_TRUE(form.CreateModeless(host.main.Handle()));
  CHyperLinkLabel label;
  ASSERT_TRUE(label.Attach(form.Handle(), IDC_CARD_VIEW_AGREE));
  // SS_NOTIFY is set on the attached static, so it reports clicks to its parent.
  EXPECT_TRUE(GetWindowLongPtrA(label.Handle(), GWL_STYLE) & SS_NOTIFY);
  EXPECT_NE(label.Cursor(), nullptr);
  // With kUseHighlight the hover colour becomes the system highlight colour, while the normal text
  // colour keeps the value 1.
  label.SetLinkColors(1, 2, CHyperLinkLabel::kUseHighlight);
  EXPECT_EQ(label.HoverColor(), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(label.TextColor(), 1u);
  // A move inside the label turns hovering on and captures the mouse, so the move that leaves can
  // still be seen; the text takes the hover colour.
  label.Send(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(label.IsMouseOver());
  EXPECT_EQ(GetCapture(), label.Handle());
  EXPECT_EQ(label.TextColor(), GetSysColor(COLOR_HIGHLIGHT));
  // x = 500 lies outside the label, so hovering ends and the capture is released.
  label.Send(WM_MOUSEMOVE, 0, MAKELPARAM(500, 2));
  EXPECT_FALSE(label.IsMouseOver());
  EXPECT_NE(GetCapture(), label.Handle());
  form.Destroy();
}

// ---- Slide-in pop-ups -------------------------------------------------------------------

struct Popups : ::testing::Test {
  void SetUp() override { SetPaneHost(&host); }
  // Pending messages are pumped while the host is still installed, so posted pop-up work still
  // finds it; only then is the host cleared.
  void TearDown() override {
    Pump();
    SetPaneHost(nullptr);
  }
  // Sends slide ticks until the pop-up is fully risen or gone; the number sent.
  int TickUntilStill(HWND popup, CSlidePopup* object) {
    for (int i = 1; i < 200; ++i) {
      bool wasRising = object->Motion().Rising();
      int before = object->Motion().Top();
      SendMessageA(popup, WM_TIMER, CSlidePopup::kSlideTimer, 0);
      if (!IsWindow(popup)) return i;
      if (wasRising && object->Motion().Top() == before - 5 &&
          object->Motion().VisibleHeight() >= object->Motion().Height())
        return i;
    }
    return -1;
  }
  FakePaneHost host;
};

TEST_F(Popups, ThreeRequestsStandTenPixelsApart) {
  // OnScreen counts the live pop-ups. It is read first so the test only looks at the change.
  const int before = CSlidePopup::OnScreen();
  HWND owner = host.main.Handle();
  CCardViewRequestPopup* a = ShowCardViewRequest(owner, 21, owner);
  CCardViewRequestPopup* b = ShowCardViewRequest(owner, 22, owner);
  // Asking again for user 21 still opens a third pop-up.
  CCardViewRequestPopup* c = ShowCardViewRequest(owner, 21, owner);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(CSlidePopup::OnScreen(), before + 3);
  // Each later pop-up stands 10 pixels to the left of the one before it.
  EXPECT_EQ(a->LeftEdge() - b->LeftEdge(), 10);
  EXPECT_EQ(b->LeftEdge() - c->LeftEdge(), 10);
  EXPECT_EQ(c->ShowMs(), 30000);
  // Destroying the windows brings the count back, so the count follows window destruction.
  for (CSlidePopup* p : {a, b, c}) DestroyWindow(p->Handle());
  EXPECT_EQ(CSlidePopup::OnScreen(), before);
}

TEST_F(Popups, AnsweringPostsOnceAndSinksAtOnce) {
  HWND owner = host.main.Handle();
  SetForegroundWindow(owner);
  CCardViewRequestPopup* popup = ShowCardViewRequest(owner, 22, owner);
  ASSERT_NE(popup, nullptr);
  HWND window = popup->Handle();
  int steps = 0;
  // Ticks until the pop-up has risen 80 pixels above its bottom, capped at 100 ticks.
  while (popup->Motion().Rising() && steps < 100) {
    SendMessageA(window, WM_TIMER, CSlidePopup::kSlideTimer, 0);
    ++steps;
    if (popup->Motion().Top() <= popup->Motion().Bottom() - 80) break;
  }
  EXPECT_EQ(steps, 16) << "80 pixels in steps of 5";
  // The window in front before the pop-up (ours, or another program's when one took the
  // foreground meanwhile) is put back there; the pop-up never takes the foreground.
  EXPECT_NE(GetForegroundWindow(), window) << "the pop-up never takes the focus";
  char name[64] = {};
  GetDlgItemTextA(window, IDC_CARD_VIEW_NAME, name, sizeof name);
  // Pop-up 22 shows the name "walt".
  EXPECT_STREQ(name, "walt");
  Screenshot(window, "card_view_request.png");

  HWND agree = GetDlgItem(window, IDC_CARD_VIEW_AGREE);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_CARD_VIEW_AGREE, STN_CLICKED), reinterpret_cast<LPARAM>(agree));
  // The second click, on refuse, comes after an answer and must not post again.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_CARD_VIEW_REFUSE, STN_CLICKED), reinterpret_cast<LPARAM>(agree));
  // Answering stops the rise at once and the pop-up starts sinking.
  EXPECT_FALSE(popup->Motion().Rising());
  Pump();
  int permits = 0;
  for (const auto& m : host.main.messages)
    if (m.msg == panes::WM_WATCH_PERMIT) {
      ++permits;
      EXPECT_EQ(m.w, 22u);
      // wParam carries the user id and lParam 1 for agreement.
      EXPECT_EQ(m.l, 1);
    }
  EXPECT_EQ(permits, 1);
  // Ticks until the window is gone, capped at 100.
  for (int i = 0; i < 100 && IsWindow(window); ++i) SendMessageA(window, WM_TIMER, CSlidePopup::kSlideTimer, 0);
  EXPECT_FALSE(IsWindow(window)) << "sunk and destroyed";
}

TEST_F(Popups, UnansweredRequestSinksAfterItsTimeAndPostsNothing) {
  HWND owner = host.main.Handle();
  CCardViewRequestPopup* popup = ShowCardViewRequest(owner, 21, owner);
  ASSERT_NE(popup, nullptr);
  HWND window = popup->Handle();
  // Sixteen ticks raise the pop-up fully, but it keeps its rising state until its show time runs
  // out.
  for (int i = 0; i < 16; ++i) SendMessageA(window, WM_TIMER, CSlidePopup::kSlideTimer, 0);
  EXPECT_TRUE(popup->Motion().Rising());
  // The show timer firing is what ends the rise.
  SendMessageA(window, WM_TIMER, CSlidePopup::kShowTimer, 0);  // the 30 s are over
  EXPECT_FALSE(popup->Motion().Rising());
  int ticks = 0;
  while (IsWindow(window) && ticks < 100) {
    SendMessageA(window, WM_TIMER, CSlidePopup::kSlideTimer, 0);
    ++ticks;
  }
  EXPECT_FALSE(IsWindow(window));
  // Sinking the 80 pixels at 5 per tick takes 16 ticks, and one more is allowed for the window to
  // be destroyed.
  EXPECT_LE(ticks, 17);
  Pump();
  // A request that was never answered posts no permit.
  EXPECT_EQ(host.main.Find(panes::WM_WATCH_PERMIT), nullptr);
}

}  // namespace
