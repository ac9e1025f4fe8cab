/*
 * Builds the chat texts of the variant: a coloured welcome banner, and a round summary that either
 * reports a drawn hand or lists the winners' names joined by commas.
 */
#include "velka/velka_options.h"

#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"

namespace {
constexpr int kBannerColor = 0xA3835C;
}  // namespace

std::string VariantWelcomeBanner() {
  return FormatText("<e=b,c=%d> 亲朋接踏至\r\n 好友四方来\r\n Tavrin游戏\r\n 玩我身边的游戏\r\n", kBannerColor);
}

std::string VariantRoundSummary(CMJGameOptions& options, IMJOptionsHost* host) {
  const int round = options.GetRoundNumber();
  if (options.IsDrawnHand()) return FormatText("【第%d局】流局。<>\r\n", round);
  std::string names;
  if (const HandResultCommon* result = options.GetHandResult()) {
    for (int chair = 0; chair < kStateChairs; ++chair) {
      // Only chairs with a positive winner entry are named.
      if (result->table.anWinner[chair] <= 0) continue;
      // Names are neutralised so their text cannot act as chat markup. Without a host, an empty
      // name still adds a comma.
      names += NeutraliseMarkupText(host ? host->SeatUserName(chair) : std::string()) + ",";
    }
  }
  // The trailing comma is dropped; with no winners the name list stays empty.
  if (!names.empty()) names.pop_back();
  return FormatText("【第%d局】胡：<c=255>%s <>\r\n", round, names.c_str());
}
