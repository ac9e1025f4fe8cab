/* Preloaded under the art generator by art_test: the C library's rand() answers another
   sequence than its own, so anything drawn from it comes out different. */
#include <stdlib.h>

static unsigned int state = 0x9e3779b9u;

int rand(void) {
  state = state * 1664525u + 1013904223u;
  return (int)(state >> 1) & RAND_MAX;
}
