// The wait recognisers, the shape-restricted win tests and CanWinHandAnyWait.
#include "table/hand_waits.h"

#include <cstring>
#include <initializer_list>

#include "table/hand_melds.h"
#include "table/hand_wait_search.h"
#include "table/hand_win.h"
#include "table/tiles.h"

namespace {

// How the tiles other than the winning one are examined.
enum class Mode {
  kPlain,        // jokers not in play
  kJokerItself,  // the winning tile is a joker, used as a tile of its own face
  kWild,         // jokers in play and taken out into the pools
};

// Record swaps this value for minus the face of the joker it takes. -1000 lies below every negated
// face (1 to 63), so it cannot be mistaken for one.
constexpr int kJokerSlot = -1000;  // placeholder for a joker in explicit slots

// One way the winning tile completes a meld: partner tiles to remove, jokers standing
// in for missing partners, and how the completed meld is recorded.
struct Option {
  // Partner faces to remove, nFaces of them (0 to 2). jokers is how many pool jokers fill the
  // remaining places.
  int faces[2];
  int nFaces;
  int jokers;
  int kind, first, jokerPos, variant;
  // When set, slots go to AppendMeldSlots; otherwise kind, first, jokerPos and variant go to
  // AppendMeld.
  bool explicitSlots;
  int slots[3];
  bool restOnGivenTable;  // partners come off the table as given, tested with CanWinHand
};

class OptionList {
 public:
  void Add(const Option& option) {
    // Options past the capacity are dropped; none of the builders below adds more than four.
    if (count_ < kCapacity) items_[count_++] = option;
  }
  // A b of 0 (no face) means a single partner, with jokers filling the rest; pos places the joker
  // in the chow.
  void Chow(int first, int a, int b, int jokers, int pos) {
    Add({{a, b}, b ? 2 : 1, jokers, MELD_CHOW, first, pos, 0, false, {}, false});
  }
  // Callers pass the winning face as s3; first stays 0 because the slots say everything.
  void Slots(int a, int b, int s1, int s2, int s3, int jokers) {
    Add({{a, b}, b ? 2 : 1, jokers, MELD_CHOW, 0, 0, 0, true, {s1, s2, s3}, false});
  }
  int count() const { return count_; }
  const Option& operator[](int i) const { return items_[i]; }

 private:
  static constexpr int kCapacity = 16;
  Option items_[kCapacity];
  int count_ = 0;
};

class Recogniser {
 public:
  Recogniser(WaitKind kind, const WaitArgs& a) : kind_(kind), a_(a) {
    self_ = (a.request & REQ_SELF_DRAWN) != 0;
    GetJokerIndices(a.joker1, a.joker2, a.rule, &face1_, &face2_);
  }

  int Run() {
    const WaitArgs& a = a_;
    // The whole hand must win before any wait is classified. The recogniser then only decides
    // whether this wait is a way to read that win.
    if (!CanWinHand(a.table, a.tile, a.joker1, a.joker2, a.rule, a.handTypes, a.result, a.request)) return 0;
    std::memcpy(c_, a.table, sizeof c_);
    face_ = CardToIndex(a.tile, a.rule);
    if (!(a.rule & RULE_JOKERS)) return TryAll(Mode::kPlain);
    if (IsJokerCard(a.tile, a.joker1, a.joker2, a.rule)) {
      // A joker is first tried as a tile of its own face. Failing that, it may stand for another
      // face only on a self-drawn request.
      if ((a.rule & RULE_JOKER_AS_ITSELF) && TryAll(Mode::kJokerItself)) return WIN_FOUND;
      return self_ ? SearchJokerWait(kind_, a) : 0;
    }
    // A tile of the substitute face stands for joker 1's own face in a chow.
    if ((a.rule & RULE_JOKER_SUBSTITUTE) && UsesSubstituteFace() &&
        IsJokerSubstituteCard(a.tile, a.joker1, a.joker2, a.rule))
      face_ = FaceIndexOf(a.joker1, a.rule);
    int tileIndex = 0;
    // Jokers held leave c_ for pool1_ and pool2_, while a.table keeps them. Each option draws from
    // copies of the pools, so one option cannot spend another's jokers.
    pool1_ = ExtractJokers(c_, -1, a.joker1, a.joker2, &tileIndex, a.rule, 0, &pool2_);
    return TryAll(Mode::kWild);
  }

 private:
  // Only the chow waits remap a substitute tile to joker 1's face; pairs and pungs keep the tile's
  // own face.
  bool UsesSubstituteFace() const {
    return kind_ == WaitKind::kClosed || kind_ == WaitKind::kEdge || kind_ == WaitKind::kTwoSided;
  }
  // The range check lets callers probe f - 2 or f + 2 near either end without reading outside the
  // table.
  bool Held(int index) const { return InCountTable(index) && c_[index] > 0; }
  bool IsHonour(int f) const { return CurrentHandHooks().isHonour(f, a_.joker1, a_.joker2, a_.rule) != 0; }
  bool IsFlower(int f) const { return CurrentHandHooks().isFlower(f, a_.joker1, a_.joker2, a_.rule) != 0; }
  bool SelfOnlyRefuses(int bit) const { return (a_.rule & bit) && !self_; }

  // Options run in the order built, so the first one that leaves a winning rest decides the
  // recorded meld. A face_ of 0 or out of range yields 0.
  int TryAll(Mode mode) {
    if (face_ <= 0 || face_ >= kCountTableSize) return 0;
    OptionList options;
    BuildOptions(mode, &options);
    for (int i = 0; i < options.count(); ++i)
      if (TryOption(mode, options[i])) {
        a_.result->nWait |= WaitBitOf(kind_);
        return WIN_FOUND;
      }
    return 0;
  }

  void BuildOptions(Mode mode, OptionList* options) const {
    const bool wild = mode == Mode::kWild;
    switch (kind_) {
      case WaitKind::kPair:
        return PairOptions(wild, options);
      case WaitKind::kPung:
        return PungOptions(wild, options);
      case WaitKind::kClosed:
        return ClosedOptions(wild, options);
      case WaitKind::kEdge:
        return EdgeOptions(options);
      case WaitKind::kTwoSided:
        return TwoSidedOptions(wild, options);
    }
  }

  void PairOptions(bool wild, OptionList* options) const {
    const int f = face_;
    // With jokers in play, a natural pair is checked by CanWinHand on the given table, jokers
    // still in it. Otherwise one joker makes the pair, unless the rule keeps joker pairs to
    // self-drawn wins or forbids them when robbing a kong.
    if (Held(f)) {
      options->Add({{f, 0}, 1, 0, MELD_PAIR, f, 0, 0, false, {}, wild});
    } else if (wild && !SelfOnlyRefuses(RULE_JOKER_PAIR_SELF_ONLY) &&
               !((a_.rule & RULE_NO_JOKER_PAIR_ROB) && (a_.request & REQ_ROB_KONG))) {
      options->Add({{0, 0}, 0, 1, MELD_PAIR, f, 0, 0, false, {}, false});
    }
  }

  void PungOptions(bool wild, OptionList* options) const {
    const int f = face_;
    // c_ has no jokers in wild mode. Two held tiles need no joker, one held tile takes one, and
    // none takes two if the self-only rule allows it.
    const int held = c_[f];
    if (held >= 2)
      options->Add({{f, f}, 2, 0, MELD_PUNG, f, 0, 0, false, {}, wild});
    else if (wild && held == 1)
      options->Add({{f, 0}, 1, 1, MELD_PUNG, f, 0, 0, false, {}, false});
    else if (wild && held == 0 && !SelfOnlyRefuses(RULE_JOKER_PUNG_SELF_ONLY))
      options->Add({{0, 0}, 0, 2, MELD_PUNG, f, 0, 0, false, {}, false});
  }

  void ClosedOptions(bool wild, OptionList* options) const {
    const int f = face_, r = f % 10;
    // The tile must sit between two ranks, so ranks 1 and 9, honours and flowers never fit.
    if (r == 1 || r == 9 || IsHonour(f) || IsFlower(f)) return;
    const bool below = Held(f - 1), above = Held(f + 1);
    // Both neighbours held make a natural chow and stop there. Otherwise one held neighbour plus a
    // joker closes it; for example, f 25 with 24 held puts the joker at position 2.
    if (below && above) return options->Chow(f - 1, f - 1, f + 1, 0, 0);
    if (!wild || SelfOnlyRefuses(RULE_JOKER_CLOSED_SELF_ONLY)) return;
    if (below)
      options->Chow(f - 1, f - 1, 0, 1, 2);
    else if (above)
      options->Chow(f, f + 1, 0, 1, 0);
  }

  void EdgeOptions(OptionList* options) const {
    const int f = face_, r = f % 10;
    if (IsHonour(f) || IsFlower(f)) return;
    const WaitArgs& a = a_;
    // Low means rank 3 completing ranks 1 and 2 (f 23 takes 21 and 22); high means rank 7
    // completing 8 and 9. Either can also come from the joker tests.
    const bool low = r == 3 || IsLowEdgeByJoker(a.tile, a.joker1, a.joker2, a.rule);
    const bool high = r == 7 || IsHighEdgeByJoker(a.tile, a.joker1, a.joker2, a.rule);
    if (low && Held(f - 2) && Held(f - 1)) options->Chow(f - 2, f - 2, f - 1, 0, 0);
    if (high && Held(f + 1) && Held(f + 2)) options->Chow(f, f + 1, f + 2, 0, 0);
  }

  void TwoSidedOptions(bool wild, OptionList* options) const {
    const int f = face_, r = f % 10;
    if (IsFlower(f)) return;
    if (IsHonour(f)) return HonourOptions(wild, options);
    // Rank 3 below and rank 7 above are excluded because 1-2 and 8-9 are edge waits. For example,
    // f 14 uses 12 and 13, and f 16 uses 17 and 18.
    if (r >= 4 && Held(f - 2) && Held(f - 1)) options->Chow(f - 2, f - 2, f - 1, 0, 0);
    if (r <= 6 && Held(f + 1) && Held(f + 2)) options->Chow(f, f + 1, f + 2, 0, 0);
    if (!wild) return;
    // With jokers, each side covers one missing partner: f - 2 is tried before f - 1, and f + 1
    // before f + 2. For example, f 15 with 13 held puts the joker in the middle at position 1.
    if (r >= 4) {
      if (Held(f - 2))
        options->Chow(f - 2, f - 2, 0, 1, 1);
      else if (Held(f - 1))
        options->Chow(f - 1, f - 1, 0, 1, 0);
    }
    if (r <= 6) {
      if (Held(f + 1))
        options->Chow(f, f + 1, 0, 1, 2);
      else if (Held(f + 2))
        options->Chow(f, f + 2, 0, 1, 1);
    }
  }

  // Honour chows: two other held faces of the group, or one and a joker.
  void HonourOptions(bool wild, OptionList* options) const {
    if (!(a_.rule & RULE_HONOUR_CHOW)) return;
    // marks must start zeroed because HonourGroupOthers only sets entries.
    int marks[kCountTableSize] = {};
    int first = 0, last = 0;
    const int f = face_;
    // With two or more other group faces held, each pair forms a chow and no joker option follows;
    // for example, f 31 with 32 and 34 held gives 32, 34, 31. With only one held, a joker takes
    // the missing slot.
    if (HonourGroupOthers(c_, f, 0, a_.rule, marks, &first, &last)) {
      for (int x = first; x <= last; ++x)
        for (int y = x + 1; y <= last; ++y)
          if (marks[x] && marks[y]) options->Slots(x, y, x, y, f, 0);
      return;
    }
    if (!wild) return;
    for (int o = first; o <= last; ++o)
      if (marks[o]) options->Slots(o, 0, o, kJokerSlot, f, 1);
  }

  bool TryOption(Mode mode, const Option& option) {
    const WaitArgs& a = a_;
    int rest[kCountTableSize];
    // Only partners are removed; the winning tile enters through the meld recorded on success.
    std::memcpy(rest, option.restOnGivenTable ? a.table : c_, sizeof rest);
    for (int i = 0; i < option.nFaces; ++i) {
      if (!InCountTable(option.faces[i]) || rest[option.faces[i]] <= 0) return false;
      --rest[option.faces[i]];
    }
    int pool1 = pool1_, pool2 = pool2_, saved1 = 0, saved2 = 0;
    // A shortfall of jokers fails this option alone, since the pools here are local copies.
    if (TakeJokers(&saved1, &saved2, &pool1, &pool2, option.jokers) < option.jokers) return false;
    const int took1 = saved1 - pool1, took2 = saved2 - pool2;
    bool won;
    // Plain mode checks the rest with empty pools. Joker-itself mode and given-table options use
    // CanWinHand with no tile (-1). Wild mode checks with the pools left after this option.
    if (mode == Mode::kPlain)
      won = CheckHandShape(rest, 0, 0, -1, -1, face_, a.rule, a.handTypes, a.result, a.request);
    else if (mode == Mode::kJokerItself || option.restOnGivenTable)
      won = CanWinHand(rest, -1, a.joker1, a.joker2, a.rule, a.handTypes, a.result, a.request);
    else
      won = CheckHandShape(rest, pool1, pool2, a.joker1, a.joker2, face_, a.rule, a.handTypes, a.result, a.request);
    if (!won) return false;
    // Recording only after the rest has won keeps the completed meld last.
    Record(option, took1, took2);
    return true;
  }

  void Record(const Option& option, int took1, int took2) {
    if (!option.explicitSlots) {
      AppendMeld(a_.result, option.kind, option.first, took1, took2, face1_, face2_, option.jokerPos, option.variant);
      return;
    }
    int slots[3];
    for (int i = 0; i < 3; ++i)
      slots[i] = option.slots[i] == kJokerSlot ? -TakeOneJoker(&took1, &took2, face1_, face2_) : option.slots[i];
    AppendMeldSlots(a_.result, option.kind, slots[0], slots[1], slots[2], 0);
  }

  const WaitKind kind_;
  // The WaitArgs must outlive the recogniser; Recognise runs it within the statement that builds
  // the args.
  const WaitArgs& a_;
  bool self_ = false;
  int c_[kCountTableSize] = {};
  // The pools stay 0 unless Run takes jokers out in wild mode.
  int face_ = 0, face1_ = 0, face2_ = 0, pool1_ = 0, pool2_ = 0;
};

int Recognise(WaitKind kind, const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
              WinResult* result, int request) {
  const WaitArgs args{table, tile, joker1, joker2, rule, handTypes, result, request};
  return Recogniser(kind, args).Run();
}

int WinWithShape(int shape, const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
                 WinResult* result, int request) {
  // The shape bit in the request restricts CanWinHand to that shape; on success it is also set in
  // word 0.
  if (!CanWinHand(table, tile, joker1, joker2, rule, handTypes, result, request | shape)) return 0;
  result->nFlags |= shape;
  return WIN_FOUND;
}

bool EdgeByJoker(int tile, int joker1, int joker2, int rule, int rankStep) {
  // Requires jokers on and substitution off; a negative suit means the tile has none. A same-suit
  // joker of rank 2 makes a rank 5 tile low (step 3), and one of rank 8 makes it high. The rank is
  // widened before the step is added.
  if (!(rule & RULE_JOKERS) || (rule & RULE_JOKER_SUBSTITUTE)) return false;
  const HandHooks& hooks = CurrentHandHooks();
  const int suit = hooks.suit(tile, rule);
  const int64_t rank = hooks.rank(tile, rule);
  if (suit < 0) return false;
  for (int joker : {joker1, joker2}) {
    if (joker < 0 || hooks.suit(joker, rule) != suit) continue;
    if (rank == int64_t{hooks.rank(joker, rule)} + rankStep) return true;
  }
  return false;
}

}  // namespace

int WaitBitOf(WaitKind kind) {
  switch (kind) {
    case WaitKind::kPair:
      return WAIT_PAIR;
    case WaitKind::kPung:
      return WAIT_PUNG;
    case WaitKind::kClosed:
      return WAIT_CLOSED;
    case WaitKind::kEdge:
      return WAIT_EDGE;
    case WaitKind::kTwoSided:
      return WAIT_TWO_SIDED;
  }
  // Reached only for a value outside the five enumerators.
  return 0;
}

int CanWinPairWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                   int request) {
  return Recognise(WaitKind::kPair, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinPungWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                   int request) {
  return Recognise(WaitKind::kPung, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinClosedWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                     int request) {
  return Recognise(WaitKind::kClosed, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinEdgeWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                   int request) {
  return Recognise(WaitKind::kEdge, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinTwoSidedWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                       int request) {
  return Recognise(WaitKind::kTwoSided, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinJokerPairWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                        int request) {
  if (!CanWinPairWait(table, tile, joker1, joker2, rule, handTypes, result, request)) return 0;
  // The joker pair needs the ordinary pair wait to succeed first, jokers on, and a request that is
  // neither a discard nor a kong rob.
  if (!(rule & RULE_JOKERS) || (request & (REQ_DISCARD | REQ_ROB_KONG))) return 0;
  int copy[kCountTableSize];
  std::memcpy(copy, table, sizeof copy);
  int tileIndex = 0, pool2 = 0;
  // On a fresh copy, one pool joker pairs with the winning tile and the rest must win with the
  // pools left.
  int pool1 = ExtractJokers(copy, -1, joker1, joker2, &tileIndex, rule, 0, &pool2);
  int saved1 = 0, saved2 = 0;
  if (TakeJokers(&saved1, &saved2, &pool1, &pool2, 1) < 1) return 0;
  const int face = CardToIndex(tile, rule);
  if (!CheckHandShape(copy, pool1, pool2, joker1, joker2, face, rule, handTypes, result, request)) return 0;
  int face1 = 0, face2 = 0;
  GetJokerIndices(joker1, joker2, rule, &face1, &face2);
  AppendMeld(result, MELD_PAIR, face, saved1 - pool1, saved2 - pool2, face1, face2, 0, 0);
  result->nWait |= WAIT_JOKER_PAIR;
  return WIN_FOUND;
}

int CanWinSevenPairs(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                     int request) {
  return WinWithShape(HT_SEVEN_PAIRS, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinThirteenUnrelated(const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
                            WinResult* result, int request) {
  return WinWithShape(HT_THIRTEEN_UNRELATED, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinSevenHonours(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                       int request) {
  return WinWithShape(HT_SEVEN_HONOURS, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinAllHonours(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                     int request, int shapeMask) {
  // A mask of 0 places no restriction; mask 2 refuses here but passes CanWinTwoFiveEight.
  if (shapeMask != 0 && !(shapeMask & 1)) return 0;
  return WinWithShape(HT_ALL_HONOURS, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinTwoFiveEight(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                       int request, int shapeMask) {
  if (shapeMask != 0 && !(shapeMask & 2)) return 0;
  return WinWithShape(HT_TWO_FIVE_EIGHT, table, tile, joker1, joker2, rule, handTypes, result, request);
}

int CanWinHandAnyWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                      int request, int shapeMask) {
  using Test = int (*)(const int*, int, int, int, int, int, WinResult*, int);
  // The first success ends the search, so the wait recognisers, joker pair first, come before the
  // shape tests.
  static constexpr Test kTests[] = {CanWinJokerPairWait, CanWinPairWait,          CanWinPungWait,
                                    CanWinClosedWait,    CanWinEdgeWait,          CanWinTwoSidedWait,
                                    CanWinSevenPairs,    CanWinThirteenUnrelated, CanWinSevenHonours};
  for (Test test : kTests)
    if (test(table, tile, joker1, joker2, rule, handTypes, result, request)) return WIN_FOUND;
  if (CanWinAllHonours(table, tile, joker1, joker2, rule, handTypes, result, request, shapeMask)) return WIN_FOUND;
  return CanWinTwoFiveEight(table, tile, joker1, joker2, rule, handTypes, result, request, shapeMask);
}

int IsLowEdgeByJoker(int tile, int joker1, int joker2, int rule) {
  return EdgeByJoker(tile, joker1, joker2, rule, 3) ? 1 : 0;
}

int IsHighEdgeByJoker(int tile, int joker1, int joker2, int rule) {
  return EdgeByJoker(tile, joker1, joker2, rule, -3) ? 1 : 0;
}

int HonourGroupOthers(const int* table, int index, int extra, int rule, int* marks, int* outFirst, int* outLast) {
  // With honour chows off, 0 is returned before first, last or marks are written.
  if (!(rule & RULE_HONOUR_CHOW)) return 0;
  const bool winds = index >= 31 && index <= 34;
  const int first = winds ? 31 : 35;
  const int last = winds ? 34 : 37;
  *outFirst = first;
  *outLast = last;
  int marked = 0;
  for (int face = first; face <= last; ++face) {
    if (face == index || table[face] <= 0) continue;
    marks[face] = 1;
    ++marked;
  }
  // extra is added to the marked count in 64 bits; for example, extra 1 with one marked face gives
  // 2, which answers 1.
  return int64_t{extra} + marked > 1 ? 1 : 0;
}
