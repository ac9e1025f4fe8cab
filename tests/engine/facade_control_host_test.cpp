// The facade's own services: its control host over the real planes, frame animations and
// sound player, the shared rich-text renderer and the default sound player.
#include <gtest/gtest.h>

#include "engine/controls/advanced_button.h"
#include "engine/facade_control_host.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/plane.h"
#include "engine/richtext/rich_text_renderer.h"
#include "engine/sound/sound_player.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/engine/sound/sound_fakes.h"

namespace {

using namespace engine;

// Installed as the process's sound system while the facade attaches (its player is made
// then), the previous one restored afterwards.
struct InstalledSoundSystem {
  // Member initialisers run before the constructor body, so previous captures the old system
  // before the recording one is installed; the destructor puts it back.
  RecordingSoundSystem recording;
  SoundSystem& previous = ProcessSoundSystem();
  InstalledSoundSystem() { SetProcessSoundSystem(recording); }
  ~InstalledSoundSystem() { SetProcessSoundSystem(previous); }
};

class FacadeControlHostTest : public ::testing::Test {
 protected:
  // Declared before f, so the recording system is in place when the fixture attaches the facade
  // and its sound player is built, and it is removed only after f is destroyed.
  InstalledSoundSystem sound;
  engine_test::FacadeFixture f;
  // host and stripId read f, which member order constructs first.
  ControlHost& host = *f.scene.GetControlHost();
  std::uint32_t stripId = f.AddImage("hoststrip", 16, 8, 3, 0x2040FF);

  // Reads straight from the plane's own pixel buffer, so tests see exactly what each port call
  // drew.
  std::uint32_t Pixel(Entity* plane, int x, int y) { return Plane::Of(plane)->GetPixel(x, y); }
};

// After attach, the scene uses the resources' shared text renderer at the default size of 20, a
// SoundPlayer as kernel sound, and a 400x300 view.
TEST_F(FacadeControlHostTest, AttachedFacadeHasItsDefaultServices) {
  EXPECT_NE(dynamic_cast<FacadeControlHost*>(&host), nullptr);
  EXPECT_EQ(f.scene.GetTextRenderer(), &f.resources.GetTextRenderer());
  EXPECT_EQ(f.scene.GetTextSize(), 20);  // the default font reached the shared renderer
  EXPECT_EQ(host.FontSize(), 20);
  EXPECT_NE(dynamic_cast<SoundPlayer*>(f.scene.GetKernel().GetSound()), nullptr);
  EXPECT_EQ(host.Sound(), f.scene.GetKernel().GetSound());
  EXPECT_NE(dynamic_cast<RichTextRenderer*>(NewTextRenderer().get()), nullptr);  // planes' temporary renderers
  EXPECT_EQ(host.ViewWidth(), 400);
  EXPECT_EQ(host.ViewHeight(), 300);
}

// Colours go in as 0x00BBGGRR and come back as opaque 0xAARRGGBB: green 0x0000FF00 reads
// 0xFF00FF00, and the blue border 0x00FF0000 reads 0xFF0000FF at the corner.
TEST_F(FacadeControlHostTest, PlanePortDrawsIntoThePlaneEntity) {
  Entity* plane = host.CreatePlane(3, 50, 50, 40, 20, 0x000000FF, "p");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetLayer(), 3);
  EXPECT_EQ(Plane::Of(plane)->Data().renderer, f.scene.GetTextRenderer());
  PlanePort* port = host.PlaneOf(plane->GetId());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(host.PlaneOf(plane->GetId()), port);  // one port per entity
  EXPECT_EQ(Pixel(plane, 5, 5), 0xFFFF0000u);     // red background (0x00BBGGRR)

  port->SetBackColor(0x0000FF00);
  EXPECT_EQ(Pixel(plane, 5, 5), 0xFF00FF00u);
  port->DrawBorder(0x00FF0000);
  EXPECT_EQ(Pixel(plane, 0, 0), 0xFF0000FFu);
  // The image is drawn at (20,4) with size 16x8, which covers pixel (22,6).
  port->DrawImage({stripId, 0, 0, 16, 8, nullptr}, 20, 4, 16, 8, 0, 1.0, kNoColor);
  EXPECT_EQ(Pixel(plane, 22, 6), 0xFF2040FFu);  // the strip's color
  port->SetBlitColorKey(0x123456);
  EXPECT_EQ(Plane::Of(plane)->Data().blitColor, 0x123456u);
  port->SetTextColor(0x00ABCDEF);
  EXPECT_EQ(Plane::Of(plane)->Data().style.color, 0x00ABCDEFu);
  port->ResizeBuffer(30, 10);
  EXPECT_EQ(port->BufferWidth(), 30);
  EXPECT_EQ(port->BufferHeight(), 10);
  // The buffer is now 10 high, so FitLabel must shrink the shared style's size of 20 to fit.
  port->AttachRenderer(true);
  EXPECT_EQ(Plane::Of(plane)->Data().style.size, 20);  // the shared renderer's style taken

  const LabelFit fit = port->FitLabel("确定", 0, 0, 0);
  EXPECT_EQ(fit.text, "确定");
  EXPECT_GT(Plane::Of(plane)->Data().style.size, 0);
  EXPECT_LE(Plane::Of(plane)->Data().style.size, 10);  // fitted to the 10-pixel height
}

// PlaneOf answers only for plane entities and FramesOf only for image entities; unknown ids give
// null, and a port kept after DeleteEntity reports a width of 0.
TEST_F(FacadeControlHostTest, PortsAnswerOnlyForTheirKindAndLiveEntities) {
  Entity* plane = host.CreatePlane(3, 0, 0, 10, 10, 0, "p");
  Entity* image = host.CreateImageEntity(2, {stripId, 0, 8, 16, 8, nullptr}, 30, 40, kNoColor);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(host.PlaneOf(image->GetId()), nullptr);
  EXPECT_EQ(host.FramesOf(plane->GetId()), nullptr);
  EXPECT_EQ(host.PlaneOf(999999), nullptr);
  EXPECT_EQ(host.FramesOf(999999), nullptr);

  PlanePort* port = host.PlaneOf(plane->GetId());
  ASSERT_NE(host.FramesOf(image->GetId()), nullptr);
  auto& facadeHost = static_cast<FacadeControlHost&>(host);
  EXPECT_EQ(facadeHost.PortCount(), 2u);
  const std::uint32_t planeId = plane->GetId();
  f.scene.GetKernel().DeleteEntity(planeId);
  EXPECT_EQ(host.PlaneOf(planeId), nullptr);
  port->Clear();  // a port kept past its entity does nothing
  EXPECT_EQ(port->BufferWidth(), 0);
  host.CreatePlane(3, 0, 0, 10, 10, 0, "q");
  EXPECT_EQ(facadeHost.PortCount(), 1u);  // the deleted entity's port went
}

// The source rect's y of 8 becomes sourceY; SetImage with an 8x4 rect resets the width and
// replaces the back colour with the one passed.
TEST_F(FacadeControlHostTest, FramePortDrivesTheFrameAnimation) {
  Entity* image = host.CreateImageEntity(2, {stripId, 0, 8, 16, 8, nullptr}, 30, 40, 0x00FFFFFF);
  ASSERT_NE(image, nullptr);
  FrameAnimation* animation = FrameAnimation::Of(image);
  EXPECT_EQ(animation->State().sourceY, 8);
  EXPECT_EQ(animation->GetBackColor(), 0x00FFFFFFu);
  FramePort* frames = host.FramesOf(image->GetId());
  frames->SetFrame(2);
  EXPECT_EQ(animation->GetFrame(), 2);
  frames->SetBackColor(0x00010203);
  EXPECT_EQ(animation->GetBackColor(), 0x00010203u);
  frames->SetImage({stripId, 0, 0, 8, 4, nullptr}, kNoColor);
  EXPECT_EQ(animation->Width(), 8);
  EXPECT_EQ(animation->GetBackColor(), kNoColor);
}

// Create returns 1 on success; the message code 2, named enter here, makes the button play its
// first sound id, 29001, with SoundPlayer's resource flags.
TEST_F(FacadeControlHostTest, ButtonsAndPopupsWorkOnAPlainFacade) {
  GameKernel& kernel = f.scene.GetKernel();
  auto* button = new AdvancedButton(host);
  kernel.AttachObject(button);
  ASSERT_EQ(button->Create(0, 777, nullptr, 100, 100, 60, 24, 1), 1);
  button->SetBackColor(0x0000FF00, 1);
  EXPECT_EQ(Plane::Of(kernel.FindEntity(button->PlaneId()))->GetPixel(30, 12), 0xFF00FF00u);
  button->SetSounds(29001, 0, 0);
  EngineMessage enter;
  enter.code = 2;
  button->OnMessage(&enter);
  ASSERT_FALSE(sound.recording.calls.empty());
  EXPECT_EQ(sound.recording.calls.back(), "PlaySound 29001 sound " + std::to_string(SoundPlayer::kResourceSoundFlags));

  // A button on a plane of its own making can be hit (z above the floor).
  auto* own = new AdvancedButton(host);
  kernel.AttachObject(own);
  // The plane made by the button itself sits at z 1, so HitTest at its centre (300,200) finds it;
  // ShowPopup adds two entities, and after ticks every 40 ms up to 3000 the popup is fully opaque
  // and still present.
  ASSERT_EQ(own->CreatePlane(778, 300, 200, 40, 20, 1), 1);
  EXPECT_EQ(kernel.FindEntity(own->PlaneId())->GetZ(), 1);

  const std::size_t entities = kernel.GetEntityCount();
  const std::uint32_t popup =
      f.scene.ShowPopup("好", POPUP_BUTTONS, 1000, kPopupCentred, kPopupCentred, 100, 80, 0, 0, 0);
  EXPECT_EQ(kernel.GetEntityCount(), entities + 2);  // the popup and its button
  ASSERT_NE(kernel.FindEntity(popup), nullptr);
  EXPECT_TRUE(kernel.FindEntity(popup)->IsVisible());
  for (std::uint32_t t = 1000; t <= 3000; t += 40) f.TickAt(t);
  // Faded in; its fade-out waits for the button, however long the popup stays.
  ASSERT_NE(kernel.FindEntity(popup), nullptr);
  EXPECT_DOUBLE_EQ(kernel.FindEntity(popup)->GetAlpha(), 1.0);
  EXPECT_EQ(f.scene.GetCanvas().HitTest(300, 200), own->PlaneId());
}

// SetStyle through the TextRenderer base copies each record field into the renderer's TextStyle,
// and GetStyle rebuilds a record that compares equal byte for byte, covering doubleByteAdvance
// too.
TEST(RichTextRendererPort, StyleRecordCrossesFieldForField) {
  RichTextRenderer renderer;
  TextStyleRecord in;
  SetStyleFace(in, "黑体");
  in.color = 0x00102030;
  in.size = 17;
  in.doubleByteAdvance = 17;
  in.weight = 700;
  in.pitch = 3;
  in.rowspace = 4;
  in.leftMargin = 5;
  in.rightMargin = 6;
  in.wrap = 0;
  in.underline = 1;
  in.italic = 1;
  TextRenderer& port = renderer;
  port.SetStyle(in);
  const TextStyle& s = renderer.Style();
  EXPECT_STREQ(s.face, "黑体");
  EXPECT_EQ(s.color, 0x00102030u);
  EXPECT_EQ(s.size, 17);
  EXPECT_EQ(s.weight, 700);
  EXPECT_EQ(s.pitch, 3);
  EXPECT_EQ(s.rowspace, 4);
  EXPECT_EQ(s.leftMargin, 5);
  EXPECT_EQ(s.rightMargin, 6);
  EXPECT_EQ(s.wrap, 0);
  EXPECT_EQ(s.underline, 1);
  EXPECT_EQ(s.italic, 1);
  TextStyleRecord out;
  port.GetStyle(out);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
}

}  // namespace
