#include "script/script_value.h"
#include <gtest/gtest.h>
TEST(ScriptValue, Builds) { EXPECT_EQ(ScriptValue::FromInt(3).Str(), "3"); }
