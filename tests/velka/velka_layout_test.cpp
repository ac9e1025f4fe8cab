// velka's table layout at both table sizes (the watch button, the system strip, the seats
// kept clear of it) and the ready marks, which follow the players' start notices.
#include <gtest/gtest.h>

#include "engine/controls/advanced_button.h"
#include "engine/controls/button_frame.h"
#include "engine/game_kernel.h"
#include "tests/mahjong/mj_notice_fixtures.h"
#include "tests/velka/variant_scene_fixture.h"
#include "velka/velka_notify_dispatcher.h"

namespace variant_test {
namespace {

using Fixture = VariantFixture<CVelkaScene, CVelkaGameOptions>;

// The dispatcher's hosts with the fixture's scene as the table scene.
struct DispatchHosts : mj_notice_test::QuietHosts<VelkaResultRecord> {
  IMJSceneEvents* target = nullptr;
  IMJSceneEvents* Scene() override { return target; }
};

mj_notice_test::Bytes StartNotice(int chair) {
  return mj_notice_test::Payload(32, {{0, 5000 + chair}, {4, 7}, {8, 12}, {12, chair}});
}

std::vector<bool> MarksShown(Fixture& f) {
  std::vector<bool> shown;
  for (int c = 0; c < 4; ++c) shown.push_back(f.S().ReadyMark(c)->IsVisible());
  return shown;
}

TEST(VelkaReadyMarks, FollowTheStartNoticesUntilTheHandStarts) {
  Fixture f(1);  // own chair 1
  DispatchHosts hosts;
  hosts.target = &f.S();
  CVelkaNotifyDispatcher dispatcher(&hosts, &hosts);
  f.S().LayoutScene();  // as table entry ends

  // Nobody has pressed start at table entry; each mark waits beside its chair's seat.
  EXPECT_EQ(MarksShown(f), std::vector<bool>(4, false));
  for (int c = 0; c < 4; ++c) {
    const engine::Point at = f.S().GetSeatAnchor(f.S().ChairToView(c));
    EXPECT_EQ(f.S().ReadyMark(c)->GetX(), at.x) << c;
    EXPECT_EQ(f.S().ReadyMark(c)->GetY(), at.y) << c;
  }

  const mj_notice_test::Bytes other = StartNotice(3);
  dispatcher.Dispatch(GM_START, other.data(), other.size());
  EXPECT_EQ(MarksShown(f), (std::vector<bool>{false, false, false, true}));

  // The own start hands the dispatcher the record of a start notice for the own chair.
  uint8_t own[32] = {};
  IdentityBlock identity{};
  f.vhost.WriteOwnIdentity(&identity);
  std::memcpy(own, &identity, sizeof identity);
  dispatcher.OnPlayerStarted(own);
  EXPECT_EQ(MarksShown(f), (std::vector<bool>{false, true, false, true}));

  f.S().OnGameStartNotify(nullptr);
  EXPECT_EQ(MarksShown(f), std::vector<bool>(4, false));

  // A chair outside the table is dropped before any handler; no scene: the chat and plates only.
  const mj_notice_test::Bytes outside = StartNotice(4);
  dispatcher.Dispatch(GM_START, outside.data(), outside.size());
  hosts.target = nullptr;
  dispatcher.Dispatch(GM_START, other.data(), other.size());
  EXPECT_EQ(MarksShown(f), std::vector<bool>(4, false));
}

TEST(VelkaLayout, WatchButtonStripAndSeatsAtBothTableSizes) {
  struct Case {
    bool small;
    int w, h;
  };
  for (const Case c : {Case{false, 753, 700}, Case{true, 569, 520}}) {
    SCOPED_TRACE(c.small ? "800 x 600" : "1024 x 768");
    Fixture f(0, 0, c.small);
    CVelkaScene& s = f.S();
    s.LayoutScene();
    const engine::Entity* watch = s.UiEntity(kUiWatchButton);
    EXPECT_EQ(watch->GetWidth(), 100);
    EXPECT_EQ(watch->GetX(), 50);
    EXPECT_EQ(watch->GetY(), c.h - 16);

    engine::BUTTONFRAME* strip = s.UiStrip(kUiSystemStrip);
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(strip->GetHeight(), 0);
    const engine::Entity* e = s.UiEntity(kUiSystemStrip);
    SceneRect own{}, left{};
    s.Geometry().GetSeatPanelRect(3, &own);
    s.Geometry().GetSeatPanelRect(0, &left);
    if (c.small) {
      // The base's compact strip: its right piece (10 wide) at the left edge, above the own seat.
      EXPECT_EQ(e->GetX(), 10 - strip->GetWidth() / 2);
      EXPECT_EQ(e->GetY() + strip->GetHeight() / 2, own.top);
      EXPECT_EQ(own.bottom, s.GetWorldHeight() - 10);
    } else {
      // Flush with the right edge, clear of the watch button; the seats keep clear of it.
      EXPECT_EQ(e->GetX() + strip->GetWidth() / 2, c.w);
      EXPECT_EQ(e->GetY(), c.h - 19);
      EXPECT_GT(e->GetX() - strip->GetWidth() / 2, watch->GetX() + watch->GetWidth() / 2);
      EXPECT_EQ(own.bottom, s.GetWorldHeight() - strip->GetHeight() - 4);
      EXPECT_EQ(left.left, strip->GetHeight() + 4);
    }
    // The icons ride in the strip, the dialect button in its sixth place.
    EXPECT_EQ(strip->GetButton(5), s.DialectButton()->OwnControl());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(strip->GetButton(i)->BoundEntity()->GetY(), e->GetY()) << i;
  }
}

TEST(VelkaLayout, SeatNamesSitAtTheirChairsViews) {
  for (int own = 0; own < 4; ++own) {
    Fixture f(own);
    f.S().OnGameStart();
    CSeatPlates& plates = f.vhost.plates;
    for (int view = 0; view < 4; ++view) EXPECT_EQ(plates.Plate(view)->chair, f.S().ViewToChair(view)) << own << view;
  }
}

TEST(VelkaLayout, TheDialectButtonsTipShowsAsThePromptLikeTheOtherIcons) {
  Fixture f;
  f.S().PumpMessages();
  engine::ControlRecord* dialect = f.S().DialectButton()->OwnControl();
  ASSERT_NE(dialect->GetEvent(12), nullptr);
  EXPECT_EQ(dialect->GetEvent(12)->target, dialect->controlId);
  dialect->SendToLogic(12, nullptr);
  dialect->SendToLogic(13, nullptr);
  engine::GameKernel& kernel = f.S().GetKernel();
  ASSERT_EQ(kernel.GetMessageCount(), 2u);
  const engine::EngineMessage show = kernel.PopMessage();
  EXPECT_EQ(show.code, CMD_SHOW_PROMPT);
  EXPECT_STREQ(static_cast<const char*>(show.data), "普通  话");
  EXPECT_EQ(kernel.PopMessage().code, CMD_HIDE_PROMPT);
  EXPECT_EQ(f.S().DialectButton()->Fields().click.code, CMD_DIALECT);
}

TEST(VelkaLayout, DornaKeepsVelkasLayout) {
  VariantFixture<CDornaScene, CDornaGameOptions> f;
  f.S().LayoutScene();
  EXPECT_EQ(f.S().UiEntity(kUiWatchButton)->GetWidth(), 100);
  EXPECT_EQ(f.S().UiEntity(kUiWatchButton)->GetX(), 50);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(f.S().ReadyMark(c)->IsVisible());
}

}  // namespace
}  // namespace variant_test
