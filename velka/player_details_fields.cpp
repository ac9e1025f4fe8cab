/*
 * Turns a user record into control-and-text pairs for the card. Fixed-size char fields are cut at
 * their first zero or at their size, numbers are written in decimal, and both rates are shares of
 * won plus lost plus drawn games.
 */
#include "velka/player_details_fields.h"

#include <cstring>

#include "framework/sys_utils.h"
#include "velka/velka_dialog_ids.h"

namespace {

template <size_t N>
std::string Field(const char (&text)[N]) {
  // strnlen stops at N, so an array with no terminating zero still yields at most N characters.
  return std::string(text, strnlen(text, N));
}

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

// With zero games, the given text is returned. For example, part 3 of 8 games gives "37.50%".
std::string RateText(long long part, long long games, const char* none) {
  if (games == 0) return none;
  return FormatText("%.2f%%", static_cast<double>(part) / static_cast<double>(games) * 100.0);
}

std::vector<DetailsField> PlayerDetailsFields(const UserRecord& r) {
  // The sum is taken in long long, so adding three large counts stays exact.
  const long long games = static_cast<long long>(r.won) + r.lost + r.drawn;
  char wealth[kWealthTitleSize];
  return {
      {IDC_DETAILS_NAME, Field(r.name)},
      {IDC_DETAILS_NICKNAME, Field(r.nickname)},
      {IDC_DETAILS_WEALTH, WealthTitle(r.silver, wealth)},
      {IDC_DETAILS_SILVER, Number(r.silver) + "两"},
      {IDC_DETAILS_LEVEL, Field(r.level)},
      {IDC_DETAILS_SCORE, Number(r.score)},
      {IDC_DETAILS_EXPERIENCE, Number(r.experience)},
      {IDC_DETAILS_DROP_RATE, RateText(r.dropped, games, "0.00%")},
      {IDC_DETAILS_NET_SPEED, Number(r.netSpeed)},
      {IDC_DETAILS_WINS, Number(r.won)},
      {IDC_DETAILS_LOSSES, Number(r.lost)},
      {IDC_DETAILS_DRAWS, Number(r.drawn)},
      {IDC_DETAILS_WIN_RATE, RateText(r.won, games, "100%")},
      {IDC_DETAILS_FRIEND, r.friendFlag ? "是" : ""},
      {IDC_DETAILS_UNWELCOME, r.unwelcome ? "是" : ""},
      {IDC_DETAILS_WATCHING, Field(r.watchedName)},
  };
}
