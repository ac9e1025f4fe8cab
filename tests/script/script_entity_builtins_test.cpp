// The entity group on the fake engine's plane 100 and image entities 101 and 102.
#include <gtest/gtest.h>

#include "tests/script/scene_run.h"

namespace {

// Verbs run left to right, each logging one engine call, and one Commit follows only when all
// succeed; if a later verb lacks arguments the earlier calls stay and no Commit is made. 删除
// deletes the entity and ends the call, so the incomplete 坐标 after it is never checked, and an
// unknown id fails before any call.
TEST(ScriptEntityBuiltins, OperateEntityRunsItsVerbsThenCommitsOnce) {
  CheckCases({
      {"操作实体(101, 坐标, 10, 20, 显示);", "101 MoveTo 10,20|101 Show|101 Commit", "", 0, ""},
      {"操作实体(101, 位移, 1, 2, 隐藏, 半透明, 0.5, 图层, 3, 图层升降, -1);",
       "101 MoveBy 1,2|101 Hide|101 SetAlpha 0.500000|101 SetZ 3|101 ChangeZ -1|101 Commit", "", 0, ""},
      {"操作实体(101, 角度, 90, 旋转, 10.5, 绕点旋转, 1, 2, 30, 宽高, 5, 6, 放缩, 1, -1);",
       "101 RotateTo 90.000000|101 RotateBy 10.500000|101 RotateAround 1,2,30|101 SetSize 5,6|"
       "101 ResizeBy 1,-1|101 Commit",
       "", 0, ""},
      {"操作实体(101, 隐藏, 坐标, 10);", "101 Hide", "", CE_TOO_FEW_ARGS, "操作实体"},
      {"操作实体(101, 跳舞);", "", "", CE_BAD_ARGS, "操作实体"},
      {"操作实体(101, 显示, 删除, 坐标, 1);", "101 Show|DeleteEntity 101", "", 0, ""},
      {"操作实体(999, 显示);", "", "", CE_FAILED, "操作实体"},
      {"操作实体(101);", "", "", CE_TOO_FEW_ARGS, "操作实体"},
  });
}

// A fresh image entity sits at 0,0 with width 10. Positions are centres: y 6 with height 8 gives
// top 2 and bottom 10. Visibility reads as FALSE, and 传入 after a plain assignment picks up each
// value. 儿子 needs an index, fails on a childless plane, and after binding gives child 102 whose
// parent reads 100.
TEST(ScriptEntityBuiltins, ReadEntityReplacesTheArgumentsWithTextValues) {
  CheckCases({
      {"x, y, w = 读取实体(101, 坐标, 宽度); 记录(w, y, x);", "", "10,0,0", 0, ""},
      {"操作实体(101, 坐标, 4, 6, 宽高, 5, 8, 隐藏); v = 读取实体(101, 左边, 右边, 上边, 下边, 高度, 显示);"
       "传入 a, b, c, d, e, f; 记录(a, b, c, d, e, f);",
       "101 MoveTo 4,6|101 SetSize 5,8|101 Hide|101 Commit", "1,7,2,10,8,FALSE", 0, ""},
      {"v = 读取实体(101, 半透明, 图层, 角度, 老爸, 类型); 传入 a, b, c, d, e; 记录(a, b, c, d, e);", "",
       "1.000000,0,0.000000,0,1", 0, ""},
      {"v = 读取实体(100, 儿子);", "", "", CE_TOO_FEW_ARGS, "读取实体"},
      {"v = 读取实体(100, 儿子, 0);", "", "", CE_FAILED, "读取实体"},
      {"v = 读取实体(100, 鼻子);", "", "", CE_BAD_ARGS, "读取实体"},
      {"绑定实体(100, 102); v = 读取实体(100, 儿子, 0); 记录(v); p = 读取实体(102, 老爸); 记录(p);",
       "Attach 100 102 0x1802E", "102|100", 0, ""},
  });
}

// The options become the flag word passed to Attach, and giving none is the same as 标准. Binding an
// entity to itself, or closing the cycle 100, 101, 102 back to 100, is refused before Attach, with
// earlier binds still logged. 解除绑定 detaches each listed entity from the first, and a parent of 0
// fails.
TEST(ScriptEntityBuiltins, BindingSetsTheOptionFlagsAndRefusesCycles) {
  CheckCases({
      {"绑定实体(100, 101);", "Attach 100 101 0x1802E", "", 0, ""},
      {"绑定实体(100, 101, 位置);", "Attach 100 101 0x18002", "", 0, ""},
      {"绑定实体(100, 101, 位置, 半透明, 显示);", "Attach 100 101 0x1800E", "", 0, ""},
      {"绑定实体(100, 101, 放缩, 刷新, 删除, 记忆显示);", "Attach 100 101 0x1061", "", 0, ""},
      {"绑定实体(100, 101, 全部);", "Attach 100 101 0x1C06F", "", 0, ""},
      {"绑定实体(100, 101, 标准);", "Attach 100 101 0x1802E", "", 0, ""},
      {"绑定实体(100, 101, 胶水);", "", "", CE_BAD_ARGS, "绑定实体"},
      {"绑定实体(100, 999);", "", "", CE_FAILED, "绑定实体"},
      {"绑定实体(100);", "", "", CE_TOO_FEW_ARGS, "绑定实体"},
      {"绑定实体(101, 101);", "", "", CE_BAD_ARGS, "绑定实体"},
      {"绑定实体(100, 101); 绑定实体(101, 102); 绑定实体(102, 100);", "Attach 100 101 0x1802E|Attach 101 102 0x1802E",
       "", CE_BAD_ARGS, "绑定实体"},
      {"解除绑定(100, 101, 102);", "Detach 100 101|Detach 100 102", "", 0, ""},
      {"解除绑定(0, 101);", "", "", CE_FAILED, "解除绑定"},
  });
}

// Only a plane takes a paste; the frame wraps, 6 of four frames giving frame 2, and the logged
// colour 16711935 is the same 0xFF00FF as the creation default.
TEST(ScriptEntityBuiltins, PasteDrawsAnImageFrameIntoAPlane) {
  CheckCases({
      {"贴图(100, tiles);", "100 DrawImage image1 frame0 0,0,0,0,0,1,16711935", "", 0, ""},
      {"贴图(100, tiles, 6, 5, 7, 30, 40);", "100 DrawImage image1 frame2 5,7,30,40,0,1,16711935", "", 0, ""},
      {"贴图(101, tiles);", "", "", CE_FAILED, "贴图"},
      {"贴图(100, nothing);", "", "", CE_FAILED, "贴图"},
      {"贴图(100, tiles, -1);", "", "", CE_BAD_ARGS, "贴图"},
  });
}

// With four frames, 切帧 by -1 from the first frame gives 3, and 跳帧 by -2 or 9 gives 2 and 1,
// wrapping modulo four. Of these verbs only 载入 and 背景色 log a Commit. 播放 logs a mode and a count
// that defaults to -1, and 永远 ignores the number after it.
TEST(ScriptEntityBuiltins, OperateImageSwitchesLoadsAndPlaysFrames) {
  CheckCases({
      {"操作图片(101, 切帧);", "101 SetFrame 1", "", 0, ""},
      {"操作图片(101, 切帧, -1);", "101 SetFrame 3", "", 0, "negative steps count back from the end"},
      {"操作图片(101, 跳帧);", "101 SetFrame 1", "", 0, ""},
      {"操作图片(101, 跳帧, -2);", "101 SetFrame 2", "", 0, ""},
      {"操作图片(101, 跳帧, 9);", "101 SetFrame 1", "", 0, ""},
      {"操作图片(101, 载入, tiles, 1);", "101 Setup image1 frame1 16711935|101 Commit", "", 0, ""},
      {"操作图片(101, 载入);", "", "", CE_TOO_FEW_ARGS, "操作图片"},
      {"操作图片(101, 载入, nothing);", "", "", CE_FAILED, "操作图片"},
      {"操作图片(101, 背景色, 255);", "101 SetBackColor 255|101 Commit", "", 0, ""},
      {"操作图片(101, 背景色);", "", "", CE_TOO_FEW_ARGS, "操作图片"},
      {"操作图片(101, 播放);", "PlayFrameAnimation 101 0 -1 0 0 0 null 0", "", 0, ""},
      {"操作图片(101, 播放, 时间, 500);", "PlayFrameAnimation 101 2 500 0 0 0 null 0", "", 0, ""},
      {"操作图片(101, 播放, 帧数, 3);", "PlayFrameAnimation 101 1 3 0 0 0 null 0", "", 0, ""},
      {"操作图片(101, 播放, 轮数, 2);", "PlayFrameAnimation 101 0 2 0 0 0 null 0", "", 0, ""},
      {"操作图片(101, 播放, 永远, 2);", "PlayFrameAnimation 101 0 -1 0 0 0 null 0", "", 0, ""},
      {"操作图片(100, 切帧);", "", "", CE_FAILED, "操作图片"},
  });
}

// When the built-in does not take the verb, the call goes with its arguments to a loaded script of
// the same name, without a popup.
TEST(ScriptEntityBuiltins, AnUnknownImageVerbFallsThroughToAScriptOfThatName) {
  FakeEngine engine;
  RecordingHost host(engine);
  host.EnableEntityBuiltins();
  engine.Add(kKindFrameAnimation);
  host.LoadScripts(
      ScriptValue::Text(Script("操作图片", "id, verb", "记录(verb);") + Script("main", "", "操作图片(100, 翻转);")));
  EXPECT_EQ(host.RunScriptByName(ScriptValue::Text("main"), ScriptValue()), SR_DONE);
  EXPECT_EQ(host.records, std::vector<std::string>{"翻转"});
  EXPECT_TRUE(engine.popups.empty());
}

// No Commit is made here; the first bad verb stops the call with earlier draws kept, and a width
// of 0 or 9000 is refused.
TEST(ScriptEntityBuiltins, OperatePlaneDrawsAndResizesWithoutCommit) {
  CheckCases({
      {"操作平面(100, 宽高, 50, 60, 底色, 255, 背景色, 1, 边界色, 2, 文字, 3, 4, hi, 贴图, 1, 2, tiles, 3);",
       "100 ResizeBuffer 50,60|100 SetBackColor 255|100 SetBlitColorKey 1|100 DrawBorder 2|100 DrawText hi 3,4|"
       "100 DrawImage image1 frame3 1,2,0,0,0,1,16711935",
       "", 0, ""},
      {"操作平面(100, 宽高, 0, 60);", "", "", CE_BAD_ARGS, "操作平面"},
      {"操作平面(100, 底色, 1, 宽高, 9000, 60);", "100 SetBackColor 1", "", CE_BAD_ARGS, "操作平面"},
      {"操作平面(100, 底色, 1, 宽高, 50);", "100 SetBackColor 1", "", CE_TOO_FEW_ARGS, "操作平面"},
      {"操作平面(100, 贴图, 1, 2, nothing, 0);", "", "", CE_FAILED, "操作平面"},
      {"操作平面(100, 贴图, 1, 2, tiles, -3);", "", "", CE_BAD_ARGS, "操作平面"},
      {"操作平面(100, 涂鸦);", "", "", CE_BAD_ARGS, "操作平面"},
      {"操作平面(101, 底色, 1);", "", "", CE_FAILED, "操作平面"},
  });
}

}  // namespace
