// The operate pane's button places and the player list's watch item, without windows.
#include <gtest/gtest.h>

#include "mahjong/shell/mj_pane_rules.h"

namespace {

using Rects = std::array<PaneButtonRect, 4>;

TEST(OperateButtons, StandInARowOrAColumn) {
  struct Case {
    const char* name;
    int width, height, w, h;
    bool compact;
    Rects expected;
  };
  const Case cases[] = {
      {"a row with equal gaps",
       400,
       50,
       50,
       36,
       false,
       {{{40, 7, 50, 36}, {130, 7, 50, 36}, {220, 7, 50, 36}, {310, 7, 50, 36}}}},
      {"a narrow pane overlaps them from a negative gap",
       180,
       36,
       50,
       36,
       false,
       {{{-4, 0, 50, 36}, {42, 0, 50, 36}, {88, 0, 50, 36}, {134, 0, 50, 36}}}},
      {"truncating divisions",
       203,
       41,
       50,
       36,
       false,
       {{{0, 2, 50, 36}, {50, 2, 50, 36}, {100, 2, 50, 36}, {150, 2, 50, 36}}}},
      {"compact: 1002, 1004, 1001, 1003 from the top",
       400,
       150,
       50,
       36,
       true,
       {{{0, 72, 50, 36}, {0, 0, 50, 36}, {0, 108, 50, 36}, {0, 36, 50, 36}}}},
  };
  // A row's gap is (width - 4w)/5 and y is (height - h)/2, both truncated: 400 gives a gap of 40
  // and x steps of 90, 180 gives -4 so the buttons overlap, and 203 and 41 give 0 and 2. Compact
  // mode stacks the buttons at x 0 from y 0 in steps of h, without centering in the 150 height.
  for (const Case& c : cases)
    EXPECT_EQ(LayoutOperateButtons(c.width, c.height, c.w, c.h, c.compact), c.expected) << c.name;
}

TEST(WatchMenuItem, FollowsTheWatchersChairAndPermission) {
  struct Case {
    const char* name;
    bool watcher, lookOn;
    int watcherChair;
    bool permitted;
    bool enabled;
    const char* text;
  };
  const Case cases[] = {
      {"behind my chair, not permitted", true, false, 2, false, true, "允许阿明看牌"},
      {"behind my chair, permitted", true, false, 2, true, true, "禁止阿明看牌"},
      {"behind another chair", true, false, 1, false, false, "允许阿明看牌"},
      {"I watch myself", true, true, 2, false, false, ""},
      {"a seated player", false, false, 2, false, false, ""},
  };
  for (const Case& c : cases) {
    // The item is enabled only for a watcher who is not looking on and sits behind my chair 2. The
    // text flips with permission, is kept but disabled behind another chair, and is empty when
    // looking on or for a seated player.
    const WatchMenuItem item = DecideWatchMenuItem(c.watcher, c.lookOn, c.watcherChair, 2, c.permitted, "阿明");
    EXPECT_EQ(item.enabled, c.enabled) << c.name;
    EXPECT_EQ(item.text, c.text) << c.name;
  }
}

TEST(WatchMenuItem, ALongNameIsCutAtACharacterBoundaryInsideTheBuffer) {
  const std::string name = "a" + std::string(300, '\xB0');  // "a" then two-byte characters
  const WatchMenuItem item = DecideWatchMenuItem(true, false, 0, 0, false, name);
  ASSERT_LT(item.text.size(), kWatchMenuTextBuffer);
  EXPECT_EQ(item.text.substr(item.text.size() - 4), "看牌");
  // The kept name lies between four leading bytes and the four-byte ending. An odd size means the
  // 'a' plus whole two-byte characters, so no character was split.
  const std::string kept = item.text.substr(4, item.text.size() - 8);
  EXPECT_EQ(kept.size() % 2, 1u) << "the 'a' and whole two-byte characters";
  // The cut leaves at most two bytes of the buffer unused.
  EXPECT_GE(item.text.size(), kWatchMenuTextBuffer - 2);
}

}  // namespace
