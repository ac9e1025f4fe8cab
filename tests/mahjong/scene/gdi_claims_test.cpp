// The GDI table's claim buttons through the real dispatcher: each claim sends its request
// and lays the meld only when the server accepts it (the server's echo is not laid twice);
// the chow's tiles and an own kong are chosen by clicks in the own row; the kong button's
// caption switches between "杠" and "消"; clicks off turn or in the wrong sub-state change
// nothing; a panel control's button and clicks are its only where the scene admits it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "tests/mahjong/scene/gdi_table_fixture.h"

namespace {

using namespace gdi_table_test;

constexpr int kPung = 0x1, kKong = 0x2, kChow = 0x4, kWin = 0x8, kPass = 0x20;

struct Claims : Fixture {
  // The own standing tile of one code becomes another.
  void Swap(int from, int to) { Hand(3)[Place(from)].nFace = to; }
  int MeldRecords(int kind) {
    int n = 0;
    for (int i = 0; i < 18; ++i) n += Hand(3)[i].bPresent && Hand(3)[i].nMeld == kind;
    return n;
  }
  // A left click on the middle of an own place.
  void Click(int place) {
    SceneRect r;
    ASSERT_TRUE(s.GdiGeometry().GetSeatPanelRect(3, &r));
    const TileRecord& t = Hand(3)[place];
    s.OnLButtonDownGdi(0, r.left + t.nX + 20, r.top + t.nY + 30);
  }
  // The own turn with a drawn tile, the requests so far forgotten.
  void OwnDraw(int tile) {
    Fixture::OwnDraw(tile);
    senders.sent.clear();
  }
  ScriptedReply KongClaimAnswer() { return {RC_OK, std::vector<uint8_t>(kClaimKongReplySize)}; }
};

TEST(GdiClaims, EachButtonSendsItsRequestAndLaysTheMeldOnlyWhenAccepted) {
  struct Case {
    const char* name;
    int flags, result;
    std::vector<int> codes;
    int meld, records;
    int kongOffered;  // after the meld: the fourth 1m makes an added kong
  };
  const Case cases[] = {
      {"pung", kPung | kPass, RC_OK, {GM_CLAIM_PUNG, GM_PUNG}, kMeldPung, 3, 1},
      {"pung refused", kPung | kPass, RC_FAILED, {GM_CLAIM_PUNG, GM_PUNG}, kMeldPung, 0, 0},
      {"kong", kPung | kKong | kPass, RC_OK, {GM_CLAIM_KONG, GM_EXPOSED_KONG}, kMeldKong, 4, 0},
      {"kong refused", kPung | kKong | kPass, RC_FAILED, {GM_CLAIM_KONG, GM_EXPOSED_KONG}, kMeldKong, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Claims f;
    f.Swap(Honour(5), Man(1, 2));  // three of a kind
    f.Discard(Man(1, 3), c.flags);
    const bool kong = c.meld == kMeldKong;
    if (kong) f.senders.replies.push_back(f.KongClaimAnswer());
    f.senders.replies.push_back(TileAnswer(c.result, Honour(5, 1), 82));
    kong ? f.s.OnKongButtonGdi() : f.s.OnPungButtonGdi();
    EXPECT_EQ(f.senders.Codes(), c.codes);
    EXPECT_EQ(f.MeldRecords(c.meld), c.records);
    const bool made = c.result == RC_OK;
    EXPECT_EQ(f.s.Tables().m_aLastDiscard[0].bPresent, made ? 0 : 1);
    EXPECT_EQ(f.view.Buttons(), (std::vector<int>{0, c.kongOffered, 0, 0, 0}));
    if (!made) {
      EXPECT_EQ(f.Standing(3), 13);
      continue;
    }
    EXPECT_EQ(f.s.RW_GetPointTo(), 6);
    EXPECT_EQ(f.s.Turn().m_nCountdown, kTurnSeconds);
    // A kong's replacement stands in the drawn place; the server's echo is not laid again.
    if (kong) EXPECT_EQ(f.Hand(3)[0].nFace, Honour(5, 1));
    const int standing = f.Standing(3);
    const int code = kong ? GM_EXPOSED_KONG_DONE : GM_PUNG_DONE;
    ASSERT_EQ(f.Dispatch(code, Meld(0, f.before, Man(1, 3), Man(1), Man(1, 1), kong ? Man(1, 2) : -1, 82)), 1);
    EXPECT_EQ(f.Standing(3), standing);
    EXPECT_EQ(f.MeldRecords(c.meld), c.records);
  }
}

TEST(GdiClaims, APungAnotherPlayerMayBeatWaitsForTheWindowsEnd) {
  Claims f;
  f.Discard(Man(1, 2), kPung | kPass, kWin);
  f.s.OnPungButtonGdi();
  EXPECT_EQ(f.senders.Codes(), std::vector<int>{GM_CLAIM_PUNG});
  EXPECT_EQ(f.s.GetSubState(), 1);
  EXPECT_EQ(f.s.Turn().m_nCountdown, kClaimSeconds - 1);
  // Clicks on the own row change nothing while the pung is held.
  const SceneTables tables = f.s.Tables();
  f.Click(f.Place(Man(5)));
  EXPECT_EQ(std::memcmp(&tables, &f.s.Tables(), sizeof tables), 0);
  // The server still holds it at the window's end, then makes it a second later.
  f.senders.replies.push_back({RC_CLAIM_PENDING, {}});
  f.Expire();
  EXPECT_EQ(f.senders.Codes(), (std::vector<int>{GM_CLAIM_PUNG, GM_PUNG}));
  EXPECT_EQ(f.s.GetSubState(), 1);
  EXPECT_EQ(f.s.Turn().m_nCountdown, 1);
  f.s.GdiClockTick();
  EXPECT_EQ(f.senders.Codes(), (std::vector<int>{GM_CLAIM_PUNG, GM_PUNG, GM_PUNG}));
  EXPECT_EQ(f.MeldRecords(kMeldPung), 3);
  EXPECT_EQ(f.s.GetSubState(), 0);
}

TEST(GdiClaims, TheChowsTilesAreChosenByClicksInTheOwnRow) {
  Claims f;
  f.Discard(Man(4, 1), kChow | kPass);  // 2-3, 3-5 and 5-6 of the own hand make a chow
  ASSERT_EQ(f.view.Buttons(), (std::vector<int>{0, 0, 1, 0, 1}));
  f.s.Turn().m_nCountdown = 5;
  f.s.OnChowButtonGdi();
  EXPECT_EQ(f.senders.Codes(), std::vector<int>{GM_CLAIM_CHOW});
  EXPECT_EQ(f.s.GetSubState(), 3);
  EXPECT_EQ(f.view.Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(f.s.Turn().m_nCountdown, kClaimSeconds);  // the window restarts for the choice
  // A tile outside every chow is not choosable.
  f.Click(f.Place(Honour(1)));
  EXPECT_EQ(f.senders.sent.size(), 1u);
  f.Click(f.Place(Man(2)));
  EXPECT_EQ(f.senders.sent.size(), 1u);
  f.Click(f.Place(Man(3)));
  ASSERT_EQ(f.senders.Codes(), (std::vector<int>{GM_CLAIM_CHOW, GM_CHOW}));
  EXPECT_EQ(f.senders.sent[1].Word(offsetof(ActionBody, anCard)), Man(2));
  EXPECT_EQ(f.senders.sent[1].Word(offsetof(ActionBody, anCard) + 4), Man(3));
  EXPECT_EQ(f.MeldRecords(kMeldChow), 3);
  EXPECT_EQ(f.s.GetSubState(), 0);
  EXPECT_FALSE(f.s.Tables().m_aLastDiscard[0].bPresent);
  for (int i = 0; i < 18; ++i) EXPECT_FALSE(f.Hand(3)[i].bLocked) << i;
  const int standing = f.Standing(3);
  ASSERT_EQ(f.Dispatch(GM_CHOW_DONE, Meld(0, f.before, Man(4, 1), Man(2), Man(3))), 1);
  EXPECT_EQ(f.Standing(3), standing);
}

TEST(GdiClaims, ARefusedChowLeavesTheHandAndTheExpiryDraws) {
  Claims f;
  f.Discard(Man(1, 2), kChow | kPass);  // only 2-3 makes a chow
  f.s.OnChowButtonGdi();
  f.senders.replies.push_back({RC_FAILED, {}});
  f.Click(f.Place(Man(2)));
  f.Click(f.Place(Man(3)));
  EXPECT_EQ(f.MeldRecords(kMeldChow), 0);
  EXPECT_EQ(f.Standing(3), 13);
  EXPECT_EQ(f.s.GetSubState(), 3);
  // One tile lowered again: the window's end asks for the only chow once more, then draws.
  f.Click(f.Place(Man(3)));
  f.senders.replies.push_back({RC_FAILED, {}});
  f.senders.replies.push_back(TileAnswer(RC_OK, Honour(6), 82));
  f.Expire();
  EXPECT_EQ(f.senders.Codes(), (std::vector<int>{GM_CLAIM_CHOW, GM_CHOW, GM_CHOW, GM_DRAW}));
  EXPECT_EQ(f.s.GetSubState(), 0);
  EXPECT_EQ(f.Hand(3)[0].nFace, Honour(6));
  EXPECT_EQ(f.MeldRecords(kMeldChow), 0);
}

TEST(GdiClaims, OffTurnAndWatchingTheButtonsDoNothing) {
  Claims f;
  // The clock at another seat: the chow button does nothing.
  f.Dispatch(GM_TILE_DISCARDED, Discarded(f.s.ViewToChair(1), Man(4, 1), kPung));
  f.s.OnChowButtonGdi();
  EXPECT_TRUE(f.senders.sent.empty());
  EXPECT_EQ(f.s.GetSubState(), 0);
  // Not the own turn: the kong button claims on the discard, never opens a choice.
  f.gdi.lookOn = 1;
  f.s.OnPungButtonGdi();
  f.s.OnKongButtonGdi();
  f.s.OnChowButtonGdi();
  EXPECT_EQ(f.s.OnWinButton(), 0);
  EXPECT_TRUE(f.senders.sent.empty());
}

TEST(GdiClaims, TheWinButtonAsksTheWinOnTheDiscardOrSelfDrawn) {
  Claims f;
  f.Discard(Honour(1, 2), kPung | kWin | kPass);
  f.senders.replies.push_back({RC_OK, {}});
  EXPECT_EQ(f.s.OnWinButton(), RC_OK);
  ASSERT_EQ(f.senders.Codes(), std::vector<int>{GM_WIN});
  EXPECT_EQ(f.senders.sent[0].Word(offsetof(WinBody, nRequest)), 1);  // on a discard
  EXPECT_EQ(f.view.Buttons(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(f.Standing(3), 13);  // the result lays the hands
}

TEST(GdiClaims, TheKongCaptionOpensAndCancelsTheChoiceOfAnOwnKong) {
  Claims f;
  f.Swap(Honour(5), Man(1, 2));
  f.OwnDraw(Man(1, 3));  // four of a kind with the drawn tile
  EXPECT_EQ(f.view.enabled[2], 1);
  EXPECT_EQ(f.view.caption, "杠");
  f.s.OnKongButtonGdi();
  EXPECT_EQ(f.view.caption, "消");
  EXPECT_EQ(f.s.GetSubState(), 2);
  EXPECT_TRUE(f.Hand(3)[f.Place(Man(5))].bLocked);
  f.s.OnKongButtonGdi();
  EXPECT_EQ(f.view.caption, "杠");
  EXPECT_EQ(f.s.GetSubState(), 0);
  EXPECT_FALSE(f.Hand(3)[f.Place(Man(5))].bLocked);
  // Any other caption (the template's) opens nothing.
  f.view.caption = "豆";
  f.s.OnKongButtonGdi();
  EXPECT_EQ(f.s.GetSubState(), 0);
  EXPECT_TRUE(f.senders.sent.empty());

  // Chosen: a click on a locked tile does nothing, one on a kong tile makes the kong.
  f.view.caption = "杠";
  f.s.OnKongButtonGdi();
  f.Click(f.Place(Man(5)));
  EXPECT_TRUE(f.senders.sent.empty());
  f.senders.replies.push_back(TileAnswer(RC_OK, Honour(6, 1), 20));
  f.Click(f.Place(Man(1)));
  ASSERT_EQ(f.senders.Codes(), std::vector<int>{GM_CONCEALED_KONG});
  EXPECT_EQ(f.MeldRecords(kMeldKong), 4);
  EXPECT_EQ(f.Hand(3)[0].nFace, Honour(6, 1));
  EXPECT_TRUE(f.Hand(3)[0].bPresent);
  EXPECT_FALSE(f.s.Tables().m_aWall[20].bPresent);
  EXPECT_EQ(f.s.GetSubState(), 0);
  EXPECT_EQ(f.view.caption, "杠");
  EXPECT_EQ(f.s.Turn().m_nCountdown, kTurnSeconds + 3);
  const int standing = f.Standing(3);
  ASSERT_EQ(f.Dispatch(GM_CONCEALED_KONG_DONE, Meld(0, 0, Man(1), Man(1, 1), Man(1, 2), Man(1, 3), 20)), 1);
  EXPECT_EQ(f.Standing(3), standing);
}

TEST(GdiClaims, ARefusedOwnKongCancelsTheChoiceAndLeavesTheHand) {
  Claims f;
  f.Swap(Honour(5), Man(1, 2));
  f.OwnDraw(Man(1, 3));
  f.s.OnKongButtonGdi();
  f.senders.replies.push_back({RC_FAILED, {}});
  f.Click(f.Place(Man(1)));
  EXPECT_EQ(f.senders.Codes(), std::vector<int>{GM_CONCEALED_KONG});
  EXPECT_EQ(f.MeldRecords(kMeldKong), 0);
  EXPECT_EQ(f.Standing(3), 14);
  EXPECT_EQ(f.s.GetSubState(), 0);
  EXPECT_EQ(f.view.caption, "杠");
}

// A kong that finds the wall empty leaves no tile in the drawn place: the turn's expiry plays
// the tile beside it.
TEST(GdiClaims, WithoutAReplacementTheExpiryPlaysTheTileBesideTheDrawnPlace) {
  Claims f;
  f.Swap(Honour(5), Man(1, 2));
  f.OwnDraw(Man(1, 3));
  f.s.OnKongButtonGdi();
  f.senders.replies.push_back(TileAnswer(RC_OK, -1, -1));
  f.Click(f.Place(Man(1)));
  ASSERT_EQ(f.MeldRecords(kMeldKong), 4);
  ASSERT_EQ(f.Hand(3)[0].nFace, -1);
  const int beside = f.Hand(3)[1].nFace;
  f.senders.sent.clear();
  f.Expire();
  ASSERT_EQ(f.senders.Codes(), std::vector<int>{GM_DISCARD});
  EXPECT_EQ(f.senders.sent[0].Word(offsetof(DiscardBody, anCard)), beside);
  EXPECT_EQ(f.Place(-1), -1) << "the missing replacement was sorted into the hand";
}

// A scene with panel control 1 (claim button 7, sub-state 7) that keeps the clicks handed to it.
struct PanelScene : GdiScene {
  using GdiScene::GdiScene;
  std::vector<std::vector<int>> clicks;
  int HasPanelControl(int index) override { return index == 1; }
  void OnPanelControlClick(int index, uint32_t flags, int x, int y) override {
    clicks.push_back({index, static_cast<int>(flags), x, y});
  }
};

std::vector<int> PanelButtons(const int (&state)[11]) { return std::vector<int>(state + 6, state + 11); }

TEST(GdiClaims, OnlyThePanelControlsTheSceneAdmitsTakeTheirButtonsAndClicks) {
  Fixture plain;
  plain.s.HideActionButtonsGdi(1);
  plain.s.ShowToolbarsGdi(1);
  EXPECT_EQ(PanelButtons(plain.view.enabled), std::vector<int>(5, 0));
  EXPECT_EQ(PanelButtons(plain.view.shown), std::vector<int>(5, 0));

  FixtureOf<PanelScene> f;
  f.s.HideActionButtonsGdi(1);
  f.s.ShowToolbarsGdi(1);
  EXPECT_EQ(PanelButtons(f.view.enabled), (std::vector<int>{0, 1, 0, 0, 0}));
  EXPECT_EQ(PanelButtons(f.view.shown), (std::vector<int>{0, 1, 0, 0, 0}));
  f.s.HideActionButtonsGdi(0);
  f.s.ShowToolbarsGdi(0);
  EXPECT_EQ(f.view.enabled[7], 0);
  EXPECT_EQ(f.view.shown[7], 0);

  // In its sub-state a click anywhere on the table is the control's; in a sub-state without a
  // control, or while watching, nothing takes it.
  f.s.Turn().m_nSubState = 7;
  EXPECT_EQ(f.s.OnLButtonDownGdi(1, 300, 700), 0);
  f.s.Turn().m_nSubState = 6;
  f.s.OnLButtonDownGdi(1, 310, 700);
  f.s.Turn().m_nSubState = 7;
  f.gdi.lookOn = 1;
  f.s.OnLButtonDownGdi(1, 320, 700);
  EXPECT_EQ(f.s.clicks, (std::vector<std::vector<int>>{{1, 1, 300, 700}}));
  EXPECT_TRUE(f.senders.sent.empty());
}

}  // namespace
