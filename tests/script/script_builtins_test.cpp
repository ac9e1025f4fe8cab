// The system built-ins and the create and resource groups: each case is a small script,
// the engine calls it makes, the values it gets back and the exact failure text.
#include <gtest/gtest.h>

#include "script/script_paths.h"
#include "tests/script/scene_run.h"

namespace {

// Colours put red in the low byte and blue in the high byte: (255, 0, 0) gives 255, (0, 0, 255)
// gives 16711680, and RGB(300, 2, 3) gives 44 + 2×256 + 3×65536 = 197164, so a component over 255
// keeps only its low byte. The timestamp text reaches the log unchanged after the fake time, so
// its % signs are not read as format codes. A sound the engine reports missing fails after the
// play is logged, but a path leaving the folder is refused before any engine call.
TEST(ScriptBuiltins, SystemGroup) {
  CheckCases({
      {"c = 颜色(255, 0, 0); 记录(c);", "", "255", 0, ""},
      {"c = 红黄绿(0, 0, 255); 记录(c);", "", "16711680", 0, ""},
      {"c = RGB(300, 2, 3); 记录(c);", "", "197164", 0, ""},
      {"c = 颜色(1, 2);", "", "", CE_TOO_FEW_ARGS, "颜色"},
      {"w, h = 获取当前屏幕大小(); 记录(w, h);", "", "800,600", 0, ""},
      {"时间戳(\"50%s done %d\");", "WriteGameLog 12345:50%s done %d", "", 0, ""},
      {"时间戳();", "", "", CE_TOO_FEW_ARGS, "时间戳"},
      {"播放音效(\"ding.wav\");", "PlayFolderSound ding.wav", "", 0, ""},
      {"播放音效(\"gone.wav\");", "PlayFolderSound gone.wav", "", CE_FAILED, "播放音效"},
      {"播放音效(\"..\\win.ini\");", "", "", CE_BAD_ARGS, "播放音效"},
      {"等待();", "", "", CE_TOO_FEW_ARGS, "等待"},
      {"WAIT();", "", "", CE_TOO_FEW_ARGS, "WAIT"},
      {"触发脚本();", "", "", CE_TOO_FEW_ARGS, "触发脚本"},
  });
}

// A created entity gets id 103, the next after the three the scene holds; a zero width, a height
// of 5000 or an unknown image fails before anything is created.
TEST(ScriptBuiltins, CreateGroupPlacesNewEntitiesOffTheView) {
  CheckCases({
      {"p = 创建平面(30, 20); 记录(p);", "", "103", 0, ""},
      {"p = 创建平面(0, 20);", "", "", CE_BAD_ARGS, "创建平面"},
      {"p = 创建平面(30, 5000);", "", "", CE_BAD_ARGS, "创建平面"},
      {"p = 创建平面(30);", "", "", CE_TOO_FEW_ARGS, "创建平面"},
      {"p = 创建图片(tiles); 记录(p);", "", "103", 0, ""},
      {"p = 创建图片(nothing);", "", "", CE_FAILED, "创建图片"},
      {"p = 创建图片(tiles, -1);", "", "", CE_BAD_ARGS, "创建图片"},
      {"p = 创建图片();", "", "", CE_TOO_FEW_ARGS, "创建图片"},
  });
  // With only the required arguments, both kinds get the same off-view position, background
  // 0xFF00FF and layer 4.
  SceneRun defaults("p = 创建平面(30, 20); q = 创建图片(tiles);");
  const FakeEntity& plane = defaults.engine.Entity(103);
  EXPECT_EQ(plane.kind, kKindPlane);
  EXPECT_EQ(plane.x, -100000);
  EXPECT_EQ(plane.y, -100000);
  EXPECT_EQ(plane.width, 30);
  EXPECT_EQ(plane.height, 20);
  EXPECT_EQ(plane.back_color, 0xFF00FFu);
  EXPECT_EQ(plane.z, 4);
  const FakeEntity& image = defaults.engine.Entity(104);
  EXPECT_EQ(image.kind, kKindFrameAnimation);
  EXPECT_EQ(image.back_color, 0xFF00FFu);
  EXPECT_EQ(image.z, 4);
  EXPECT_EQ(image.x, -100000);

  // The two creators read the layer from different argument positions, and an image frame past the
  // end wraps: frame 5 of four is 5 mod 4 = 1.
  SceneRun given("p = 创建平面(30, 20, 255, 2); q = 创建图片(tiles, 5, 3);");
  EXPECT_EQ(given.engine.Entity(103).back_color, 255u);
  EXPECT_EQ(given.engine.Entity(103).z, 2) << "the fourth argument is the layer";
  EXPECT_EQ(given.engine.Entity(104).z, 3) << "the third argument is the layer";
  EXPECT_EQ(given.engine.Entity(104).frame, 1) << "frame 5 of four";
}

// Only the create group is on and the engine refuses every creation, so each call fails with a
// single popup containing the plain failure text.
TEST(ScriptBuiltins, CreationRefusedByTheEngineFailsTheCall) {
  for (const char* body : {"p = 创建平面(30, 20);", "p = 创建图片(tiles);"}) {
    FakeEngine engine;
    RecordingHost host(engine);
    engine.images["tiles"] = 1;
    engine.refuse_creation = true;
    host.EnableCreateBuiltins();
    host.LoadScripts(ScriptValue::Text(Script("main", "", body)));
    EXPECT_EQ(host.RunScriptByName(ScriptValue::Text("main"), ScriptValue()), SR_ERROR) << body;
    ASSERT_EQ(engine.popups.size(), 1u) << body;
    EXPECT_NE(engine.popups[0].find("失败!"), std::string::npos) << body;
  }
}

// 动态加载 takes its files in order and stops at the first failure: missing.bmp still reaches the
// engine before failing, c.bmp never does, and an outside path is refused after the earlier files
// were preloaded.
TEST(ScriptBuiltins, ResourceGroupKeepsPathsInsideTheProgramFolder) {
  CheckCases({
      {"设置资源目录(skins);", "SetResourceDir skins", "", 0, ""},
      {"设置资源目录(\"..\\up\");", "", "", CE_BAD_ARGS, "设置资源目录"},
      {"设置资源目录(\"C:\\Windows\");", "", "", CE_BAD_ARGS, "设置资源目录"},
      {"动态加载(\"a.bmp\", \"b\\c.bmp\");", "PreloadImage a.bmp|PreloadImage b\\c.bmp", "", 0, ""},
      {"动态加载(\"a.bmp\", \"missing.bmp\", \"c.bmp\");", "PreloadImage a.bmp|PreloadImage missing.bmp", "", CE_FAILED,
       "动态加载"},
      {"动态加载(\"a.bmp\", \"/etc/passwd\");", "PreloadImage a.bmp", "", CE_BAD_ARGS, "动态加载"},
      {"动态加载();", "", "", CE_TOO_FEW_ARGS, "动态加载"},
  });
}

// With the groups off, a create call is reported as an unsupported function, not a failed call,
// while colours still work: (1, 1, 1) gives 1 + 256 + 65536 = 65793.
TEST(ScriptBuiltins, GroupsThatAreOffAreUnknownNames) {
  SceneRun off("p = 创建平面(30, 20);", false);
  EXPECT_EQ(off.result, SR_ERROR);
  EXPECT_EQ(off.Popups(),
            "<color=255>脚本<rgb=0,0,255;>main<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>创建平面");
  SceneRun system("c = 颜色(1, 1, 1); 记录(c);", false);
  EXPECT_EQ(system.Records(), "65793") << "the system group is always on";
}

struct PathCase {
  const char* path;
  bool inside;
};

TEST(ScriptPaths, OnlyRelativePathsWithoutParentStepsAreInside) {
  // The empty path, "." and names with dots inside such as "a..b" count as inside; "..", a rooted
  // path, a drive prefix even without a separator, and parts of dots and spaces such as "... " or
  // ". ." count as outside.
  const PathCase cases[] = {
      {"", true},           {"a.wav", true},         {"sub\\a.wav", true}, {"sub/a.wav", true},     {".\\a", true},
      {"a..b\\c", true},    {"..", false},           {"..\\a", false},     {"a\\..\\..\\b", false}, {"a/..", false},
      {"\\a", false},       {"/a", false},           {"C:a", false},       {"C:\\a", false},        {"... \\a", false},
      {"a\\. .\\b", false}, {"\x95\x5C..\\a", true},  // the 0x5C is the second byte of a double-byte character
  };
  for (const PathCase& c : cases) EXPECT_EQ(IsPathInsideFolder(c.path), c.inside) << c.path;
}

}  // namespace
