// Both variants' scenes through many whole hands (start, deal, result, the settlement closed
// by the robot): what a hand leaves in the heap must not pile up from hand to hand. The heap
// is read from the address sanitizer's allocator, so the test runs in sanitized builds only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "tests/velka/variant_scene_fixture.h"
#include "tools/referee/referee.h"

#if defined(__SANITIZE_ADDRESS__)
#define MJ_HEAP_BYTES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MJ_HEAP_BYTES 1
#endif
#endif

#ifdef MJ_HEAP_BYTES
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace variant_test {
namespace {

template <class Fixture>
void Ticks(Fixture& f, int n, int ms) {
  for (int t = 0; t < n; ++t) {
    f.source.tick += ms;
    f.S().RenderTick();
    f.S().PumpMessages();
  }
}

// What the fixture itself records grows by design.
template <class Fixture>
void ClearRecordings(Fixture& f) {
  f.S().drawn.clear();
  f.S().commands.clear();
  f.S().actions.clear();
  f.text.texts.clear();
  f.vhost.chat.clear();
  f.vhost.sounds.clear();
  f.vhost.rankings.clear();
}

// The lowest heap of hands 11-20 and of the last ten of 80 referee hands.
template <class Fixture>
std::pair<size_t, size_t> EarlyAndLateHeap(int variant) {
  Fixture f;
  f.S().SetRobot(1);
  CReferee referee(variant, 20261215u);
  size_t early = SIZE_MAX, late = SIZE_MAX;
  for (int hand = 1; hand <= 80; ++hand) {
    f.S().OnGameStart();
    f.S().OnGameStartNotify(nullptr);
    Ticks(f, 100, 50);  // dice and deal
    EXPECT_TRUE(referee.PlayHand());
    const std::vector<int32_t>& words = referee.LastResult();
    EXPECT_TRUE(f.Store(words.data(), words.size() * 4));
    f.S().SetAutoPlay(3);  // as the robot plays
    f.S().OnGameResult(reinterpret_cast<const uint8_t*>(words.data()));
    Ticks(f, 60, 100);  // the robot closes the settlement after three seconds
    EXPECT_FALSE(f.S().SettlePanel()->IsVisible()) << hand;
    ClearRecordings(f);
#ifdef MJ_HEAP_BYTES
    const size_t heap = __sanitizer_get_current_allocated_bytes();
    if (hand > 10 && hand <= 20) early = std::min(early, heap);
    if (hand > 70) late = std::min(late, heap);
#endif
  }
  return {early, late};
}

TEST(VariantManyHands, HeapStaysFlat) {
#ifndef MJ_HEAP_BYTES
  GTEST_SKIP() << "heap counts come from the address sanitizer";
#endif
  // 60 hands apart: a few hundred bytes a hand would already show.
  constexpr size_t kSlack = 16 * 1024;
  const auto velka = EarlyAndLateHeap<VariantFixture<CVelkaScene, CVelkaGameOptions>>(1);
  EXPECT_LT(velka.second, velka.first + kSlack) << "velka: " << velka.first << " -> " << velka.second;
  const auto dorna = EarlyAndLateHeap<VariantFixture<CDornaScene, CDornaGameOptions>>(2);
  EXPECT_LT(dorna.second, dorna.first + kSlack) << "dorna: " << dorna.first << " -> " << dorna.second;
}

}  // namespace
}  // namespace variant_test
