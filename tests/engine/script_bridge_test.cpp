// Scripts run by the facade's own script host on the real kernel, canvas, entity kinds
// and resource manager, with the clock driven by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_script_host.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/plane.h"
#include "engine/sound/sound_player.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/engine/sound/sound_fakes.h"

namespace {

using namespace engine;

std::string Script(const std::string& name, const std::string& body) {
  return "脚本开始 " + name + "();\r\n" + body + "\r\n脚本结束;\r\n";
}

class ScriptBridgeTest : public ::testing::Test, public engine_test::FacadeFixture {
 protected:
  ScriptHost& Host() { return *scene.GetScriptHost(); }
  // Loads the body as a script of a new name and runs it.
  int Run(const std::string& body) {
    const std::string name = "main" + std::to_string(++runs_);
    EXPECT_EQ(Host().LoadScripts(ScriptValue::Text(Script(name, body))), 1);
    return Host().RunScriptByName(ScriptValue::Text(name), ScriptValue());
  }
  // What the script wrote with its time-stamp built-in ("<ms>:<text>" lines), in order.
  std::vector<std::string> Stamps() const {
    std::vector<std::string> texts;
    for (const std::string& line : LogLines()) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos && colon > 0 && line.find_first_not_of("0123456789") == colon)
        texts.push_back(line.substr(colon + 1));
    }
    return texts;
  }
  std::uint32_t StampedId(std::size_t index) const {
    return static_cast<std::uint32_t>(std::stoul(Stamps().at(index)));
  }
  // Render ticks every 10 ms up to `until`.
  void TickUntil(std::uint32_t until) {
    for (std::uint32_t t = source.tick + 10; t <= until; t += 10) TickAt(t);
  }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }

 private:
  int runs_ = 0;
};

TEST_F(ScriptBridgeTest, StartUpRegistersTheHostOnItsOwnControlWithTheResourceManager) {
  ScriptHost* host = scene.GetScriptHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(resources.GetScriptHost(), static_cast<ScriptLoader*>(host));
  EXPECT_EQ(host->GetEnableBits(), 7);
  ControlRecord* own = scene.GetKernel().FindControl(static_cast<std::uint32_t>(host->GetControlId()));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->logic, static_cast<EngineObject*>(static_cast<EngineScriptHost*>(host)));
  EXPECT_NE(own->controlId, scene.GetKernel().GetRootControl());

  // ".script" resources load through the host.
  const std::string path = WriteFile("bridge_loaded.script", Script("one", "") + Script("two", ""));
  EXPECT_NE(resources.RegisterFile(path.c_str(), "loaded", ".script", true, false), 0u);
  EXPECT_EQ(host->GetScriptCount(), 2);
  EXPECT_TRUE(resourceHost.messages.empty());
  const SystemStats stats = scene.GetSystemStats();  // the console's statistics popup
  EXPECT_EQ(stats.scriptsLoaded, 2);
  EXPECT_EQ(stats.scriptsRunning, 0);
  EXPECT_EQ(stats.resources, static_cast<std::int64_t>(resources.GetResourceCount()));

  // Deleted with its control: the resource manager no longer names it.
  scene.GetKernel().DeleteControl(own->controlId);
  EXPECT_EQ(resources.GetScriptHost(), nullptr);
  EXPECT_EQ(scene.GetScriptHost(), nullptr);
}

TEST_F(ScriptBridgeTest, ScriptMakesMovesAndReadsBackAPlane) {
  engine_test::FakeTextRenderer text;
  scene.SetTextRenderer(&text);
  EXPECT_EQ(Run("c = 颜色(255, 0, 0); p = 创建平面(30, 20, c); 操作实体(p, 坐标, 100, 80, 显示);"
                "操作平面(p, 文字, 2, 3, hi); x, y, w = 读取实体(p, 坐标, 宽度); 时间戳(p); 时间戳(x); 时间戳(y); "
                "时间戳(w);"),
            SR_DONE);
  const std::vector<std::string> stamps = Stamps();
  ASSERT_EQ(stamps.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(stamps.begin() + 1, stamps.end()), (std::vector<std::string>{"100", "80", "30"}));
  Entity* plane = scene.FindEntity(StampedId(0));
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetKind(), KIND_PLANE);
  EXPECT_EQ(plane->GetX(), 100);
  EXPECT_EQ(plane->GetY(), 80);
  EXPECT_TRUE(plane->IsVisible());
  EXPECT_TRUE(plane->IsPlaced());
  EXPECT_EQ(Plane::Of(plane)->Data().background, 255u);
  EXPECT_EQ(text.draws, 1);
  EXPECT_TRUE(scene.popups.empty());
  scene.SetTextRenderer(nullptr);
}

TEST_F(ScriptBridgeTest, WaitIsResumedByTheEnginesTimedRequest) {
  TickAt(1000);
  EXPECT_EQ(Run("时间戳(before); 等待(200); 时间戳(after);"), SR_WAIT);
  EXPECT_EQ(Host().GetRunningCount(), 1);
  TickUntil(1150);
  EXPECT_EQ(Stamps(), (std::vector<std::string>{"before"}));
  TickUntil(1300);
  EXPECT_EQ(Stamps(), (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(Host().GetRunningCount(), 0);
}

TEST_F(ScriptBridgeTest, MessagesForADeletedHostLeaveItsContextsAlone) {
  // A queued run and a timed wake outlive the host: their messages find no control, and
  // the contexts they carry (the host's, gone with it) must not be freed by the engine.
  TickAt(1000);
  ASSERT_EQ(Host().LoadScripts(ScriptValue::Text(Script("side", "时间戳(side);"))), 1);
  EXPECT_EQ(Run("并行; side(); 等待(100); 时间戳(after);"), SR_WAIT);
  EXPECT_EQ(scene.GetKernel().GetMessageCount(), 1u);
  scene.GetKernel().DeleteControl(static_cast<std::uint32_t>(Host().GetControlId()));
  TickUntil(1300);
  EXPECT_TRUE(Stamps().empty());
  EXPECT_EQ(scene.GetKernel().GetMessageCount(), 0u);
  EXPECT_EQ(scene.GetKernel().GetAnimationCount(), 0u);
}

TEST_F(ScriptBridgeTest, ScriptPlaysFramesOfAnImage) {
  const std::uint32_t strip = AddImage("strip", 16, 8, 3, 0x2040FF);
  TickAt(1000);
  EXPECT_EQ(Run("q = 创建图片(strip); 操作实体(q, 坐标, 50, 50, 显示); 操作图片(q, 播放, 帧数, 2); 时间戳(q);"),
            SR_DONE);
  Entity* image = scene.FindEntity(StampedId(0));
  ASSERT_NE(image, nullptr);
  FrameAnimation* frames = FrameAnimation::Of(image);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->State().imageId, strip);
  EXPECT_EQ(frames->GetFrame(), 0);
  TickUntil(3000);
  EXPECT_EQ(frames->GetFrame(), 2);
  EXPECT_EQ(scene.GetKernel().GetAnimationCount(), 0u);
}

TEST_F(ScriptBridgeTest, PreloadAnswersMissingFilesWithoutEndingTheProgram) {
  // A relative file's whole path is lower-cased (Windows paths ignore case): the scratch
  // folder's own path may hold capitals, so the folder is reached as the current one.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(::testing::TempDir());
  struct Back {
    std::filesystem::path dir;
    ~Back() { std::filesystem::current_path(dir); }
  } back{before};
  resources.SetBaseDir("");
  AddImage("bridge_on_disk", 4, 4, 1, 0xFFFFFF);  // writes bridge_on_disk.bmp into the folder
  resources.Remove(resources.GetImageIdByName("bridge_on_disk"));
  EXPECT_EQ(Run("动态加载(bridge_on_disk.bmp); q = 创建图片(bridge_on_disk); 时间戳(q);"), SR_DONE);
  EXPECT_NE(scene.FindEntity(StampedId(0)), nullptr);

  EXPECT_EQ(Run("动态加载(bridge_nowhere.bmp);"), SR_ERROR);
  TickAt(source.tick + 10);
  EXPECT_EQ(scene.popups.size(), 1u);  // the script's failure report
  EXPECT_EQ(resourceHost.messages, std::vector<std::string>{});
  EXPECT_EQ(resources.GetImageIdByName("bridge_nowhere"), 0u);
}

TEST_F(ScriptBridgeTest, SoundsComeFromTheKernelsPlayerFolder) {
  RecordingSoundSystem system;
  auto player = std::make_unique<SoundPlayer>(system, resources);
  player->SetSoundFolder(::testing::TempDir().c_str());
  scene.GetKernel().SetSoundPort(std::move(player));
  WriteFile("bridge_ding.wav", "RIFF");
  EXPECT_EQ(Run("播放音效(bridge_ding.wav);"), SR_DONE);
  ASSERT_EQ(system.calls.size(), 1u);
  EXPECT_EQ(system.calls[0].rfind("sndPlaySound " + ::testing::TempDir() + "bridge_ding.wav", 0), 0u);
  EXPECT_EQ(Run("播放音效(bridge_silent.wav);"), SR_ERROR);
  EXPECT_EQ(system.calls.size(), 1u);
  TickAt(source.tick + 10);
  EXPECT_EQ(scene.popups.size(), 1u);
}

}  // namespace
