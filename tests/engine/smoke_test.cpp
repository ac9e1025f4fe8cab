/*
 * Checks only that the kernel header compiles into a passing test.
 */
#include <gtest/gtest.h>
#include "engine/game_kernel.h"
TEST(Smoke, Builds) { SUCCEED(); }
