// Feeds request records from a peer to a mahjong table in the middle of a hand: the checks,
// then the moves and draws the checks let through. The first byte picks the request kind;
// the rest is the record. Also feeds the text as the "test.ini" deck.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/table/table_model_fixture.h"

using namespace table_test;

namespace {

template <class Body>
Body Read(const uint8_t* data, size_t size) {
  Body body;
  std::memset(&body, 0xFF, sizeof body);
  std::memcpy(&body, data, size < sizeof body ? size : sizeof body);
  return body;
}

void Act(CMahjongTable& t, int kind, const uint8_t* data, size_t size) {
  const ActionBody a = Read<ActionBody>(data, size);
  switch (kind % 10) {
    case 0:
      if (t.ValidatePungRequest(a)) t.DoPung(a);
      break;
    case 1:
      if (t.ValidateChowRequest(a)) t.DoChow(a);
      break;
    case 2:
      if (t.ValidateKongRequest(a) && t.ValidateExposedKongRequest(a)) {
        t.RequestKong(a);
        t.IsRobKongWinPending(a);
        t.DoExposedKong(a);
        t.DrawReplacement(a.id.nChair);
      }
      break;
    case 3:
      if (t.ValidateConcealedKongRequest(a)) t.DoConcealedKong(a);
      break;
    case 4:
      if (t.ValidateAddedKongRequest(a)) t.DoAddedKong(a);
      break;
    case 5:
      if (t.ValidateFlowerRequest(a)) t.DrawAndLayFlower(a.id.nChair, a.nSource);
      break;
    case 6: {
      WinBody w = Read<WinBody>(data, size);
      if (t.CheckWinRequest(w)) t.ResolveWin(w);
      break;
    }
    case 7: {
      const DiscardBody d = Read<DiscardBody>(data, size);
      if (t.IsValidChair(d.id.nChair) && t.PlayCards(d.id.nChair, d.anCard)) t.OpenClaims();
      break;
    }
    case 8: {
      int32_t out[8] = {};
      t.CollectWinners(a, out, 8);
      t.IsClaimPending(a);
      t.IsWinClaimPending(a);
      break;
    }
    default: {
      t.PassTurn();
      t.DrawTile(t.GetCurrentChair());
      t.SetMustDiscard();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ConstantRandom random(data[0]);
  RandomGuard guard(&random);
  Seams seams;
  UseScriptDeck(seams.profile);
  if (data[0] & 0x80)
    seams.profile.values["Card/Total"] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  const RuleWords& words = (data[0] & 1) ? kDorna : kVelka;
  auto table = MakeTable(seams.Get(), words.rule | ((data[0] & 2) ? RULE_JOKERS : 0), words.handTypes);
  SeatFour(*table);
  int out = -1;
  if (table->StartGame(&out, OpenStart()) != 1) return 0;
  // Records of 64 bytes after the selector byte, each with its own kind byte.
  for (size_t at = 1; at < size; at += 65) {
    const size_t left = size - at - 1;
    Act(*table, data[at], data + at + 1, left < 64 ? left : 64);
    seams.clock.now += 700;
  }
  std::vector<int32_t> snapshot(kMahjongSnapshotSize / 4);
  table->BuildSnapshot(snapshot.data(), kMahjongSnapshotSize, 0, 0);
  MahjongResultRecord record{};
  LevelNameMap names;
  table->SetWinOutcome();
  table->FinishHand(&record.card.game, 0, 0, 0, names);
  return 0;
}
