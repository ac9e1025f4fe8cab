/*
 * Supplies random numbers either from an installed RandomSource or from a process-wide mt19937
 * that seeds itself on first use. Current chooses the installed source when there is one.
 * SeedRandom always reseeds the built-in generator, even while another source is installed. Both
 * RandomBetween and RandomShuffle reduce Next by a modulo.
 */
#include "table/random.h"

#include <chrono>
#include <random>
#include <utility>

namespace {

class BuiltInRandom final : public RandomSource {
 public:
  uint32_t Next() override {
    // The first draw seeds from FreshSeed only if SeedRandom has not already seeded the engine.
    if (!seeded_) Seed(FreshSeed());
    return engine_();
  }
  void Seed(uint32_t seed) {
    engine_.seed(seed);
    seeded_ = true;
  }

 private:
  static uint32_t FreshSeed() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::random_device device;
    return static_cast<uint32_t>(ticks) ^ device();
  }
  std::mt19937 engine_;
  bool seeded_ = false;
};

BuiltInRandom& BuiltIn() {
  static BuiltInRandom generator;
  return generator;
}

RandomSource* g_source = nullptr;

RandomSource& Current() { return g_source ? *g_source : BuiltIn(); }

}  // namespace

RandomSource* SetRandomSource(RandomSource* source) {
  RandomSource* old = g_source;
  g_source = source;
  return old;
}

void SeedRandom(uint32_t seed) { BuiltIn().Seed(seed); }

namespace {

// The body of RandomBetween(0, top) for top > 0, on a known source.
template <class Source>
int DrawUpTo(Source& source, int top) {
  // top + 1 is formed in 64 bits, so a top of INT_MAX does not overflow.
  return static_cast<int>(source.Next() % (static_cast<uint64_t>(top) + 1));
}

template <class Source>
void ShuffleWith(Source& source, int* values, int n) {
  // With n of 0 or 1 the loop does not run and the array is unchanged.
  for (int i = n - 1; i > 0; --i) {
    std::swap(values[i], values[DrawUpTo(source, i)]);
  }
}

}  // namespace

// The built-in generator is called directly: a deal draws over a hundred numbers.
void RandomShuffle(int* values, int n) {
  if (g_source)
    ShuffleWith(*g_source, values, n);
  else
    ShuffleWith(BuiltIn(), values, n);
}

int RandomBetween(int a, int b) {
  if (a == b) return a;
  if (b < a) {
    const int t = a;
    a = b;
    b = t;
  }
  // The span is computed in 64 bits, so the full int range gives 2^32. Example: a 3, b 5 gives
  // span 3 and a result of 3 + Next() % 3.
  const uint64_t span = static_cast<uint64_t>(int64_t{b} - a) + 1;
  return static_cast<int>(int64_t{a} + static_cast<int64_t>(Current().Next() % span));
}
