// simulate --variant 1|2 --hands N --seed S: plays N hands in memory and prints a summary;
// the exit code is 1 when any hand broke an invariant.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/referee/referee.h"

int main(int argc, char** argv) {
  int variant = 1, hands = 1000;
  unsigned long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (!end || *end != '\0') {
      std::fprintf(stderr, "bad number: %s\n", argv[i + 1]);
      return 2;
    }
    if (key == "--variant" && (value == 1 || value == 2))
      variant = static_cast<int>(value);
    else if (key == "--hands" && value > 0 && value <= 100000000)
      hands = static_cast<int>(value);
    else if (key == "--seed" && value >= 0)
      seed = static_cast<unsigned long>(value);
    else {
      std::fprintf(stderr, "usage: simulate --variant 1|2 --hands N --seed S\n");
      return 2;
    }
  }
  CReferee referee(variant, static_cast<uint32_t>(seed));
  for (int h = 0; h < hands; ++h) referee.PlayHand();
  std::fputs(referee.Summary().c_str(), stdout);
  return referee.Stats().failures.empty() ? 0 : 1;
}
