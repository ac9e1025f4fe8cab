// A rectangle written as {left, top, right, bottom} in a case table, compared field by
// field with the view it belongs to in the message.
#pragma once
#include <gtest/gtest.h>

#include "mahjong/scene/scene_records.h"

struct R {
  int left, top, right, bottom;
};

inline void ExpectRect(const SceneRect& got, const R& want, const char* what, int view) {
  EXPECT_EQ(got.left, want.left) << what << " view " << view;
  EXPECT_EQ(got.top, want.top) << what << " view " << view;
  EXPECT_EQ(got.right, want.right) << what << " view " << view;
  EXPECT_EQ(got.bottom, want.bottom) << what << " view " << view;
}
