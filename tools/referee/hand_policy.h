// How a seat plays when the program plays it (the referee's four seats, the practice
// server's bots): win whenever the rules allow, then a kong, a pung, a chow where the seat
// takes chows, and the discard the auto-play score picks from what the seat has seen.
#pragma once

#include "base/counting_random.h"
#include "mahjong/protocol/auto_play_score.h"
#include "table/table_seams.h"
#include "velka/rules/velka_rules.h"

// The seams of a table the program plays for practice: no profile file (every key reads its
// fallback, nothing is written) and hand ids counted from 0, so that a seed replays a game.
class CNoProfile : public ITableProfile {
 public:
  int GetInt(const char*, const char*, int fallback) override { return fallback; }
  std::string GetString(const char*, const char*, const char* fallback, int) override { return fallback; }
  void WriteString(const char*, const char*, const char*) override {}
};

// What a practice hand is played for: any score, a stake of one point.
StartArgs PracticeStartArgs();
// A win request of the chair: on the source's tile, in the mode (REQ_*), robbing the kind.
WinBody PolicyWinRequest(int chair, int user, int source, int tile, int request, int kongKind = 0);

// The claim a seat makes on a discard given its ClaimFlags: CLAIM_WIN, CLAIM_KONG,
// CLAIM_PUNG, CLAIM_CHOW, or 0 to pass.
int PolicyClaim(int options, bool takesChows);

// The held cards of the chair in deck order (as GetHeldCards lists them), at most
// kAutoHandSlots; the number written.
int PolicyHeldCards(const CVelkaRules& rules, int chair, int* out);
// The held cards of a face other than one card (-1: none excepted); the number written.
int PolicyHeldOfFace(const CVelkaRules& rules, int chair, int face, int except, int* out, int n);

// An own kong the chair can make now: a concealed kong of four held, else the fourth tile
// added to an own pung. Fills the request (cards, tile, KONG_OF_OWN_TILES) and answers the
// meld family (MELD_CONCEALED_KONGS or MELD_ADDED_KONGS), or -1 when there is none.
int PolicyOwnKong(CVelkaRules& rules, int chair, ActionBody* body);

// The hand cards a claim on the tile joins (-1 filled): two for a pung, three for a kong,
// the first chow pair found for a chow. false when the chair holds none.
bool PolicyClaimCards(const CVelkaRules& rules, int chair, int op, int tile, int* cards);

// The discard of the chair, counted from scratch from the laid-down cards, every discard
// list and its own hand.
int PolicyDiscard(const CVelkaRules& rules, int chair, const AiWeights& weights);
// The copies not seen by face index (kAutoIndexCount entries) and the chair's laid-down
// cards by suit class (kAutoSuitCount + 1, the last for cards without a face), for the
// chair holding hand[0..n).
void PolicySeenCounts(const CVelkaRules& rules, int chair, const int* hand, int n, int* remaining, int* suits);
