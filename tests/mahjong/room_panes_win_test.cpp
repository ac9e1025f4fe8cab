// The mahjong player list under Wine with the panes' table of users: the watch item for a
// watcher behind my chair and for one elsewhere, and the answers to a watch request (sent,
// remembered, printed), or nothing when the answer could not be sent.
#include <gtest/gtest.h>

#include <windows.h>

#include <utility>
#include <vector>

#include "framework/panes/pane_host.h"
#include "mahjong/shell/mj_room_panes.h"
#include "tests/framework/panes/pane_fixture.h"

namespace {

// My chair is 1, which the watcher "wendy" (21) watches; "walt" (22) watches chair 3.
class BehindMeHost : public FakePaneHost {
 public:
  int OwnChair() override { return 1; }
};

class AnsweringPlayerView : public CMJGamePlayerView {
 public:
  using CMJGamePlayerView::CMJGamePlayerView;
  std::vector<std::pair<int, int>> answers;
  int sent = 1;
  int SendWatchAnswer(int asker, int allow) override {
    answers.emplace_back(asker, allow);
    return sent;
  }
};

int ChatAppends(const FakePaneHost& host) {
  int n = 0;
  for (const auto& m : host.chat.messages) n += m.msg == WM_CHAT_APPEND;
  return n;
}

struct PlayerList {
  BehindMeHost host;
  AnsweringPlayerView view{&host};
  PlayerList() {
    view.CreateChild(host.main.Handle(), 1);
    MoveWindow(view.Handle(), 0, 0, 400, 300, TRUE);
    view.OnTableEntered();
  }
};

TEST(MJPlayerList, AnsweringTwiceAllowsThenForbidsAndPrintsBoth) {
  PlayerList p;
  p.view.Send(panes::WM_WATCH_PERMIT, 21, 1);
  EXPECT_EQ(p.view.IsWatchPermitted(21), 1);
  p.view.Send(panes::WM_WATCH_PERMIT, 21, 1);  // once in the set however often
  p.view.Send(panes::WM_WATCH_PERMIT, 21, 0);
  EXPECT_EQ(p.view.IsWatchPermitted(21), 0);
  EXPECT_EQ(p.view.answers, (std::vector<std::pair<int, int>>{{21, 1}, {21, 1}, {21, 0}}));
  EXPECT_EQ(ChatAppends(p.host), 3);
  p.view.sent = 0;  // an answer that did not go out changes nothing
  p.view.Send(panes::WM_WATCH_PERMIT, 22, 1);
  EXPECT_EQ(p.view.IsWatchPermitted(22), 0);
  EXPECT_EQ(ChatAppends(p.host), 3);
}

TEST(MJPlayerList, TheWatchItemIsEnabledOnlyForAWatcherBehindMyChair) {
  PlayerList p;
  struct Case {
    int user;
    bool enabled;
  };
  for (const Case c : {Case{21, true}, Case{22, false}}) {
    const int row = p.view.List().FindItemByData(c.user);
    ASSERT_GE(row, 0) << c.user;
    CIconMenu menu;
    CIconMenu* popup = p.view.BuildContextMenu(menu, row);
    ASSERT_NE(popup, nullptr);
    p.view.PrepareContextMenu(popup, row);
    const UINT state = GetMenuState(popup->Handle(), CMJGamePlayerView::kLetWatchItem, MF_BYCOMMAND);
    EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled) << c.user;
    int position = -1;
    CIconMenu* holder = popup->FindCommand(CMJGamePlayerView::kLetWatchItem, &position);
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->ItemAt(position)->text.find(L"看牌"), std::wstring::npos) << c.user;
    EXPECT_EQ(holder->ItemAt(position)->text.rfind(L"允许", 0), 0u) << c.user;
  }
}

}  // namespace
